#include "admin/logwindow.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "admin/statements.h"
#include "db/connection.h"
#include "db/datasetmodel.h"
#include "lang/formtranslation.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"

namespace admin {

const QList<int>& logColumnWidths() {
  static const QList<int> widths{75, 120, 165, 100, 72, 72, 100, 100, 108, 115, 95, 90, 93, 154, 72};
  return widths;
}

LogWindow::LogWindow(db::Connection* connection, QWidget* owner) : QDialog(owner), query_(connection) {
  setObjectName(QStringLiteral("LogWindow"));
  setWindowTitle(QStringLiteral("Просмотр логов"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  resize(1520, 650);
  // Centred on the screen the owner is on.
  if (QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  query_.setObjectName(QStringLiteral("Query"));
  query_.setSql(logList().text(connection->dialect()));
  query_.open();

  // One column per field, in the statement's order, titled by its name.
  QList<db::GridColumn> columns;
  for (int i = 0; i < query_.fieldCount(); ++i)
    columns.append({query_.fieldName(i), query_.fieldName(i), i < logColumnWidths().size() ? logColumnWidths()[i] : 0});
  model_ = new db::DatasetModel(&query_, columns, this);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->verticalHeader()->setFixedWidth(14);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);

  if (columns.size() > 14)
    for (int i = 0; i < logColumnWidths().size(); ++i) grid_->setColumnWidth(i, logColumnWidths()[i]);
  // The caption and the column titles in the user's language; the columns
  // keep their designed widths.
  lang::TranslateForm(this);
}

LogWindow::~LogWindow() {
  // The grid lets go of the model before the query goes.
  grid_->setModel(nullptr);
}

void viewLogs(QWidget* owner, db::Connection& connection) {
  const db::Result exists = connection.query(logExists().text(connection.dialect()));
  if (exists.rows.isEmpty() || exists.value(0, QStringLiteral("ObjectID")).isNull()) {
    platform::MessageBox::show(owner, lang::TranslateText(lang::kMsgLogTableMissing),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  LogWindow window(&connection, owner);
  window.exec();
}

}  // namespace admin
