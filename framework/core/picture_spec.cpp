/*
 * Splits a picture text into kind, name and icon-font parts. The ICONFONT tag is checked first,
 * because its remainder has its own bars; any other tag is stripped and the name's prefix then
 * picks the kind.
 */
#include "framework/core/picture_spec.h"

#include "common/core/number_text.h"

namespace cb {
namespace {

// substr clips at the end of the text, so a text shorter than the prefix compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string StripPictureTag(std::string_view spec) {
  std::size_t bar = spec.find('|');
  return std::string(bar == std::string_view::npos ? spec : spec.substr(bar + 1));
}

PictureSpecFields ParsePictureSpec(std::string_view spec) {
  PictureSpecFields picture;
  std::size_t bar = spec.find('|');
  if (bar != std::string_view::npos && EqualsNoCase(spec.substr(0, bar), "ICONFONT")) {
    std::string_view rest = spec.substr(bar + 1);
    std::size_t b1 = rest.find('|');
    // A missing first bar makes the second one missing too, so later tests need only check npos.
    std::size_t b2 = b1 == std::string_view::npos ? b1 : rest.find('|', b1 + 1);
    picture.kind = PictureKind::IconFont;
    picture.name = std::string(rest);
    picture.fontFace = std::string(rest.substr(0, b1));
    // For "face|255|7" the bars are at 4 and 8, so the colour is the 8 - 4 - 1 = 3 characters
    // "255".
    if (b1 != std::string_view::npos) {
      picture.fontColor = static_cast<std::uint32_t>(
          ReadIntegerPrefix(rest.substr(b1 + 1, b2 == std::string_view::npos ? std::string_view::npos : b2 - b1 - 1)));
    }
    if (b2 != std::string_view::npos)
      picture.glyph = static_cast<std::uint32_t>(ReadIntegerPrefix(rest.substr(b2 + 1)));
    return picture;
  }
  picture.name = StripPictureTag(spec);
  std::string_view name = picture.name;
  if (name.empty()) picture.kind = PictureKind::None;
  else if (StartsWith(name, "BITMAP_")) picture.kind = PictureKind::Bitmap;
  else if (StartsWith(name, "ICON_") || name == "AAAAA_APPICON") picture.kind = PictureKind::Icon;
  else picture.kind = PictureKind::Image;
  return picture;
}

}  // namespace cb
