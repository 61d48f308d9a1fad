#pragma once

// COM for the length of a call, on a thread that may have it already: the
// window's thread has it single-threaded, the installation's own thread
// (the window runs the steps there) and the main thread of an unattended run
// have none yet. A thread that has it in the other mode keeps it. Plain
// Win32; include after windows.h.

#include <objbase.h>

namespace installer::windows {

class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    // Every successful CoInitializeEx, S_FALSE (already there) included,
    // is matched by one CoUninitialize.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // Whether COM can be used on this thread now.
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

}  // namespace installer::windows
