// The program archive the build makes beside the installer: its entries are
// exactly the files of an installation, the client is executable in the
// entry itself, and the installer's own unpacking gives every file as it
// was built.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <zip.h>

#include <map>
#include <set>

#include "installer/files.h"
#include "testsupport.h"

namespace {

using testsupport::binDir;
using testsupport::sourceDir;

const QString kArchive = QStringLiteral(QUORIX_ARCHIVE);

// Every entry name of the archive with the permission bits of its Unix
// attributes (-1 where the entry has none).
std::map<QString, int> archiveEntries() {
  std::map<QString, int> entries;
  int code = 0;
  zip_t* zip = zip_open(QFile::encodeName(kArchive).constData(), ZIP_RDONLY, &code);
  EXPECT_NE(zip, nullptr) << "libzip error " << code << " opening " << kArchive.toStdString();
  if (zip == nullptr) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(zip, i, 0, &system, &attributes);
    entries[QString::fromUtf8(zip_get_name(zip, i, ZIP_FL_ENC_GUESS))] =
        system == ZIP_OPSYS_UNIX ? int((attributes >> 16) & 0777) : -1;
  }
  zip_close(zip);
  return entries;
}

// Each file an installation holds, by its name in the archive, with the
// file it must be a copy of: the programs and the files beside them as the
// build made them, the two scripts and the icon from the sources.
std::map<QString, QString> expectedFiles() {
  std::map<QString, QString> files = {
      {"quorix", binDir() + "/quorix"},
      {"quorixdb", binDir() + "/quorixdb"},
      {"quorix-notify", binDir() + "/quorix-notify"},
      {"quorix.png", sourceDir() + "/resources/quorix.png"},
      {"CreateQuorixDemo.sql", sourceDir() + "/sql/CreateQuorixDemo.sql"},
      {"embedded/CreateQuorixDemo.sql", sourceDir() + "/sql/embedded/CreateQuorixDemo.sql"},
  };
  for (const QFileInfo& f : QDir(sourceDir() + "/dist").entryInfoList(QDir::Files)) {
    files[f.fileName()] = f.filePath();
  }
  for (const QFileInfo& f : QDir(binDir()).entryInfoList({"Quorix_User_Guide*.docx"}, QDir::Files)) {
    files[f.fileName()] = f.filePath();
  }
  return files;
}

TEST(ProgramArchive, HoldsExactlyTheInstallationWithTheProgramsExecutable) {
  const std::map<QString, QString> expected = expectedFiles();
  // Some language files and the Russian and English guides at the least, so
  // that an empty folder cannot make an empty expectation; no guides in a
  // build without pandoc.
  for (const char* name : {"lang_ru.ini", "lang_en.ini", "lang_it.ini"}) EXPECT_TRUE(expected.contains(name)) << name;
  for (const char* name : {"Quorix_User_Guide.docx", "Quorix_User_Guide_EN.docx"})
    EXPECT_EQ(expected.contains(name), bool(QUORIX_USER_GUIDES)) << name;
  const std::map<QString, int> entries = archiveEntries();
  std::set<QString> names, expectedNames;
  for (const auto& [name, mode] : entries) names.insert(name);
  for (const auto& [name, from] : expected) expectedNames.insert(name);
  EXPECT_EQ(names, expectedNames);

  for (const char* program : {"quorix", "quorixdb", "quorix-notify"}) {
    ASSERT_TRUE(entries.contains(program)) << program;
    EXPECT_EQ(entries.at(program), 0755) << program;
  }
}

TEST(ProgramArchive, UnpacksWithTheInstallerAsBuilt) {
  testsupport::TempDir target;
  installer::extractArchive(kArchive, target.path());

  const std::map<QString, QString> expected = expectedFiles();
  for (const auto& [name, from] : expected) {
    SCOPED_TRACE(name.toStdString());
    const QString unpacked = target.file(name);
    ASSERT_TRUE(QFileInfo(unpacked).isFile());
    EXPECT_TRUE(testsupport::readFile(unpacked) == testsupport::readFile(from))
        << "differs from " << from.toStdString();
  }
  for (const char* program : {"quorix", "quorixdb", "quorix-notify"}) {
    EXPECT_TRUE(QFileInfo(target.file(program)).isExecutable()) << program;
  }
  int files = 0;
  QDirIterator it(target.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++files;
  }
  EXPECT_EQ(files, int(expected.size()));
}

// The build folder is laid out like an installation: the launcher and the
// installer find the scripts and the icon beside the client there too.
TEST(ProgramArchive, BuildFolderHoldsTheScriptsBesideTheClient) {
  for (const char* name : {"CreateQuorixDemo.sql", "embedded/CreateQuorixDemo.sql", "quorix.png"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(testsupport::readFile(binDir() + "/" + name) == testsupport::readFile(expectedFiles().at(name)));
  }
}

}  // namespace
