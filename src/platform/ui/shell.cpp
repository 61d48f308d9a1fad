#include "platform/ui/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform {
namespace {

std::function<void(const QString&)>& hook() {
  static std::function<void(const QString&)> h;
  return h;
}

}  // namespace

bool shellOpen(const QString& target) {
  if (hook()) {
    hook()(target);
    return true;
  }
  const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                                             : QUrl::fromUserInput(target);
  return QDesktopServices::openUrl(url);
}

void setShellOpenHook(std::function<void(const QString&)> h) { hook() = std::move(h); }

}  // namespace platform
