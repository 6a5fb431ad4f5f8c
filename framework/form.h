// Form: the framework's handle on one top-level window. It holds the window
// handle and the multi-instance flag; every property reads or writes the
// window or the form's ControlRecord. Without a window (or record, where one
// is used) every operation does nothing and returns 0, false or "". Pixel
// values are window pixels; stored values are 96-DPI units rounded to
// nearest, ties to even. GUI thread only (each form on the thread that made it).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "framework/control_record.h"

namespace cb {

class Form {
 public:
  Form() = default;
  ~Form() { Destruct(); }
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Destroys the record's tooltip window.
  void Destruct();

  HWND GetHwnd() const { return hwnd_; }
  void SetHwnd(HWND hwnd) { hwnd_ = hwnd; }
  bool GetMultiInstance() const { return multiInstance_; }
  void SetMultiInstance(bool multi) { multiInstance_ = multi; }
  ControlRecord* Record() const;

  void Hide();
  std::wstring GetCaption() const;
  void SetCaption(std::wstring_view caption);
  bool GetEnabled() const;
  void SetEnabled(bool enabled);
  void SetFocus();
  std::wstring GetTag() const;
  void SetTag(std::wstring_view tag);
  // Position in the client coordinates of GetParent (the owner, or the screen).
  int GetLeft() const;
  int GetTop() const;
  void SetLeft(int x);
  void SetTop(int y);
  int GetWidth() const;
  int GetHeight() const;
  void SetWidth(int width);
  void SetHeight(int height);
  // One SetWindowPos without z-order change or activation; a width or height
  // of 0 or below keeps the current one; stores all four.
  void Move(int left, int top, int width, int height);
  void SetSize(int width, int height);
  bool GetVisible() const;
  void SetVisible(bool visible);
  // 1 minimised, 2 maximised, 0 otherwise; set: 0 restore, 1 minimise, 2 maximise.
  int GetWindowState() const;
  void SetWindowState(int state);
  int GetClientWidth() const;
  int GetClientHeight() const;
  void Refresh();
  // Centred on `reference`'s rectangle, or on the work area when 0.
  void Center(HWND reference);
  void SetForeground();
  HWND GetParent() const;
  void SetParent(HWND parent);
  bool GetTopMost() const;
  void SetZOrder(HWND insertAfter);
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
  LONG_PTR GetUserData(int index) const;
  void SetUserData(int index, LONG_PTR value);
  bool GetMouseTransparent() const;
  void SetMouseTransparent(bool transparent);
  int GetTransparency() const;
  // Stores the percent clamped to 0-100 and applies layered alpha.
  void SetTransparency(int percent);
  // ResolveColor of the record's key, -1 (kNoColor) for none.
  COLORREF GetTransparentColor() const;
  void SetTransparentColor(COLORREF color);
  void SetAcceptFiles(bool accept);
  // Writes Left, Right, Top, Bottom, TopMost, flags, showCmd; true only when
  // every write succeeded.
  bool SavePlacement(std::wstring_view iniFile, std::wstring_view section);
  // Reads them back, applies them, keeps the rectangle in the work area.
  bool RestorePlacement(std::wstring_view iniFile, std::wstring_view section);
  int GetMousePointer() const;
  void SetMousePointer(int code);
  HCURSOR GetCursor() const;
  // Replaces the handle without destroying the old one (forms do not own cursors set here).
  void SetCursor(HCURSOR cursor);
  COLORREF GetBackColor() const;
  // Stores the colour, replaces the class background brush (deleting the
  // old one), repaints.
  void SetBackColor(COLORREF color);
  std::wstring GetToolTip() const;
  void SetToolTip(std::wstring_view text);
  bool GetToolTipBalloon() const;
  void SetToolTipBalloon(bool balloon);

 private:
  bool Valid() const { return hwnd_ && IsWindow(hwnd_); }
  ControlRecord* ValidRecord() const { return Valid() ? Record() : nullptr; }
  void ApplyLayered(COLORREF key);
  void RemakeToolTip(ControlRecord& record);

  bool multiInstance_ = false;
  HWND hwnd_ = nullptr;
};

}  // namespace cb
