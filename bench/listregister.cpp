#include "listregister.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/script.h"

namespace bench {
namespace {

// Products and editions the generated names are made of; kRareNameWord is in
// one product of the list, so that a search by it finds a few per cent.
const char* const kProducts[] = {"Офисный пакет «Регистр»",
                                 "Office Suite Pro",
                                 "Антивирус «Щит» Корпоративный",
                                 "Endpoint Guard",
                                 "Система учёта «Баланс»",
                                 "ERP Horizon",
                                 "СЭД «Канцелярия»",
                                 "Document Flow Server",
                                 "Облачное хранилище «Кедр»",
                                 "CAD Studio",
                                 "Графический редактор «Холст»",
                                 "PDF Toolkit",
                                 "Сервер виртуализации «Улей»",
                                 "Hypervisor Enterprise",
                                 "СУБД «Каталог»",
                                 "Database Server Standard",
                                 "Почтовый сервер «Голубь»",
                                 "Mail Gateway",
                                 "Средства разработки «Верстак»",
                                 "IDE Ultimate",
                                 "Резервное копирование «Архивариус»",
                                 "Backup Vault",
                                 "Мониторинг сети «Дозор»",
                                 "Network Monitor Plus",
                                 "Удалённый доступ «Мост»",
                                 "Remote Desktop Gateway",
                                 "Справочная система «Право»",
                                 "Translation Memory Suite",
                                 "Межсетевой экран «Застава»",
                                 "Project Planner"};
const char* const kEditions[] = {"",
                                 " Standard",
                                 " Professional",
                                 " Enterprise",
                                 " — продление",
                                 " (сервер)",
                                 " (клиентские лицензии)",
                                 " — техподдержка",
                                 " 2024",
                                 " 2025"};
const char* const kAgents[] = {
    "ООО «Софтлайн-Сервис»",  "АО «ИнфоТех»",     "ООО «Кварцевый Мост»",   "Northwind Software Ltd",
    "ООО «Цифровые решения»", "ИП Лебедев А. В.", "Contoso Licensing GmbH", "АО «Системный интегратор»",
    "ООО «Ромашка-Софт»"};
const char* const kNotes[] = {"Продление на год",
                              "Подписка, оплата ежеквартально",
                              "Ключи у системного администратора",
                              "Renewal via reseller portal",
                              "Договор с автопролонгацией",
                              "Требуется согласование бюджета",
                              "Лицензия привязана к серверу SRV-01",
                              "Volume licensing agreement"};

class Sqlite {
 public:
  explicit Sqlite(const QString& path) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      fail("open " + path.toStdString());
    sqlite3_busy_timeout(h_, 5000);
  }
  ~Sqlite() { sqlite3_close_v2(h_); }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;

  void exec(const std::string& sql) {
    if (sqlite3_exec(h_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }
  // The first column of every row of a query, as text.
  QList<QByteArray> column(const char* sql) {
    sqlite3_stmt* st = prepare(sql);
    QList<QByteArray> values;
    while (sqlite3_step(st) == SQLITE_ROW)
      values.append(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0)));
    finish(st, sql);
    return values;
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h_, sql, -1, &st, nullptr) != SQLITE_OK) fail(sql);
    return st;
  }
  void finish(sqlite3_stmt* st, const std::string& what) {
    if (sqlite3_finalize(st) != SQLITE_OK) fail(what);
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + ": " + (h_ ? sqlite3_errmsg(h_) : "out of memory"));
  }
  sqlite3* handle() const { return h_; }

 private:
  sqlite3* h_ = nullptr;
};

QList<int> ids(const QList<QByteArray>& values) {
  QList<int> numbers;
  for (const QByteArray& v : values) numbers.append(v.toInt());
  return numbers;
}

void runDemoScript(const QString& dir) {
  db::ConnectionString cs;
  cs.set("Provider", "SQLOLEDB");
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", "master");
  cs.set("Integrated Security", "SSPI");
  cs.set("Data Directory", dir);
  db::Connection c;
  c.open(cs.toString());
  QFile script(QStringLiteral(QUORIX_SOURCE_DIR "/sql/embedded/CreateQuorixDemo.sql"));
  if (!script.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + script.fileName().toStdString());
  db::runScript(c, db::decodeScript(script.readAll()));
}

std::string bytes(const QString& s) { return s.toStdString(); }

void bindText(sqlite3_stmt* st, int i, const std::string& s) {
  sqlite3_bind_text(st, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// Appends `count` generated records.
void insertRecords(Sqlite& db, int count) {
  RecordGenerator generator(ids(db.column("select workerID from licworkersContacts")),
                            ids(db.column("select catID from licCategories where dtdelete is null")),
                            ids(db.column("select ID from licDeparts")));
  sqlite3_stmt* st = db.prepare(
      "insert into licenses (name, DTstart, DTexpire, daysleft, url, notes, cost, Qty, exp15days, exp30days,"
      " exp90days, active, type, docName, agentName, category, responsible, DeptID, lastChange, lastChangeUser)"
      " values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)");
  const QDate today = QDate::currentDate();
  for (int i = 0; i < count; ++i) {
    const GeneratedRecord r = generator.next();
    bindText(st, 1, r.name);
    bindText(st, 2, bytes(r.start.toString(Qt::ISODate)));
    bindText(st, 3, bytes(r.expire.toString(Qt::ISODate)));
    sqlite3_bind_int64(st, 4, today.daysTo(r.expire));
    if (r.url.empty())
      sqlite3_bind_null(st, 5);
    else
      bindText(st, 5, r.url);
    if (r.notes.empty())
      sqlite3_bind_null(st, 6);
    else
      bindText(st, 6, r.notes);
    sqlite3_bind_double(st, 7, r.cost);
    sqlite3_bind_int(st, 8, r.qty);
    sqlite3_bind_int(st, 9, r.exp15);
    sqlite3_bind_int(st, 10, r.exp30);
    sqlite3_bind_int(st, 11, r.exp90);
    sqlite3_bind_int(st, 12, r.active);
    bindText(st, 13, r.type);
    bindText(st, 14, r.docName);
    bindText(st, 15, r.agent);
    sqlite3_bind_int(st, 16, r.category);
    sqlite3_bind_int(st, 17, r.responsible);
    sqlite3_bind_int(st, 18, r.dept);
    bindText(st, 19, bytes(r.start.toString(QStringLiteral("yyyy-MM-dd 09:30:00.000"))));
    bindText(st, 20, r.lastChangeUser);
    if (sqlite3_step(st) != SQLITE_DONE) db.fail("insert into licenses");
    sqlite3_reset(st);
  }
  db.finish(st, "insert into licenses");
}

}  // namespace

RecordGenerator::RecordGenerator(QList<int> persons, QList<int> categories, QList<int> departments)
    : persons_(std::move(persons)),
      categories_(std::move(categories)),
      departments_(std::move(departments)),
      random_(20241215),
      today_(QDate::currentDate()) {
  if (persons_.isEmpty() || categories_.isEmpty() || departments_.isEmpty())
    throw std::runtime_error("the demo database has no persons, categories or departments");
}

// Values spread as in a real register: most records active, expiry dates
// over the past and the coming years, a link and a note on some, the demo's
// persons, categories and departments.
GeneratedRecord RecordGenerator::next() {
  auto pick = [&](int n) { return int(random_() % unsigned(n)); };
  const int i = made_++;
  GeneratedRecord r;
  // Started up to seven years ago or in the coming year, for a month to
  // five years: about a third still running, every band of days left.
  r.start = today_.addDays(365 - pick(8 * 365));
  r.expire = r.start.addDays(30 + pick(5 * 365));
  const bool contract = pick(5) < 2;
  r.name = std::string(kProducts[pick(std::size(kProducts))]) + kEditions[pick(std::size(kEditions))];
  if (pick(5) < 2) r.url = "https://portal.example.ru/licenses/" + std::to_string(100000 + i);
  if (pick(2)) r.notes = kNotes[pick(std::size(kNotes))];
  // Mostly hundreds to tens of thousands; a tenth of the records cost more.
  r.cost = (50000 + pick(5000000)) * (pick(10) ? 1 : 20) / 100.0;
  r.qty = 1 + pick(500);
  r.exp15 = pick(3) > 0;
  r.exp30 = pick(3) > 0;
  r.exp90 = pick(4) > 0;
  r.active = pick(10) > 0;
  r.type = contract ? "Договор" : "Лицензия";
  r.docName =
      (contract ? "Д-" : "LA-") + std::to_string(10000 + pick(90000)) + "/" + std::to_string(r.start.year() % 100);
  r.agent = kAgents[pick(std::size(kAgents))];
  r.category = categories_[pick(int(categories_.size()))];
  r.responsible = persons_[pick(int(persons_.size()))];
  r.dept = departments_[pick(int(departments_.size()))];
  r.lastChangeUser = "demo_admin";
  return r;
}

QString registerFile(const QString& dir) {
  return QDir(dir).filePath(QString::fromUtf8(kRegisterDatabase) + ".sqlite");
}

int prepareRegister(const QString& dir, int records) {
  if (!QFileInfo::exists(registerFile(dir))) runDemoScript(dir);
  Sqlite db(registerFile(dir));
  db.exec("PRAGMA journal_mode=WAL");
  // The indexes of licenses take their new keys in no order; with room for
  // them in the cache the insert does not wait on the file.
  db.exec("PRAGMA cache_size = -524288");
  db.exec("BEGIN IMMEDIATE");
  const int held = db.column("select count(*) from licenses").value(0).toInt();
  if (held < records) {
    // The triggers on licenses keep days left, check references and log
    // every insert; without them the rows go in at the speed of the file.
    // They are put back unchanged in the same transaction.
    sqlite3_stmt* st =
        db.prepare("select name, sql from sqlite_master where type = 'trigger' and tbl_name = 'licenses'");
    QList<std::pair<QByteArray, QByteArray>> triggers;
    while (sqlite3_step(st) == SQLITE_ROW)
      triggers.append(std::pair<QByteArray, QByteArray>(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                                        reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    db.finish(st, "the triggers of licenses");
    for (const auto& t : triggers) db.exec("drop trigger \"" + t.first.toStdString() + "\"");
    insertRecords(db, records - held);
    for (const auto& t : triggers) db.exec(t.second.toStdString());
  }
  // Days left as of today and the day's mark, as the engine's first opening
  // of the day leaves them (Engine::recomputeDaysLeft): the client's opening
  // then finds them done.
  const QDate today = QDate::currentDate();
  const std::string day = bytes(today.toString(Qt::ISODate));
  db.exec("update licenses set daysleft = cast(julianday(DTexpire) - julianday('" + day +
          "') as integer) where daysleft is not cast(julianday(DTexpire) - julianday('" + day + "') as integer)");
  db.exec("PRAGMA user_version = " + std::to_string(today.year() * 10000 + today.month() * 100 + today.day()));
  db.exec("COMMIT");
  return std::max(held, records);
}

}  // namespace bench
