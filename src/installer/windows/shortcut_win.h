#pragma once

// The installer's dealings with the Windows shell about shortcuts: the
// user's desktop and Start-menu folders, and shell links. Plain Win32; the
// portable code converts.

#include <optional>
#include <string>

namespace installer::windows {

enum class UserFolder { Desktop, Programs };

// The path of the user's desktop folder or Start-menu programs folder,
// created when missing, without a separator at the end; nullopt when the
// shell cannot name it.
std::optional<std::wstring> userFolderPath(UserFolder folder);

// Creates or replaces the shell link file `link` to `program`, started in
// workingFolder, with the description and the program's icon number
// iconIndex. False, with error telling why, when the link cannot be made.
// Initialises COM for the call where the thread has not done so.
bool createShellLink(const std::wstring& link, const std::wstring& program, const std::wstring& workingFolder,
                     const std::wstring& description, int iconIndex, std::wstring& error);

}  // namespace installer::windows
