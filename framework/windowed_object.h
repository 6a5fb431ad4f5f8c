// WindowedObject: what Form and Control share. The object holds a window
// handle; every property reads or writes the window or its ControlRecord
// (FindControlData). Without a window (or record, where one is used) setters
// do nothing and getters read 0, false or "". Pixel values are window pixels
// in the client coordinates of GetParent (a control's form; a form's owner,
// or the screen); stored values are 96-DPI units rounded to nearest, ties to
// even. GUI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "framework/control_record.h"

namespace cb {

class WindowedObject {
 public:
  WindowedObject() = default;
  WindowedObject(const WindowedObject&) = delete;
  WindowedObject& operator=(const WindowedObject&) = delete;

  // Destroys the record's tooltip window.
  void Destruct();

  HWND GetHwnd() const { return hwnd_; }
  // The record, or null.
  ControlRecord* Record() const;

  void SetZOrder(HWND insertAfter);
  bool GetEnabled() const;
  void SetEnabled(bool enabled);
  void SetFocus();
  std::wstring GetTag() const;
  void SetTag(std::wstring_view tag);
  int GetLeft() const;
  int GetTop() const;
  int GetWidth() const;
  int GetHeight() const;
  // Move keeping the other coordinate (or size); stores the changed value.
  void SetLeft(int x);
  void SetTop(int y);
  void SetWidth(int width);
  void SetHeight(int height);
  // One SetWindowPos without z-order change or activation; a width or height
  // of 0 or below keeps the current one; stores all four.
  void Move(int left, int top, int width, int height);
  void SetSize(int width, int height);
  void SetAcceptFiles(bool accept);
  // Invalidates the whole window with erase, then updates it.
  void Refresh();
  int GetMousePointer() const;
  // Stores the code and puts the matching shared system cursor (or none) into
  // the record; an owned cursor it replaces is destroyed.
  void SetMousePointer(int code);
  HCURSOR GetCursor() const;
  std::wstring GetToolTip() const;
  // Stores the text, destroys the old tooltip window and, for a non-empty
  // text, makes one over the whole client area.
  void SetToolTip(std::wstring_view text);
  bool GetToolTipBalloon() const;
  void SetToolTipBalloon(bool balloon);
  // Slots 0-99; outside reads 0 and is not written.
  LONG_PTR GetUserData(int index) const;
  void SetUserData(int index, LONG_PTR value);

 protected:
  bool Valid() const { return hwnd_ && IsWindow(hwnd_); }
  ControlRecord* ValidRecord() const { return Valid() ? Record() : nullptr; }
  // What SetWindowBox stores in the record.
  enum Store : unsigned { kStoreLeft = 1, kStoreTop = 2, kStoreWidth = 4, kStoreHeight = 8, kStoreAll = 15 };
  // One SetWindowPos (flags plus no z-order change, no activation); stores
  // the values named by `store`, unscaled and rounded.
  void SetWindowBox(int left, int top, int width, int height, UINT flags, unsigned store);

  HWND hwnd_ = nullptr;
};

// The system cursor of a MousePointer code 1-14 (shared; never destroyed), or
// 0 for 0 and every other code.
HCURSOR SystemCursorForCode(int code);

}  // namespace cb
