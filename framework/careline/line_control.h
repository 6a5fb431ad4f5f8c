// LineControl: a windowless line with optional arrow heads, drawn by its
// form's paint handler. The record's flags carry the direction, pen width and
// arrow sizes (framework/careline/core/line_rules.h), its ForeColor the
// colour, its rectangle (96-DPI units) the box the line runs in. Each setter
// caps its value and repaints the parent; getters read 0 without a record.
#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/windowless_control.h"

namespace cb {

class DrawContext;

class LineControl : public WindowlessControl {
 public:
  std::uint32_t GetDirection() const;
  void SetDirection(std::uint32_t direction);  // above 5 becomes 5
  std::uint32_t GetPenWidth() const;
  void SetPenWidth(std::uint32_t width);  // above 15 becomes 15; 0 draws nothing
  std::uint32_t GetStartCapHeight() const;
  void SetStartCapHeight(std::uint32_t height);
  std::uint32_t GetStartCapWidth() const;
  void SetStartCapWidth(std::uint32_t width);
  std::uint32_t GetEndCapHeight() const;
  void SetEndCapHeight(std::uint32_t height);
  std::uint32_t GetEndCapWidth() const;
  void SetEndCapWidth(std::uint32_t width);
  COLORREF GetColor() const;
  void SetColor(COLORREF color);

  // Draws a visible line into the context: GDI+ pen of the pen width in the
  // fore colour, the arrows (filled) at the ends whose two sizes are set.
  void Draw(DrawContext& context, HWND parent);

 private:
  std::uint32_t Field(int field) const;
  void SetField(int field, std::uint32_t value);
};

}  // namespace cb
