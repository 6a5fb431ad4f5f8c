/*
 * Hosts the WebBrowser control in a child window and passes its events to procedures registered by
 * name. BrowserHost owns the window and the control; BrowserSite is the reference-counted COM
 * object the control calls back, and its inner Sink receives the events. An event runs from
 * Sink::Invoke through DispatchEvent and the name table to the registered procedure. The control
 * may hold the site longer than the host lives, so the destructor detaches the site before it
 * releases anything. OLE is started before the control is created and ended after everything is
 * released.
 */
#include "framework/careline/browser_host.h"

#include <exdispid.h>
#include <mshtmhst.h>
#include <ole2.h>

#include <atomic>

#include "common/core/caught_trace.h"

namespace cb {
namespace {

constexpr wchar_t kHostClass[] = L"CAxHost";

// Not in every SDK's uuid library.
const IID kIidICustomDoc = {0x3050f3f0, 0x98b5, 0x11cf, {0xbb, 0x82, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x0b}};

struct EventName {
  DISPID id;
  const wchar_t* name;
};
// DispatchEvent finds a procedure by these names, so an event without an entry here is dropped
// even if a procedure was registered for it.
constexpr EventName kEventNames[] = {
    {DISPID_BEFORENAVIGATE2, L"BeforeNavigate2"},
    {DISPID_NAVIGATECOMPLETE2, L"NavigateComplete2"},
    {DISPID_DOCUMENTCOMPLETE, L"DocumentComplete"},
    {DISPID_NEWWINDOW2, L"NewWindow2"},
    {DISPID_NEWWINDOW3, L"NewWindow3"},
    {DISPID_TITLECHANGE, L"TitleChange"},
    {DISPID_STATUSTEXTCHANGE, L"StatusTextChange"},
    {DISPID_PROGRESSCHANGE, L"ProgressChange"},
    {DISPID_COMMANDSTATECHANGE, L"CommandStateChange"},
    {DISPID_DOWNLOADBEGIN, L"DownloadBegin"},
    {DISPID_DOWNLOADCOMPLETE, L"DownloadComplete"},
    {DISPID_NAVIGATEERROR, L"NavigateError"},
    {DISPID_WINDOWCLOSING, L"WindowClosing"},
};

// No exception may leave a window procedure, so all are caught and traced here. The host pointer
// is null until Create has stored it and again once the destructor has cleared it; WM_SIZE then
// does nothing.
LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_SIZE) {
      if (auto* host = reinterpret_cast<BrowserHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) host->FitBrowser();
      return 0;
    }
    // Claims the background as erased, which avoids a flash before the browser paints over it.
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  } catch (...) {
    TraceCaught("HostWindowProc");
    return 0;
  }
}

bool RegisterHostClass(HINSTANCE instance) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // A second registration of the same class would fail, so a class that is already there counts as
  // success.
  if (GetClassInfoExW(instance, kHostClass, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = HostWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kHostClass;
  return RegisterClassExW(&wc) != 0;
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  // Finds the module that contains this code, which may be a DLL and not the program itself. The
  // reference count stays unchanged, so the handle must not be freed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&RegisterHostClass), &module);
  return module;
}

// The value of a by-value or by-reference variant of the given type, or null.
const VARIANT* Unwrapped(const VARIANT& v, VARTYPE type) {
  // Accepts the plain type or a reference to a variant that holds it. A direct reference such as
  // VT_BSTR | VT_BYREF gives null.
  if (v.vt == type) return &v;
  if (v.vt == (VT_VARIANT | VT_BYREF) && v.pvarVal && v.pvarVal->vt == type) return v.pvarVal;
  return nullptr;
}

// The view takes its length from the BSTR, so embedded nulls survive, and it is valid as long as
// the BSTR. Null gives an empty view.
std::wstring_view BstrText(BSTR text) {
  return text ? std::wstring_view(text, SysStringLen(text)) : std::wstring_view();
}

}  // namespace

// The container's COM face: client site, in-place site and frame, document
// host UI handler, and (as a separate identity) the event sink. Reference
// counted; the host detaches itself before it goes, after which every call
// answers without touching it.
class BrowserSite final : public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public IDocHostUIHandler {
 public:
  explicit BrowserSite(BrowserHost* host, HWND window) : host_(host), window_(window), sink_(this) {}
  // From here on Sink::Invoke finds no host and drops the events, while the control may still hold
  // references.
  void Detach() { host_ = nullptr; }
  IDispatch* EventSink() { return &sink_; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // COM requires the same pointer for every IUnknown query, so it goes through one fixed base.
    // The casts matter: each interface has its own address within the object.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) *out = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == __uuidof(IDocHostUIHandler)) *out = static_cast<IDocHostUIHandler*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local, because no member may be read after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the in-place site and frame)
  STDMETHODIMP GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = window_;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT position, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override {
    if (!frame || !doc || !position || !clip) return E_POINTER;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    // The caller gets its own reference to the frame and releases it.
    AddRef();
    *doc = nullptr;
    // Position and clipping are both the whole client area, so the browser fills the host window.
    GetClientRect(window_, position);
    GetClientRect(window_, clip);
    if (info) {
      info->fMDIApp = FALSE;
      info->hwndFrame = GetAncestor(window_, GA_ROOT);
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow and IOleInPlaceFrame: no menus, toolbars or borders.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE says the key was not used here, which leaves it to the control.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDocHostUIHandler: the page keeps the chat's look (no 3-D border, no
  // browser context menu); everything else is the browser's default.
  STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override {
    if (!info) return E_POINTER;
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
  }
  STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                      IOleInPlaceUIWindow*) override {
    return S_OK;
  }
  STDMETHODIMP HideUI() override { return S_OK; }
  STDMETHODIMP UpdateUI() override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
  // Here and in GetExternal, TranslateUrl and FilterDataObject, the cleared result with S_FALSE
  // tells the browser that nothing is replaced.
  STDMETHODIMP GetOptionKeyPath(LPOLESTR* out, DWORD) override {
    if (out) *out = nullptr;
    return S_FALSE;
  }
  STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetExternal(IDispatch** out) override {
    if (out) *out = nullptr;
    return S_FALSE;
  }
  STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR* out) override {
    if (out) *out = nullptr;
    return S_FALSE;
  }
  STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** out) override {
    if (out) *out = nullptr;
    return S_FALSE;
  }

 private:
  // DWebBrowserEvents2: a dispatch interface whose Invoke forwards to the host.
  class Sink final : public IDispatch {
   public:
    explicit Sink(BrowserSite* site) : site_(site) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
      if (!out) return E_POINTER;
      *out = nullptr;
      // The connection point asks the sink for the event interface itself; its events then arrive
      // through Invoke, so the IDispatch pointer serves for it.
      if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_DWebBrowserEvents2) return E_NOINTERFACE;
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    // The sink lives inside the site: it counts on the site's references.
    STDMETHODIMP_(ULONG) AddRef() override { return site_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return site_->Release(); }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
      if (count) *count = 0;
      return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
      if (out) *out = nullptr;
      return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Answers S_OK whether or not the event was handled. Exceptions from an event procedure stop
    // here, since they must not cross into the COM caller.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
      try {
        if (site_->host_ && params) site_->host_->DispatchEvent(id, *params);
      } catch (...) {
        TraceCaught("browser event sink");
      }
      return S_OK;
    }

   private:
    BrowserSite* site_;
  };

  // Private, so that nobody but Release can delete a site.
  ~BrowserSite() = default;

  // Starts at 1 for the host's own reference, which the BrowserHost destructor releases.
  std::atomic<ULONG> refs_{1};
  BrowserHost* host_;
  HWND window_;
  Sink sink_;
};

// The view points at the literals in the table and so stays valid. An unknown id gives an empty
// view.
std::wstring_view BrowserEventName(DISPID id) {
  for (const EventName& e : kEventNames) {
    if (e.id == id) return e.name;
  }
  return {};
}

std::optional<NewWindow3Args> ReadNewWindow3(const DISPPARAMS& params) {
  // The event has the arguments window, cancel, flags, context and URL. COM delivers them in
  // reverse, so args[4] is the window and args[0] the URL.
  if (params.cArgs != 5 || !params.rgvarg) return std::nullopt;
  const VARIANT* args = params.rgvarg;  // last argument first
  const VARIANT* url = Unwrapped(args[0], VT_BSTR);
  const VARIANT* context = Unwrapped(args[1], VT_BSTR);
  const VARIANT& flags = args[2];
  const VARIANT& cancel = args[3];
  const VARIANT& window = args[4];
  if (!url || !context) return std::nullopt;
  // Cancel must be a reference, because the procedure answers the event by writing to it.
  if (cancel.vt != (VT_BOOL | VT_BYREF) || !cancel.pboolVal) return std::nullopt;
  if (window.vt != (VT_DISPATCH | VT_BYREF)) return std::nullopt;
  NewWindow3Args result;
  // A plain signed or unsigned 32-bit value can be read through lVal, as both share the same
  // storage. Otherwise a referenced variant with a VT_I4 is accepted.
  if (flags.vt == VT_I4 || flags.vt == VT_UI4) result.flags = static_cast<DWORD>(flags.lVal);
  else if (const VARIANT* byRef = Unwrapped(flags, VT_I4)) result.flags = static_cast<DWORD>(byRef->lVal);
  else return std::nullopt;
  // Both pointers lead into the storage of the event's caller, so they may be used just while the
  // event is being handled.
  result.newWindow = window.ppdispVal;
  result.cancel = cancel.pboolVal;
  result.urlContext = BstrText(context->bstrVal);
  result.url = BstrText(url->bstrVal);
  return result;
}

BrowserHost* BrowserHost::Create(HWND owner, int id, int x, int y, int width, int height, DWORD style, DWORD exStyle) {
  HINSTANCE instance = ThisModule();
  if (!RegisterHostClass(instance)) return nullptr;
  // A child window can't be a popup as well, so that bit is removed from the caller's style. For a
  // child the menu argument carries the control id.
  HWND window = CreateWindowExW(exStyle, kHostClass, L"", (style | WS_CHILD | WS_CLIPCHILDREN) & ~WS_POPUP, x, y, width,
                                height, owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (!window) return nullptr;
  auto* host = new BrowserHost();
  host->window_ = window;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
  const HRESULT ole = OleInitialize(nullptr);
  // OleInitialize also succeeds when OLE was already running on this thread, and each success
  // needs its own OleUninitialize. A failure must not be balanced, hence the flag.
  host->oleInitialised_ = SUCCEEDED(ole);
  host->site_ = new BrowserSite(host, window);

  CLSID clsid{};
  // Falls back to the fixed class id when the ProgID isn't registered.
  if (FAILED(CLSIDFromProgID(L"Shell.Explorer", &clsid))) clsid = CLSID_WebBrowser;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(&host->ole_)))) {
    host->ole_ = nullptr;
    // Without a control the caller still gets a host with its window. The other methods test ole_
    // or browser_ and then do nothing or report failure.
    return host;
  }
  // The site must be set before DoVerb, since in-place activation asks it for the window and the
  // rectangles.
  host->ole_->SetClientSite(static_cast<IOleClientSite*>(host->site_));
  host->ole_->SetHostNames(L"CAxHost", nullptr);
  RECT client{};
  GetClientRect(window, &client);
  host->ole_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(host->site_), 0, window, &client);
  if (FAILED(host->ole_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&host->browser_)))) {
    host->browser_ = nullptr;
  }
  // Connected before the first navigation, so that its events aren't missed.
  host->ConnectEvents();
  if (host->browser_) {
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    // Until something is loaded the browser has no document; the blank page gives Document and
    // SetUIHandler one to work with.
    url.bstrVal = SysAllocString(L"about:blank");
    host->browser_->Navigate2(&url, nullptr, nullptr, nullptr, nullptr);
    VariantClear(&url);
  }
  return host;
}

BrowserHost::~BrowserHost() {
  // Needs browser_ to reach the connection point, so it comes before the releases. Unadvise also
  // gives back the reference the control holds on the sink, and thus on the site.
  DisconnectEvents();
  // Stopping and closing the control can still call the site; those calls must no longer reach
  // this object.
  if (site_) site_->Detach();
  if (browser_) {
    browser_->Stop();
    browser_->Release();
    browser_ = nullptr;
  }
  if (ole_) {
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(ole_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) && inPlace) {
      inPlace->InPlaceDeactivate();
      inPlace->Release();
    }
    ole_->Close(OLECLOSE_NOSAVE);
    // Makes the control drop its reference to the site before the host gives up its own.
    ole_->SetClientSite(nullptr);
    ole_->Release();
    ole_ = nullptr;
  }
  if (site_) site_->Release();
  site_ = nullptr;
  if (window_ && IsWindow(window_)) {
    // Cleared first, so that messages sent during DestroyWindow don't find a half-destroyed host.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  window_ = nullptr;
  // Comes last, because all COM objects must be released while OLE is still running.
  if (oleInitialised_) OleUninitialize();
}

// The caller receives a reference and must release it. The result is null without a browser,
// before a document exists, or when the document isn't HTML.
IHTMLDocument2* BrowserHost::Document() const {
  if (!browser_) return nullptr;
  IDispatch* dispatch = nullptr;
  if (FAILED(browser_->get_Document(&dispatch)) || !dispatch) return nullptr;
  IHTMLDocument2* document = nullptr;
  if (FAILED(dispatch->QueryInterface(__uuidof(IHTMLDocument2), reinterpret_cast<void**>(&document)))) {
    document = nullptr;
  }
  dispatch->Release();
  return document;
}

bool BrowserHost::ConnectEvents() {
  // A second call while connected returns true and doesn't advise again, which would deliver each
  // event twice.
  if (!browser_ || !site_ || adviseCookie_) return adviseCookie_ != 0;
  IConnectionPointContainer* container = nullptr;
  if (FAILED(browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
    return false;
  }
  IConnectionPoint* point = nullptr;
  if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point)) && point) {
    if (FAILED(point->Advise(site_->EventSink(), &adviseCookie_))) adviseCookie_ = 0;
    point->Release();
  }
  container->Release();
  return adviseCookie_ != 0;
}

void BrowserHost::DisconnectEvents() {
  if (!browser_ || !adviseCookie_) return;
  IConnectionPointContainer* container = nullptr;
  if (SUCCEEDED(browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point)) && point) {
      point->Unadvise(adviseCookie_);
      point->Release();
    }
    container->Release();
  }
  // Cleared even if the connection point wasn't found, so the host counts as disconnected in
  // either case.
  adviseCookie_ = 0;
}

bool BrowserHost::SetUIHandler() {
  // Once set, the handler isn't set again. A failed attempt leaves the flag false, so a later
  // call, with a document present, can succeed.
  if (uiHandlerSet_) return true;
  IHTMLDocument2* document = Document();
  if (!document) return false;
  ICustomDoc* custom = nullptr;
  if (SUCCEEDED(document->QueryInterface(kIidICustomDoc, reinterpret_cast<void**>(&custom))) && custom) {
    uiHandlerSet_ = SUCCEEDED(custom->SetUIHandler(static_cast<IDocHostUIHandler*>(site_)));
    custom->Release();
  }
  document->Release();
  return uiHandlerSet_;
}

void BrowserHost::RegisterEvent(std::wstring_view name, EventProc proc) {
  // Registering a name again replaces its procedure; an empty procedure removes the entry, and an
  // unknown name is then ignored.
  if (proc) events_[std::wstring(name)] = std::move(proc);
  else if (auto found = events_.find(name); found != events_.end()) events_.erase(found);
}

void BrowserHost::DispatchEvent(DISPID id, const DISPPARAMS& params) {
  const std::wstring_view name = BrowserEventName(id);
  if (name.empty()) return;
  const auto found = events_.find(name);
  if (found == events_.end()) return;
  // Runs a copy, as replacing or erasing the map entry would otherwise destroy the function while
  // it runs.
  const EventProc proc = found->second;  // the procedure may register another
  proc(*this, params);
}

// The pointer carries no added reference; a caller that keeps it must call AddRef.
IDispatch* BrowserHost::EventSink() const { return site_ ? site_->EventSink() : nullptr; }

void BrowserHost::FitBrowser() {
  // WM_SIZE can arrive before the control exists, or when its creation failed.
  if (!ole_ || !window_) return;
  RECT client{};
  GetClientRect(window_, &client);
  IOleInPlaceObject* inPlace = nullptr;
  if (SUCCEEDED(ole_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) && inPlace) {
    // The same rectangle serves as position and clip, so the browser covers the whole host window
    // without being cut.
    inPlace->SetObjectRects(&client, &client);
    inPlace->Release();
  }
}

}  // namespace cb
