#include "installer/windows/sqlserver_win.h"

#ifndef NOMINMAX
#  define NOMINMAX
#endif
#include <windows.h>
// windows.h first: the headers below rely on its types.
#include <shellapi.h>
#include <softpub.h>
#include <urlmon.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "installer/windows/comscope.h"

namespace installer::windows {
namespace {

constexpr wchar_t kInstanceNamesKey[] = L"SOFTWARE\\Microsoft\\Microsoft SQL Server\\Instance Names\\SQL";
constexpr wchar_t kSqlExpressService[] = L"MSSQL$SQLEXPRESS";
// The signer every server setup the installer runs must carry.
constexpr wchar_t kPublisher[] = L"Microsoft Corporation";
// The longest value name the registry allows, and its terminating zero.
constexpr DWORD kMaxValueName = 16384;

class RegKey {
 public:
  ~RegKey() {
    if (h_) RegCloseKey(h_);
  }
  HKEY* out() { return &h_; }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

class ServiceHandle {
 public:
  explicit ServiceHandle(SC_HANDLE h) : h_(h) {}
  ~ServiceHandle() {
    if (h_) CloseServiceHandle(h_);
  }
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  SC_HANDLE get() const { return h_; }

 private:
  SC_HANDLE h_;
};

// Whether the leaf certificate of the signature that WinVerifyTrust checked
// (its state still open) names the publisher.
bool signedByPublisher(HANDLE state) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
  if (!provider) return false;
  CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
  if (!signer || signer->csCertChain == 0 || !signer->pasCertChain || !signer->pasCertChain[0].pCert) return false;
  wchar_t name[256] = {};
  CertGetNameStringW(signer->pasCertChain[0].pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
  return std::wstring(name) == kPublisher;
}

std::wstring withCode(const wchar_t* text, unsigned long code) {
  return std::wstring(text) + L" (code " + std::to_wstring(code) + L")";
}

// Waits for the process to end while handing on the messages sent to this
// thread's single-threaded apartment, which the shell may use meanwhile.
void waitPumping(HANDLE process) {
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
    if (woke != WAIT_OBJECT_0 + 1) return;  // ended, or the wait failed
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace

std::optional<std::vector<std::wstring>> registryInstanceNames() {
  RegKey key;
  // The 64-bit view: a 32-bit installer would otherwise read the redirected
  // key, where a 64-bit server lists nothing. Enumeration needs no more than
  // the right to query values, asked for where reading is refused.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstanceNamesKey, 0, KEY_READ | KEY_WOW64_64KEY, key.out()) != ERROR_SUCCESS &&
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstanceNamesKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.out()) !=
          ERROR_SUCCESS)
    return std::nullopt;

  std::vector<std::wstring> names;
  std::wstring buffer(kMaxValueName, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD length = kMaxValueName;
    const LONG rc = RegEnumValueW(key.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return std::nullopt;
    names.emplace_back(buffer.data(), length);
  }
  return names;
}

bool serviceExists(const std::wstring& name) {
  const ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager.get()) return false;
  const ServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
  // A service that refuses the query is there all the same.
  return service.get() || GetLastError() == ERROR_ACCESS_DENIED;
}

bool signatureTrusted(const std::wstring& path) {
  WINTRUST_FILE_INFO file = {};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = path.c_str();

  WINTRUST_DATA data = {};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN;

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  const bool trusted = status == ERROR_SUCCESS && signedByPublisher(data.hWVTStateData);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return trusted;
}

std::optional<std::wstring> downloadSignedFile(const std::wstring& url, const std::wstring& fileName,
                                               std::wstring& error) {
  error.clear();
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD folderLength = GetTempPathW(MAX_PATH + 1, folder);
  if (folderLength == 0 || folderLength > MAX_PATH) {
    error = withCode(L"The temporary folder is not known", GetLastError());
    return std::nullopt;
  }
  // A new file of a name nobody chose beforehand, created here and now; the
  // download fills it and it takes the final name only when complete.
  wchar_t partial[MAX_PATH] = {};
  if (GetTempFileNameW(folder, L"qdx", 0, partial) == 0) {
    error = withCode(L"No temporary file could be created", GetLastError());
    return std::nullopt;
  }
  // The download is a COM component, and this runs on the installation's
  // own thread.
  const ComScope com;
  if (!com.usable()) {
    DeleteFileW(partial);
    error = withCode(L"COM cannot be initialised", static_cast<unsigned long>(com.result()));
    return std::nullopt;
  }
  const HRESULT hr = URLDownloadToFileW(nullptr, url.c_str(), partial, 0, nullptr);
  if (FAILED(hr)) {
    DeleteFileW(partial);
    error = withCode(L"The download failed", static_cast<unsigned long>(hr));
    return std::nullopt;
  }
  if (!signatureTrusted(partial)) {
    DeleteFileW(partial);
    error = L"The downloaded file does not carry a trusted signature of its publisher";
    return std::nullopt;
  }
  const std::wstring target = std::wstring(folder) + fileName;
  if (!MoveFileExW(partial, target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD code = GetLastError();
    DeleteFileW(partial);
    error = withCode(L"The downloaded file could not be renamed", code);
    return std::nullopt;
  }
  return target;
}

std::optional<unsigned long> runElevatedAndWait(const std::wstring& file, const std::wstring& parameters) {
  // Blocks until the program ends, so it runs off the window's thread, on a
  // thread without COM: the shell's handlers of the verb may be COM objects,
  // so it is initialised here as ShellExecuteExW expects.
  const ComScope com;
  if (!com.usable()) return std::nullopt;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info) || !info.hProcess) return std::nullopt;
  waitPumping(info.hProcess);
  DWORD code = 0;
  const BOOL known = GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  if (!known) return std::nullopt;
  return code;
}

bool installSqlExpress(const std::wstring& setupFile, const std::wstring& parameters) {
  // The file may have lain in the temporary folder since it was downloaded:
  // it runs only while its signature holds.
  if (!signatureTrusted(setupFile)) return false;
  if (!runElevatedAndWait(setupFile, parameters)) return false;
  // The exit code tells success, a restart wanted (3010) or a failure; the
  // instance's service being there is what counts.
  return serviceExists(kSqlExpressService);
}

}  // namespace installer::windows
