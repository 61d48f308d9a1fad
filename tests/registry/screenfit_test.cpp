// Every window of the register opens within a laptop's screen (1366x768, as
// it is and at 150 %), can be resized, and shows no control outside the
// screen or cut by the control it lies in. The main window keeps the
// designed arrangement where the screen is wide enough for it; on a
// narrower one its groups flow, and every command and filter stays
// reachable.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>

#include "platform/ui/filedialog.h"
#include "registry/aboutbox.h"
#include "screenfit.h"
#include "windowtest.h"

namespace {

using windowtest::q;

class ScreenFit : public windowtest::RegisterWindowTest {
 protected:
  std::unique_ptr<registry::MainWindow> open(const QString& user = {}) {
    auto w = signIn(user);
    w->showMaximized();
    testsupport::handlePostedEvents();
    return w;
  }
  static QAction* action(QWidget& w, const char* name) { return w.findChild<QAction*>(q(name)); }
  static void expectFits(QWidget* window, const char* name) {
    ASSERT_NE(window, nullptr) << name;
    EXPECT_EQ(testsupport::controlsOffScreen(window).join(u'\n').toStdString(), "") << name;
    EXPECT_TRUE(testsupport::resizable(window)) << name;
  }
};

// Whether a control of the strip above the grid can be seen wholly, once
// the strip has been scrolled to it (as its scroll bars do).
bool reachable(QScrollArea* strip, QWidget* control) {
  const QRect r(control->mapTo(strip->widget(), QPoint(0, 0)), control->size());
  strip->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
  const QRect view(strip->viewport()->mapToGlobal(QPoint(0, 0)), strip->viewport()->size());
  const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
  return view.contains(at) && control->screen()->availableGeometry().contains(at);
}

TEST_F(ScreenFit, TheMainWindowFitsItsScreenAndReachesEveryGroup) {
  for (const char* language : {"ru", "en", "de"}) {
    SCOPED_TRACE(language);
    lang::LoadLanguage(q(language));
    auto w = open();
    w->LocalizeMainWindow();
    testsupport::handlePostedEvents();
    if (const char* shots = getenv("QUORIX_SHOTS"))
      w->grab().save(QString::fromLocal8Bit(shots) + q("/main-%1.png").arg(q(language)));
    expectFits(w.get(), "main window");

    auto* strip = child<QScrollArea>(*w, "TopStrip");
    const bool wide = w->screen()->availableGeometry().width() >= 1366;
    // The grid keeps at least half of the window.
    EXPECT_GE(grid(*w)->height(), w->centralWidget()->height() / 2 - 20);
    // On the laptop's own scale every control of the strip is in sight at
    // once; at 150 % the strip scrolls to the one the user goes to.
    QStringList cut;
    int controls = 0;
    for (QWidget* c : strip->widget()->findChildren<QWidget*>()) {
      if (!c->isVisibleTo(w.get()) || !(qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                                        qobject_cast<QComboBox*>(c) || qobject_cast<QDateTimeEdit*>(c)))
        continue;
      if (qobject_cast<QLineEdit*>(c) && qobject_cast<QAbstractSpinBox*>(c->parentWidget())) continue;
      if (qobject_cast<QLineEdit*>(c) && qobject_cast<QComboBox*>(c->parentWidget())) continue;
      ++controls;
      if (wide) {
        const QRect view(strip->viewport()->mapToGlobal(QPoint(0, 0)), strip->viewport()->size());
        if (!view.contains(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()))) cut.append(c->objectName());
      } else if (!reachable(strip, c)) {
        cut.append(c->objectName());
      }
    }
    EXPECT_GT(controls, 30);
    EXPECT_EQ(cut.join(u' ').toStdString(), "");
    if (wide) {
      EXPECT_FALSE(strip->verticalScrollBar()->isVisible());
    }
  }
}

// The window's other windows, opened as the user opens them.
// In English and in German, whose texts are the longest.
class EveryWindow : public ScreenFit, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryWindow, FitsItsScreen) {
  lang::LoadLanguage(q(GetParam()));
  auto w = open();
  w->LocalizeMainWindow();
  // The About box as the client shows it.
  w->commands().setHandler(registry::Command::About,
                           [&] { registry::showAbout(w.get(), registry::aboutFacts(w->connection())); });
  // A file to import: the headers the export writes and one record.
  testsupport::TempDir files;
  const QString csv = files.file(q("import.csv"));
  testsupport::writeFile(csv, q("Наименование;Дата окончания\r\nИмпорт на экране;2031-01-01\r\n").toUtf8());
  platform::FileDialog::setTestMode(true);
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const auto fits = [this](QWidget* window, const char* name) {
    expectFits(window, name);
    if (const char* shots = getenv("QUORIX_SHOTS"); shots && window)
      window->grab().save(QString::fromLocal8Bit(shots) + u'/' + q(name).replace(u' ', u'-') + u'-' + q(GetParam()) +
                          q(".png"));
  };
  const auto inDialog = [&fits](QAction* a, const char* name) {
    ASSERT_TRUE(a->isEnabled()) << name;
    bool opened = false;
    testsupport::onNextModal([&](QDialog* d) {
      opened = true;
      testsupport::handlePostedEvents();
      fits(d, name);
      d->reject();
    });
    a->trigger();
    testsupport::handlePostedEvents();
    EXPECT_TRUE(opened) << name;
  };
  // A window that opens beside the main window, closed again once checked.
  const auto inWindow = [&fits](QAction* a, const char* objectName, const char* name) {
    a->trigger();
    testsupport::handlePostedEvents();
    fits(window(objectName), name);
    if (QWidget* opened = window(objectName)) opened->close();
  };
  const Case cases[] = {
      {"users window", [&] { inDialog(action(*w, "miUsers"), "users window"); }},
      {"departments window", [&] { inDialog(action(*w, "miDepartments"), "departments window"); }},
      {"register settings", [&] { inDialog(action(*w, "miRegisterSettings"), "register settings"); }},
      {"category rename",
       [&] { inDialog(w->commands().action(registry::Command::RenameCategory), "category rename"); }},
      {"change log", [&] { inDialog(action(*w, "miViewLogs"), "change log"); }},
      {"category dialog", [&] { inDialog(w->commands().action(registry::Command::AddCategory), "category dialog"); }},
      {"about box", [&] { inDialog(action(*w, "miAbout"), "about box"); }},
      {"import preview",
       [&] {
         platform::FileDialog::setNextAnswer(csv);
         inDialog(action(*w, "miImport"), "import preview");
       }},
      {"due list", [&] { inWindow(action(*w, "miDueList"), "FormDue", "due list"); }},
      {"totals", [&] { inWindow(action(*w, "miTotals"), "TotalsWindow", "totals"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
  }
  platform::FileDialog::setTestMode(false);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryWindow, ::testing::Values("en", "de"),
                         [](const ::testing::TestParamInfo<const char*>& language) {
                           return std::string(language.param);
                         });

}  // namespace
