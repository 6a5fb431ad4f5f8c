/*
 * Turns font descriptions into GDI fonts and keeps one handle for each description text.
 * GetCachedFont searches a list under a lock and, on a miss, parses the text, builds the font
 * through MakeFont and stores it; MakeFont itself touches neither the list nor the lock. Both take
 * the screen resolution from values read on first use and then kept.
 */
#include "framework/font_cache.h"

#include <mutex>
#include <utility>
#include <vector>

#include "common/core/code_page.h"
#include "framework/core/font_spec.h"

namespace cb {
namespace {

struct ScreenPixels {
  int x = 96, y = 96;
};

const ScreenPixels& Screen() {
  // Initialised once even when threads race; without a screen DC both values stay 96.
  static const ScreenPixels pixels = [] {
    ScreenPixels p;
    if (HDC dc = GetDC(nullptr)) {
      p.x = GetDeviceCaps(dc, LOGPIXELSX);
      p.y = GetDeviceCaps(dc, LOGPIXELSY);
      ReleaseDC(nullptr, dc);
    }
    return p;
  }();
  return pixels;
}

std::mutex cacheLock;
std::vector<std::pair<std::string, HFONT>> cache;

}  // namespace

int ScreenLogPixelsX() { return Screen().x; }
int ScreenLogPixelsY() { return Screen().y; }

HFONT MakeFont(std::wstring_view face, int pointSize, int resolution, int weight, bool italic, bool underline,
               bool strikeout, BYTE charSet) {
  if (resolution == -1) resolution = ScreenLogPixelsX();
  int size = pointSize;
  LOGFONTW font{};
  font.lfHeight = FontHeightForSize(pointSize, resolution, ScreenLogPixelsY(), &size);
  font.lfWeight = weight;
  font.lfItalic = italic ? 1 : 0;
  font.lfUnderline = underline ? 1 : 0;
  font.lfStrikeOut = strikeout ? 1 : 0;
  font.lfCharSet = charSet;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfQuality = size > 23 ? ANTIALIASED_QUALITY : DEFAULT_QUALITY;
  // Leaves the last of lfFaceName's 32 characters zero, because copy writes no terminator.
  std::wstring_view cut = face.substr(0, 31);
  cut.copy(font.lfFaceName, cut.size());
  return CreateFontIndirectW(&font);
}

HFONT GetCachedFont(std::string_view spec) {
  // Held through creation, so two threads missing on the same text cannot make two fonts.
  std::lock_guard<std::mutex> guard(cacheLock);
  for (const auto& entry : cache) {
    if (entry.first == spec) return entry.second;
  }
  FontSpecFields fields = ParseFontSpec(spec);
  HFONT font = MakeFont(AnsiToWide(fields.face), fields.pointSize, ScreenLogPixelsX(), fields.Weight(), fields.italic,
                        fields.underline, fields.strikeout);
  if (font) cache.emplace_back(std::string(spec), font);
  return font;
}

std::size_t FontCacheSize() {
  std::lock_guard<std::mutex> guard(cacheLock);
  return cache.size();
}

}  // namespace cb
