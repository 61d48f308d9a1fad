#pragma once
// A navigator bar over a dataset (DBNavigator1): first, prior, next, last,
// insert, delete, edit, post, cancel and refresh. The bar enables its
// buttons from the dataset's state and position; what a press does is the
// window's (clicked), so that the window can post its editors first, ask
// before a delete and re-read its own way.

#include <QWidget>

class QToolButton;

namespace db {
class Dataset;
}

namespace admin {

class Navigator : public QWidget {
  Q_OBJECT

 public:
  enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

  explicit Navigator(QWidget* parent = nullptr);

  void setDataset(db::Dataset* dataset);
  QToolButton* button(Button which) const;
  // Enables the buttons as the dataset stands.
  void syncButtons();

 Q_SIGNALS:
  void clicked(admin::Navigator::Button which);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  db::Dataset* dataset_ = nullptr;
  QList<QToolButton*> buttons_;
};

}  // namespace admin
