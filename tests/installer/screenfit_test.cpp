// The installer's window on a laptop's screen, as it is and at 150 %: in
// every language, with and without the sign-in row, it opens within the
// available screen, can be resized, and no caption is cut or covers another.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "installer/installerform.h"
#include "installer/messages.h"
#include "installer/sqlserver.h"
#include "platform/ui/messagebox.h"
#include "screenfit.h"

namespace {

using installer::InstallerForm;

// A SQL Server for Linux is found (the sign-in row shows), or only the
// embedded engine (it does not).
struct Probes : installer::SqlProbes {
  bool server = false;
  std::optional<QStringList> registryInstanceNames() override { return QStringList(); }
  bool serviceExists(const QString&) override { return false; }
  bool linuxServerInstalled() override { return server; }
  bool embeddedEngineFallback() override { return true; }
};

// The visible controls that overlap, or whose caption is wider than they are.
QStringList crowded(InstallerForm& f) {
  QStringList faults;
  QList<QWidget*> shown;
  for (QWidget* w : f.findChildren<QWidget*>())
    if (w->parentWidget() == &f && w->isVisibleTo(&f)) shown.append(w);
  for (QWidget* w : shown) {
    const QString name = w->objectName();
    if ((qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) && name != QLatin1String("FBannerImage") &&
        w->width() < w->sizeHint().width())
      faults.append(name + QStringLiteral(" cut"));
    for (QWidget* other : shown)
      if (other != w && name < other->objectName() && w->geometry().intersects(other->geometry()))
        faults.append(name + QStringLiteral(" over ") + other->objectName());
  }
  return faults;
}

TEST(InstallerScreenTest, FitsTheScreenInEveryLanguage) {
  platform::MessageBox::setTestMode(true);
  for (int index = 0; index < int(std::size(installer::kLanguageCodes)); ++index)
    for (const bool signIn : {false, true}) {
      SCOPED_TRACE(installer::LanguageCode(index).toStdString() + (signIn ? " with the SQL login" : ""));
      InstallerForm f;
      installer::InstallEnvironment environment;
      environment.probes = [signIn] {
        auto p = std::make_unique<Probes>();
        p->server = signIn;
        return p;
      };
      f.setEnvironment(environment);
      f.setOptions({}, installer::LanguageCode(index), {true, true}, true);
      f.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
      ASSERT_EQ(f.findChild<QWidget*>(QStringLiteral("FSqlLoginEdit"))->isVisible(), signIn);

      EXPECT_EQ(testsupport::controlsOffScreen(&f), QStringList());
      EXPECT_TRUE(testsupport::resizable(&f));
      EXPECT_EQ(crowded(f), QStringList());
      // Where the screen has room the window keeps its designed size.
      if (f.screen()->availableGeometry().height() >= 600) {
        EXPECT_EQ(f.size(), QSize(664, 562));
      }

      // Made as small as it goes, and larger than designed, it still shows
      // every control whole.
      for (const QSize size : {f.minimumSize(), QSize(800, 500)}) {
        f.resize(size);
        EXPECT_EQ(crowded(f), QStringList()) << size.width() << "x" << size.height();
        EXPECT_GE(f.findChild<QWidget*>(QStringLiteral("FLog"))->height(), 80);
      }
    }
}

}  // namespace
