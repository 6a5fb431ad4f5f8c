// The drawing context's image extras that only the chat's controls use:
// images from bitmap resources and files, their stretched copy, GDI+ images
// from resources, arrow caps and ellipses.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cwctype>
#include <memory>

#include "framework/draw_context.h"
#include "framework/gdiplus_session.h"

namespace cb {
namespace {

// The length test comes first so that the start position, counted back from the end, stays inside
// the text.
bool EndsWithNoCase(const std::wstring& text, std::wstring_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

// Darkens by `dimPercent` (1-99; others keep the colours) and turns grey
// when asked.
Gdiplus::ColorMatrix DimGreyMatrix(int dimPercent, bool grey) {
  // A `dimPercent` of 30 keeps 0.7 of each colour; 0, 100 and values outside the range keep all of
  // it.
  const float keep = dimPercent >= 1 && dimPercent <= 99 ? 1.0f - dimPercent / 100.0f : 1.0f;
  Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
  const float luma[3] = {0.299f, 0.587f, 0.114f};
  for (int row = 0; row < 3; ++row) {
    // GDI+ multiplies the colour as a row vector, so the row is the input channel and the column
    // the output channel. For grey, each output gets the same three weights, which makes red,
    // green and blue equal; the weights add up to 1, so only `keep` changes the brightness. The
    // alpha row stays as it was, so transparency survives.
    for (int col = 0; col < 3; ++col) matrix.m[row][col] = (grey ? luma[row] : (row == col ? 1.0f : 0.0f)) * keep;
  }
  return matrix;
}

// A 24-bit bitmap of the image file drawn over opaque `back`; 0 on failure.
HBITMAP ImageFileBitmap(const std::wstring& path, int dimPercent, bool grey, COLORREF back) {
  if (!GdiplusRunning()) return nullptr;
  Gdiplus::Bitmap source(path.c_str());
  if (source.GetLastStatus() != Gdiplus::Ok) return nullptr;
  const INT width = static_cast<INT>(source.GetWidth()), height = static_cast<INT>(source.GetHeight());
  if (width <= 0 || height <= 0) return nullptr;
  // This format has no alpha, so transparent parts of the source have to be blended with the
  // background here.
  Gdiplus::Bitmap canvas(width, height, PixelFormat24bppRGB);
  const Gdiplus::Color backColor(255, GetRValue(back), GetGValue(back), GetBValue(back));
  {
    // The inner scope destroys the Graphics before GetHBITMAP reads the canvas, so the drawing is
    // finished and nothing else is using the bitmap.
    Gdiplus::Graphics graphics(&canvas);
    graphics.Clear(backColor);
    Gdiplus::ImageAttributes attributes;
    Gdiplus::ColorMatrix matrix = DimGreyMatrix(dimPercent, grey);
    attributes.SetColorMatrix(&matrix);
    // The explicit target size copies pixel for pixel, whatever resolution the file declares.
    graphics.DrawImage(&source, Gdiplus::Rect(0, 0, width, height), 0, 0, width, height, Gdiplus::UnitPixel,
                       &attributes);
  }
  HBITMAP bitmap = nullptr;
  // The GDI bitmap made here is separate from `canvas`, outlives it and has to be deleted by
  // whoever receives it.
  if (canvas.GetHBITMAP(backColor, &bitmap) != Gdiplus::Ok) return nullptr;
  return bitmap;
}

}  // namespace

bool DrawContext::LoadResourceBitmap(HMODULE module, std::wstring_view name, int, bool grey) {
  // LoadImageW needs a terminating null, which a view need not have, hence the copy.
  const std::wstring text(name);
  const UINT flags = LR_CREATEDIBSECTION | (grey ? LR_MONOCHROME : 0);
  // The zero sizes, without LR_DEFAULTSIZE, load the bitmap at its own size.
  return TakeImage(static_cast<HBITMAP>(LoadImageW(module, text.c_str(), IMAGE_BITMAP, 0, 0, flags)));
}

// The extension alone picks the loader, not the contents. `dimPercent` and `grey` reach only the
// last branch, so icons and cursors keep their colours. A failed load passes null to TakeImage.
bool DrawContext::LoadImageFile(const std::wstring& path, int dimPercent, bool grey, COLORREF back) {
  HBITMAP bitmap;
  if (EndsWithNoCase(path, L".ico")) bitmap = LoadIconFile(path, back, IMAGE_ICON);
  else if (EndsWithNoCase(path, L".cur") || EndsWithNoCase(path, L".ani"))
    bitmap = LoadIconFile(path, back, IMAGE_CURSOR);
  else bitmap = ImageFileBitmap(path, dimPercent, grey, back);
  return TakeImage(bitmap);
}

void DrawContext::StretchImage(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                               int sourceHeight, DWORD rop) {
  if (!bufferDC_ || !imageDC_) return;
  const int oldMode = SetStretchBltMode(bufferDC_, HALFTONE);
  // Windows asks for the brush origin to be set after choosing HALFTONE, otherwise the brush
  // pattern can be misaligned.
  SetBrushOrgEx(bufferDC_, 0, 0, nullptr);
  // The target is scaled from the context's units to device pixels, while the source rectangle is
  // already in image pixels.
  StretchBlt(bufferDC_, PixelX(static_cast<float>(x)), PixelY(static_cast<float>(y)), PixelX(static_cast<float>(width)),
             PixelY(static_cast<float>(height)), imageDC_, sourceX, sourceY, sourceWidth, sourceHeight, rop);
  SetStretchBltMode(bufferDC_, oldMode);
}

void DrawContext::SetArrowCaps(float endHeight, float endWidth, bool filled, float startHeight, float startWidth) {
  if (!gdipPen_) return;
  // A cap needs both of its sizes above zero; otherwise the pen keeps the cap it already has.
  if (startHeight > 0 && startWidth > 0) {
    Gdiplus::AdjustableArrowCap cap(startHeight, startWidth, filled ? TRUE : FALSE);
    gdipPen_->SetCustomStartCap(&cap);
  }
  if (endHeight > 0 && endWidth > 0) {
    Gdiplus::AdjustableArrowCap cap(endHeight, endWidth, filled ? TRUE : FALSE);
    gdipPen_->SetCustomEndCap(&cap);
  }
}

void DrawContext::GdipEllipse(float x, float y, float width, float height) {
  if (!graphics_) return;
  const Gdiplus::RectF box(x * factorX_, y * factorY_, width * factorX_, height * factorY_);
  // The fill comes first, as it would otherwise cover the inner half of the outline.
  if (gdipBrush_) graphics_->FillEllipse(gdipBrush_, box);
  if (gdipPen_) graphics_->DrawEllipse(gdipPen_, box);
}

Gdiplus::Image* DrawContext::LoadResourceImage(HMODULE module, std::string_view name) {
  // The context owns this image. Each call deletes the previous one, so a returned pointer is good
  // only until the next call and callers must not delete it.
  delete gdipImage_;
  // The `cb::` is needed: without it the name would find this member and call itself for ever.
  gdipImage_ = cb::LoadResourceImage(module, name);
  return gdipImage_;
}

void DrawContext::GdipDrawImage(float x, float y, float width, float height, float sourceX, float sourceY,
                                float sourceWidth, float sourceHeight) {
  if (!graphics_ || !gdipImage_) return;
  graphics_->DrawImage(gdipImage_, Gdiplus::RectF(x * factorX_, y * factorY_, width * factorX_, height * factorY_),
                       sourceX, sourceY, sourceWidth, sourceHeight, Gdiplus::UnitPixel);
}

}  // namespace cb
