#include "registry/aboutbox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include "db/connection.h"
#include "db/error.h"
#include "lang/language.h"
#include "platform/system.h"
#include "platform/version.h"

namespace registry {
namespace {

// A path may break after each separator when its line wraps.
QString breakablePath(QString path) { return path.replace(u'/', QStringLiteral("/\u200B")); }

}  // namespace

AboutFacts aboutFacts(const db::Connection& connection) {
  AboutFacts facts;
  const QString program = platform::programFilePath();
  facts.version = platform::GetFileVersionText(program);
  facts.built = platform::fileModified(program).date();
  facts.qtVersion = QString::fromLatin1(qVersion());
  if (!connection.isOpen()) return facts;
  try {
    facts.database = connection.database();
  } catch (const db::Error&) {
    return facts;  // shown as not connected
  }
  facts.server = connection.server();
  facts.databaseFile = connection.databaseFile();
  return facts;
}

QStringList aboutLines(const AboutFacts& facts) {
  QStringList lines;
  lines << lang::TranslateText(lang::kLabelVersionDate)
               .arg(facts.version, QLocale().toString(facts.built, QLocale::ShortFormat));
  lines << lang::TranslateText(lang::kAboutQt).arg(facts.qtVersion);
  if (facts.database.isEmpty())
    lines << lang::TranslateText(lang::kAboutNotConnected);
  else if (facts.server.isEmpty())
    lines << lang::TranslateText(lang::kAboutEmbedded).arg(facts.database, breakablePath(facts.databaseFile));
  else
    lines << lang::TranslateText(lang::kAboutDatabase).arg(facts.database, facts.server);
  lines << lang::TranslateText(lang::kAboutLicence);
  lines << lang::TranslateText(lang::kLabelAuthor);
  return lines;
}

void showAbout(QWidget* owner, const AboutFacts& facts) {
  QDialog box(owner);
  box.setObjectName(QStringLiteral("AboutBox"));
  box.setWindowTitle(lang::TranslateText(lang::kAboutTitle));
  auto* layout = new QVBoxLayout(&box);
  const QPixmap banner(QStringLiteral(":/quorix/banner.png"));
  if (!banner.isNull()) {
    auto* picture = new QLabel(&box);
    picture->setPixmap(banner);
    picture->setScaledContents(true);
    picture->setFixedSize(360, 360 * banner.height() / qMax(1, banner.width()));
    layout->addWidget(picture, 0, Qt::AlignHCenter);
  }
  auto* name = new QLabel(lang::TranslateText(lang::kLabelName), &box);
  name->setObjectName(QStringLiteral("AboutName"));
  QFont big = name->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.5);
  name->setFont(big);
  layout->addWidget(name);
  for (const QString& line : aboutLines(facts)) {
    auto* label = new QLabel(line, &box);
    label->setObjectName(QStringLiteral("AboutLine"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
  }
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &box);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  layout->addWidget(buttons);
  // Wide enough for the licence on few lines, never wider than the screen.
  const QScreen* screen = owner && owner->screen() ? owner->screen() : box.screen();
  const int available = screen ? screen->availableGeometry().width() - 40 : 480;
  box.setMinimumWidth(qMin(480, available));
  box.exec();
}

}  // namespace registry
