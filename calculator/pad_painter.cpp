/*
 * Draws the pad's visible lines and its line-number column into a device context supplied by the
 * caller, and works out what the window needs afterwards: the caret position, the widest line and
 * the line pitch. PaintPad measures with the font already selected, fills the background, then
 * paints each line in the runs that PlanPadLine returns. PadHorizontalRange turns the widest line
 * into a scroll range. No state is kept between calls, so the font from MakePadFont has to be
 * selected before every paint.
 */
#include "calculator/pad_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calculator/core/pad_document_ops.h"
#include "calculator/core/pad_geometry.h"
#include "calculator/core/pad_paint_plan.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

// ETO_OPAQUE with no text fills the rectangle without a brush. The fill colour stays behind as the
// background colour of `dc`.
void FillCell(HDC dc, int x, int y, int width, int height, COLORREF colour) {
  RECT r{x, y, x + width, y + height};
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

int TextWidth(HDC dc, std::wstring_view text) {
  if (text.empty()) return 0;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The right edge of each character of `text` (extents[k] = width of the first k + 1).
void CharacterExtents(HDC dc, std::wstring_view text, std::vector<int>& extents) {
  extents.assign(text.size(), 0);
  if (text.empty()) return;
  SIZE size{};
  GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, extents.data(), &size);
}

}  // namespace

PadPaintResult PaintPad(HDC dc, int width, int height, const PadPaintView& view) {
  PadPaintResult result;
  if (!dc || !view.Document || !view.Palette || !view.Names) return result;
  const PadDocument& d = *view.Document;
  const auto& palette = *view.Palette;
  FillCell(dc, 0, 0, width, height, palette[kPadBackColor]);
  SetBkMode(dc, TRANSPARENT);

  SIZE a{};
  GetTextExtentPoint32W(dc, L"A", 1, &a);
  const int pitch = LinePitch(a.cy);
  const int top = ToPixel(view.Margin / 2.0);
  const int textHeight = height - top;
  const int visible = std::max(1, ToPixel(static_cast<double>(textHeight) / pitch));
  const int numbers = ToPixel(NumberColumnWidth(TextWidth(dc, kNumberColumnText), view.ScaleX * kNumberColumnGap));
  const double x0 = view.ShowLineNumbers ? double(view.Margin) + numbers : double(view.Margin);
  const int x = ToPixel(x0 - ScrollOffset(d.ScrollX));
  const int first = (d.FirstLine >= 1 && d.FirstLine <= kPadLineCount) ? d.FirstLine : 1;
  const int last = (kPadLineCount - first > visible) ? first + visible - 1 : kPadLineCount;
  const int caretLine = std::max(1, d.CaretLine);
  result.Pitch = pitch;

  const std::wstring& caretText = d.Line(caretLine);
  // The width of the text before the caret column, moved by the same origin and scroll offset as
  // the runs below. The column is widened to 64 bits before 1 is taken off, so a narrower type
  // cannot overflow.
  result.CaretX = ToPixel(TextWidth(dc, LinePrefix(caretText, std::int64_t{d.CaretColumn} - 1)) + x0 -
                          ScrollOffset(d.ScrollX) - view.ScaleX);
  result.CaretY = ToPixel(double(caretLine - first) * pitch + top);

  std::vector<int> extents;
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  for (int i = first; i <= last; ++i) {
    const int y = (i - first) * pitch + top;
    const std::wstring& line = d.Line(i);
    CharacterExtents(dc, line, extents);
    const int lineWidth = extents.empty() ? 0 : extents.back();
    result.Widest = std::max(result.Widest, lineWidth);
    if (i == caretLine) FillCell(dc, 0, y, width, pitch, palette[kCurrentLineColor]);
    if (line.empty()) continue;
    for (const PadPaintRun& run : PlanPadLine(d, i, view.Separators, *view.Names)) {
      // A run with Start 2 and Length 3 spans extents[1] to extents[4]. Runs must hold at least
      // one character and stay inside the line, or these indexes leave the array.
      const int left = x + (run.Start == 0 ? 0 : extents[run.Start - 1]);
      const int right = x + extents[run.Start + run.Length - 1];
      if (right < 0 || left > width) continue;
      if (run.Back != PadPaintRun::kNoBack) FillCell(dc, left, y, right - left, pitch, palette[run.Back]);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, palette[run.Text]);
      // DrawTextW clips to this cell, so it reaches one pitch past the line's end rather than
      // stopping at the run's edge, where overhanging glyphs would be cut.
      RECT cell{left, y, x + lineWidth + pitch, y + pitch};
      DrawTextW(dc, line.data() + run.Start, static_cast<int>(run.Length), &cell, format);
    }
  }

  // Painted after the text, so that the column covers whatever horizontal scrolling has moved
  // beneath it.
  if (view.ShowLineNumbers) {
    FillCell(dc, 0, 0, numbers, textHeight + 30, palette[kLineNumberBackColor]);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, palette[kLineNumberTextColor]);
    const int cellWidth = ToPixel(numbers - view.ScaleX * kNumberColumnGap);
    for (int i = first; i <= last; ++i) {
      const int y = (i - first) * pitch + top;
      std::wstring number = std::to_wstring(i);
      RECT cell{0, y, cellWidth, y + pitch};
      DrawTextW(dc, number.data(), static_cast<int>(number.size()), &cell, format | DT_RIGHT);
    }
  }
  return result;
}

int PadHorizontalRange(int widest, int width) {
  // A widest line of 900 in a width of 400 gives (500 + 200) / 5 = 140; a line of 100 gives a
  // negative value, raised to 1.
  return std::max(1, ToPixel((widest - width + width / 2.0) / kScrollStepPixels));
}

HFONT MakePadFont(const std::string& faceAnsi, int pointSize) {
  HDC screen = GetDC(nullptr);
  const int ppi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  // Cancels the screen's scaling: 12 points at 144 dpi become 8, and 8 * 144 / 72 is 16 pixels,
  // the same as 12 points at 96 dpi. The division truncates, so other sizes can differ by a pixel
  // or so.
  const int size = ppi > 0 ? pointSize * 96 / ppi : pointSize;
  LOGFONTW font{};
  font.lfHeight = -MulDiv(size, ppi, 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfQuality = size >= 24 ? ANTIALIASED_QUALITY : DEFAULT_QUALITY;
  // One character short of the array, so the zeroed structure still ends the name.
  const std::wstring face = AnsiToWide(faceAnsi).substr(0, LF_FACESIZE - 1);
  face.copy(font.lfFaceName, face.size());
  return CreateFontIndirectW(&font);
}

}  // namespace cb
