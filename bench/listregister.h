#pragma once
// The register of the list benchmark: the demo database grown to a number of
// generated records, written straight into its file, and the days left
// brought up to date as the engine's first opening of a day would.

#include <QString>

namespace bench {

inline constexpr const char* kRegisterDatabase = "QuorixDemo";

// A word found in the names of a few per cent of the generated records, for
// the search by name.
inline constexpr const char16_t* kRareNameWord = u"Кедр";

// The file of the register database in data folder `dir`.
QString registerFile(const QString& dir);

// Makes the demo database in `dir` (unless it is there) and grows its
// register to `records` records, in one transaction. A register that holds
// more is left as it is. Answers the number of records it holds. Throws
// std::runtime_error with SQLite's words, or db::Error from the demo script.
int prepareRegister(const QString& dir, int records);

}  // namespace bench
