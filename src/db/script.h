#pragma once
// Scripts of batches separated by lines of GO, as the server's tools run
// them: the database creation script and quorixdb --script.

#include <QString>
#include <QStringList>

#include "db/error.h"

namespace db {

class Connection;

// Decodes a script file's bytes as UTF-8, skipping a byte-order mark.
QString decodeScript(const QByteArray& bytes);

// Splits script text into its batches. A line that, stripped of blanks and
// control characters, reads GO in any letter case ends a batch and is never
// part of one; lines end in CR LF, LF or CR. Each batch is its lines joined
// with CR LF and stripped of outer blanks; empty batches are dropped.
struct Batch {
  QString text;
  int firstLine = 0;  // 1-based line of the script where the batch starts
};
QList<Batch> splitBatches(const QString& script);

// An error in one batch of a script: the engine's message, and where.
class ScriptError : public Error {
 public:
  ScriptError(const QString& message, int batch, int firstLine, Kind kind = Kind::Other)
      : Error(message, kind), batch_(batch), firstLine_(firstLine) {}
  int batch() const { return batch_; }          // 1-based
  int firstLine() const { return firstLine_; }  // 1-based

 private:
  int batch_;
  int firstLine_;
};

// Runs the batches in order, each as one command; stops at the first error
// (earlier batches stay done) and throws ScriptError.
void runScript(Connection& connection, const QString& script);

// Strips blanks and control characters from both ends.
QString trimBlanks(const QString& s);

}  // namespace db
