// Control: the base of every control with a window of its own. The object
// holds the window handle and the id; every property reads or writes the
// window or the control's ControlRecord (FindControlData). Without a window
// or record, setters do nothing and getters read 0, false or "". Pixel
// values are window pixels in the parent's client coordinates; stored values
// are 96-DPI units rounded to nearest, ties to even. GUI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "framework/control_record.h"

namespace cb {

class Control {
 public:
  Control() = default;
  // Destroys the record's tooltip window (Destruct).
  ~Control() { Destruct(); }
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  void Destruct();

  HWND GetHwnd() const { return hwnd_; }
  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  // Binds to a window; Id from GetDlgCtrlID.
  void Attach(HWND hwnd);
  // Binds to the parent's child whose id is Id.
  void AttachFromParent(HWND parent);
  // The record, or null.
  ControlRecord* Record() const;

  void SetZOrder(HWND insertAfter);
  bool GetEnabled() const;
  void SetEnabled(bool enabled);
  std::wstring GetTag() const;
  void SetTag(std::wstring_view tag);
  int GetLeft() const;
  int GetTop() const;
  int GetWidth() const;
  int GetHeight() const;
  void SetLeft(int x);
  void SetTop(int y);
  void SetWidth(int width);
  void SetHeight(int height);
  // One SetWindowPos; width or height <= 0 keeps the current one; stores all four.
  void Move(int left, int top, int width, int height);
  void SetSize(int width, int height);
  bool GetVisible() const;
  void SetVisible(bool visible);
  COLORREF GetForeColor() const;
  void SetForeColor(COLORREF color);
  COLORREF GetBackColor() const;
  void SetBackColor(COLORREF color);
  std::string GetFont() const;
  // Stores the spec and sends WM_SETFONT with the cached font; an edit keeps
  // its margins and a list box its item height.
  void SetFont(std::string_view spec);
  void SetFocus();
  bool Destroy();
  HWND GetParent() const;
  void SetAcceptFiles(bool accept);
  void Refresh();
  int GetMousePointer() const;
  void SetMousePointer(int code);
  HCURSOR GetCursor() const;
  // Destroys the cursor the record owned and takes ownership of the new one.
  void SetCursor(HCURSOR cursor);
  std::wstring GetToolTip() const;
  void SetToolTip(std::wstring_view text);
  bool GetToolTipBalloon() const;
  void SetToolTipBalloon(bool balloon);
  LONG_PTR GetUserData(int index) const;
  void SetUserData(int index, LONG_PTR value);

 protected:
  bool Valid() const { return hwnd_ && IsWindow(hwnd_); }
  ControlRecord* ValidRecord() const { return Valid() ? Record() : nullptr; }
  void RemakeToolTip(ControlRecord& record);

  HWND hwnd_ = nullptr;
  int id_ = 0;
};

// The system cursor of a MousePointer code 1-14 (shared; never destroyed), or
// 0 for 0 and every other code.
HCURSOR SystemCursorForCode(int code);

}  // namespace cb
