// The main window's bulk edit: with several rows selected, a twin over each
// editor shows the value the rows share; a save writes what the user changed
// in the twins to every selected row.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "db/error.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "register/editorfields.h"
#include "register/fieldtext.h"
#include "registry/editorwidgets.h"
#include "registry/listmodel.h"
#include "registry/mainwindow.h"
#include "ui_mainwindow.h"

namespace registry {

QList<QWidget*> MainWindow::twins() const {
  QList<QWidget*> list;
  for (QWidget* w : findChildren<QWidget*>())
    if (w->objectName().startsWith(u'g')) list.append(w);
  return list;
}

void MainWindow::setTwinsVisible(bool visible) {
  for (QWidget* w : twins()) w->setVisible(visible);
}

void MainWindow::ShowCommonValue(const QString& fieldName, QWidget* twin) {
  const QList<int> rows = selectedRows();
  int cursor = qLicList_.recNo();
  showCommonValue(fieldName, twin, rows, cursor);
  if (rows.size() > 1) qLicList_.setRecNo(cursor);
}

void MainWindow::ShowCommonCheck(const QString& fieldName, QCheckBox* twin) {
  const QList<int> rows = selectedRows();
  int cursor = qLicList_.recNo();
  showCommonCheck(fieldName, twin, rows, cursor);
  if (rows.size() > 1) qLicList_.setRecNo(cursor);
}

// The fills read the rows where they lie, without moving the list: `cursor`
// stands for the current row, starting where the fill before left it and
// ending on the last row compared. The caller moves the list there once, so
// that thousands of selected rows cost one pass per twin and no reload of
// the editors per row.
void MainWindow::showCommonValue(const QString& fieldName, QWidget* twin, const QList<int>& rows, int& cursor) {
  if (rows.size() <= 1) return;
  const int field = qLicList_.field(fieldName);
  auto text = [&](int row) { return row < 0 ? QString() : ListModel::displayText(qLicList_.value(row, field)); };
  QString shown = text(cursor);
  for (int row : rows) {
    cursor = row;
    if (text(row) != shown) {
      shown.clear();
      break;
    }
  }
  if (auto* e = qobject_cast<QLineEdit*>(twin)) {
    showText(e, shown, textLength(fieldName));
  } else if (auto* b = qobject_cast<QComboBox*>(twin); b && b->lineEdit()) {
    showText(b->lineEdit(), shown, textLength(fieldName));
  }
  twinShown_[twin] = shown;
  if (rights::mayChangeRecords(role_.role)) ui->Button4->setEnabled(ownEnabled(ui->Button4) || !shown.isEmpty());
}

void MainWindow::showCommonCheck(const QString& fieldName, QCheckBox* twin, const QList<int>& rows, int& cursor) {
  if (rows.size() <= 1) return;
  const int field = qLicList_.field(fieldName);
  auto flag = [&](int row) { return row >= 0 && qLicList_.value(row, field).toBool(); };
  twin->setTristate(false);
  twin->setChecked(flag(cursor));
  for (int row : rows) {
    cursor = row;
    if (flag(row) != twin->isChecked()) {
      twin->setTristate(true);
      twin->setCheckState(Qt::PartiallyChecked);
      break;
    }
  }
  twinShown_[twin] = QString::number(int(twin->checkState()));
  if (rights::mayChangeRecords(role_.role))
    ui->Button4->setEnabled(ownEnabled(ui->Button4) || twin->checkState() != Qt::PartiallyChecked);
}

void MainWindow::saveBulk() {
  const QList<int> rows = selectedRows();
  // The twins speak for the rows they were filled from; for any other
  // selection what they show is no value of those rows, and nothing is
  // written.
  if (idsOf(rows) != twinIds_) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgSelectionChanged),
                               platform::MessageBox::Icon::Warning);
    returnToMode(ui->Button4);
    return;
  }
  // The rights of each row at the moment of writing.
  if (!requireRightsFor(rows)) {
    returnToMode(ui->Button4);
    return;
  }
  // What the twins say, checked before anything is written: the same
  // values go to every selected row. Only a twin the user changed is
  // written; one still showing what the rows share leaves them as they are.
  QList<std::pair<int, QVariant>> values;
  try {
    static const char* const textOrder[] = {"gDBEdit1", "gDBEdit2", "gDBEdit5", "gDBEdit6", "gDBEdit3",
                                            "gDBEdit7", "gDBEdit8", "gDBEdit4", "gDBEdit9", "gDBCombobox1"};
    auto fieldOfTwin = [](const QString& twin) -> const EditorField& {
      for (const EditorField& f : editorFields())
        if (f.twin == twin) return f;
      throw db::Error(QStringLiteral("No field for the twin '%1'.").arg(twin));
    };
    for (const char* name : textOrder) {
      const EditorField& f = fieldOfTwin(QString::fromUtf8(name));
      auto* twin = findChild<QWidget*>(f.twin);
      const QString text = qobject_cast<QLineEdit*>(twin) ? qobject_cast<QLineEdit*>(twin)->text()
                                                          : qobject_cast<QComboBox*>(twin)->currentText();
      if (text.isEmpty() || text == twinShown_.value(twin)) continue;
      requireTextFits(f.field, text, fieldTitle(f.field));
      const int field = qLicList_.field(f.field);
      values.append({field, valueFromText(text, qLicList_.fieldType(field), fieldTitle(f.field))});
    }
    // A name is written as the key of that name in the twin's own list (the
    // names the user may choose); a text that is no name of the list is
    // refused, never written as a key of its own.
    for (QComboBox* twin : {ui->gDBLookupCombobox1, ui->gDBLookUpComboBox2, ui->gDBLookupCombobox3}) {
      const QString text = twin->currentText();
      if (text.isEmpty() || text == twinShown_.value(twin)) continue;
      const EditorField& f = fieldOfTwin(twin->objectName());
      const int item = twin->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (item < 0 || twin->itemData(item).isNull())
        throw db::Error(lang::TranslateText(lang::kMsgNameNotInList).arg(fieldTitle(f.field), text));
      values.append({qLicList_.field(f.field), twin->itemData(item)});
    }
    for (QCheckBox* twin : {ui->gDBCheckBox1, ui->gDBCheckbox2, ui->gDBCheckBox3})
      if (twin->checkState() != Qt::PartiallyChecked &&
          QString::number(int(twin->checkState())) != twinShown_.value(twin))
        values.append({qLicList_.field(fieldOfTwin(twin->objectName()).field), twin->isChecked()});
  } catch (const db::Error& e) {
    platform::MessageBox::show(this, e.message(), platform::MessageBox::Icon::Warning);
    returnToMode(ui->Button4);
    return;
  }

  // Every selected row is written, or none: on an error the rows keep what
  // they held and the button stays saving, so a second press retries.
  if (qLicList_.state() == db::Dataset::State::Edit) qLicList_.cancel();
  if (!values.isEmpty()) {
    const db::Dataset::Snapshot before = qLicList_.snapshot();
    try {
      db::Transaction transaction(connection_);
      for (int row : rows) {
        qLicList_.setRecNo(row);
        qLicList_.edit();
        for (const auto& [field, value] : values) qLicList_.setValue(field, value);
        qLicList_.post();
      }
      transaction.commit();
    } catch (const db::Error& e) {
      qLicList_.restore(before);
      saveFailed(ui->Button4, e);
      return;
    }
  }
  setSaving(ui->Button4, false);
  rereadOnCancel_ = false;
  qLicListRefresh();
}

void MainWindow::restoreTwins() {
  // A cancelled bulk edit leaves nothing behind: the twins show again what
  // the rows share, so that a new edit does not pick up the dropped input.
  for (auto it = twinShown_.begin(); it != twinShown_.end(); ++it) {
    if (auto* e = qobject_cast<QLineEdit*>(it.key())) {
      e->setText(it.value());
      e->setCursorPosition(0);
    } else if (auto* b = qobject_cast<QComboBox*>(it.key())) {
      b->setEditText(it.value());
    } else if (auto* c = qobject_cast<QCheckBox*>(it.key())) {
      const auto state = Qt::CheckState(it.value().toInt());
      c->setTristate(state == Qt::PartiallyChecked);
      c->setCheckState(state);
    }
  }
}

}  // namespace registry
