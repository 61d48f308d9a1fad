// The register client. Until the sign-in dialog arrives it shows the product,
// its version and the state of the embedded demo database, which proves that
// the build, the data layer and the language files work together.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/error.h"
#include "lang/language.h"

namespace {

QString demoDatabaseState() {
  db::ConnectionString cs;
  cs.set(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB"));
  cs.set(QStringLiteral("Data Source"), QStringLiteral("(embedded)"));
  cs.set(QStringLiteral("Initial Catalog"), QStringLiteral("QuorixDemo"));
  cs.set(QStringLiteral("Integrated Security"), QStringLiteral("SSPI"));
  try {
    db::Connection c;
    c.open(cs.toString());
    const db::Result r = c.query(QStringLiteral("select count(*) from licenses where dtdelete is null"));
    return QStringLiteral("Демо-база QuorixDemo: %1 записей, вход как %2")
        .arg(r.rows.at(0).at(0).toLongLong())
        .arg(c.login());
  } catch (const db::Error& e) {
    return QStringLiteral("Демо-база QuorixDemo недоступна: %1").arg(e.message());
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorix"));
  QApplication::setApplicationVersion(QStringLiteral(QUORIX_VERSION));
  lang::InitLanguage();

  QWidget window;
  window.setObjectName(QStringLiteral("Form4"));
  window.setWindowTitle(lang::TranslateText(QStringLiteral("Label.Name"), QStringLiteral("Quorix Desk")));
  auto* layout = new QVBoxLayout(&window);
  auto* name = new QLabel(window.windowTitle(), &window);
  QFont big = name->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  name->setFont(big);
  auto* version = new QLabel(
      lang::TranslateText(QStringLiteral("Label.Version"), QStringLiteral("Версия")) + u' ' +
          QApplication::applicationVersion(),
      &window);
  auto* state = new QLabel(demoDatabaseState(), &window);
  state->setWordWrap(true);
  layout->addWidget(name);
  layout->addWidget(version);
  layout->addWidget(state);
  layout->addStretch();
  window.resize(480, 180);
  window.show();
  return app.exec();
}
