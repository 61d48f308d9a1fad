#include "lang/errortext.h"

#include "db/dataset.h"
#include "db/error.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/ini.h"
#include "reports/error.h"

namespace lang {

QString errorText(const std::exception& error) {
  if (const auto* refusal = dynamic_cast<const Refusal*>(&error)) return refusal->message();
  if (dynamic_cast<const db::ConflictError*>(&error)) return TranslateText(kMsgChangedMeanwhile);
  // A refused login and a missing database have no words of their own: the
  // server's name the login or the database, which a fixed text could not.
  if (const auto* e = dynamic_cast<const db::Error*>(&error)) return e->message();
  if (const auto* e = dynamic_cast<const reports::Error*>(&error)) return e->message();
  if (const auto* e = dynamic_cast<const platform::FileError*>(&error)) return e->message();
  return TranslateText(kMsgUnexpectedError);
}

QString errorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return errorText(e);
  } catch (...) {
  }
  return TranslateText(kMsgUnexpectedError);
}

}  // namespace lang
