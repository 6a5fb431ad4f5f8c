// Label and Frame: windowless controls drawn by their form. A
// label is a text in a rectangle; a frame a rounded border with its caption in
// the top edge. State lives in the ControlRecord of the form's chain: Caption,
// Font, ForeColor, BackColor, the rectangle (96-DPI units) and the style bits
// of Flags (framework/core/control_flags.h); a frame's border colour sits in
// ClassProps slot 0 (0 = not set). Every setter stores and repaints the parent.
// The form's paint handler calls SetParentHwnd and Draw for each, inside the
// one DrawContext of its paint.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/windowless_control.h"

namespace cb {

class DrawContext;

// What labels and frames share: caption, font and the two colours.
class CaptionedWindowless : public WindowlessControl {
 public:
  std::wstring GetCaption() const;
  void SetCaption(const std::wstring& caption);
  std::string GetFont() const;
  void SetFont(const std::string& spec);
  COLORREF GetForeColor() const;
  void SetForeColor(COLORREF color);  // stored opaque
  std::uint32_t GetForeColorArgb() const;
  void SetForeColorArgb(std::uint32_t argb);
  COLORREF GetBackColor() const;
  void SetBackColor(COLORREF color);
  std::uint32_t GetBackColorArgb() const;
  void SetBackColorArgb(std::uint32_t argb);

 protected:
  void SetFlags(std::uint32_t (*change)(std::uint32_t, std::uint32_t), std::uint32_t value);
  std::uint32_t GetFlags() const;
};

class Label : public CaptionedWindowless {
 public:
  std::uint32_t GetAlignment() const;
  void SetAlignment(std::uint32_t alignment);  // above 8 becomes 8
  std::uint32_t GetBorderStyle() const;
  void SetBorderStyle(std::uint32_t style);  // above 255 becomes 255
  bool GetMnemonic() const;
  void SetMnemonic(std::uint32_t on);
  bool GetEllipsis() const;
  void SetEllipsis(std::uint32_t on);
  // Draws a visible label into `dc`; the fourth value is not used.
  void Draw(DrawContext& dc, HWND parent, int unused = 0);
};

class Frame : public CaptionedWindowless {
 public:
  COLORREF GetBorderColor() const;
  void SetBorderColor(COLORREF color);
  std::uint32_t GetBorderColorArgb() const;
  void SetBorderColorArgb(std::uint32_t argb);
  std::uint32_t GetCaptionAlignment() const;
  void SetCaptionAlignment(std::uint32_t alignment);  // above 5 becomes 5
  std::uint32_t GetBorderWidth() const;
  void SetBorderWidth(std::uint32_t width);  // above 15 becomes 15
  std::uint32_t GetCornerRadius() const;
  void SetCornerRadius(std::uint32_t radius);  // above 9 becomes 9
  // Draws a visible frame; `defaultBack` (RGB or -1) is the caption's
  // background when the frame has no back colour.
  void Draw(DrawContext& dc, HWND parent, COLORREF defaultBack);
};

}  // namespace cb
