// The installer's file locations and the unpacking of the program archive:
// the archives are made here with libzip's writer, entry by entry, with the
// compression, the Unix attributes and the damage each case needs.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "installer/files.h"
#include "installer/safewrite.h"
#include "testsupport.h"
#include "zipfixture.h"

namespace {

using installer::extractArchive;
using installer::InstallError;
using zipfixture::kRegular;
using zipfixture::kSymlink;
using zipfixture::writeZip;
using zipfixture::ZipEntry;

// Everything below a folder: files with their contents, folders as "name/".
using Tree = std::map<std::string, std::string>;

// Takes a snapshot of a whole folder, so that one comparison with the expected map also catches
// files that should not be there. Hidden and system entries are listed too, which brings leftovers
// and links without a target into view. A root that does not exist gives an empty map.
Tree tree(const QString& root) {
  Tree result;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info = it.nextFileInfo();
    const std::string name = QDir(root).relativeFilePath(info.filePath()).toStdString();
    // The link test comes first because isDir() and reading both follow a link: a link to a folder
    // would otherwise pass for the folder itself.
    if (info.isSymLink())
      result[name] = "-> " + info.symLinkTarget().toStdString();
    else if (info.isDir())
      result[name + "/"] = "";
    else
      result[name] = testsupport::readFile(info.filePath()).toStdString();
  }
  return result;
}

// Lays out a folder from the same notation that tree() answers, so a test can state the before and
// the after alike. The ASSERT macros return from this helper only; a failure is recorded, but the
// calling test goes on.
void makeTree(const QString& root, const Tree& files) {
  for (const auto& [name, content] : files) {
    const QString path = root + '/' + QString::fromStdString(name);
    if (name.ends_with('/')) {
      ASSERT_TRUE(QDir().mkpath(path));
    } else {
      // A file may be listed without its folders: "lib/old.dll" alone makes "lib" first.
      ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
      testsupport::writeFile(path, QByteArray::fromStdString(content));
    }
  }
}

// Takes the program's file name from exePath() itself, so the tests work with the name of the
// platform they run on. Only the last part of the path is used, so "/x" need not exist.
QString exeName() { return QFileInfo(installer::exePath(QStringLiteral("/x"))).fileName(); }

TEST(InstallerPaths, FollowTheInstallerAndTheTarget) {
  const QString dir = installer::installerDir();
  EXPECT_EQ(dir, QCoreApplication::applicationDirPath() + '/');
  EXPECT_EQ(installer::archivePath(), dir + "quorix.zip");
#ifdef Q_OS_WIN
  EXPECT_EQ(exeName(), "quorix.exe");
#else
  EXPECT_EQ(exeName(), "quorix");
#endif

  testsupport::TempDir tmp;
  const QString withScript = tmp.file("with"), without = tmp.file("without");
  makeTree(tmp.path(), {{"with/CreateQuorixDemo.sql", "-- script"}, {"without/", ""}});
  for (const QString& end : {QString(), QStringLiteral("/"), QString(QDir::separator())}) {
    SCOPED_TRACE(end.toStdString());
    EXPECT_EQ(installer::exePath(without + end), without + '/' + exeName());
    EXPECT_EQ(installer::scriptPath(withScript + end, db::Dialect::TSql), withScript + "/CreateQuorixDemo.sql");
    EXPECT_EQ(installer::scriptPath(without + end, db::Dialect::TSql), dir + "CreateQuorixDemo.sql");
  }
}

TEST(ExtractArchive, UnpacksEveryEntryBelowTheTarget) {
  // 32 bytes a line, 5000 times, makes 160000 bytes.
  const QByteArray large = QByteArray("A line of the licence register.\n").repeated(5000);  // more than one read
  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;
    Tree before;  // the target before, when it exists
    Tree after;   // the whole target afterwards
  };
  // The replacing case puts the 3 bytes of "new" over a text of 23, so a file that was overwritten
  // without being shortened would show its old tail. "empty/nested/" comes without an entry for
  // "empty/", so the parent has to be made on the way.
  const std::vector<Case> cases = {
      {"stored and deflated entries in missing folders",
       {{"readme.txt", "Read me.\n"},
        {"lib/data.bin", large, ZIP_CM_DEFLATE},
        {"lib/deep/more/x.txt", "x", ZIP_CM_DEFLATE}},
       {},
       {{"readme.txt", "Read me.\n"},
        {"lib/", ""},
        {"lib/data.bin", large.toStdString()},
        {"lib/deep/", ""},
        {"lib/deep/more/", ""},
        {"lib/deep/more/x.txt", "x"}}},
      {"folder entries",
       {{"docs/"}, {"empty/nested/"}, {"docs/a.txt", "a"}},
       {},
       {{"docs/", ""}, {"docs/a.txt", "a"}, {"empty/", ""}, {"empty/nested/", ""}}},
      {"files replaced, other files kept",
       {{"readme.txt", "new", ZIP_CM_DEFLATE}, {"lib/new.dll", "new lib"}},
       {{"readme.txt", "the old and longer text"}, {"keep.ini", "mine"}, {"lib/old.dll", "old lib"}},
       {{"readme.txt", "new"},
        {"keep.ini", "mine"},
        {"lib/", ""},
        {"lib/old.dll", "old lib"},
        {"lib/new.dll", "new lib"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir tmp;
    // Neither "Programs" nor the folder below it exists yet, and the name holds a blank.
    const QString archive = tmp.file("quorix.zip"), target = tmp.file("Programs/Quorix Desk");
    writeZip(archive, c.entries);
    // With nothing listed the target stays missing, so the extraction has to make it.
    if (!c.before.empty()) makeTree(target, c.before);

    // The target is passed with a slash at its end here and without one in the other tests; both
    // forms have to work.
    EXPECT_NO_THROW(extractArchive(archive, target + '/'));
    EXPECT_EQ(tree(target), c.after);
  }
}

// The place of the entry's data in the archive file.
std::pair<qsizetype, qsizetype> dataRange(const QString& archive, const char* name) {
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
  // An empty range reports the failure; corruptEntry asserts that the size is above zero before it
  // touches a byte.
  if (!zip) return {0, 0};
  zip_stat_t stat;
  zip_stat_init(&stat);
  zip_stat(zip, name, 0, &stat);
  // Closes the archive without writing. The size stays readable afterwards, because zip_stat()
  // copied it into the local structure.
  zip_discard(zip);
  // The local header (30 bytes, then the name and the extra field, whose
  // lengths sit at 26 and 28) holds the first copy of the name.
  const QByteArray bytes = testsupport::readFile(archive);
  // The name follows the 30 fixed bytes, so stepping back 30 from its first occurrence gives the
  // start of the header. With a name of 5 bytes and no extra field the data would begin at byte 35
  // of the entry.
  const qsizetype at = bytes.indexOf(name) - 30;
  // ZIP stores its numbers with the low byte first: the bytes 5 and 1 give 5 + 256 = 261. The cast
  // to uchar keeps bytes above 127 from turning negative.
  const auto u16 = [&](qsizetype i) { return qsizetype(uchar(bytes[i])) | qsizetype(uchar(bytes[i + 1])) << 8; };
  const qsizetype start = at + 30 + u16(at + 26) + u16(at + 28);
  return {start, qsizetype(stat.comp_size)};
}

TEST(ExtractArchive, DamagedArchiveLeavesTheEarlierFileWhole) {
  const QByteArray text = QByteArray("The new text of the file, long enough to be compressed.\n").repeated(50);
  // Flips a byte in the middle of the data of "b.txt".
  const auto corruptEntry = [](const QString& archive) {
    const auto [start, size] = dataRange(archive, "b.txt");
    QByteArray bytes = testsupport::readFile(archive);
    ASSERT_GT(size, 0);
    // XOR with a mask that is not zero is sure to change the byte, and it leaves the length and
    // all offsets as they were.
    bytes[start + size / 2] = char(bytes[start + size / 2] ^ 0x5A);
    testsupport::writeFile(archive, bytes);
  };
  // A ZIP file keeps its directory at the end, so cutting off the last third makes the opening
  // fail, before any entry is read.
  const auto truncate = [](const QString& archive) {
    const QByteArray bytes = testsupport::readFile(archive);
    testsupport::writeFile(archive, bytes.left(bytes.size() * 2 / 3));
  };
  struct Case {
    const char* label;
    zip_int32_t method;
    std::function<void(const QString&)> damage;
    const char* message;
    Tree after;
  };
  // "a.txt" stands before the damaged entry and is already replaced when the error comes; the
  // truncated archive yields no entry at all, so only the old "b.txt" remains.
  const std::vector<Case> cases = {
      {"CRC error in a stored entry",
       ZIP_CM_STORE,
       corruptEntry,
       "Cannot unpack the archive entry 'b.txt'",
       {{"a.txt", "new a"}, {"b.txt", "old b"}}},
      {"damaged deflated data",
       ZIP_CM_DEFLATE,
       corruptEntry,
       "Cannot unpack the archive entry 'b.txt'",
       {{"a.txt", "new a"}, {"b.txt", "old b"}}},
      {"truncated archive", ZIP_CM_DEFLATE, truncate, "Cannot open the archive", {{"b.txt", "old b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir tmp;
    const QString archive = tmp.file("quorix.zip"), target = tmp.file("target");
    writeZip(archive, {{"a.txt", "new a"}, {"b.txt", text, c.method}});
    c.damage(archive);
    makeTree(target, {{"b.txt", "old b"}});

    try {
      extractArchive(archive, target);
      ADD_FAILURE() << "no error";
    } catch (const InstallError& e) {
      EXPECT_TRUE(e.message().startsWith(c.message)) << e.what();
    }
    // The whole folder is compared, so a partly written file under another name would fail the
    // test as well.
    EXPECT_EQ(tree(target), c.after);
  }
}

TEST(ExtractArchive, RefusesUnsafeEntriesBeforeWritingAnything) {
  const QString outside = QStringLiteral("would be written outside the installation folder");
  const QString backslash = QStringLiteral("holds a backslash");
  struct Case {
    ZipEntry entry;
    QString message;
  };
  const std::vector<Case> cases = {
      {{"../x", "up"}, outside},
      {{"../up/"}, outside},
      {{"/abs", "absolute"}, outside},
      {{"a/../../x", "up"}, outside},
      {{"C:x", "drive"}, outside},
      {{"c:/x", "drive"}, outside},
      {{"C:\\x", "drive"}, backslash},
      {{"dir\\file.txt", "backslash"}, backslash},
      {{"link", "/etc", ZIP_CM_STORE, kSymlink | 0777}, QStringLiteral("is a symbolic link")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.name);
    testsupport::TempDir archiveDir, work;
    const QString archive = archiveDir.file("quorix.zip"), target = work.file("a/b/target");
    writeZip(archive, {{"first.txt", "1"}, {"a/", ""}, c.entry, {"last.txt", "3"}});

    try {
      extractArchive(archive, target);
      ADD_FAILURE() << "no error";
    } catch (const InstallError& e) {
      EXPECT_TRUE(e.message().contains("'" + QString::fromStdString(c.entry.name) + "'")) << e.what();
      EXPECT_TRUE(e.message().contains(c.message)) << e.what();
    }
    EXPECT_EQ(tree(work.path()), Tree{});
    EXPECT_EQ(tree(archiveDir.path()).size(), 1u);
  }
}

#ifdef Q_OS_UNIX
// Links already in the target, on the way of an entry or not, and a target
// reached through a link.
TEST(ExtractArchive, RefusesLinksBelowTheTargetBeforeWritingAnything) {
  struct Case {
    const char* label;
    std::vector<std::pair<QString, QString>> links;  // below the target: name, then what it leads to ("@" for
                                                     // the folder elsewhere)
    const char* refused;                             // the link named, below the target; "" for none
  };
  const std::vector<Case> cases = {
      {"a file entry's place", {{"lang_de.ini", "@/mine.ini"}}, "lang_de.ini"},
      {"a folder entry's place", {{"embedded", "@"}}, "embedded"},
      {"a folder on the way", {{"lib", "@"}}, "lib"},
      {"a link no entry goes through", {{"mine", "@"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir tmp, elsewhere;
    makeTree(elsewhere.path(), {{"mine.ini", "[mine]\n"}});
    const QString archive = tmp.file("quorix.zip"), real = tmp.file("real"), target = tmp.file("target");
    writeZip(archive, {{"first.txt", "1"},
                       {"lang_de.ini", "[Form1]\n"},
                       {"embedded/"},
                       {"embedded/CreateQuorixDemo.sql", "GO\n"},
                       {"lib/deep/x.txt", "x"}});
    // The target itself is a link, which is the user's own affair.
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, target));
    for (const auto& [name, to] : c.links)
      ASSERT_TRUE(QFile::link(QString(to).replace("@", elsewhere.path()), target + '/' + name));
    const Tree before = tree(real);

    try {
      extractArchive(archive, target);
      EXPECT_EQ(QByteArray(c.refused), QByteArray()) << "no error";
      EXPECT_EQ(testsupport::readFile(real + "/lib/deep/x.txt"), "x");
    } catch (const InstallError& e) {
      EXPECT_EQ(e.message(), "'" + target + '/' + c.refused +
                                 "' is a symbolic link; the installer does not write through links and stops here.");
      EXPECT_EQ(tree(real), before);
    }
    EXPECT_EQ(tree(elsewhere.path()), (Tree{{"mine.ini", "[mine]\n"}}));
  }
}

// A link made after the check, while the installation writes: the write
// keeps to the folder it checked or stops.
TEST(FileBelow, ALinkMadeMeanwhileIsNotFollowed) {
  testsupport::TempDir root, elsewhere;
  makeTree(root.path(), {{"sub/", ""}});
  const QString file = root.file("sub/quorix.ini");

  // The folder swapped for a link while the file is written: the file goes
  // to the folder it was begun in, wherever that is now.
  {
    installer::FileBelow writing(root.path(), file);
    ASSERT_TRUE(QDir().rename(root.file("sub"), root.file("moved")));
    ASSERT_TRUE(QFile::link(elsewhere.path(), root.file("sub")));
    writing.write("[LOGIN]\r\n");
    writing.commit();
  }
  EXPECT_EQ(tree(elsewhere.path()), Tree{});
  EXPECT_EQ(testsupport::readFile(root.file("moved/quorix.ini")), "[LOGIN]\r\n");

  // The place itself made a link before the file takes it; a link on the way
  // when the writing begins.
  {
    installer::FileBelow writing(root.path(), root.file("moved/quorix.ini"));
    writing.write("new");
    ASSERT_TRUE(QFile::remove(root.file("moved/quorix.ini")));
    ASSERT_TRUE(QFile::link(elsewhere.file("other.ini"), root.file("moved/quorix.ini")));
    EXPECT_THROW(writing.commit(), InstallError);
  }
  EXPECT_THROW(installer::FileBelow(root.path(), file), InstallError);
  EXPECT_THROW(installer::makeFolderBelow(root.path(), root.file("sub/new")), InstallError);
  EXPECT_EQ(tree(elsewhere.path()), Tree{});
  // Nothing left under a temporary name.
  EXPECT_EQ(tree(root.file("moved")), (Tree{{"quorix.ini", "-> " + elsewhere.file("other.ini").toStdString()}}));
}
#endif

TEST(ExtractArchive, MissingArchiveIsAnError) {
  testsupport::TempDir tmp;
  const QString archive = tmp.file("none.zip");
  try {
    extractArchive(archive, tmp.file("target"));
    ADD_FAILURE() << "no error";
  } catch (const InstallError& e) {
    EXPECT_TRUE(e.message().startsWith("Cannot open the archive '" + QDir::toNativeSeparators(archive) + "': "))
        << e.what();
  }
  EXPECT_EQ(tree(tmp.path()), Tree{});
}

#ifdef Q_OS_UNIX
TEST(ExtractArchive, KeepsExecutableBitsAndMakesTheProgramExecutable) {
  testsupport::TempDir tmp;
  const QString archive = tmp.file("quorix.zip"), target = tmp.file("target");
  const std::string program = exeName().toStdString();
  writeZip(archive, {{program, "#!/bin/sh\n", ZIP_CM_STORE, kRegular | 0644},
                     {"tools/run.sh", "#!/bin/sh\n", ZIP_CM_DEFLATE, kRegular | 0750},
                     {"plain.txt", "text", ZIP_CM_STORE, kRegular | 0644},
                     {"sub/" + program, "not the program", ZIP_CM_STORE, kRegular | 0644}});
  // An earlier executable file takes the bits of the new entry; an earlier
  // program file marked set-user-ID does not pass that on.
  makeTree(target, {{"plain.txt", "old"}, {program, "old"}});
  ASSERT_TRUE(QFile::setPermissions(target + "/plain.txt", QFile::permissions(target + "/plain.txt") | QFile::ExeOwner |
                                                               QFile::ExeGroup | QFile::ExeOther));
  namespace fs = std::filesystem;
  fs::permissions(installer::exePath(target).toStdString(), fs::perms::set_uid | fs::perms::owner_all);

  extractArchive(archive, target);
  const auto exec = [&](const QString& name) {
    return QFile::permissions(target + '/' + name) & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
  };
  const QFile::Permissions all = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
  EXPECT_EQ(exec(exeName()), all);
  const QFile::Permissions programRead = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  EXPECT_EQ(QFile::permissions(installer::exePath(target)) & programRead, programRead);
  EXPECT_EQ(exec("tools/run.sh"), QFile::ExeOwner | QFile::ExeGroup);
  EXPECT_EQ(exec("plain.txt"), QFile::Permissions());
  EXPECT_EQ(exec("sub/" + exeName()), QFile::Permissions());
  EXPECT_EQ(fs::status(installer::exePath(target).toStdString()).permissions() & fs::perms::set_uid, fs::perms::none);
}
#endif

}  // namespace
