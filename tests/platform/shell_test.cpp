// Opening a document with the desktop's program: the opener's answer taken
// as it is, and the message with the file's place when none opens it.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "testsupport.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// A PATH of the test's own, put back afterwards.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = qgetenv("PATH"); }
  void TearDown() override {
    qputenv("PATH", path_);
    platform::setShellOpenHook({});
    platform::MessageBox::setTestMode(false);
  }
  // An opener that notes its argument beside itself and ends with `status`.
  void opener(int status) {
    const QString script = bin_.file(q("xdg-open"));
    testsupport::writeFile(script, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/argument\"\n"
                                                  "exit %1\n")
                                       .arg(status)
                                       .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString argument() const {
    QFile f(bin_.file(q("argument")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QByteArray path_;
  testsupport::TempDir bin_, docs_;
};

TEST_F(ShellTest, TheOpenersAnswerIsTheAnswer) {
  const QString file = docs_.file(q("Реестр.xlsx"));
  testsupport::writeFile(file, "x");
  const struct {
    const char* name;
    int status;  // -1: no opener on the PATH
    QString target, argument;
    bool opened;
  } cases[] = {
      {"opened", 0, file, file, true},
      {"no program for the file", 3, file, file, false},
      {"a web address", 0, q("https://example.org/a b"), q("https://example.org/a%20b"), true},
      {"no opener at all", -1, file, QString(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(bin_.file(q("argument")));
    QFile::remove(bin_.file(q("xdg-open")));
    if (c.status >= 0) opener(c.status);
    qputenv("PATH", QFile::encodeName(bin_.path()));
    EXPECT_EQ(platform::shellOpen(c.target), c.opened);
    EXPECT_EQ(argument().toStdString(), c.argument.toStdString());
  }
}

TEST_F(ShellTest, WithoutAProgramTheMessageOffersTheFolderAndThePath) {
  const QString file = docs_.file(q("Реестр.xlsx"));
  const platform::OpenFailureTexts texts{q("Нет программы для %1").arg(file), q("Открыть папку"), q("Копировать путь")};
  QStringList opened;
  platform::setShellOpenHook([&](const QString& target) { opened.append(target); });
  EXPECT_TRUE(platform::openOrTell(nullptr, file, texts)) << "opened: no message";
  EXPECT_EQ(opened, QStringList{file});

  const struct {
    const char* button;
    QStringList opened;  // after the file itself
    QString clipboard;
  } cases[] = {
      {"Открыть папку", {docs_.path()}, q("before")},
      {"Копировать путь", {}, QDir::toNativeSeparators(file)},
      {"OK", {}, q("before")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    opened.clear();
    platform::setShellOpenResult(false);
    QApplication::clipboard()->setText(q("before"));
    QString shown;
    testsupport::onNextModal([&](QDialog* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      ASSERT_NE(box, nullptr);
      shown = box->text();
      for (QAbstractButton* b : box->buttons())
        if (b->text().remove(u'&') == q(c.button)) b->click();
    });
    EXPECT_FALSE(platform::openOrTell(nullptr, file, texts));
    EXPECT_EQ(shown, texts.message);
    EXPECT_EQ(opened, QStringList{file} + c.opened);
    EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
  }

  // Under test the message is recorded.
  platform::MessageBox::setTestMode(true);
  EXPECT_FALSE(platform::openOrTell(nullptr, file, texts));
  EXPECT_EQ(platform::MessageBox::shown(), QStringList{texts.message});
}

}  // namespace
