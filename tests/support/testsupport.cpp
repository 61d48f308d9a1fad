#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

QString sourceDir() { return QStringLiteral(QUORIX_SOURCE_DIR); }
QString binDir() { return QStringLiteral(QUORIX_BIN_DIR); }
QString homeDir() { return qEnvironmentVariable("HOME"); }

TempDir::TempDir() : dir_(QDir(homeDir()).filePath(QStringLiteral("tmp-XXXXXX"))) {
  EXPECT_TRUE(dir_.isValid());
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace testsupport
