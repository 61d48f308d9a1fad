#pragma once
// The register of the list benchmark: the demo database grown to a number of
// generated records, written straight into its file, and the days left
// brought up to date as the engine's first opening of a day would.

#include <QDate>
#include <QList>
#include <QString>
#include <random>
#include <string>

namespace bench {

inline constexpr const char* kRegisterDatabase = "QuorixDemo";

// A word found in the names of a few per cent of the generated records, for
// the search by name.
inline constexpr const char16_t* kRareNameWord = u"Кедр";

// One generated record of the register, its texts in UTF-8; an empty url or
// note is none.
struct GeneratedRecord {
  std::string name, url, notes, type, docName, agent, lastChangeUser;
  QDate start, expire;  // its last change is at 09:30 on the day it started
  double cost = 0;
  int qty = 0, category = 0, responsible = 0, dept = 0;
  bool exp15 = false, exp30 = false, exp90 = false, active = false;
};

// The records of the benchmark's register, the same sequence on every run
// and for both engines, from the demo database's persons, categories and
// departments (none of them empty, else std::runtime_error).
class RecordGenerator {
 public:
  RecordGenerator(QList<int> persons, QList<int> categories, QList<int> departments);
  GeneratedRecord next();

 private:
  QList<int> persons_, categories_, departments_;
  std::mt19937 random_;
  QDate today_;
  int made_ = 0;
};

// The file of the register database in data folder `dir`.
QString registerFile(const QString& dir);

// Makes the demo database in `dir` (unless it is there) and grows its
// register to `records` records, in one transaction. A register that holds
// more is left as it is. Answers the number of records it holds. Throws
// std::runtime_error with SQLite's words, or db::Error from the demo script.
int prepareRegister(const QString& dir, int records);

}  // namespace bench
