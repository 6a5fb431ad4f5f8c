/*
 * Sorts a stored colour into unset, system or plain and turns it into a COLORREF or ARGB value.
 * KindOf makes that choice for both resolvers and for the setter, so they agree on which values
 * are codes.
 */
#include "framework/core/color_value.h"

namespace cb {
namespace {

enum class Kind { Default, System, Plain };

Kind KindOf(ColorValue value) {
  if ((value & 0xFFFFFFu) != 0x7F7F7Fu) return Kind::Plain;
  std::uint32_t code = value >> 24;
  // Must be tested first, since 0x19 also lies below 0x1F.
  if (code == 0x19) return Kind::Default;
  if (code < 0x1F) return Kind::System;
  return Kind::Plain;
}

std::uint32_t SwapRedBlue(std::uint32_t rgb) { return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu); }

}  // namespace

std::uint32_t ResolveColorWith(ColorValue value, std::uint32_t defaultColor, SystemColorSource systemColor) {
  switch (KindOf(value)) {
    case Kind::Default: return defaultColor;
    case Kind::System: return systemColor ? (systemColor(static_cast<int>(value >> 24)) & 0xFFFFFFu) : 0u;
    case Kind::Plain: break;
  }
  return value & 0xFFFFFFu;
}

std::uint32_t ResolveColorArgbWith(ColorValue value, std::uint32_t defaultArgb, SystemColorSource systemColor) {
  switch (KindOf(value)) {
    case Kind::Default: return defaultArgb;
    case Kind::System: {
      // Without a source the result is opaque black.
      std::uint32_t rgb = systemColor ? (systemColor(static_cast<int>(value >> 24)) & 0xFFFFFFu) : 0u;
      return 0xFF000000u | SwapRedBlue(rgb);
    }
    case Kind::Plain: break;
  }
  // For example 0x800000FF, half-transparent red, becomes 0x80FF0000.
  return (value & 0xFF000000u) | SwapRedBlue(value & 0xFFFFFFu);
}

ColorValue ColorValueFromSetter(std::uint32_t colorref) {
  // Covers the code for unset as well as the system indexes.
  if ((colorref & 0xFFFFFFu) == 0x7F7F7Fu && KindOf(colorref) != Kind::Plain) return 0xFF7F7F7Fu;
  return colorref;
}

}  // namespace cb
