// The main window's keys: each key runs the command its button would run in
// that mode, and nothing where the command may not run (another mode, a
// role without the right).

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QSignalSpy>
#include <functional>

#include "platform/system.h"
#include "platform/ui/shell.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::MainWindow;
using windowtest::q;

enum class Mode { Idle, Creating, Editing };

// What the desktop was asked to open last.
QString& opened() {
  static QString last;
  return last;
}

class KeyboardTest : public windowtest::RegisterWindowTest {
 protected:
  void SetUp() override {
    RegisterWindowTest::SetUp();
    // The user guide lies beside the program; the desktop only says what
    // it was asked to open.
    platform::setProgramDir(program_.path());
    testsupport::writeFile(program_.file(q("Quorix_User_Guide.docx")), "guide");
    platform::setShellOpenHook([](const QString& target) { opened() = target; });
  }
  void TearDown() override {
    platform::setShellOpenHook({});
    platform::setProgramDir({});
  }
  testsupport::TempDir program_;
  static Mode mode(registry::MainWindow& w) {
    if (!w.inWorkingMode()) return Mode::Idle;
    return w.commands().isOn(registry::Command::CancelCreation) ? Mode::Creating : Mode::Editing;
  }
  // A key as the user presses it, to the control that has the keyboard.
  static void press(MainWindow& w, int key, Qt::KeyboardModifiers mods = {}) {
    QWidget* to = QApplication::focusWidget() && w.isAncestorOf(QApplication::focusWidget())
                      ? QApplication::focusWidget()
                      : static_cast<QWidget*>(&w);
    QTest::keyClick(to, Qt::Key(key), mods);
    testsupport::handlePostedEvents();
  }
};

struct Press {
  int key;
  Qt::KeyboardModifiers mods = {};
};

struct KeyCase {
  const char* what;
  const char* user;           // empty: the administrator
  std::vector<Press> before;  // keys that bring the window into its mode
  Press key;
  Mode after;
  int messages = 0;  // message boxes the key raised
  std::function<void(MainWindow&)> check = {};
};

TEST_F(KeyboardTest, EachKeyRunsItsCommandInItsModeOnly) {
  const Press ctrlN{Qt::Key_N, Qt::ControlModifier}, f2{Qt::Key_F2}, esc{Qt::Key_Escape};
  const KeyCase cases[] = {
      {"Ctrl+N creates", "", {}, ctrlN, Mode::Creating},
      {"Esc cancels a creation", "", {ctrlN}, esc, Mode::Idle},
      {"Ctrl+N while creating does nothing more", "", {ctrlN}, ctrlN, Mode::Creating},
      {"F2 edits the row", "", {}, f2, Mode::Editing},
      {"Enter on a row edits it", "", {}, {Qt::Key_Return}, Mode::Editing},
      {"Esc cancels an edit", "", {f2}, esc, Mode::Idle},
      {"Ctrl+S saves an edit", "", {f2}, {Qt::Key_S, Qt::ControlModifier}, Mode::Idle},
      {"Ctrl+S with nothing under way does nothing", "", {}, {Qt::Key_S, Qt::ControlModifier}, Mode::Idle},
      {"Ctrl+S saves no creation without an expiry date",
       "",
       {ctrlN},
       {Qt::Key_S, Qt::ControlModifier},
       Mode::Creating,
       1},
      {"Del asks before it deletes", "", {}, {Qt::Key_Delete}, Mode::Idle, 1},
      {"Del while editing does nothing", "", {f2}, {Qt::Key_Delete}, Mode::Editing},
      {"F1 opens the guide",
       "",
       {},
       {Qt::Key_F1},
       Mode::Idle,
       0,
       [](MainWindow&) { EXPECT_TRUE(opened().endsWith(q(".docx"))) << opened().toStdString(); }},
      {"F5 reads the list again",
       "",
       {},
       {Qt::Key_F5},
       Mode::Idle,
       0,
       [](MainWindow& w) { EXPECT_GT(w.qLicList().recordCount(), 0); }},
      {"F5 while editing keeps the edit", "", {f2}, {Qt::Key_F5}, Mode::Editing},
      {"Ctrl+F goes to the search",
       "",
       {},
       {Qt::Key_F, Qt::ControlModifier},
       Mode::Idle,
       0,
       [](MainWindow& w) { EXPECT_EQ(QApplication::focusWidget(), w.findChild<QWidget*>(q("Edit1"))); }},
      {"F9 hides the strip above the grid",
       "",
       {},
       {Qt::Key_F9},
       Mode::Idle,
       0,
       [](MainWindow& w) { EXPECT_TRUE(w.findChild<QScrollArea*>(q("TopStrip"))->isHidden()); }},
      {"Ctrl+N shows the hidden strip with the editor",
       "",
       {{Qt::Key_F9}},
       ctrlN,
       Mode::Creating,
       0,
       [](MainWindow& w) { EXPECT_FALSE(w.findChild<QScrollArea*>(q("TopStrip"))->isHidden()); }},
      {"an observer's Ctrl+N does nothing", "demo_observer", {}, ctrlN, Mode::Idle},
      {"an observer's F2 does nothing", "demo_observer", {}, f2, Mode::Idle},
      {"an observer's Del does nothing", "demo_observer", {}, {Qt::Key_Delete}, Mode::Idle},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.what);
    auto w = signIn(q(k.user));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    click(*w, windowtest::kOwnRow);
    for (const Press& p : k.before) press(*w, p.key, p.mods);
    MessageBox::clearShown();
    const qlonglong records = count(q("select count(*) from licenses where dtdelete is null"));
    press(*w, k.key.key, k.key.mods);
    EXPECT_EQ(mode(*w), k.after);
    EXPECT_EQ(MessageBox::shown().size(), k.messages) << MessageBox::shown().join(u'\n').toStdString();
    EXPECT_EQ(count(q("select count(*) from licenses where dtdelete is null")), records);
    if (k.check) k.check(*w);
    MessageBox::clearShown();
  }
}

TEST_F(KeyboardTest, CtrlQClosesTheWindow) {
  auto w = signIn();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QSignalSpy closed(w.get(), &MainWindow::closed);
  press(*w, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(KeyboardTest, EnterInTheSearchSearches) {
  auto w = signIn();
  type(*w, "Edit1", q(windowtest::kOwnRow));
  child<QLineEdit>(*w, "Edit1")->setFocus();
  QTest::keyClick(child<QLineEdit>(*w, "Edit1"), Qt::Key_Return);
  testsupport::handlePostedEvents();
  EXPECT_EQ(w->qLicList().recordCount(), 1);
}

}  // namespace
