#include "admin/navigator.h"

#include <QToolButton>

#include "db/dataset.h"

namespace admin {
namespace {

struct ButtonLook {
  const char* name;   // object name: the language files give its hint
  const char* glyph;  // what the button shows
  const char* hint;   // built-in hint
};

constexpr ButtonLook kButtons[] = {
    {"nbFirst", "|◀", "Первая запись"},      {"nbPrior", "◀", "Предыдущая запись"},
    {"nbNext", "▶", "Следующая запись"},     {"nbLast", "▶|", "Последняя запись"},
    {"nbInsert", "+", "Добавить запись"},    {"nbDelete", "−", "Удалить запись"},
    {"nbEdit", "▲", "Изменить запись"},      {"nbPost", "✓", "Сохранить изменения"},
    {"nbCancel", "✗", "Отменить изменения"}, {"nbRefresh", "↻", "Обновить данные"},
};

}  // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < int(std::size(kButtons)); ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromUtf8(kButtons[i].name));
    b->setText(QString::fromUtf8(kButtons[i].glyph));
    b->setToolTip(QString::fromUtf8(kButtons[i].hint));
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, i] { Q_EMIT clicked(Button(i)); });
    buttons_.append(b);
  }
  syncButtons();
}

void Navigator::setDataset(db::Dataset* dataset) {
  if (dataset_) disconnect(dataset_, nullptr, this, nullptr);
  dataset_ = dataset;
  if (dataset_) {
    for (auto signal : {&db::Dataset::opened, &db::Dataset::closed})
      connect(dataset_, signal, this, &Navigator::syncButtons);
    connect(dataset_, &db::Dataset::currentChanged, this, &Navigator::syncButtons);
    connect(dataset_, &db::Dataset::rowInserted, this, &Navigator::syncButtons);
    connect(dataset_, &db::Dataset::rowRemoved, this, &Navigator::syncButtons);
    connect(dataset_, &db::Dataset::stateChanged, this, &Navigator::syncButtons);
  }
  syncButtons();
}

QToolButton* Navigator::button(Button which) const { return buttons_.value(int(which)); }

void Navigator::syncButtons() {
  const bool open = dataset_ && dataset_->isOpen();
  const bool pending = open && dataset_->isPending();
  const int row = open ? dataset_->recNo() : -1;
  const int rows = open ? dataset_->recordCount() : 0;
  auto set = [this](Button b, bool on) { button(b)->setEnabled(on); };
  set(Button::First, open && row > 0);
  set(Button::Prior, open && row > 0);
  set(Button::Next, open && row >= 0 && row < rows - 1);
  set(Button::Last, open && row >= 0 && row < rows - 1);
  set(Button::Insert, open && !pending);
  set(Button::Delete, open && !pending && row >= 0);
  set(Button::Edit, open && !pending && row >= 0);
  set(Button::Post, pending);
  set(Button::Cancel, pending);
  set(Button::Refresh, open && !pending);
}

void Navigator::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The buttons share the bar's width.
  const int n = int(buttons_.size());
  for (int i = 0; i < n; ++i) {
    const int x0 = width() * i / n, x1 = width() * (i + 1) / n;
    buttons_[i]->setGeometry(x0, 0, x1 - x0, height());
  }
}

}  // namespace admin
