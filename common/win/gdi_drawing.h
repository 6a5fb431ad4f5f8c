// GDI shapes and text measures on a device context. Each shape selects a pen
// and a brush made for the call, draws, then restores the previous pen and
// brush and deletes what it made. Colours are COLORREFs; a fill colour of -1
// means no fill. The argument orders differ between the shapes on purpose:
// they are what every caller already passes.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace cb {

BOOL DrawLine(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int penWidth, COLORREF penColor);

BOOL DrawRectangle(HDC dc, int left, int top, int right, int bottom, LONG fillColor, int penStyle, COLORREF penColor,
                   int penWidth);

BOOL DrawRoundRect(HDC dc, int left, int top, int width, int height, int cornerWidth, int cornerHeight, int penWidth,
                   int penStyle, COLORREF penColor, LONG fillColor);

BOOL DrawEllipse(HDC dc, int left, int top, int width, int height, int penStyle, int penWidth, COLORREF penColor,
                 LONG fillColor);

// Width and height of an 8-bit text in the context's font (GetTextExtentPoint32A).
int GetTextWidth(HDC dc, std::string_view text);
int GetTextHeight(HDC dc, std::string_view text);

// Width of a wide text; 0 for an empty text.
int GetWideTextWidth(HDC dc, std::wstring_view text);

}  // namespace cb
