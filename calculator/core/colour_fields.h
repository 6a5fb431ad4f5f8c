// The edit fields of the colour dialog's slider pages, without their window:
// four hex fields Text1(0..3) and four component fields Text2(0..3), what
// each shows of the current colour and what typing into one does to it.
//
// Hex fields: 0 the COLORREF with its alpha byte, 1 the PackedHsb, 2 the
// PackedHsl, 3 the GDI+ ARGB. Fields 0-2 show 8 upper-case digits when the
// value's high byte is set, else 6; field 3 always 8. Component fields: the
// red, green, blue and alpha bytes on the RGB page, hue, saturation,
// brightness and alpha on the others; decimal, no sign, no leading zeros.
//
// Window-free: the window passes the typed text in and receives the texts
// to write through a ColorFieldWriter. Writing a real edit field raises its
// change notification at once; while the dialog writes, state.FieldsUpdating
// is set and both change handlers return false without doing anything, so
// the dialog's own writes never come back as input. Nothing here throws.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "calculator/core/colour_dialog_model.h"

namespace cb {

enum class ColorField { Hex, Component };  // Text1 or Text2

// Writes one field's text: field kind, index 0-3, text.
using ColorFieldWriter = std::function<void(ColorField field, int index, std::wstring_view text)>;

// The text a hex field shows for the current colour.
std::wstring HexFieldText(const ColorDialogState& state, int index);

// Writes the fields from the current colour, leaving out what `skip` names:
//   0 everything; 1 the hex fields (components only); 2 the components (hex
//   fields only); 3-6 everything but hex field skip - 3 (the one being typed in).
// Components: on the RGB page bytes 0 to LastComponent of CurrentColor; on
// any other page all four of hue, saturation, brightness and alpha. Does
// nothing while FieldsUpdating is set (a write that re-entered).
void RefreshColorFields(ColorDialogState& state, int skip, const ColorFieldWriter& write);

// The user changed hex field `index` (0-3) to `text`. The text is read as
// hexadecimal with an optional "&H" (ParseHexColorText: "ff", "&HFF" and
// "&hff" are the same, no digit is 0) and becomes the current colour:
//   0 COLORREF: the colour as typed, its HSB computed (alpha kept);
//   1 PackedHsb: taken with saturation and brightness cut to 100, the colour
//     computed from it (a system colour read from the system, no alpha);
//   2 PackedHsl: the HSB converted from it first, then the colour from that HSB;
//   3 ARGB: red and blue exchanged into a COLORREF, its HSB computed.
// Then every other field is rewritten (RefreshColorFields(index + 3)) and
// the result is true: the slider pages repaint. False when FieldsUpdating
// is set or the index is not 0-3; nothing changes then.
bool HexFieldChanged(ColorDialogState& state, int index, std::wstring_view text, const ColorFieldWriter& write);

// The user changed component field `index` (0-3) to `text`, read as a
// decimal integer (empty or no digits is 0). On the RGB page it is cut to
// 0-255 and becomes byte `index` of CurrentColor (3 the alpha byte), the HSB
// computed from it. On the other pages it replaces hue (cut to 0-360),
// saturation or brightness (0-100) or alpha (0-255) of CurrentHsb, which is
// packed again without the system bit; the colour is computed from it
// without alpha. Then only the hex fields are rewritten, so the typed field
// keeps its text even when it was cut, and the result is true (repaint).
// False when FieldsUpdating is set or the index is not 0-3.
bool ComponentFieldChanged(ColorDialogState& state, int index, std::wstring_view text, const ColorFieldWriter& write);

}  // namespace cb
