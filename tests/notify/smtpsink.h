#pragma once
// The tests' mail server (smtpsink.py, run by QUORIX_SMTP_PYTHON): it takes
// every mail into a folder ("accept"), refuses them ("refuse") or refuses
// one recipient ("refuse:ADDRESS"), on a port of its own. The test program defines QUORIX_SMTP_PYTHON and
// QUORIX_SMTP_SINK (tests/notify/CMakeLists.txt).

#include <QProcess>
#include <QString>

namespace testsupport {

class SmtpSink {
 public:
  ~SmtpSink() { stop(); }

  // Starts it; its port, or 0 when it did not start.
  int start(const QString& box, const QString& mode) {
    process_.setProgram(QStringLiteral(QUORIX_SMTP_PYTHON));
    process_.setArguments({QStringLiteral(QUORIX_SMTP_SINK), box, mode});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted()) return 0;
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(30000)) return 0;
    return process_.readLine().trimmed().toInt();
  }
  // Stops it: its port refuses connections from then on.
  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(30000)) {
      process_.kill();
      process_.waitForFinished();
    }
  }

 private:
  QProcess process_;
};

}  // namespace testsupport
