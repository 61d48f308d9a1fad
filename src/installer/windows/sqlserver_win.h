#pragma once

// The installer's dealings with Windows about the database server: the
// instances the registry lists, the installed services, the download of the
// server setup and its elevated run. Plain Win32; the portable code converts.

#include <optional>
#include <string>
#include <vector>

namespace installer::windows {

// The value names of the key listing the installed instances
// (HKLM\SOFTWARE\Microsoft\Microsoft SQL Server\Instance Names\SQL, in its
// 64-bit view), in enumeration order; nullopt when the key cannot be opened.
std::optional<std::vector<std::wstring>> registryInstanceNames();

// Whether a service of that name is installed, running or not.
bool serviceExists(const std::wstring& name);

// Whether the file carries a valid Authenticode signature whose chain is
// trusted and not revoked, made by Microsoft. Shows no window.
bool signatureTrusted(const std::wstring& path);

// Downloads url into the temporary folder under a new unique name, gives it
// fileName once complete (replacing an earlier file of that name) and checks
// its signature. Returns the file's path; nullopt, with error telling why,
// when the download fails or the signature is not trusted (the file is then
// deleted). COM is initialised on the calling thread for the call's length.
std::optional<std::wstring> downloadSignedFile(const std::wstring& url, const std::wstring& fileName,
                                               std::wstring& error);

// Starts file elevated (the consent prompt) with parameters and waits for it
// to end, COM initialised on the calling thread meanwhile. Returns its exit
// code; nullopt when it did not start (the user declined, or the file could
// not be run).
std::optional<unsigned long> runElevatedAndWait(const std::wstring& file, const std::wstring& parameters);

// Runs the SQLEXPRESS setup (parameters: the silent command line, which holds
// no password) after checking the setup file's signature once more, and says
// whether the instance's service is there afterwards.
bool installSqlExpress(const std::wstring& setupFile, const std::wstring& parameters);

}  // namespace installer::windows
