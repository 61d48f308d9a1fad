#pragma once
// Shared helpers of the test programs. Every test program runs with HOME,
// APPDATA and the XDG folders pointing into a temporary folder of its own
// (set up by the common main), so no test touches the real user folders.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// The source tree (for fixtures and sql/) and the folder the programs are
// built into.
QString sourceDir();
QString binDir();

// The temporary home of this test program.
QString homeDir();

// A fresh temporary folder for one test.
class TempDir {
 public:
  TempDir();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

// Reads or writes a whole file as bytes; failures fail the test.
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace testsupport
