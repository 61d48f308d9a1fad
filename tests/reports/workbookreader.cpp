#include "workbookreader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <memory>
#include <stdexcept>

#include <zip.h>

namespace reportstest {

namespace {

struct CloseZip {
  // zip_discard closes without writing anything back.
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, CloseZip>;

Zip openZip(const QString& path) {
  int code = 0;
  // ZIP_CHECKCONS makes libzip check the archive's directory against its entries and refuse a
  // mismatch, which it would otherwise let pass.
  Zip zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!zip)
    throw std::runtime_error("not a zip archive: " + path.toStdString() + ", libzip error " + std::to_string(code));
  return zip;
}

[[noreturn]] void bad(const QString& path, const QString& what) {
  throw std::runtime_error(path.toStdString() + ": " + what.toStdString());
}

std::optional<quint32> color(const QJsonValue& value) {
  if (value.isNull()) return std::nullopt;
  bool ok = false;
  const quint32 rgb = value.toString().toUInt(&ok, 16);
  if (!ok) throw std::runtime_error("not a colour: " + value.toString().toStdString());
  return rgb;
}

}  // namespace

QByteArray readZipEntry(const QString& path, const char* name) {
  const Zip zip = openZip(path);
  zip_stat_t stat;
  if (zip_stat(zip.get(), name, 0, &stat) != 0) bad(path, QStringLiteral("no entry ") + QString::fromUtf8(name));
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(zip.get(), name, 0), zip_fclose);
  QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
  if (!file || zip_fread(file.get(), bytes.data(), stat.size) != zip_int64_t(stat.size))
    bad(path, QStringLiteral("entry %1 unreadable").arg(QString::fromUtf8(name)));
  return bytes;
}

QList<QString> zipEntries(const QString& path) {
  const Zip zip = openZip(path);
  QList<QString> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip.get(), 0); ++i)
    names.append(QString::fromUtf8(zip_get_name(zip.get(), i, 0)));
  return names;
}

// The pointer leads into the map and is good only while the Sheet lives.
const SheetCell* Sheet::cell(int row, int column) const {
  const auto it = cells.find({row, column});
  return it == cells.end() ? nullptr : &it->second;
}

CellStyle Sheet::styleOf(int row, int column) const {
  const SheetCell* c = cell(row, column);
  return c ? c->look : CellStyle{};
}

Sheet readSheet(const QString& path) {
  if (!QFile::exists(path)) bad(path, QStringLiteral("no such file"));
  QProcess reader;
  reader.start(QStringLiteral(QUORIX_OPENPYXL_PYTHON), {QStringLiteral(QUORIX_WORKBOOK_SCRIPT), path});
  if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
    bad(path, QStringLiteral("openpyxl did not read it: ") + reader.errorString() + QStringLiteral("\n") +
                  QString::fromUtf8(reader.readAllStandardError()));
  QJsonParseError error;
  const QJsonObject book = QJsonDocument::fromJson(reader.readAllStandardOutput(), &error).object();
  if (error.error != QJsonParseError::NoError) bad(path, QStringLiteral("readworkbook.py: ") + error.errorString());

  const QJsonArray sheets = book[QLatin1String("sheets")].toArray();
  if (sheets.size() != 1) bad(path, QStringLiteral("%1 sheets").arg(sheets.size()));
  Sheet sheet;
  sheet.name = book[QLatin1String("name")].toString();
  sheet.rows = book[QLatin1String("rows")].toInt();
  sheet.formats = book[QLatin1String("formats")].toInt();
  const QJsonObject widths = book[QLatin1String("widths")].toObject();
  for (auto it = widths.begin(); it != widths.end(); ++it) sheet.widths[it.key().toInt()] = it.value().toDouble();
  for (const QJsonValue& value : book[QLatin1String("cells")].toArray()) {
    const QJsonObject c = value.toObject();
    SheetCell cell{c[QLatin1String("text")].toString(), c[QLatin1String("type")].toString(),
                   c[QLatin1String("formula")].toBool(), c[QLatin1String("format")].toString(),
                   CellStyle{color(c[QLatin1String("fill")]), color(c[QLatin1String("font")])}};
    sheet.cells.emplace(std::pair{c[QLatin1String("row")].toInt(), c[QLatin1String("column")].toInt()}, cell);
  }
  return sheet;
}

}  // namespace reportstest
