#include "platform/ui/guard.h"

namespace platform {

QString plainErrorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("Unexpected error.");
}

}  // namespace platform
