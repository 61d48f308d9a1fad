// The grid model over a dataset: it keeps to the item model rules while the
// dataset opens, appends, posts, cancels and removes rows; what its cells
// and headers show.

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/datasetmodel.h"
#include "dbtest.h"
#include "platform/itemroles.h"

namespace {

using db::Dataset;
using db::DatasetModel;

QString q(const char* s) { return QString::fromUtf8(s); }

// What the model tester finds wrong, as it tells it.
QStringList modelFaults;
QtMessageHandler passOn = nullptr;
void collectModelFaults(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && qstrcmp(context.category, "qt.modeltest") == 0)
    modelFaults << message;
  else
    passOn(type, context, message);
}

// People with their roles on a scratch database, a dataset over them with
// the role's name joined in, and the model under the model tester.
class DatasetModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modelFaults.clear();
    passOn = qInstallMessageHandler(collectModelFaults);
    c.open(scratch.osLogin());
    c.execute(
        "create table roles (id INTEGER PRIMARY KEY, name NVARCHAR(50));"
        "create table people (id INTEGER PRIMARY KEY, name NVARCHAR(100), role INT, active BIT DEFAULT 1,"
        " hired DATE, rate DECIMAL(18,2));"
        "insert into roles (id, name) values (1, 'Администратор'), (2, 'Читатель');"
        "insert into people (name, role, active, hired, rate) values"
        " ('Анна', 1, 1, '2020-03-01', 1500), ('Борис', 2, 0, NULL, 12.5), ('Вера', NULL, 1, NULL, NULL);");
    ds.setSql(
        "select p.id, p.name, p.role, r.name as role_name, p.active, p.hired, p.rate"
        " from people p left join roles r on r.id = p.role order by p.id");
    ds.setUpdateTable("people");
    ds.setFieldColumn("role_name", "");
    ds.open();
  }
  void TearDown() override {
    qInstallMessageHandler(passOn);
    EXPECT_TRUE(modelFaults.isEmpty()) << modelFaults.join('\n').toStdString();
  }
  QString text(int row, int column, int role = Qt::DisplayRole) const {
    return model.data(model.index(row, column), role).toString();
  }
  QStringList names() const {
    QStringList all;
    for (int r = 0; r < model.rowCount(); ++r) all << text(r, 0);
    return all;
  }
  QStringList indicators() const {
    QStringList all;
    for (int r = 0; r < model.rowCount(); ++r) all << model.headerData(r, Qt::Vertical).toString();
    return all;
  }

  dbtest::ScratchDatabase scratch;
  db::Connection c;
  Dataset ds{&c};
  DatasetModel model{&ds,
                     {{"name", q("Имя"), 120},
                      {"ROLE_NAME", q("Роль")},
                      {"active", q("Активен")},
                      {"hired", q("Принят")},
                      {"rate", q("Ставка")},
                      {"absent", q("Нет поля")}}};
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Warning};
};

TEST_F(DatasetModelTest, RowsFollowTheDatasetThroughEveryChange) {
  EXPECT_EQ(names(), QStringList({q("Анна"), q("Борис"), q("Вера")}));

  ds.append();
  EXPECT_EQ(model.rowCount(), 4);
  ds.setValue("name", q("Галина"));
  EXPECT_EQ(text(3, 0), q("Галина"));
  ds.post();
  ds.append();
  ds.cancel();
  EXPECT_EQ(names(), QStringList({q("Анна"), q("Борис"), q("Вера"), q("Галина")}));

  ds.setRecNo(1);
  ds.edit();
  ds.setValue("name", q("Богдан"));
  EXPECT_EQ(text(1, 0), q("Богдан"));
  ds.cancel();
  EXPECT_EQ(text(1, 0), q("Борис"));

  ds.remove();  // a middle row: the rows after it move up
  EXPECT_EQ(names(), QStringList({q("Анна"), q("Вера"), q("Галина")}));
  ds.last();
  ds.remove();
  ds.append();
  ds.remove();  // while appending: only the append goes
  EXPECT_EQ(names(), QStringList({q("Анна"), q("Вера")}));

  ds.close();
  EXPECT_EQ(model.rowCount(), 0);
  ds.open();
  EXPECT_EQ(names(), QStringList({q("Анна"), q("Вера")}));
}

TEST_F(DatasetModelTest, CellsAndHeaders) {
  struct Case {
    int row, column, role;
    QVariant expected;
  } const cases[] = {
      {0, 0, Qt::DisplayRole, q("Анна")},
      {0, 1, Qt::DisplayRole, q("Администратор")},
      {2, 1, Qt::DisplayRole, QString()},
      {0, 3, Qt::DisplayRole, q("2020-03-01")},
      {0, 4, Qt::DisplayRole, q("1500")},
      {1, 4, Qt::EditRole, q("12.50")},
      {0, 4, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter)},
      {0, 0, Qt::TextAlignmentRole, QVariant()},
      {0, 2, Qt::DisplayRole, QVariant()},  // a flag has no text, only its check
      {0, 2, Qt::CheckStateRole, int(Qt::Checked)},
      {1, 2, Qt::CheckStateRole, int(Qt::Unchecked)},
      {0, 0, Qt::CheckStateRole, QVariant()},
      {0, 5, Qt::DisplayRole, QVariant()},  // the dataset has no such field
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "row " << k.row << ", column " << k.column << ", role " << k.role);
    QVariant v = model.data(model.index(k.row, k.column), k.role);
    if (k.role == Qt::CheckStateRole && v.isValid()) v = v.toInt();
    EXPECT_EQ(v, k.expected);
  }
  EXPECT_EQ(model.fieldOf(1), ds.fieldIndex("role_name"));
  EXPECT_EQ(model.fieldOf(5), -1);
  EXPECT_EQ(model.value(1, "ROLE").toLongLong(), 2);
  EXPECT_FALSE(model.value(1, "absent").isValid());

  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), q("Роль"));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal, platform::kFieldNameRole).toString(), "ROLE_NAME");
  EXPECT_TRUE(model.setHeaderData(1, Qt::Horizontal, "Role"));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Role");
  EXPECT_EQ(model.columns()[1].title, "Role");
  EXPECT_EQ(model.columns()[0].width, 120);
  EXPECT_FALSE(model.setHeaderData(9, Qt::Horizontal, "x"));
  EXPECT_FALSE(model.setHeaderData(0, Qt::Vertical, "x"));
}

TEST_F(DatasetModelTest, TextGetterAnswersForItsField) {
  // The joined role name stays empty for a row posted since the list was
  // read; the getter looks it up by the role the row holds.
  const QHash<qlonglong, QString> roleNames{{1, q("Администратор")}, {2, q("Читатель")}};
  QList<int> changedColumns;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
    if (from.row() == 0 && to.row() == model.rowCount() - 1) changedColumns << from.column();
  });
  model.setTextGetter("role_name", [&](int row, const QString& held) {
    if (!held.isEmpty()) return held;
    if (model.value(row, "role").isNull()) return q("(нет)");
    return roleNames.value(model.value(row, "role").toLongLong(), q("?"));
  });
  EXPECT_EQ(changedColumns, QList<int>{1});  // the shown column is painted again

  ds.append();
  ds.setValue("name", q("Галина"));
  ds.setValue("role", 2);
  ds.post();
  EXPECT_EQ(text(3, 1), q("Читатель"));
  EXPECT_EQ(text(3, 1, Qt::EditRole), QString());  // an editor starts from the held text
  EXPECT_EQ(text(0, 1), q("Администратор"));
  EXPECT_EQ(text(2, 1), q("(нет)"));
  EXPECT_EQ(text(0, 0), q("Анна"));  // other fields as held

  // A getter that fails while the grid paints leaves the held text.
  model.setTextGetter("name", [](int, const QString&) -> QString { throw db::Error("lookup failed"); });
  EXPECT_EQ(text(1, 0), q("Борис"));
}

TEST_F(DatasetModelTest, IndicatorMarksTheCurrentRow) {
  EXPECT_EQ(indicators(), QStringList({q("▶"), "", ""}));
  QList<int> repainted;
  QObject::connect(&model, &QAbstractItemModel::headerDataChanged, [&](Qt::Orientation o, int first, int last) {
    if (o == Qt::Vertical)
      for (int r = first; r <= last; ++r) repainted << r;
  });
  ds.setRecNo(2);
  EXPECT_EQ(indicators(), QStringList({"", "", q("▶")}));
  EXPECT_EQ(repainted, QList<int>({0, 2}));

  ds.remove();  // the last row: the one before becomes current
  EXPECT_EQ(indicators(), QStringList({"", q("▶")}));
  ds.first();
  ds.remove();
  EXPECT_EQ(indicators(), QStringList({q("▶")}));
  ds.remove();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QString());
}

}  // namespace
