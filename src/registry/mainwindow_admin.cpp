// The main window's administration commands: adding and deleting categories
// beside the category list, and the users and contacts window; the lookup
// lists re-read after them without losing what the user chose meanwhile.

#include <QComboBox>
#include <QPushButton>

#include "admin/categorydialog.h"
#include "admin/statements.h"
#include "admin/userswindow.h"
#include "db/error.h"
#include "lang/language.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "registry/editorwidgets.h"
#include "registry/mainwindow.h"
#include "ui_mainwindow.h"

namespace registry {

void MainWindow::setAdminWindows(admin::CategoryDialog* fcat, admin::UsersWindow* form3) {
  FCat = fcat;
  Form3 = form3;
  // Their queries run on this window's connection, and their writes check
  // the rights of this window's user.
  if (FCat) {
    FCat->setConnection(&connection_);
    FCat->setUser(&role_);
  }
  if (Form3) {
    Form3->setConnection(&connection_);
    Form3->setUser(&role_);
  }
}

void MainWindow::releaseAdminWindows() {
  if (FCat && FCat->connection() == &connection_) {
    FCat->setConnection(nullptr);
    FCat->setUser(nullptr);
  }
  if (Form3 && Form3->connection() == &connection_) {
    Form3->setConnection(nullptr);
    Form3->setUser(nullptr);
  }
}

admin::CategoryDialog* MainWindow::categoryDialog() {
  if (!FCat) setAdminWindows(new admin::CategoryDialog(this), Form3);
  return FCat;
}

admin::UsersWindow* MainWindow::usersWindow() {
  if (!Form3) setAdminWindows(FCat, new admin::UsersWindow(this));
  return Form3;
}

void MainWindow::connectAdministration() {
  connect(ui->Button1, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Button1Click(); }); });
  connect(ui->Button2, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Button2Click(); }); });
  connect(ui->Button13, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Button13Click(); }); });
}

void MainWindow::Button1Click() {
  if (!rights::mayManageCategories(role_.role)) return;
  categoryDialog()->exec();
  // Whichever way the dialog closed, the list shows what the table holds.
  reloadLookups();
}

void MainWindow::Button2Click() {
  if (!rights::mayManageCategories(role_.role)) return;
  // The category the list shows: the record's, or the one the user chose.
  QComboBox* box = ui->DBLookupComboBox1;
  if (box->currentIndex() < 0) return;
  const QVariant id = box->itemData(box->currentIndex());
  if (!platform::MessageBox::confirm(this, lang::TranslateText(lang::kMsgDeleteCategory).arg(box->currentText()),
                                     lang::TranslateText(lang::kMsgDeleteConfirmation)))
    return;
  // The rights at the moment of the write, as for every write.
  if (!rights::mayManageCategories(role_.role)) throw db::Error(lang::TranslateText(lang::kMsgNoRightToCategories));
  {
    db::Transaction transaction(connection_);
    connection_.execute(admin::QDelCat().text(connection_.dialect()), {{QStringLiteral("id"), id}});
    transaction.commit();
  }
  reloadLookups();
  // A record being created or edited is not re-read under the user's hands.
  if (!inWorkingMode() && !qLicList_.isPending()) qLicListRefresh();
}

void MainWindow::Button13Click() {
  if (!rights::mayAdminister(role_.role)) return;
  usersWindow()->exec();
  // New persons can be chosen as responsible, renamed ones read anew.
  reloadLookups();
  if (!inWorkingMode() && !qLicList_.isPending()) qLicListRefresh();
}

void MainWindow::reloadLookups() {
  // The editor's lists keep the key they were given to show and the user's
  // own choice; the bulk-edit twins keep their text (a name no longer
  // listed is refused when saved, never written).
  struct Kept {
    QComboBox* box;
    QVariant shown, chosen;
  };
  QList<Kept> editors;
  for (QComboBox* b : {ui->DBLookupComboBox1, ui->DBLookupComboBox2}) {
    const int shown = b->property(kShownIndex).toInt();
    editors.append({b, shown >= 0 ? b->itemData(shown) : QVariant(),
                    b->currentIndex() >= 0 ? b->itemData(b->currentIndex()) : QVariant()});
  }
  QList<std::pair<QComboBox*, QString>> twins;
  for (QComboBox* t : {ui->gDBLookupCombobox1, ui->gDBLookUpComboBox2, ui->gDBLookupCombobox3})
    twins.append({t, t->currentText()});

  loadLookups();

  for (const Kept& k : editors) {
    k.box->setCurrentIndex(indexOfKey(k.box, k.chosen));
    k.box->setProperty(kShownIndex, indexOfKey(k.box, k.shown));
  }
  for (const auto& [twin, text] : twins) twin->setEditText(text);
}

}  // namespace registry
