#pragma once
// Fixture archives for the installer's tests, made with libzip's writer
// entry by entry, with the compression and the Unix attributes each case
// needs.

#include <QByteArray>
#include <QString>
#include <zip.h>

#include <string>
#include <vector>

namespace zipfixture {

inline constexpr zip_uint32_t kRegular = 0100000;
inline constexpr zip_uint32_t kSymlink = 0120000;

// An entry of a fixture archive; a name ending in '/' is a folder entry.
struct ZipEntry {
  std::string name;
  QByteArray data = {};
  zip_int32_t method = ZIP_CM_STORE;
  zip_uint32_t unixMode = 0;  // type and permission bits; 0: no Unix attributes
};

// Writes the archive; a failure fails the running test.
void writeZip(const QString& path, const std::vector<ZipEntry>& entries);

}  // namespace zipfixture
