#pragma once
// The splash window (Form4): the product name, the version and an author
// line over the full-size background picture. It is shown for a moment while
// the sign-in dialog is created, and destroyed after the showing.

#include <QWidget>
#include <memory>

class QLabel;

namespace Ui {
class SplashWindow;
}

namespace app {

// How long a showing lasts, in milliseconds.
inline constexpr int kSplashMs = 2000;

class SplashWindow : public QWidget {
  Q_OBJECT

 public:
  // A frameless window of 901 x 601 centred on the screen; owned by `owner`
  // when one is given.
  explicit SplashWindow(QWidget* owner = nullptr);
  ~SplashWindow() override;

 private:
  // Reads the language again, translates the window and fills the labels.
  void FormCreate();
  // Sizes a label to its text; a text that would run past the window's
  // right edge is set in a smaller font until it fits.
  void fitLabel(QLabel* label);

  std::unique_ptr<Ui::SplashWindow> ui;
};

// Creates the splash window, shows it without modality and lets it paint,
// waits `ms` milliseconds on the GUI thread (painting goes on, user input is
// held back), then destroys it. Returns when it is gone.
void showSplash(QWidget* owner, int ms = kSplashMs);

}  // namespace app
