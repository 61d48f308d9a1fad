#pragma once
// Reading and writing single keys of an INI file with the behaviour of the
// Windows profile-string functions, which the settings file has always been
// read and written with:
//
// - section and key names are compared without regard to letter case; when a
//   section or a key occurs twice, the first occurrence counts;
// - a value is trimmed of blanks; when it is enclosed in matching single or
//   double quotes, the quotes are removed; at most 2047 characters are read;
// - a missing file, section or key gives the default;
// - lines starting with ";" are comments.
//
// A write changes one key and keeps everything else of the file (other
// sections, keys, comments, blank lines). Files are read as UTF-8 (a
// byte-order mark is skipped and kept) and written as UTF-8 with CR LF line
// ends. A write goes to a temporary file that then replaces the original, so
// a failed write leaves the old file as it was.

#include <QString>

#include <stdexcept>

namespace platform {

// A file the system refused to read or write. what() is the message in
// UTF-8, for instance "Unable to write to /home/u/quorix.ini".
class FileError : public std::runtime_error {
 public:
  FileError(const QString& message, const QString& path);
  QString message() const { return message_; }
  QString path() const { return path_; }

 private:
  QString message_;
  QString path_;
};

// One line as the profile functions see it: blanks around names and values
// do not count, ';' starts a comment, a section header is '[' up to the
// last ']'. For code that edits a settings file line by line and must read
// it as readIniString does.
struct IniLine {
  enum Kind { Other, Section, Entry } kind = Other;
  QString name;   // section or key name, trimmed
  QString value;  // entry value, trimmed (quotes not yet removed)
};
IniLine classifyIniLine(const QString& line);
// Whether two section or key names are the same name: without letter case,
// Cyrillic and Latin alike.
bool sameIniName(const QString& a, const QString& b);
// An entry's value as read: without matching enclosing quotes.
QString unquoteIniValue(const QString& value);
// A value as written: inside double quotes when it would not read back as
// it is (leading or trailing blanks, enclosing quotes).
QString quoteIniValue(const QString& value);

// The longest value the profile functions give back.
inline constexpr int kIniMaxValueLength = 2047;

// The value of `key` in `section`, or `defaultValue` when the file, the
// section or the key is absent (or the file cannot be read).
QString readIniString(const QString& path, const QString& section, const QString& key,
                      const QString& defaultValue = {});

// Sets `key` in `section` to `value`: replaces the first occurrence of the
// key in place, or adds it after the last key of the section, or adds the
// section at the end of the file; creates the file when it is missing (its
// folder must exist). A value that would not read back as written (leading
// or trailing blanks, enclosing quotes) is written inside double quotes.
// Throws FileError("Unable to write to <path>") when the file cannot be
// written, and std::invalid_argument for a value with a line break.
void writeIniString(const QString& path, const QString& section, const QString& key, const QString& value);

}  // namespace platform
