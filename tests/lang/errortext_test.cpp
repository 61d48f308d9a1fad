// The words the user reads for an error that reached a window, in Russian
// (no language file) and in English: a refusal as it was worded, a record
// changed meanwhile in the language file's words, what the server or a
// library said as it said it, anything else as an unexpected error; and the
// client's guard showing them.

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <stdexcept>

#include "db/dataset.h"
#include "db/error.h"
#include "lang/errortext.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/ini.h"
#include "platform/system.h"
#include "platform/ui/messagebox.h"
#include "reports/error.h"
#include "testsupport.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

class ErrorText : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setProgramDir(testsupport::sourceDir() + q("/dist"));
    platform::MessageBox::setTestMode(true);
    platform::MessageBox::clearShown();
  }
  void TearDown() override {
    lang::resetLanguage();
    platform::setProgramDir({});
  }
};

TEST_F(ErrorText, EachKindInRussianAndInEnglish) {
  struct Case {
    const char* kind;
    std::function<void()> raise;
    const char* russian;
    const char* english;
  };
  const char* const server = "Login failed for user 'demo_head'.";
  const Case cases[] = {
      {"refusal", [] { throw lang::Refusal(q("Укажите имя входа.")); }, "Укажите имя входа.", "Укажите имя входа."},
      {"changed meanwhile", [] { throw db::ConflictError(); },
       "Запись изменена или удалена другим пользователем, ваши изменения не сохранены.",
       "The record was changed or deleted by another user; your changes were not saved."},
      {"refused login", [&] { throw db::Error(q(server), db::Error::Kind::LoginFailed); }, server, server},
      {"missing database",
       [] { throw db::Error(q("Database 'Нет' does not exist."), db::Error::Kind::DatabaseMissing); },
       "Database 'Нет' does not exist.", "Database 'Нет' does not exist."},
      {"other server error", [] { throw db::Error(q("The SELECT permission was denied on the object 'licenses'.")); },
       "The SELECT permission was denied on the object 'licenses'.",
       "The SELECT permission was denied on the object 'licenses'."},
      {"report", [] { throw reports::Error(q("Cannot write /tmp/x.xlsx: Permission denied")); },
       "Cannot write /tmp/x.xlsx: Permission denied", "Cannot write /tmp/x.xlsx: Permission denied"},
      {"file", [] { throw platform::FileError(q("Unable to write to /ro/quorix.ini"), q("/ro/quorix.ini")); },
       "Unable to write to /ro/quorix.ini", "Unable to write to /ro/quorix.ini"},
      {"other exception", [] { throw std::out_of_range("vector::_M_range_check"); }, "Непредвиденная ошибка.",
       "Unexpected error."},
      {"not an exception", [] { throw 42; }, "Непредвиденная ошибка.", "Unexpected error."},
  };
  for (const char* code : {"", "en"}) {
    if (*code) lang::LoadLanguage(q(code));
    ASSERT_EQ(lang::currentLanguageFile() != nullptr, *code != 0) << "lang_en.ini in dist/";
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.kind) + " " + code);
      const QString expected = q(*code ? k.english : k.russian);
      try {
        k.raise();
      } catch (...) {
        EXPECT_EQ(lang::errorText(std::current_exception()), expected);
      }
      try {
        k.raise();
      } catch (const std::exception& e) {
        EXPECT_EQ(lang::errorText(e), expected);
      } catch (...) {
      }
      // The guard shows the same words and says that the handler ended early.
      platform::MessageBox::clearShown();
      EXPECT_FALSE(lang::guarded(nullptr, k.raise));
      EXPECT_EQ(platform::MessageBox::shown(), QStringList{expected});
    }
  }
  platform::MessageBox::clearShown();
  EXPECT_TRUE(lang::guarded(nullptr, [] {}));
  EXPECT_TRUE(platform::MessageBox::shown().isEmpty());
}

}  // namespace
