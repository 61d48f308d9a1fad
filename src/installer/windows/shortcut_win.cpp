#include "installer/windows/shortcut_win.h"

#ifndef NOMINMAX
#  define NOMINMAX
#endif
#include <windows.h>
// windows.h first: the headers below rely on its types.
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "installer/windows/comscope.h"

namespace installer::windows {
namespace {

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  void** out() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

// The system's text of an error code, with the code.
std::wstring systemText(HRESULT code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  wchar_t hex[16] = {};
  wsprintfW(hex, L"0x%08lX", static_cast<unsigned long>(code));
  return text.empty() ? std::wstring(L"error ") + hex : text + L" (" + hex + L")";
}

}  // namespace

std::optional<std::wstring> userFolderPath(UserFolder folder) {
  wchar_t path[MAX_PATH + 1] = {};
  const int id = folder == UserFolder::Desktop ? CSIDL_DESKTOPDIRECTORY : CSIDL_PROGRAMS;
  if (!SHGetSpecialFolderPathW(nullptr, path, id, TRUE)) return std::nullopt;
  std::wstring result(path);
  while (result.size() > 3 && (result.back() == L'\\' || result.back() == L'/')) result.pop_back();
  if (result.empty()) return std::nullopt;
  return result;
}

bool createShellLink(const std::wstring& link, const std::wstring& program, const std::wstring& workingFolder,
                     const std::wstring& description, int iconIndex, std::wstring& error) {
  error.clear();
  const ComScope com;
  if (!com.usable()) {
    error = L"COM cannot be initialised: " + systemText(com.result());
    return false;
  }
  ComPtr<IShellLinkW> shellLink;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shellLink.out());
  if (FAILED(hr)) {
    error = L"The shell link object cannot be created: " + systemText(hr);
    return false;
  }
  if (FAILED(hr = shellLink->SetPath(program.c_str())) ||
      FAILED(hr = shellLink->SetWorkingDirectory(workingFolder.c_str())) ||
      FAILED(hr = shellLink->SetDescription(description.c_str())) ||
      FAILED(hr = shellLink->SetIconLocation(program.c_str(), iconIndex))) {
    error = L"The shell link cannot be set up: " + systemText(hr);
    return false;
  }
  ComPtr<IPersistFile> file;
  if (FAILED(hr = shellLink->QueryInterface(IID_IPersistFile, file.out())) ||
      FAILED(hr = file->Save(link.c_str(), TRUE))) {
    error = systemText(hr);
    return false;
  }
  return true;
}

}  // namespace installer::windows
