#include "registry/commands.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "lang/guard.h"

namespace registry {
namespace {

constexpr int kCount = int(Command::Quit) + 1;

// A view's state as the action's, now and at each change of it.
template <typename View>
void follow(QAction* a, View* view) {
  auto sync = [a, view] {
    view->setEnabled(a->isEnabled());
    view->setVisible(a->isVisible());
  };
  sync();
  QObject::connect(a, &QAction::changed, view, sync);
}

}  // namespace

Commands::Commands(QWidget* owner) : QObject(owner), owner_(owner) {
  for (int i = 0; i < kCount; ++i) {
    auto* a = new QAction(this);
    a->setObjectName(QStringLiteral("command%1").arg(i));
    actions_.append(a);
    handlers_.append(std::function<void()>());
    rules_.append(Rule());
    connect(a, &QAction::triggered, this, [this, i] {
      if (handlers_[i]) lang::guarded(owner_, handlers_[i]);
      Q_EMIT ran(Command(i));
    });
  }
}

QAction* Commands::action(Command c) const { return actions_[int(c)]; }

bool Commands::isOn(Command c) const { return action(c)->isEnabled(); }

bool Commands::mayRun(Command c) const { return isOn(c) && action(c)->isVisible(); }

void Commands::enable(Command c, bool on) { action(c)->setEnabled(on); }

void Commands::show(Command c, bool shown) { action(c)->setVisible(shown); }

void Commands::setHandler(Command c, std::function<void()> handler) { handlers_[int(c)] = std::move(handler); }

void Commands::setRule(Command c, std::function<bool()> enabled, std::function<bool()> shown) {
  rules_[int(c)] = {std::move(enabled), std::move(shown)};
}

void Commands::update() {
  for (int i = 0; i < kCount; ++i) {
    if (rules_[i].shown) actions_[i]->setVisible(rules_[i].shown());
    if (rules_[i].enabled) actions_[i]->setEnabled(rules_[i].enabled());
  }
}

void Commands::bind(Command c, QPushButton* button) {
  QAction* a = action(c);
  // A click runs the command once the button has let go of the mouse; a
  // button disabled meanwhile by the command itself is no matter.
  connect(button, &QPushButton::clicked, a, &QAction::trigger);
  // The design's state of the button is the command's to begin with.
  a->setEnabled(!button->testAttribute(Qt::WA_ForceDisabled));
  follow(a, button);
}

QAction* Commands::addItem(Command c, QWidget* menu, const char* name, const char* caption) {
  auto* item = new QAction(QString::fromUtf8(caption), menu);
  item->setObjectName(QString::fromUtf8(name));
  menu->addAction(item);
  // The keys work through the command's own action; the item only shows
  // them (and answers them while its menu is open).
  item->setShortcuts(action(c)->shortcuts());
  item->setShortcutContext(Qt::WidgetShortcut);
  connect(item, &QAction::triggered, action(c), &QAction::trigger);
  follow(action(c), item);
  if (auto* m = qobject_cast<QMenu*>(menu))
    connect(m, &QMenu::aboutToShow, this, &Commands::update, Qt::UniqueConnection);
  return item;
}

bool IsButtonActive(const QPushButton* button) {
  return button && !button->testAttribute(Qt::WA_ForceDisabled) && !button->isHidden();
}

}  // namespace registry
