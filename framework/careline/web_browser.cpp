/*
 * Hosts the Internet Explorer browser control for a window and offers navigation, printing,
 * scripting and access to page elements. The browser host's pointer is kept in the class data of a
 * control record, which is found by owner window and control id. Create fills that block, Destruct
 * deletes the host and empties it, and the operations in between look the host up again on each
 * call. Browser operations then use the IWebBrowser2 interface, and page operations use the
 * current document. Without a host the HRESULT operations return 0, the same value as S_OK.
 */
#include "framework/careline/web_browser.h"

#include <cstring>

#include "framework/app_info.h"

namespace cb {
namespace {

constexpr std::size_t kBlockBytes = 16;

// Releases the interface it holds.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  // Takes over a reference the caller already owns, without AddRef. Passing a borrowed pointer
  // would release it once too often.
  explicit ComRef(T* p) : p_(p) {}
  ~ComRef() {
    if (p_) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  // For an empty holder only: a pointer already held would be overwritten without a Release.
  T** Out() { return &p_; }
  void** OutVoid() { return reinterpret_cast<void**>(&p_); }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Owns one BSTR and frees it on scope exit. Text passed in is copied with its explicit length, so
// the view needs no terminator; SysFreeString accepts null, so an unfilled one needs no check.
class Bstr {
 public:
  explicit Bstr(std::wstring_view text) : b_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr() = default;
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR Get() const { return b_; }
  // Meant for an object still holding null, since a string already held would be overwritten and
  // not freed.
  BSTR* Out() { return &b_; }
  // Uses the stored length instead of searching for a terminator, so embedded null characters
  // survive.
  std::wstring Text() const { return b_ ? std::wstring(b_, SysStringLen(b_)) : std::wstring(); }

 private:
  BSTR b_ = nullptr;
};

BrowserHost* HostOf(const ControlRecord* record) {
  // A block too short for a pointer means that no host was stored. A block that is long enough but
  // zero-filled gives a null host, so callers need just one null test.
  if (!record || record->ClassData.size() < sizeof(BrowserHost*)) return nullptr;
  BrowserHost* host = nullptr;
  // The block is plain bytes, so the pointer is copied in and out with memcpy instead of being
  // read through a cast.
  std::memcpy(&host, record->ClassData.data(), sizeof(host));
  return host;
}

void StoreHost(ControlRecord& record, BrowserHost* host) {
  // Only grows the block. Bytes behind the pointer keep their contents.
  if (record.ClassData.size() < kBlockBytes) record.ClassData.resize(kBlockBytes, '\0');
  std::memcpy(record.ClassData.data(), &host, sizeof(host));
}

// The element of the document with that id, or null.
IHTMLElement* ElementById(IHTMLDocument2* document, std::wstring_view id) {
  ComRef<IHTMLDocument3> document3;
  // getElementById belongs to IHTMLDocument3, so the document has to be asked for that interface
  // first.
  if (FAILED(document->QueryInterface(__uuidof(IHTMLDocument3), document3.OutVoid())) || !document3) return nullptr;
  Bstr name(id);
  IHTMLElement* element = nullptr;
  if (FAILED(document3->getElementById(name.Get(), &element))) return nullptr;
  // The reference passes to the caller, which puts it in a ComRef. The call can succeed and still
  // give null when no element has the id, so callers test the pointer.
  return element;
}

// A VARIANT_BOOL property of the browser: false without one.
bool ReadFlag(IWebBrowser2* browser, HRESULT (STDMETHODCALLTYPE IWebBrowser2::*get)(VARIANT_BOOL*)) {
  VARIANT_BOOL value = VARIANT_FALSE;
  // VARIANT_TRUE is -1, so the value is tested for non-zero and not compared with 1.
  return browser && SUCCEEDED((browser->*get)(&value)) && value;
}

HRESULT WriteFlag(IWebBrowser2* browser, HRESULT (STDMETHODCALLTYPE IWebBrowser2::*put)(VARIANT_BOOL), bool value) {
  return browser ? (browser->*put)(value ? VARIANT_TRUE : VARIANT_FALSE) : 0;
}

// Command group of the document's command target for find, source and options.
const GUID kDocumentCommands = {0xED016940, 0xBD5B, 0x11CF, {0xBA, 0x4E, 0x00, 0xC0, 0x4F, 0xD7, 0x08, 0x16}};

}  // namespace

// Attaches the object to an owner window, and picks up the host window if the record for the
// present id already has one. Otherwise hwnd_ keeps its value.
void WebBrowser::SetOwner(HWND owner) {
  owner_ = owner;
  if (BrowserHost* host = GetHost()) hwnd_ = host->Window();
}

// The lookup needs both owner_ and id_, so nothing is found until an owner is set.
ControlRecord* WebBrowser::FindRecord() const { return owner_ ? FindWindowlessRecord(owner_, id_) : nullptr; }

BrowserHost* WebBrowser::Create(HWND owner, int id, int x, int y, int width, int height, DWORD style, DWORD exStyle) {
  owner_ = owner;
  id_ = id;
  ControlRecord* record = FindRecord();
  // The control record must exist before the browser is created, because it is the only place the
  // host pointer is kept.
  if (!record) return nullptr;
  if (record->ClassData.size() < kBlockBytes) record->ClassData.resize(kBlockBytes, '\0');
  // A second call for the same owner and id returns the stored host, and the position and styles
  // passed are not applied.
  if (BrowserHost* existing = HostOf(record)) return existing;
  BrowserHost* host = BrowserHost::Create(owner, id, x, y, width, height, style, exStyle);
  if (!host) return nullptr;
  hwnd_ = host->Window();
  record->FocusHwnd = hwnd_;  // the hosted window that anchoring moves
  StoreHost(*record, host);
  return host;
}

// Deletes the host and removes each trace of it from the record. A second call finds no host and
// returns at the check, which also covers a missing record.
void WebBrowser::Destruct() {
  ControlRecord* record = FindRecord();
  BrowserHost* host = HostOf(record);
  if (!host) return;
  delete host;
  // The block held the deleted pointer; left in place, the next lookup would return it as a live
  // host.
  record->ClassData.clear();
  // Cleared only if it still names this window, so hwnd_ must be reset after the comparison and
  // not before.
  if (record->FocusHwnd == hwnd_) record->FocusHwnd = nullptr;
  hwnd_ = nullptr;
}

BrowserHost* WebBrowser::GetHost() const { return HostOf(FindRecord()); }

void WebBrowser::SetEnabled(int flag) {
  // Only the low byte of the flag counts: 1 and 257 enable the window, 0 and 256 disable it.
  if (BrowserHost* host = GetHost()) EnableWindow(host->Window(), (flag & 0xFF) ? TRUE : FALSE);
}

void WebBrowser::SetVisible(bool visible) {
  if (BrowserHost* host = GetHost()) ShowWindow(host->Window(), visible ? SW_SHOW : SW_HIDE);
}

int WebBrowser::GetLeft() const {
  HWND window = GetBrowserHwnd();
  RECT r{};
  if (!window || !GetWindowRect(window, &r)) return 0;
  // GetWindowRect gives screen coordinates, while Move places the window in its parent's client
  // area, so the rectangle is mapped to match. Passing both corners lets Windows keep left and
  // right in order when the parent has a mirrored layout.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r.left;
}

int WebBrowser::GetTop() const {
  HWND window = GetBrowserHwnd();
  RECT r{};
  if (!window || !GetWindowRect(window, &r)) return 0;
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r.top;
}

int WebBrowser::GetWidth() const {
  HWND window = GetBrowserHwnd();
  RECT r{};
  return window && GetWindowRect(window, &r) ? r.right - r.left : 0;
}

int WebBrowser::GetHeight() const {
  HWND window = GetBrowserHwnd();
  RECT r{};
  return window && GetWindowRect(window, &r) ? r.bottom - r.top : 0;
}

// Moves the host window and keeps the record's rectangle in step. The record holds unscaled units
// and the window uses pixels, so values are converted in one direction or the other, depending on
// the arguments.
void WebBrowser::Move(int x, int y, int width, int height) {
  ControlRecord* record = FindRecord();
  HWND window = GetBrowserHwnd();
  if (!record || !window) return;
  // Four times -1 means: place the window again from the stored rectangle, with the current
  // scaling. A single -1 is an ordinary coordinate, so Move(-1, 20, 0, 300) puts the window at x
  // -1 with its present width and a height of 300.
  if (x == -1 && y == -1 && width == -1 && height == -1) {
    x = ScaleXi(static_cast<float>(record->RectLeft));
    y = ScaleYi(static_cast<float>(record->RectTop));
    width = ScaleXi(static_cast<float>(record->RectWidth));
    height = ScaleYi(static_cast<float>(record->RectHeight));
  } else {
    // Must come before the record is written, so that the real size is stored and not the zero or
    // negative placeholder.
    if (width <= 0) width = GetWidth();
    if (height <= 0) height = GetHeight();
    record->RectLeft = UnscaleXi(static_cast<float>(x));
    record->RectTop = UnscaleYi(static_cast<float>(y));
    record->RectWidth = UnscaleXi(static_cast<float>(width));
    record->RectHeight = UnscaleYi(static_cast<float>(height));
  }
  SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LONG_PTR WebBrowser::GetUserData(int slot) const { return ReadUserData(FindRecord(), slot); }

int WebBrowser::SetUserData(int slot, LONG_PTR value) {
  ControlRecord* record = FindRecord();
  // Slots run from 0 to 99; slot 100 gives -1 and stores nothing.
  if (!record || slot < 0 || slot > 99) return -1;
  WriteUserData(record, slot, value);
  return 0;
}

// The pointer is used by the methods here without a Release, so it must be treated as borrowed
// from the host.
IWebBrowser2* WebBrowser::GetInterface() const {
  BrowserHost* host = GetHost();
  return host ? host->Browser() : nullptr;
}

// Unlike the browser pointer, the document is released after use: callers here put it straight
// into a ComRef. A new caller has to do the same or the reference leaks.
IHTMLDocument2* WebBrowser::GetDocument() const {
  BrowserHost* host = GetHost();
  return host ? host->Document() : nullptr;
}

HWND WebBrowser::GetBrowserHwnd() const {
  BrowserHost* host = GetHost();
  return host ? host->Window() : nullptr;
}

int WebBrowser::GetHostId() const {
  HWND window = GetBrowserHwnd();
  return window ? GetDlgCtrlID(window) : 0;
}

bool WebBrowser::ConnectEvents() {
  BrowserHost* host = GetHost();
  return host && host->ConnectEvents();
}

void WebBrowser::DisconnectEvents() {
  // Does nothing without a host, so it may be called after Destruct.
  if (BrowserHost* host = GetHost()) host->DisconnectEvents();
}

bool WebBrowser::SetUIHandler() {
  BrowserHost* host = GetHost();
  return host && host->SetUIHandler();
}

void WebBrowser::RegisterEvent(std::wstring_view name, BrowserHost::EventProc proc) {
  // The handler is handed to the host and not kept here, so registering before Create has no
  // effect.
  if (BrowserHost* host = GetHost()) host->RegisterEvent(name, std::move(proc));
}

// Wraps the address in a VARIANT and passes the optional arguments on as they are. Navigation is
// asynchronous: the result tells whether it was started, and WaitForReady can be used to wait for
// the page.
HRESULT WebBrowser::Navigate(std::wstring_view url, VARIANT* flags, VARIANT* target, VARIANT* postData,
                             VARIANT* headers) {
  IWebBrowser2* browser = GetInterface();
  if (!browser) return 0;
  VARIANT address;
  VariantInit(&address);
  address.vt = VT_BSTR;
  address.bstrVal = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
  const HRESULT result = browser->Navigate2(&address, flags, target, postData, headers);
  // Frees the address string, which this function still owns after the call.
  VariantClear(&address);
  return result;
}

HRESULT WebBrowser::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers) {
  IWebBrowser2* browser = GetInterface();
  return browser ? browser->Navigate2(url, flags, target, postData, headers) : 0;
}

HRESULT WebBrowser::GoBack() {
  IWebBrowser2* b = GetInterface();
  return b ? b->GoBack() : 0;
}
HRESULT WebBrowser::GoForward() {
  IWebBrowser2* b = GetInterface();
  return b ? b->GoForward() : 0;
}
HRESULT WebBrowser::GoHome() {
  IWebBrowser2* b = GetInterface();
  return b ? b->GoHome() : 0;
}
HRESULT WebBrowser::GoSearch() {
  IWebBrowser2* b = GetInterface();
  return b ? b->GoSearch() : 0;
}
HRESULT WebBrowser::Refresh() {
  IWebBrowser2* b = GetInterface();
  return b ? b->Refresh() : 0;
}
HRESULT WebBrowser::Stop() {
  IWebBrowser2* b = GetInterface();
  return b ? b->Stop() : 0;
}

HRESULT WebBrowser::Refresh2(int level) {
  IWebBrowser2* browser = GetInterface();
  if (!browser) return 0;
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = level;
  // An integer VARIANT owns no memory, so it needs no VariantClear.
  return browser->Refresh2(&value);
}

bool WebBrowser::GetBusy() const {
  IWebBrowser2* browser = GetInterface();
  VARIANT_BOOL busy = VARIANT_FALSE;
  return browser && SUCCEEDED(browser->get_Busy(&busy)) && busy;
}

int WebBrowser::GetReadyState() const {
  IWebBrowser2* browser = GetInterface();
  READYSTATE state = READYSTATE_UNINITIALIZED;
  // Without a browser this is 0, the same number as READYSTATE_UNINITIALIZED.
  return browser && SUCCEEDED(browser->get_ReadyState(&state)) ? static_cast<int>(state) : 0;
}

std::wstring WebBrowser::GetLocationName() const {
  IWebBrowser2* browser = GetInterface();
  Bstr name;
  // The holder frees the string on both paths, whether or not the call succeeded.
  return browser && SUCCEEDED(browser->get_LocationName(name.Out())) ? name.Text() : std::wstring();
}

std::wstring WebBrowser::GetLocationUrl() const {
  IWebBrowser2* browser = GetInterface();
  Bstr url;
  return browser && SUCCEEDED(browser->get_LocationURL(url.Out())) ? url.Text() : std::wstring();
}

bool WebBrowser::GetSilent() const { return ReadFlag(GetInterface(), &IWebBrowser2::get_Silent); }
HRESULT WebBrowser::SetSilent(bool silent) { return WriteFlag(GetInterface(), &IWebBrowser2::put_Silent, silent); }
bool WebBrowser::GetRegisterAsBrowser() const { return ReadFlag(GetInterface(), &IWebBrowser2::get_RegisterAsBrowser); }
HRESULT WebBrowser::SetRegisterAsBrowser(bool value) {
  return WriteFlag(GetInterface(), &IWebBrowser2::put_RegisterAsBrowser, value);
}
bool WebBrowser::GetRegisterAsDropTarget() const {
  return ReadFlag(GetInterface(), &IWebBrowser2::get_RegisterAsDropTarget);
}
HRESULT WebBrowser::SetRegisterAsDropTarget(bool value) {
  return WriteFlag(GetInterface(), &IWebBrowser2::put_RegisterAsDropTarget, value);
}

// Returns OLECMDF bits and not a yes or no: 1 means supported and 2 enabled, so a command that can
// be run now reports at least 3.
int WebBrowser::QueryStatus(int command) const {
  IWebBrowser2* browser = GetInterface();
  OLECMDF status{};
  return browser && SUCCEEDED(browser->QueryStatusWB(static_cast<OLECMDID>(command), &status))
             ? static_cast<int>(status)
             : 0;
}

HRESULT WebBrowser::ExecWB(int command, int option, VARIANT* in, VARIANT* out) {
  IWebBrowser2* browser = GetInterface();
  return browser ? browser->ExecWB(static_cast<OLECMDID>(command), static_cast<OLECMDEXECOPT>(option), in, out) : 0;
}

HRESULT WebBrowser::SaveAs() { return ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_PROMPTUSER, nullptr, nullptr); }
HRESULT WebBrowser::PageSetup() { return ExecWB(OLECMDID_PAGESETUP, OLECMDEXECOPT_PROMPTUSER, nullptr, nullptr); }
HRESULT WebBrowser::ShowProperties() { return ExecWB(OLECMDID_PROPERTIES, OLECMDEXECOPT_PROMPTUSER, nullptr, nullptr); }
// The other dialog commands here ask for a prompt; printing can also go straight ahead without
// one.
HRESULT WebBrowser::Print(bool noPrompt) {
  return ExecWB(OLECMDID_PRINT, noPrompt ? OLECMDEXECOPT_DONTPROMPTUSER : OLECMDEXECOPT_PROMPTUSER, nullptr, nullptr);
}
HRESULT WebBrowser::PrintPreview() { return ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr); }

// Sends a command to the document itself instead of the browser. The number has meaning only
// together with the command group, so the two must be passed as a pair.
HRESULT WebBrowser::DocumentCommand(DWORD command) {
  ComRef<IHTMLDocument2> document(GetDocument());
  if (!document) return 0;
  ComRef<IOleCommandTarget> target;
  if (FAILED(document->QueryInterface(IID_IOleCommandTarget, target.OutVoid())) || !target) return 0;
  return target->Exec(&kDocumentCommands, command, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
}

HRESULT WebBrowser::ShowFindDialog() { return DocumentCommand(1); }
HRESULT WebBrowser::ViewSource() { return DocumentCommand(2); }
HRESULT WebBrowser::ShowInternetOptions() { return DocumentCommand(3); }

// Waits until the page is complete or the time is up, and returns the last state seen, so the
// caller must compare it with READYSTATE_COMPLETE. Window messages are dispatched meanwhile, so
// event handlers and other window code can run before this returns.
int WebBrowser::WaitForReady(int seconds) {
  int state = GetReadyState();
  if (!GetInterface()) return state;
  // Widened before multiplying, so a large number of seconds cannot overflow an int. Zero or a
  // negative number sets the deadline at once: the loop is skipped and the current state returned.
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds > 0 ? seconds : 0) * 1000;
  while (state != READYSTATE_COMPLETE && GetTickCount64() < end) {
    MSG msg;
    // The browser loads through messages on this thread. Without this loop its state would not
    // advance and the wait would run to the deadline.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Gives up the processor briefly, so that waiting does not keep a core busy.
    Sleep(1);
    // Asks through the host lookup again, because a handler dispatched above may have removed the
    // host.
    state = GetReadyState();
  }
  return state;
}

HRESULT WebBrowser::WriteDocument(std::wstring_view html, bool line) {
  ComRef<IHTMLDocument2> document(GetDocument());
  if (!document) return 0;
  // The document's write methods take an array of VARIANTs, so the text is wrapped in an array of
  // one element.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  if (!array) return E_OUTOFMEMORY;
  VARIANT* element = nullptr;
  HRESULT result = SafeArrayAccessData(array, reinterpret_cast<void**>(&element));
  if (SUCCEEDED(result)) {
    element->vt = VT_BSTR;
    element->bstrVal = SysAllocStringLen(html.data(), static_cast<UINT>(html.size()));
    // The lock must be dropped before the array is used and destroyed, as SafeArrayDestroy refuses
    // a locked array.
    SafeArrayUnaccessData(array);
    result = line ? document->writeln(array) : document->write(array);
  }
  SafeArrayDestroy(array);  // frees the text with the element
  return result;
}

std::wstring WebBrowser::GetBodyHtml() const {
  ComRef<IHTMLDocument2> document(GetDocument());
  ComRef<IHTMLElement> body;
  Bstr html;
  // The pointer is tested as well as the result, because a document that is still loading can
  // report success and have no body.
  if (!document || FAILED(document->get_body(body.Out())) || !body) return {};
  return SUCCEEDED(body->get_innerHTML(html.Out())) ? html.Text() : std::wstring();
}

std::wstring WebBrowser::GetBodyText() const {
  ComRef<IHTMLDocument2> document(GetDocument());
  ComRef<IHTMLElement> body;
  Bstr text;
  if (!document || FAILED(document->get_body(body.Out())) || !body) return {};
  return SUCCEEDED(body->get_innerText(text.Out())) ? text.Text() : std::wstring();
}

std::wstring WebBrowser::GetActiveElementId() const {
  ComRef<IHTMLDocument2> document(GetDocument());
  ComRef<IHTMLElement> active;
  Bstr id;
  if (!document || FAILED(document->get_activeElement(active.Out())) || !active) return {};
  // An element without an id gives an empty text, the same as no active element.
  return SUCCEEDED(active->get_id(id.Out())) ? id.Text() : std::wstring();
}

std::wstring WebBrowser::GetElementHtml(std::wstring_view id) const {
  ComRef<IHTMLDocument2> document(GetDocument());
  if (!document) return {};
  ComRef<IHTMLElement> element(ElementById(document.Get(), id));
  Bstr html;
  return element && SUCCEEDED(element->get_innerHTML(html.Out())) ? html.Text() : std::wstring();
}

HRESULT WebBrowser::SetElementHtml(std::wstring_view id, std::wstring_view html) {
  ComRef<IHTMLDocument2> document(GetDocument());
  if (!document) return 0;
  ComRef<IHTMLElement> element(ElementById(document.Get(), id));
  if (!element) return 0;
  Bstr text(html);
  return element->put_innerHTML(text.Get());
}

// Reads the value attribute as text. A missing document, a missing element and a value that cannot
// be converted all give an empty string.
std::wstring WebBrowser::GetElementValue(std::wstring_view id) const {
  ComRef<IHTMLDocument2> document(GetDocument());
  if (!document) return {};
  ComRef<IHTMLElement> element(ElementById(document.Get(), id));
  if (!element) return {};
  Bstr name(L"value");
  VARIANT value;
  VariantInit(&value);
  std::wstring text;
  // The attribute can come back as another type, so it is converted in place: the number 3 becomes
  // the text "3". A null value cannot be converted and leaves the result empty.
  if (SUCCEEDED(element->getAttribute(name.Get(), 0, &value)) &&
      SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BSTR)) && value.bstrVal) {
    text.assign(value.bstrVal, SysStringLen(value.bstrVal));
  }
  // Runs on both paths and frees whatever the VARIANT holds by then, either the original value or
  // the converted text.
  VariantClear(&value);
  return text;
}

HRESULT WebBrowser::SetElementValue(std::wstring_view id, std::wstring_view value) {
  ComRef<IHTMLDocument2> document(GetDocument());
  if (!document) return 0;
  ComRef<IHTMLElement> element(ElementById(document.Get(), id));
  if (!element) return 0;
  Bstr name(L"value");
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
  const HRESULT result = element->setAttribute(name.Get(), text, 0);
  // setAttribute receives the VARIANT by value but does not take over its string, so it is freed
  // here.
  VariantClear(&text);
  return result;
}

HRESULT WebBrowser::FocusElement(std::wstring_view id) {
  ComRef<IHTMLDocument2> document(GetDocument());
  if (!document) return 0;
  ComRef<IHTMLElement> element(ElementById(document.Get(), id));
  ComRef<IHTMLElement2> element2;
  // focus belongs to IHTMLElement2, hence the second interface. The element test has to stay
  // first, since the query is made through that pointer.
  if (!element || FAILED(element->QueryInterface(__uuidof(IHTMLElement2), element2.OutVoid())) || !element2) return 0;
  return element2->focus();
}

HRESULT WebBrowser::FocusDocument() {
  ComRef<IHTMLDocument2> document(GetDocument());
  ComRef<IHTMLWindow2> window;
  // Focus and script execution belong to the window that contains the document, so it is fetched
  // from the document first.
  if (!document || FAILED(document->get_parentWindow(window.Out())) || !window) return 0;
  return window->focus();
}

HRESULT WebBrowser::ExecScript(std::wstring_view script, std::wstring_view language) {
  ComRef<IHTMLDocument2> document(GetDocument());
  ComRef<IHTMLWindow2> window;
  if (!document || FAILED(document->get_parentWindow(window.Out())) || !window) return 0;
  Bstr code(script), lang(language);
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = window->execScript(code.Get(), lang.Get(), &result);
  // The script's result is not passed on, but it may hold a string or an object reference that has
  // to be released.
  VariantClear(&result);
  return hr;
}

}  // namespace cb
