// The splash window: its texts by key, with and without a language file, and
// labels that always stay inside the window.

#include "app/splashwindow.h"

#include "lang/language.h"
#include "platform/system.h"

#include "testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <gtest/gtest.h>

using namespace app;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

class Splash : public testsupport::FreshFoldersTest {
 protected:
  void SetUp() override {
    FreshFoldersTest::SetUp();
    lang::resetLanguage();
  }
  void TearDown() override {
    lang::resetLanguage();
    FreshFoldersTest::TearDown();
  }
};

TEST_F(Splash, LabelsComeFromTheStringsKeysAndStayInsideTheWindow) {
  struct Case {
    QByteArray strings;  // section Strings of lang_en.ini; none when empty
    QString name, author, version;
    bool shrinks;  // the texts are too long for 40 points
  };
  const Case cases[] = {
      {"", "Quorix Desk", "© Quorix Desk", "Версия 2.2.0.0", false},
      {"Label.Name=Quorix Desk\nLabel.Author=Quorix Desk team\nLabel.Version=Version\n", "Quorix Desk",
       "Quorix Desk team", "Version 2.2.0.0", false},
      {"Label.Name=Quorix Desk: licences and contracts\nLabel.Author=Quorix Desk team and friends\n"
       "Label.Version=Version of the program file\n",
       "Quorix Desk: licences and contracts", "Quorix Desk team and friends", "Version of the program file 2.2.0.0",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.toStdString());
    writeFile(appData_.file("QuorixDesk/quorix.ini"), "[LANGUAGE]\r\nCode=en\r\n");
    QFile::remove(lang::GetLanguageFilePath("en"));
    if (!c.strings.isEmpty()) writeFile(lang::GetLanguageFilePath("en"), "[Strings]\n" + c.strings);

    SplashWindow w;
    EXPECT_EQ(w.objectName(), "Form4");
    EXPECT_EQ(w.size(), QSize(901, 601));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    const auto* name = w.findChild<QLabel*>("Label1");
    const auto* author = w.findChild<QLabel*>("Label2");
    const auto* version = w.findChild<QLabel*>("Label3");
    ASSERT_TRUE(name && author && version);
    EXPECT_EQ(name->text(), c.name);
    EXPECT_EQ(author->text(), c.author);
    EXPECT_EQ(version->text(), c.version);
    EXPECT_EQ(name->pos(), QPoint(136, 48));
    EXPECT_EQ(version->pos(), QPoint(424, 184));
    EXPECT_EQ(author->pos(), QPoint(424, 520));
    for (const QLabel* l : {name, author, version}) {
      EXPECT_LE(l->x() + l->width(), w.width()) << l->text().toStdString();
      EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
      EXPECT_LE(l->y() + l->height(), w.height()) << l->text().toStdString();
    }
    if (c.shrinks) {
      EXPECT_LT(author->font().pointSize(), 40);
    }
  }
}

TEST_F(Splash, ShowingWaitsAndLeavesNoWindowBehind) {
  QWidget owner;
  owner.show();
  QElapsedTimer t;
  t.start();
  showSplash(&owner, 150);
  EXPECT_GE(t.elapsed(), 150);
  EXPECT_TRUE(owner.findChildren<SplashWindow*>().isEmpty());
  showSplash(nullptr, 0);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<SplashWindow*>(w), nullptr);
}

}  // namespace
