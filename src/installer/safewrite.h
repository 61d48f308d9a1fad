#pragma once
// Files written below a folder without going through links. The folder
// itself (the installation folder, the per-user settings folder) may be
// reached through links, as its owner chose; below it the installer writes
// only into real folders and real files of that folder, so that a link
// planted there (a symbolic link, on Windows also a junction) cannot send a
// write elsewhere.
//
// On Unix every folder on the way is entered by its handle, without
// following a link, and the file is written and renamed inside the handle of
// its own folder: a link made after a check is never followed. Elsewhere the
// path is checked again right before the file is written and before it
// takes its place.
//
// Paths are absolute, with '/' as separator; `path` lies below `root`.

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

namespace installer {

// Throws InstallError naming the first part of `path` below `root` that is a
// link (`path` itself included). The parts from the first missing one on are
// not looked at: the installation makes them. `root` and the folders above
// it are not looked at.
void refuseLinksBelow(const QString& root, const QString& path);

// True when `folder` is a link that the account running the installer made
// to a folder of its own (on Windows any link: a profile's folders admit no
// other account). False for anything that is not a link.
bool isOwnFolderLink(const QString& folder);

// Creates the folder `path` below `root` and every missing folder between
// (`root` too, reached as it is). Throws InstallError for a link on the way
// and with the system's words when a folder cannot be made.
void makeFolderBelow(const QString& root, const QString& path);

// The content of the file `path` below `root`, read without following a
// link; nullopt when the file or a folder on the way is missing. Throws
// InstallError for a link on the way and with the system's words when the
// file cannot be read.
std::optional<QByteArray> readFileBelow(const QString& root, const QString& path);

// Permission bits taken away, then given.
struct PermissionChange {
  std::filesystem::perms remove = std::filesystem::perms::none;
  std::filesystem::perms add = std::filesystem::perms::none;
};

// A file written to `path` below `root` under a temporary name beside its
// place, which takes the place only on commit(); a file not committed is
// removed, and an earlier file at the place stays as it was. The folders on
// the way are created. Every member throws InstallError: for a link on the
// way (the place included), with the system's words for anything else.
class FileBelow {
 public:
  FileBelow(const QString& root, const QString& path);
  ~FileBelow();
  FileBelow(const FileBelow&) = delete;
  FileBelow& operator=(const FileBelow&) = delete;

  void write(const char* data, qint64 size);
  void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }

  // Puts the file in its place with the permissions of the file it replaces
  // (a new file: those the system gives), changed by `change` on Unix.
  void commit(const PermissionChange& change = {});

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace installer
