/*
 * Builds a zip archive on disk through libzip and reports each failure to the running test.
 * Entries are queued on one open handle and written out by zip_close.
 */
#include "zipfixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zipfixture {

void writeZip(const QString& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr) << "libzip error " << code;
  for (const ZipEntry& e : entries) {
    zip_int64_t index = -1;
    if (e.name.ends_with('/')) {
      index = zip_dir_add(zip, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // The final 0 leaves the buffer with the caller, so the entries must live until zip_close
      // has read them.
      zip_source_t* source = zip_source_buffer(zip, e.data.constData(), e.data.size(), 0);
      index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
      // libzip takes over the source only when the add succeeds; after a failure it is still ours
      // to free.
      if (index < 0) {
        zip_source_free(source);
      } else {
        EXPECT_EQ(zip_set_file_compression(zip, index, e.method, 0), 0) << zip_strerror(zip);
      }
    }
    EXPECT_GE(index, 0) << e.name << ": " << zip_strerror(zip);
    if (index >= 0 && e.unixMode != 0) {
      // Unix mode occupies the upper 16 bits of the external attributes.
      EXPECT_EQ(zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX, e.unixMode << 16), 0);
    }
  }
  EXPECT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

}  // namespace zipfixture
