// WindowlessControl: the base of the controls drawn by their form (labels,
// frames, the caption bar...). The control exists as a record in the form's
// chain and as this object {Id, ParentHwnd}; every property finds the record
// with FindWindowlessRecord and is inert without one. Pixel values are the
// parent's client pixels; the record keeps 96-DPI units. GUI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "framework/control_record.h"

namespace cb {

class WindowlessControl {
 public:
  WindowlessControl() = default;
  ~WindowlessControl() { Destruct(); }
  WindowlessControl(const WindowlessControl&) = delete;
  WindowlessControl& operator=(const WindowlessControl&) = delete;

  // Destroys the record's tooltip window.
  void Destruct();

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  HWND GetParentHwnd() const { return parent_; }
  void SetParentHwnd(HWND parent) { parent_ = parent; }
  // The record in the parent form's chain with this Id (0: the form's own).
  ControlRecord* Record() const { return FindWindowlessRecord(parent_, id_); }

  bool GetEnabled() const;
  void SetEnabled(bool enabled);
  bool GetVisible() const;
  void SetVisible(bool visible);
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
  // Stores left and top, and width and height unless 0; repaints the parent.
  void Move(int left, int top, int width, int height);
  // Hit test in the parent's client pixels, edges included; on a hit the
  // point becomes relative to the control. Disabled or invisible: no hit.
  bool HitTest(int& x, int& y) const;
  // The pixel rectangle (each edge scaled and rounded on its own).
  RECT PixelRect() const;
  std::wstring GetToolTip() const;
  void SetToolTip(std::wstring_view text);
  bool GetToolTipBalloon() const;
  void SetToolTipBalloon(bool balloon);
  LONG_PTR GetUserData(int index) const;
  void SetUserData(int index, LONG_PTR value);
  // Invalidates the whole parent with erase and updates it.
  void RepaintParent() const;

 protected:
  void RemakeToolTip(ControlRecord& record) const;

  int id_ = 0;
  HWND parent_ = nullptr;
};

}  // namespace cb
