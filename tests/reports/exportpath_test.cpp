// Where an export goes: a new file of the user's own in the cache folder.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "reports/error.h"
#include "reports/exportpath.h"
#include "reports/xlsx.h"
#include "testsupport.h"
#include "workbookreader.h"

namespace {

constexpr QFile::Permissions kAnyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                       QFile::ExeOther;

QFile::Permissions modeOf(const QString& path) { return QFileInfo(path).permissions() & kAnyone; }

// A cache folder of the test's own, put back afterwards.
class ExportPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
  }
  void TearDown() override { qputenv("XDG_CACHE_HOME", saved_); }

  QString exports() const { return cache_.path() + QStringLiteral("/QuorixDesk/exports"); }

  testsupport::TempDir cache_;
  QByteArray saved_;
};

TEST_F(ExportPathTest, NewFilesOfTheUserAloneInAFolderOfTheUserAlone) {
  EXPECT_EQ(reports::exportDir(), exports());
  const QString first = reports::newExportPath(QStringLiteral("Лицензии"));
  const QString second = reports::newExportPath(QStringLiteral("Лицензии"));

  EXPECT_NE(first, second);
  const QRegularExpression name(QStringLiteral("^Лицензии-\\d{8}-\\d{6}(-\\d+)?\\.xlsx$"));
  for (const QString& path : {first, second}) {
    const QFileInfo file(path);
    EXPECT_EQ(file.absolutePath(), exports());
    EXPECT_TRUE(name.match(file.fileName()).hasMatch()) << file.fileName().toStdString();
    EXPECT_TRUE(file.isFile());
    EXPECT_EQ(file.size(), 0);
    EXPECT_EQ(modeOf(path), QFile::ReadOwner | QFile::WriteOwner);
  }
  for (const QString& dir : {exports(), cache_.path() + QStringLiteral("/QuorixDesk")})
    EXPECT_EQ(modeOf(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) << dir.toStdString();

  // The workbook fills the file and keeps it the user's alone.
  reports::Table table;
  table.titles = {QStringLiteral("Наименование")};
  table.widths = {20};
  table.flags = {false};
  table.appendRow({QStringLiteral("Офис")}, 3);
  reports::writeWorkbook(table, QStringLiteral("Лицензии"), first);
  EXPECT_EQ(reportstest::readSheet(first).cell(1, 0)->text, "Офис");
  EXPECT_EQ(modeOf(first), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(ExportPathTest, NeverAFileThatIsThere) {
  // A folder made by someone else's rules, and files of older exports under
  // every name of this second and the next ones.
  ASSERT_TRUE(QDir().mkpath(exports()));
  QFile::setPermissions(exports(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  const QDateTime now = QDateTime::currentDateTime();
  QStringList older;
  for (int s = 0; s < 3; ++s) {
    const QString stem = exports() + "/Лицензии-" + now.addSecs(s).toString("yyyyMMdd-HHmmss");
    for (const QString& suffix : {QString(), QStringLiteral("-2")}) older << stem + suffix + ".xlsx";
  }
  for (const QString& path : older) testsupport::writeFile(path, "older");

  const QString path = reports::newExportPath(QStringLiteral("Лицензии"));
  EXPECT_FALSE(older.contains(path)) << path.toStdString();
  EXPECT_EQ(QFileInfo(path).size(), 0);
  for (const QString& old : older) EXPECT_EQ(testsupport::readFile(old), "older") << old.toStdString();
  EXPECT_EQ(modeOf(exports()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // The name a save chooser proposes, in the export folder or another one,
  // is free and still no file.
  for (const QString& folder : {QString(), exports()}) {
    const QString proposed = reports::suggestedExportPath(QStringLiteral("Лицензии"), folder);
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), exports());
    EXPECT_FALSE(older.contains(proposed)) << proposed.toStdString();
    EXPECT_FALSE(QFileInfo::exists(proposed)) << proposed.toStdString();
  }
}

TEST_F(ExportPathTest, BadNamesAndFoldersThatCannotBeMade) {
  for (const QString& base : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                              QStringLiteral("a\\b"), QStringLiteral("a:b"), QStringLiteral("a\nb")})
    EXPECT_THROW(reports::newExportPath(base), reports::Error) << base.toStdString();
  EXPECT_FALSE(QFileInfo::exists(exports()));

  // The cache folder lies under a file.
  testsupport::writeFile(cache_.file("file"), "x");
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.file("file/cache")));
  EXPECT_THROW(reports::newExportPath(QStringLiteral("Лицензии")), reports::Error);
}

}  // namespace
