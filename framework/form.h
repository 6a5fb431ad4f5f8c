// Form: the framework's handle on one top-level window. It holds the window
// handle and the multi-instance flag; the properties shared with Control come
// from WindowedObject. Without a window (or record, where one is used) every
// operation does nothing and returns 0, false or "". GUI thread only (each
// form on the thread that made it).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "framework/windowed_object.h"

namespace cb {

class Form : public WindowedObject {
 public:
  Form() = default;
  ~Form() { Destruct(); }

  void SetHwnd(HWND hwnd) { hwnd_ = hwnd; }
  bool GetMultiInstance() const { return multiInstance_; }
  void SetMultiInstance(bool multi) { multiInstance_ = multi; }

  void Hide();
  std::wstring GetCaption() const;
  void SetCaption(std::wstring_view caption);
  bool GetVisible() const;
  // SW_SHOWNOACTIVATE for a WS_EX_NOACTIVATE window, else SW_SHOW; false: SW_HIDE.
  void SetVisible(bool visible);
  // 1 minimised, 2 maximised, 0 otherwise; set: 0 restore, 1 minimise, 2 maximise.
  int GetWindowState() const;
  void SetWindowState(int state);
  int GetClientWidth() const;
  int GetClientHeight() const;
  // Centred on `reference`'s rectangle, or on the work area when 0.
  void Center(HWND reference);
  void SetForeground();
  // GA_PARENT, 0 when that is the desktop.
  HWND GetParent() const;
  // SetParent, then Move(0, 0, 0, 0): to the new parent's corner, size kept.
  void SetParent(HWND parent);
  bool GetTopMost() const;
  // OpenIcon, SetForegroundWindow, FlashWindowEx (FLASHW_ALL, 5 times, 100 ms).
  bool Activate();
  void Close();
  HICON GetIcon() const;
  // Sets `icon` as small and big icon. The icons the record owned and that
  // this replaces are destroyed once each, never the new one; with
  // `takeOwnership` the record destroys `icon` when it is replaced or freed.
  void SetIcon(HICON icon, bool takeOwnership = true);
  void DragMove();
  std::wstring GetClassName() const;
  bool GetMouseTransparent() const;
  void SetMouseTransparent(bool transparent);
  int GetTransparency() const;
  // Stores the percent clamped to 0-100 and applies layered alpha.
  void SetTransparency(int percent);
  // ResolveColor of the record's key, -1 (kNoColor) for none.
  COLORREF GetTransparentColor() const;
  // A COLORREF, or -1 for no key.
  void SetTransparentColor(COLORREF color);
  // Writes Left, Right, Top, Bottom, TopMost, flags, showCmd; true only when
  // every write succeeded.
  bool SavePlacement(std::wstring_view iniFile, std::wstring_view section);
  // Reads them back, applies them, keeps the rectangle in the work area.
  bool RestorePlacement(std::wstring_view iniFile, std::wstring_view section);
  // Replaces the handle without destroying the old one (forms do not own cursors set here).
  void SetCursor(HCURSOR cursor);
  COLORREF GetBackColor() const;
  // Stores the colour, replaces the class background brush (deleting the
  // old one unless it is a system brush), repaints.
  void SetBackColor(COLORREF color);

 private:
  void ApplyLayered(COLORREF key);

  bool multiInstance_ = false;
};

}  // namespace cb
