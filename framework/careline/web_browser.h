// WebBrowser: the framework's control for an embedded HTML view, a thin facade
// over the window layer's browser object (framework/careline/browser_host.h).
// The control is windowless: its record sits in the owner form's chain,
// found by id; the first pointer-width word of the record's 16-byte class
// data block is the browser object, 0 (or a shorter block) while none exists.
// Every browser operation returns its neutral result (0, false, "") without a
// record or browser object, before Create and after Destruct alike; otherwise
// it performs one operation of the browser and returns its result code as it
// comes. GUI thread only.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>

#include <string>
#include <string_view>

#include "framework/careline/browser_host.h"
#include "framework/control_record.h"

namespace cb {

class WebBrowser {
 public:
  WebBrowser() = default;
  WebBrowser(const WebBrowser&) = delete;
  WebBrowser& operator=(const WebBrowser&) = delete;

  HWND GetOwner() const { return owner_; }
  // Also takes the container window from an existing browser object.
  void SetOwner(HWND owner);
  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  ControlRecord* FindRecord() const;

  // The browser object, made on first use in the owner's record chain entry
  // (none without a record): the container window at the pixel rectangle
  // with the styles. A second call returns the same object.
  BrowserHost* Create(HWND owner, int id, int x, int y, int width, int height, DWORD style, DWORD exStyle);
  // Destroys and frees the browser object and empties the class data block.
  void Destruct();

  void SetEnabled(int flag);  // enabled when the low byte is non-zero
  void SetVisible(bool visible);
  int GetLeft() const;
  int GetTop() const;
  int GetWidth() const;
  int GetHeight() const;
  // All four -1: the stored 96-DPI rectangle, scaled. Otherwise a width or
  // height of 0 or below keeps the current one; the values are stored in
  // 96-DPI units. One SetWindowPos without activation or z-order change.
  void Move(int x, int y, int width, int height);
  LONG_PTR GetUserData(int slot) const;       // 0 outside 0-99
  int SetUserData(int slot, LONG_PTR value);  // -1 outside 0-99, nothing stored

  BrowserHost* GetHost() const;
  IWebBrowser2* GetInterface() const;   // not added-ref
  IHTMLDocument2* GetDocument() const;  // added-ref; the caller releases it
  HWND GetBrowserHwnd() const;
  int GetHostId() const;
  bool ConnectEvents();
  void DisconnectEvents();
  bool SetUIHandler();
  // The procedure the browser object calls for events of that name.
  void RegisterEvent(std::wstring_view name, BrowserHost::EventProc proc);

  HRESULT Navigate(std::wstring_view url, VARIANT* flags = nullptr, VARIANT* target = nullptr,
                   VARIANT* postData = nullptr, VARIANT* headers = nullptr);
  HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers);
  HRESULT GoBack();
  HRESULT GoForward();
  HRESULT GoHome();
  HRESULT GoSearch();
  HRESULT Refresh();
  HRESULT Refresh2(int level);
  HRESULT Stop();
  bool GetBusy() const;
  int GetReadyState() const;
  std::wstring GetLocationName() const;
  std::wstring GetLocationUrl() const;
  bool GetSilent() const;
  HRESULT SetSilent(bool silent);
  bool GetRegisterAsBrowser() const;
  HRESULT SetRegisterAsBrowser(bool value);
  bool GetRegisterAsDropTarget() const;
  HRESULT SetRegisterAsDropTarget(bool value);
  int QueryStatus(int command) const;  // OLECMDF flags
  HRESULT ExecWB(int command, int option, VARIANT* in, VARIANT* out);
  HRESULT SaveAs();
  HRESULT PageSetup();
  HRESULT ShowProperties();
  HRESULT Print(bool noPrompt);
  HRESULT PrintPreview();
  HRESULT ShowFindDialog();
  HRESULT ViewSource();
  HRESULT ShowInternetOptions();
  // Pumps messages, polling every 1 ms, until the ready state is 4 or the
  // time has passed; the last state.
  int WaitForReady(int seconds);

  // Writes into the open document (write, or writeln with `line`); the
  // document stays open.
  HRESULT WriteDocument(std::wstring_view html, bool line);
  std::wstring GetBodyHtml() const;
  std::wstring GetBodyText() const;
  std::wstring GetActiveElementId() const;
  std::wstring GetElementHtml(std::wstring_view id) const;
  HRESULT SetElementHtml(std::wstring_view id, std::wstring_view html);
  std::wstring GetElementValue(std::wstring_view id) const;
  HRESULT SetElementValue(std::wstring_view id, std::wstring_view value);
  HRESULT FocusElement(std::wstring_view id);
  HRESULT FocusDocument();
  // execScript in the document's window; 0 (nothing run) without a document.
  HRESULT ExecScript(std::wstring_view script, std::wstring_view language);

 private:
  HRESULT DocumentCommand(DWORD command);

  HWND owner_ = nullptr;
  HWND hwnd_ = nullptr;
  int id_ = 0;
};

}  // namespace cb
