/*
 * Draws outlined and optionally filled shapes and measures text. Each shape function builds a
 * local tools object, whose constructor selects the pen and brush and whose destructor undoes this
 * after the drawing call has produced its return value. The measuring functions use whatever font
 * is selected in the context.
 */
#include "common/win/gdi_drawing.h"

namespace cb {

namespace {

// A pen and a brush selected for one shape, put back and deleted at the end.
class ShapeTools {
 public:
  // The initialisers run in the order the members are declared, so the pen and brush must stay
  // declared before the old objects, whose initialisers select them. Without a fill the stock null
  // brush is selected and `brush_` stays null.
  ShapeTools(HDC dc, int penStyle, int penWidth, COLORREF penColor, LONG fillColor)
      : dc_(dc),
        pen_(CreatePen(penStyle, penWidth, penColor)),
        brush_(fillColor == -1 ? nullptr : CreateSolidBrush(static_cast<COLORREF>(fillColor))),
        oldPen_(SelectObject(dc, pen_)),
        oldBrush_(SelectObject(dc, brush_ ? static_cast<HGDIOBJ>(brush_) : GetStockObject(NULL_BRUSH))) {}
  ~ShapeTools() {
    // The old objects go back first, because a pen or brush must not be deleted while selected in
    // a context.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen_);
    if (brush_) DeleteObject(brush_);
  }
  // A copy would restore and delete the same handles a second time.
  ShapeTools(const ShapeTools&) = delete;
  ShapeTools& operator=(const ShapeTools&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_;
  HGDIOBJ oldBrush_;
};

SIZE AnsiExtent(HDC dc, std::string_view text) {
  // Zeroed, so that a failed measurement reads as 0.
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace

BOOL DrawLine(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int penWidth, COLORREF penColor) {
  ShapeTools tools(dc, penStyle, penWidth, penColor, -1);
  MoveToEx(dc, x1, y1, nullptr);
  // LineTo stops just short of the end point and leaves the context's current position there.
  return LineTo(dc, x2, y2);
}

BOOL DrawRectangle(HDC dc, int left, int top, int right, int bottom, LONG fillColor, int penStyle, COLORREF penColor,
                   int penWidth) {
  ShapeTools tools(dc, penStyle, penWidth, penColor, fillColor);
  return Rectangle(dc, left, top, right, bottom);
}

BOOL DrawRoundRect(HDC dc, int left, int top, int width, int height, int cornerWidth, int cornerHeight, int penWidth,
                   int penStyle, COLORREF penColor, LONG fillColor) {
  ShapeTools tools(dc, penStyle, penWidth, penColor, fillColor);
  // Takes a size and passes edges: left 10 and width 100 give a right edge of 110. DrawRectangle
  // takes the edges themselves.
  return RoundRect(dc, left, top, left + width, top + height, cornerWidth, cornerHeight);
}

BOOL DrawEllipse(HDC dc, int left, int top, int width, int height, int penStyle, int penWidth, COLORREF penColor,
                 LONG fillColor) {
  ShapeTools tools(dc, penStyle, penWidth, penColor, fillColor);
  return Ellipse(dc, left, top, left + width, top + height);
}

int GetTextWidth(HDC dc, std::string_view text) { return AnsiExtent(dc, text).cx; }

int GetTextHeight(HDC dc, std::string_view text) { return AnsiExtent(dc, text).cy; }

int GetWideTextWidth(HDC dc, std::wstring_view text) {
  if (text.empty()) return 0;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace cb
