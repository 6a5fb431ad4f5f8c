// BrowserHost: the window layer's web-browser object. It hosts the system's
// web browser ("Shell.Explorer") in an OLE container window of class
// "CAxHost": client site, in-place site and frame, a document host UI
// handler, and a DWebBrowserEvents2 sink that calls the procedure the owner
// registered for an event's name ("NewWindow3", "DocumentComplete"...).
// OLE (single-threaded apartment) is initialised on the creating thread for
// the host's lifetime. GUI thread only: the browser is an apartment object
// of the thread that made it, and its events arrive there.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

class BrowserSite;

// The arguments of "NewWindow3", read from the event's DISPPARAMS.
struct NewWindow3Args {
  IDispatch** newWindow = nullptr;  // slot for a new window's dispatch interface
  VARIANT_BOOL* cancel = nullptr;   // set to VARIANT_TRUE (-1) to stop the new window
  DWORD flags = 0;
  std::wstring_view urlContext;  // the referring page
  std::wstring_view url;         // the link
};

// Reads "NewWindow3"'s five arguments (last first in rgvarg, as IDispatch
// passes them); none when the count or a type is not what the event sends.
std::optional<NewWindow3Args> ReadNewWindow3(const DISPPARAMS& params);

class BrowserHost {
 public:
  using EventProc = std::function<void(BrowserHost& host, const DISPPARAMS& params)>;

  // Makes the container window (child of `owner`, WS_CHILD added) with the
  // browser in place, navigated to "about:blank", events connected. Null
  // when the window cannot be made; a browser object that cannot be made
  // leaves a host with an empty container (every operation then neutral).
  static BrowserHost* Create(HWND owner, int id, int x, int y, int width, int height, DWORD style, DWORD exStyle);
  // Disconnects, closes and releases the browser, destroys the container.
  ~BrowserHost();
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  HWND Window() const { return window_; }
  IOleObject* OleObject() const { return ole_; }
  IWebBrowser2* Browser() const { return browser_; }
  // The document's IHTMLDocument2, added-ref; null without a document.
  IHTMLDocument2* Document() const;

  bool ConnectEvents();
  void DisconnectEvents();
  // Hands the container's IDocHostUIHandler to the document once.
  bool SetUIHandler();
  // The procedure called for events of that name (empty procedure: none).
  void RegisterEvent(std::wstring_view name, EventProc proc);
  // What the sink does with each event: the name's procedure, if any.
  void DispatchEvent(DISPID id, const DISPPARAMS& params);
  // The DWebBrowserEvents2 sink the browser calls (not added-ref).
  IDispatch* EventSink() const;
  // Resizes the browser to the container's client area.
  void FitBrowser();

 private:
  BrowserHost() = default;

  HWND window_ = nullptr;
  BrowserSite* site_ = nullptr;
  IOleObject* ole_ = nullptr;
  IWebBrowser2* browser_ = nullptr;
  DWORD adviseCookie_ = 0;
  bool uiHandlerSet_ = false;
  bool oleInitialised_ = false;
  std::map<std::wstring, EventProc, std::less<>> events_;
};

// The name a DWebBrowserEvents2 DISPID is registered under ("" when unknown).
std::wstring_view BrowserEventName(DISPID id);

}  // namespace cb
