// Test helper: the arguments of a DWebBrowserEvents2 "NewWindow3" event as
// the browser passes them to its sink's Invoke (last argument first, the
// cancel flag and the window slot by reference, the URLs as BSTRs).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string_view>

namespace cb::test {

class NewWindow3Call {
 public:
  NewWindow3Call(std::wstring_view url, std::wstring_view urlContext, DWORD flags = 0x6);
  ~NewWindow3Call();
  NewWindow3Call(const NewWindow3Call&) = delete;
  NewWindow3Call& operator=(const NewWindow3Call&) = delete;

  // sink->Invoke(DISPID_NEWWINDOW3, ...) with these arguments.
  HRESULT InvokeOn(IDispatch* sink);

  VARIANT_BOOL cancel = VARIANT_FALSE;
  IDispatch* newWindow = nullptr;
  VARIANT args[5];  // tests may spoil them to check that bad shapes are refused
  DISPPARAMS params{};
};

}  // namespace cb::test
