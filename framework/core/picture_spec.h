// PictureSpec: a picture named by text, "[tag|]name", where the name's prefix
// says what it is. Window-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

enum class PictureKind {
  Bitmap,    // "BITMAP_..."           RT_BITMAP
  Icon,      // "ICON_..." or "AAAAA_APPICON"  RT_GROUP_ICON
  Image,     // "RCDATA_..." or any other name: an RT_RCDATA image GDI+ decodes
  IconFont,  // "ICONFONT|face|colour|glyph": a glyph of a loaded icon font
  None,      // empty name
};

struct PictureSpecFields {
  PictureKind kind = PictureKind::None;
  std::string name;             // the resource name, tag and "|" removed
  std::string fontFace;         // IconFont: the face
  std::uint32_t fontColor = 0;  // IconFont: the COLORREF
  std::uint32_t glyph = 0;      // IconFont: the character code
};

// Reads a picture text. A tag before the first "|" is dropped, except the
// tag "ICONFONT" (any case), which makes the rest "face|colour|glyph" with
// numbers read by their numeric prefix ("&HE601"). Never fails.
PictureSpecFields ParsePictureSpec(std::string_view spec);

// The text after the first "|", or the whole text when there is none: what
// IconFromResourceSpec leaves in its caller's text.
std::string StripPictureTag(std::string_view spec);

}  // namespace cb
