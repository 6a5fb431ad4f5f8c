/*
 * Builds the arguments of a browser's NewWindow3 event and fires it at a sink through
 * IDispatch::Invoke. They stand in reverse, as DISPPARAMS requires: args[4] is the first
 * parameter, args[0] the last. The two BYREF arguments point at newWindow and cancel, where the
 * sink leaves its answer.
 */
#include "tests/support/win/new_window_event.h"

#include <exdispid.h>

namespace cb::test {

NewWindow3Call::NewWindow3Call(std::wstring_view url, std::wstring_view urlContext, DWORD flags) {
  for (VARIANT& v : args) VariantInit(&v);
  args[4].vt = VT_DISPATCH | VT_BYREF;
  args[4].ppdispVal = &newWindow;
  args[3].vt = VT_BOOL | VT_BYREF;
  args[3].pboolVal = &cancel;
  args[2].vt = VT_I4;
  args[2].lVal = static_cast<LONG>(flags);
  args[1].vt = VT_BSTR;
  // The explicit length matters: a wstring_view need not end in a null.
  args[1].bstrVal = SysAllocStringLen(urlContext.data(), static_cast<UINT>(urlContext.size()));
  args[0].vt = VT_BSTR;
  args[0].bstrVal = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
  params.rgvarg = args;
  params.cArgs = 5;
}

NewWindow3Call::~NewWindow3Call() {
  // The type check skips an argument that no longer holds a string; SysFreeString accepts null.
  SysFreeString(args[0].vt == VT_BSTR ? args[0].bstrVal : nullptr);
  SysFreeString(args[1].vt == VT_BSTR ? args[1].bstrVal : nullptr);
}

HRESULT NewWindow3Call::InvokeOn(IDispatch* sink) {
  return sink ? sink->Invoke(DISPID_NEWWINDOW3, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr)
              : E_POINTER;
}

}  // namespace cb::test
