/*
 * Keeps a line's look packed in its record and paints it from there. The named getters and setters
 * share one path: Field unpacks a value from the record's Flags, SetField packs one back and asks
 * for a repaint. Draw reads the same record on each paint, so a setter only has to change the
 * record for the next paint to show it. Nothing is cached here between calls.
 */
#include "framework/careline/line_control.h"

#include "framework/careline/core/line_rules.h"
#include "framework/color_resolve.h"
#include "framework/draw_context.h"

namespace cb {

// The field number travels as an int and is cast back to LineField here, so pass only values made
// from that enum.
std::uint32_t LineControl::Field(int field) const {
  const ControlRecord* record = Record();
  return record ? LineFieldValue(record->Flags, static_cast<LineField>(field)) : 0;
}

void LineControl::SetField(int field, std::uint32_t value) {
  ControlRecord* record = Record();
  if (!record) return;
  record->Flags = SetLineField(record->Flags, static_cast<LineField>(field), value);
  RepaintParent();
}

std::uint32_t LineControl::GetDirection() const { return Field(static_cast<int>(LineField::Direction)); }
void LineControl::SetDirection(std::uint32_t v) { SetField(static_cast<int>(LineField::Direction), v); }
std::uint32_t LineControl::GetPenWidth() const { return Field(static_cast<int>(LineField::PenWidth)); }
void LineControl::SetPenWidth(std::uint32_t v) { SetField(static_cast<int>(LineField::PenWidth), v); }
std::uint32_t LineControl::GetStartCapHeight() const { return Field(static_cast<int>(LineField::StartCapHeight)); }
void LineControl::SetStartCapHeight(std::uint32_t v) { SetField(static_cast<int>(LineField::StartCapHeight), v); }
std::uint32_t LineControl::GetStartCapWidth() const { return Field(static_cast<int>(LineField::StartCapWidth)); }
void LineControl::SetStartCapWidth(std::uint32_t v) { SetField(static_cast<int>(LineField::StartCapWidth), v); }
std::uint32_t LineControl::GetEndCapHeight() const { return Field(static_cast<int>(LineField::EndCapHeight)); }
void LineControl::SetEndCapHeight(std::uint32_t v) { SetField(static_cast<int>(LineField::EndCapHeight), v); }
std::uint32_t LineControl::GetEndCapWidth() const { return Field(static_cast<int>(LineField::EndCapWidth)); }
void LineControl::SetEndCapWidth(std::uint32_t v) { SetField(static_cast<int>(LineField::EndCapWidth), v); }

COLORREF LineControl::GetColor() const {
  const ControlRecord* record = Record();
  return record ? ResolveColor(record->ForeColor, 0) : 0;
}

void LineControl::SetColor(COLORREF color) {
  ControlRecord* record = Record();
  if (!record) return;
  // The top byte of the given colour is dropped and replaced by 0xFF: pure red, 0x000000FF, is
  // stored as 0xFF0000FF.
  record->ForeColor = static_cast<ColorValue>(color & 0xFFFFFF) | 0xFF000000u;
  RepaintParent();
}

void LineControl::Draw(DrawContext& context, HWND parent) {
  // Comes before the visibility test, so a hidden line also learns its parent.
  SetParentHwnd(parent);
  const ControlRecord* record = Record();
  if (!record || !(record->Flags & kFlagVisible)) return;
  const std::uint32_t flags = record->Flags;
  context.SetGdipPen(static_cast<float>(LineFieldValue(flags, LineField::PenWidth)),
                     ResolveColorArgb(record->ForeColor, 0xFF000000));
  const LineSegment line = LineForDirection(record->Rect96(), LineFieldValue(flags, LineField::Direction));
  // The end arrow's sizes go first, then the fill flag, then the start arrow's, height before
  // width in both pairs. The sizes are plain floats, so a swapped pair would still compile.
  context.SetArrowCaps(static_cast<float>(LineFieldValue(flags, LineField::EndCapHeight)),
                       static_cast<float>(LineFieldValue(flags, LineField::EndCapWidth)), true,
                       static_cast<float>(LineFieldValue(flags, LineField::StartCapHeight)),
                       static_cast<float>(LineFieldValue(flags, LineField::StartCapWidth)));
  context.GdipLine(line.x1, line.y1, line.x2, line.y2);
}

}  // namespace cb
