/*
 * Draws into an off-screen buffer and copies the result to a window or a given device context in
 * one blit. Begin or BeginOnDC sets target, size and scale, and CommonSetup makes the buffer; the
 * drawing calls then paint into it through GDI or through a GDI+ Graphics on the same DC. Flush
 * copies the buffer out, and End does that and then frees everything. Drawing coordinates are
 * multiplied by the two scale factors, while the origin and size given at the start are pixels.
 * Without a buffer DC the GDI drawing calls do nothing, and the GDI+ ones do nothing without a
 * Graphics.
 */
#include "framework/draw_context.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "framework/core/dpi_math.h"
#include "framework/core/font_spec.h"
#include "framework/core/picture_spec.h"
#include "framework/font_cache.h"
#include "framework/gdiplus_session.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

Gdiplus::Color GdipColorOf(std::uint32_t argb) { return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb)); }

}  // namespace

// Frees without copying: what was drawn since the last Flush is lost unless End is called first.
DrawContext::~DrawContext() { ReleaseAll(); }

int DrawContext::PixelX(float units) const { return RoundHalfEvenInt(static_cast<double>(units) * factorX_); }
int DrawContext::PixelY(float units) const { return RoundHalfEvenInt(static_cast<double>(units) * factorY_); }

// Only forgets the handles and frees nothing, so it must run after ReleaseAll has released them.
// The factors go back to 1, which BeginOnDC relies on when it keeps the scale.
void DrawContext::Reset() {
  paint_ = PAINTSTRUCT{};
  savedBitmap_ = nullptr;
  font_ = nullptr;
  pen_ = nullptr;
  brush_ = nullptr;
  originalFont_ = originalPen_ = originalBrush_ = originalBuffer_ = originalSaved_ = nullptr;
  gdipPen_ = nullptr;
  gdipBrush_ = nullptr;
  gdipImage_ = nullptr;
  imageBitmap_ = nullptr;
  imageDC_ = nullptr;
  originalImage_ = nullptr;
  imageWidth_ = imageHeight_ = 0;
  bufferBitmap_ = nullptr;
  bufferDC_ = savedDC_ = targetDC_ = nullptr;
  graphics_ = nullptr;
  hwnd_ = nullptr;
  width_ = height_ = originX_ = originY_ = 0;
  usesBeginPaint_ = ownsTarget_ = nonClient_ = false;
  factorX_ = factorY_ = 1.0f;
}

void DrawContext::ReleaseAll() {
  // The Graphics draws on bufferDC_, so it has to go before that DC is deleted.
  delete graphics_;
  delete gdipPen_;
  delete gdipBrush_;
  delete gdipImage_;
  graphics_ = nullptr;
  gdipPen_ = nullptr;
  gdipBrush_ = nullptr;
  gdipImage_ = nullptr;
  ReleaseImage();
  if (bufferDC_) {
    // Deselect before deleting: only objects this context made are deleted.
    if (originalFont_) SelectObject(bufferDC_, originalFont_);
    if (originalPen_) SelectObject(bufferDC_, originalPen_);
    if (originalBrush_) SelectObject(bufferDC_, originalBrush_);
    if (originalBuffer_) SelectObject(bufferDC_, originalBuffer_);
    DeleteDC(bufferDC_);
  }
  if (savedDC_) {
    if (originalSaved_) SelectObject(savedDC_, originalSaved_);
    DeleteDC(savedDC_);
  }
  // These come after the DCs because GDI does not delete a pen, brush, font or bitmap properly
  // while it is selected into a DC.
  if (font_) DeleteObject(font_);
  if (pen_) DeleteObject(pen_);
  if (brush_) DeleteObject(brush_);
  if (bufferBitmap_) DeleteObject(bufferBitmap_);
  if (savedBitmap_) DeleteObject(savedBitmap_);
  // Only a DC that Begin obtained is given back; one passed to BeginOnDC stays with its caller.
  if (targetDC_ && ownsTarget_) {
    if (hwnd_ && IsWindow(hwnd_)) {
      // BeginPaint has to be paired with EndPaint, and GetDC or GetWindowDC with ReleaseDC, so the
      // way the DC was obtained is remembered in usesBeginPaint_.
      if (usesBeginPaint_) EndPaint(hwnd_, &paint_);
      else ReleaseDC(hwnd_, targetDC_);
    }
  }
  Reset();
}

// Deselects the bitmap, deletes the DC, then deletes the bitmap. The fields are cleared at the
// end, so a second call does nothing.
void DrawContext::ReleaseImage() {
  if (imageDC_) {
    if (originalImage_) SelectObject(imageDC_, originalImage_);
    DeleteDC(imageDC_);
  }
  if (imageBitmap_) DeleteObject(imageBitmap_);
  imageDC_ = nullptr;
  imageBitmap_ = nullptr;
  originalImage_ = nullptr;
  imageWidth_ = imageHeight_ = 0;
}

// Takes ownership of the bitmap, which ReleaseImage later deletes. The image held before is freed
// first, so passing null just empties the slot and returns false.
bool DrawContext::TakeImage(HBITMAP bitmap) {
  ReleaseImage();
  if (!bitmap) return false;
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  imageBitmap_ = bitmap;
  // If both DCs are null, CreateCompatibleDC makes one that is compatible with the screen.
  imageDC_ = CreateCompatibleDC(bufferDC_ ? bufferDC_ : targetDC_);
  if (imageDC_) originalImage_ = SelectObject(imageDC_, bitmap);
  imageWidth_ = info.bmWidth;
  imageHeight_ = info.bmHeight;
  return true;
}

void DrawContext::CommonSetup(COLORREF background) {
  // The bitmap is made from the target DC, not from the new memory DC: a fresh memory DC holds a
  // monochrome 1x1 bitmap, and a buffer compatible with it would be monochrome.
  bufferBitmap_ = CreateCompatibleBitmap(targetDC_, width_, height_);
  bufferDC_ = CreateCompatibleDC(targetDC_);
  if (!bufferBitmap_ || !bufferDC_) return;
  originalBuffer_ = SelectObject(bufferDC_, bufferBitmap_);
  // 0xFFFFFFFF stands for "no background colour" and cannot clash with an RGB value, whose top
  // byte is 0. The target's present pixels are copied twice: into the buffer to draw on, and into
  // savedDC_ so that Clear can bring them back.
  if (background == 0xFFFFFFFF) {
    savedBitmap_ = CreateCompatibleBitmap(targetDC_, width_, height_);
    savedDC_ = CreateCompatibleDC(targetDC_);
    if (savedBitmap_ && savedDC_) {
      originalSaved_ = SelectObject(savedDC_, savedBitmap_);
      BitBlt(savedDC_, 0, 0, width_, height_, targetDC_, originX_, originY_, SRCCOPY);
      BitBlt(bufferDC_, 0, 0, width_, height_, targetDC_, originX_, originY_, SRCCOPY);
    }
  } else {
    Clear(background);
  }
  SetBkMode(bufferDC_, TRANSPARENT);
  // When GDI+ is not running graphics_ stays null, and the GDI+ drawing methods return early on
  // that.
  if (GdiplusRunning()) {
    graphics_ = new Gdiplus::Graphics(bufferDC_);
    graphics_->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  }
}

void DrawContext::Begin(HWND hwnd, COLORREF background, bool useBeginPaint, int x, int y, int width, int height,
                        bool nonClient) {
  // Lets one object be used for several paints; an earlier target that was not flushed is dropped.
  ReleaseAll();
  if (hwnd && IsWindow(hwnd)) {
    hwnd_ = hwnd;
    nonClient_ = nonClient;
    usesBeginPaint_ = useBeginPaint;
    ownsTarget_ = true;
    if (useBeginPaint) targetDC_ = BeginPaint(hwnd, &paint_);
    else if (nonClient) targetDC_ = GetWindowDC(hwnd);
    else targetDC_ = GetDC(hwnd);
    originX_ = x;
    originY_ = y;
    if (width > 0 && height > 0) {
      width_ = width;
      height_ = height;
    } else {
      RECT r{};
      if (nonClient) {
        GetWindowRect(hwnd, &r);
        // GetWindowRect gives screen coordinates, but a window DC has its origin at the window's
        // own corner, so the rectangle is moved to 0, 0.
        OffsetRect(&r, -r.left, -r.top);
      } else {
        GetClientRect(hwnd, &r);
      }
      // A client area 300 pixels wide with x 10 gives 300 - 0 + 1 - 10 = 291.
      width_ = r.right - r.left + 1 - x;
      height_ = r.bottom - r.top + 1 - y;
    }
    if (targetDC_ && width_ > 0 && height_ > 0) {
      // The factors must be known before SetFont below, which derives the font's DPI from
      // factorX_: 144 DPI gives 1.5.
      factorX_ = GetDeviceCaps(targetDC_, LOGPIXELSX) / 96.0f;
      factorY_ = GetDeviceCaps(targetDC_, LOGPIXELSY) / 96.0f;
      CommonSetup(background);
      if (bufferDC_) SetFont(L"Microsoft YaHei", 9);
    } else {
      // Nothing can be drawn, but a DC already obtained stays in targetDC_ and is still given back
      // by ReleaseAll.
      width_ = height_ = 0;
    }
  }
  // The default pen is one unit wide and opaque black. It is set after the factors because its
  // width is scaled when the pen is made.
  SetGdipPen(1.0f, 0xFF000000);
}

void DrawContext::BeginOnDC(HDC target, bool keepScale, int x, int y, int width, int height, float factorX,
                            float factorY) {
  ReleaseAll();
  // One missing dimension is enough to take both from the bitmap selected into the target, less
  // the origin: a 200 x 100 bitmap with x 50 and y 0 gives 150 x 100.
  if (target && (width < 1 || height < 1)) {
    BITMAP selected{};
    HGDIOBJ bitmap = GetCurrentObject(target, OBJ_BITMAP);
    if (bitmap && GetObjectW(bitmap, sizeof(selected), &selected)) {
      width = selected.bmWidth - x;
      height = selected.bmHeight - y;
    } else {
      width = height = 0;
    }
  }
  if (target && width > 0 && height > 0) {
    targetDC_ = target;
    ownsTarget_ = false;
    originX_ = x;
    originY_ = y;
    width_ = width;
    height_ = height;
    // With keepScale the factors stay at the 1.0 that ReleaseAll left. A positive factor argument
    // overrides either result, separately for each axis.
    if (!keepScale) {
      factorX_ = DpiRatioFromLogicalPixels(GetDeviceCaps(target, LOGPIXELSX));
      factorY_ = DpiRatioFromLogicalPixels(GetDeviceCaps(target, LOGPIXELSY));
    }
    if (factorX > 0) factorX_ = factorX;
    if (factorY > 0) factorY_ = factorY;
    // No background colour, so the buffer starts as a copy of what the target already shows.
    CommonSetup(0xFFFFFFFF);
    if (bufferDC_) {
      SetFont(L"Microsoft YaHei", 9);
      SetBrush(0xFFFFFFFF);
    }
  }
  SetGdipPen(1.0f, 0xFF000000);
}

void DrawContext::End() {
  // Must come first, as ReleaseAll drops both the buffer and the target.
  Flush();
  ReleaseAll();
}

void DrawContext::Flush() {
  // The buffer is left as it is, so drawing can go on and be flushed again.
  if (targetDC_ && bufferDC_) BitBlt(targetDC_, originX_, originY_, width_, height_, bufferDC_, 0, 0, SRCCOPY);
}

void DrawContext::Clear(COLORREF color) {
  if (!bufferDC_) return;
  // Restores the pixels saved at the start. When the context was begun with a solid colour there
  // is no saved copy and the buffer is left alone.
  if (color == 0xFFFFFFFF) {
    if (savedDC_) BitBlt(bufferDC_, 0, 0, width_, height_, savedDC_, 0, 0, SRCCOPY);
    return;
  }
  RECT all{0, 0, width_, height_};
  HBRUSH fill = CreateSolidBrush(color);
  FillRect(bufferDC_, &all, fill);
  DeleteObject(fill);
}

void DrawContext::SelectInto(HGDIOBJ object, HGDIOBJ* slot) {
  HGDIOBJ previous = SelectObject(bufferDC_, object);
  // Only the first call stores the previous object, the one the DC was created with. Later calls
  // get back objects made by this class, which must not be put back at release because they are
  // deleted when replaced.
  if (!*slot) *slot = previous;
}

void DrawContext::SetPen(int width, COLORREF color, int style) {
  if (!bufferDC_) return;
  // Width 0 selects an invisible pen, so shapes are drawn without an outline. Other widths are
  // scaled by the horizontal factor.
  HPEN pen = width == 0 ? CreatePen(PS_NULL, 0, color) : CreatePen(style, PixelX(static_cast<float>(width)), color);
  SelectInto(pen, &originalPen_);
  // Deleted only now, when the new pen has taken its place in the DC; the brush and font setters
  // keep the same order.
  if (pen_) DeleteObject(pen_);
  pen_ = pen;
}

void DrawContext::SetBrush(COLORREF color) {
  if (!bufferDC_) return;
  HBRUSH brush = color == 0xFFFFFFFF ? nullptr : CreateSolidBrush(color);
  // Without a colour the stock null brush is selected and shapes are not filled. brush_ then stays
  // null, so the stock object is never passed to DeleteObject.
  SelectInto(brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH), &originalBrush_);
  if (brush_) DeleteObject(brush_);
  brush_ = brush;
}

void DrawContext::SetHatchBrush(int hatchStyle, COLORREF color) {
  if (!bufferDC_) return;
  // The gaps between the hatch lines follow the DC's background mode, so an opaque background set
  // by SetTextColor also fills them.
  HBRUSH brush = CreateHatchBrush(hatchStyle, color);
  SelectInto(brush, &originalBrush_);
  if (brush_) DeleteObject(brush_);
  brush_ = brush;
}

void DrawContext::SetFont(std::wstring_view face, int pointSize, bool bold, bool italic, bool underline,
                          bool strikeout) {
  if (!bufferDC_) return;
  // The font takes its DPI from the horizontal factor alone: 1.25 gives 96 x 1.25 = 120.
  HFONT font =
      MakeFont(face, pointSize, RoundHalfEvenInt(96.0 * factorX_), bold ? 700 : 400, italic, underline, strikeout);
  // On failure the font selected before stays in use.
  if (!font) return;
  SelectInto(font, &originalFont_);
  if (font_) DeleteObject(font_);
  font_ = font;
}

void DrawContext::SetFont(std::string_view fontSpec) {
  FontSpecFields f = ParseFontSpec(fontSpec);
  SetFont(AnsiToWide(f.face), f.pointSize, f.bold, f.italic, f.underline, f.strikeout);
}

void DrawContext::SetTextColor(COLORREF color, COLORREF background) {
  if (!bufferDC_) return;
  ::SetTextColor(bufferDC_, color);
  // Here 0xFFFFFFFF means text without a filled background. The mode lasts until the next call.
  if (background == 0xFFFFFFFF) {
    SetBkMode(bufferDC_, TRANSPARENT);
  } else {
    SetBkMode(bufferDC_, OPAQUE);
    SetBkColor(bufferDC_, background);
  }
}

void DrawContext::Line(int x1, int y1, int x2, int y2) {
  if (!bufferDC_) return;
  POINT points[2] = {{PixelX(static_cast<float>(x1)), PixelY(static_cast<float>(y1))},
                     {PixelX(static_cast<float>(x2)), PixelY(static_cast<float>(y2))}};
  Polyline(bufferDC_, points, 2);
}

void DrawContext::Rectangle(int x, int y, int width, int height) {
  if (!bufferDC_) return;
  int left = PixelX(static_cast<float>(x));
  int top = PixelY(static_cast<float>(y));
  int right, bottom;
  // Zero width and height together mean "up to the edge of the buffer". These values are already
  // pixels and are not scaled.
  if (width == 0 && height == 0) {
    right = width_ - 1;
    bottom = height_ - 1;
  } else {
    // The far edge is scaled as a position, not as a scaled width added to left, so neighbours
    // meet: at factor 1.5, x 1 with width 2 ends at PixelX(3) = 4, where a rectangle at x 3
    // begins.
    right = PixelX(static_cast<float>(x + width));
    bottom = PixelY(static_cast<float>(y + height));
  }
  ::Rectangle(bufferDC_, left, top, right, bottom);
}

void DrawContext::Ellipse(int x, int y, int width, int height) {
  if (!bufferDC_) return;
  ::Ellipse(bufferDC_, PixelX(static_cast<float>(x)), PixelY(static_cast<float>(y)),
            PixelX(static_cast<float>(x + width)), PixelY(static_cast<float>(y + height)));
}

void DrawContext::TextOut(int x, int y, std::wstring_view text) {
  if (!bufferDC_) return;
  ::TextOutW(bufferDC_, PixelX(static_cast<float>(x)), PixelY(static_cast<float>(y)), text.data(),
             static_cast<int>(text.size()));
}

int DrawContext::DrawText(int x, int y, int width, int height, std::wstring_view text, UINT format) {
  if (!bufferDC_) return 0;
  RECT r{PixelX(static_cast<float>(x)), PixelY(static_cast<float>(y)), PixelX(static_cast<float>(x + width)),
         PixelY(static_cast<float>(y + height))};
  std::wstring copy(text);  // DT_MODIFYSTRING may write into it
  copy.reserve(copy.size() + 8);
  return ::DrawTextW(bufferDC_, copy.data(), static_cast<int>(copy.size()), &r, format);
}

void DrawContext::DrawOutlinedText(int x, int y, int width, int height, std::wstring_view text, COLORREF halo,
                                   UINT format) {
  if (!bufferDC_) return;
  RECT base{PixelX(static_cast<float>(x)), PixelY(static_cast<float>(y)), PixelX(static_cast<float>(x + width)),
            PixelY(static_cast<float>(y + height))};
  std::wstring copy(text);
  // Read before the halo colour replaces it, since the last pass draws with it and the DC must be
  // left with it.
  COLORREF textColor = GetTextColor(bufferDC_);
  ::SetTextColor(bufferDC_, halo);
  // Nine passes shifted by -1 to 1 device pixels, not scaled units, build the halo; the text
  // itself goes on top afterwards. This needs the transparent background mode, because an opaque
  // one would paint over the earlier passes.
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      RECT r = base;
      OffsetRect(&r, dx, dy);
      ::DrawTextW(bufferDC_, copy.data(), static_cast<int>(copy.size()), &r, format);
    }
  }
  ::SetTextColor(bufferDC_, textColor);
  RECT r = base;
  ::DrawTextW(bufferDC_, copy.data(), static_cast<int>(copy.size()), &r, format);
}

int DrawContext::TextExtent(std::wstring_view text) {
  if (!bufferDC_) return 0;
  SIZE size{};
  GetTextExtentPoint32W(bufferDC_, text.data(), static_cast<int>(text.size()), &size);
  // Converts the pixel width back to unscaled units, so that callers can use it as a coordinate:
  // 15 pixels at factor 1.5 give 10.
  if (factorX_ == 1.0f) return size.cx;
  return RoundHalfEvenInt(size.cx / factorX_);
}

void DrawContext::DrawResourceImage(HMODULE module, std::string_view pictureSpec, int x, int y, int width, int height,
                                    int dimPercent, bool grey) {
  if (!bufferDC_) return;
  PictureSpecFields picture = ParsePictureSpec(pictureSpec);
  int px = PixelX(static_cast<float>(x)), py = PixelY(static_cast<float>(y));
  int pw = PixelX(static_cast<float>(width)), ph = PixelY(static_cast<float>(height));
  HICON icon = nullptr;
  // Each kind either draws and returns, or leaves an icon for the common DrawIconEx at the end.
  // dimPercent and grey affect only the Image kind.
  switch (picture.kind) {
    case PictureKind::Bitmap: {
      auto bitmap =
          static_cast<HBITMAP>(LoadImageA(module, picture.name.c_str(), IMAGE_BITMAP, pw, ph, LR_DEFAULTCOLOR));
      if (!bitmap) return;
      // The bitmap serves as both mask and colour. CreateIconIndirect copies it, so it can be
      // deleted right after.
      ICONINFO info{TRUE, 0, 0, bitmap, bitmap};
      icon = CreateIconIndirect(&info);
      DeleteObject(bitmap);
      break;
    }
    case PictureKind::Icon:
      icon = static_cast<HICON>(LoadImageA(module, picture.name.c_str(), IMAGE_ICON, pw, ph, LR_DEFAULTCOLOR));
      break;
    case PictureKind::Image: {
      std::unique_ptr<Gdiplus::Bitmap> image(cb::LoadResourceImage(module, picture.name));
      if (!image) return;
      if ((dimPercent > 0 || grey) && graphics_) {
        // 30 percent keeps 0.7 of each colour channel; 100 or more gives black.
        float keep = 1.0f - (dimPercent > 100 ? 100 : dimPercent) / 100.0f;
        Gdiplus::ColorMatrix matrix = {
            {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
        // Rows are the source channels red, green and blue, columns the resulting ones. For grey
        // each column gets the same luminance weights: red 200 alone at 50 percent gives 200 x
        // 0.299 x 0.5, about 30, in all three. The alpha row stays untouched, so transparency is
        // kept.
        for (int row = 0; row < 3; ++row) {
          for (int col = 0; col < 3; ++col) {
            float g = row == 0 ? 0.299f : row == 1 ? 0.587f : 0.114f;
            matrix.m[row][col] = (grey ? g : (row == col ? 1.0f : 0.0f)) * keep;
          }
        }
        Gdiplus::ImageAttributes attributes;
        attributes.SetColorMatrix(&matrix);
        graphics_->DrawImage(image.get(), Gdiplus::Rect(px, py, pw, ph), 0, 0, static_cast<INT>(image->GetWidth()),
                             static_cast<INT>(image->GetHeight()), Gdiplus::UnitPixel, &attributes);
        return;
      }
      // An image that needs no colour change, or has no Graphics to apply one, is drawn as an
      // icon.
      if (image->GetHICON(&icon) != Gdiplus::Ok) icon = nullptr;
      break;
    }
    case PictureKind::IconFont:
    case PictureKind::None: return;
  }
  if (!icon) return;
  DrawIconEx(bufferDC_, px, py, icon, pw, ph, 0, nullptr, DI_NORMAL);
  // The icon was created for this call or loaded without LR_SHARED, so it has to be destroyed
  // here.
  DestroyIcon(icon);
}

void DrawContext::SetGdipPen(float width, std::uint32_t argb) {
  delete gdipPen_;
  gdipPen_ = nullptr;
  // A width under 1 leaves no pen, which turns off the outlines of the GDI+ shapes.
  if (width < 1.0f || !GdiplusRunning()) return;
  gdipPen_ = new Gdiplus::Pen(GdipColorOf(argb), width * factorX_);
}

void DrawContext::SetGdipBrush(std::uint32_t argb) {
  delete gdipBrush_;
  gdipBrush_ = nullptr;
  // The value 0 leaves no brush, so the GDI+ shapes are drawn without a fill.
  if (argb == 0 || !GdiplusRunning()) return;
  gdipBrush_ = new Gdiplus::SolidBrush(GdipColorOf(argb));
}

void DrawContext::SetGradientBrush(int x1, int y1, int x2, int y2, std::uint32_t argb1, std::uint32_t argb2,
                                   int wrapMode) {
  delete gdipBrush_;
  gdipBrush_ = nullptr;
  if (!GdiplusRunning()) return;
  // The two points are positions in the buffer, not within a shape: a shape drawn elsewhere shows
  // another part of the gradient.
  auto* brush =
      new Gdiplus::LinearGradientBrush(Gdiplus::Point(PixelX(static_cast<float>(x1)), PixelY(static_cast<float>(y1))),
                                       Gdiplus::Point(PixelX(static_cast<float>(x2)), PixelY(static_cast<float>(y2))),
                                       GdipColorOf(argb1), GdipColorOf(argb2));
  brush->SetWrapMode(static_cast<Gdiplus::WrapMode>(wrapMode));
  gdipBrush_ = brush;
}

void DrawContext::GdipLine(float x1, float y1, float x2, float y2) {
  if (!graphics_ || !gdipPen_) return;
  // Coordinates are scaled but not rounded, unlike the GDI methods, so antialiasing can place a
  // line between pixels.
  graphics_->DrawLine(gdipPen_, x1 * factorX_, y1 * factorY_, x2 * factorX_, y2 * factorY_);
}

void DrawContext::GdipPie(float x, float y, float width, float height, float startAngle, float sweepAngle) {
  if (!graphics_) return;
  Gdiplus::RectF box(x * factorX_, y * factorY_, width * factorX_, height * factorY_);
  if (gdipBrush_) graphics_->FillPie(gdipBrush_, box, startAngle, sweepAngle);
  // Only the arc is outlined, not the two radii; GdipRoundRect uses this for its corners.
  if (gdipPen_) graphics_->DrawArc(gdipPen_, box, startAngle, sweepAngle);
}

void DrawContext::GdipRectangle(float x, float y, float width, float height) {
  if (!graphics_) return;
  Gdiplus::RectF box(x * factorX_, y * factorY_, width * factorX_, height * factorY_);
  if (gdipBrush_) graphics_->FillRectangle(gdipBrush_, box);
  if (gdipPen_) graphics_->DrawRectangle(gdipPen_, box);
}

// cw and ch are the corner radii. Each bit of mask rounds one corner: 1 top-left, 2 bottom-left, 4
// top-right, 8 bottom-right; a corner whose bit is clear is drawn square.
void DrawContext::GdipRoundRect(float x, float y, float w, float h, float cw, float ch, int mask) {
  if (!graphics_) return;
  const float fx = factorX_, fy = factorY_;
  // cx, cy is the top-left of the box around the whole corner ellipse, and start the angle where
  // its quarter begins, clockwise from the x axis. With x 0, w 100 and cw 10 the right-hand box
  // runs from 80 to 100.
  struct Corner {
    int bit;
    float cx, cy;
    float start;
  };
  // Order: top-left, bottom-right, top-right, bottom-left.
  const Corner corners[4] = {{1, x, y, 180.0f},
                             {8, x + w - 2 * cw, y + h - 2 * ch, 360.0f},
                             {4, x + w - 2 * cw, y, 270.0f},
                             {2, x, y + h - 2 * ch, 90.0f}};
  if (gdipBrush_) {
    // Three bands fill all but the corners: the middle at full width, then top and bottom between
    // the corners. They reach one pixel further into their neighbours, so the antialiased edges
    // leave no gap.
    graphics_->FillRectangle(gdipBrush_, x * fx, (y + ch) * fy - 1, w * fx, (h - 2 * ch) * fy + 2);
    graphics_->FillRectangle(gdipBrush_, (x + cw) * fx - 1, y * fy, (w - 2 * cw) * fx + 2, ch * fy);
    graphics_->FillRectangle(gdipBrush_, (x + cw) * fx - 1, (y + h - ch) * fy, (w - 2 * cw) * fx + 2, ch * fy);
    for (const Corner& c : corners) {
      if (mask & c.bit) {
        graphics_->FillPie(gdipBrush_, Gdiplus::RectF(c.cx * fx, c.cy * fy, 2 * cw * fx, 2 * ch * fy), c.start, 90.0f);
      } else {
        // A square corner is filled with a cw x ch block at the outer corner.
        float sx = (c.bit == 1 || c.bit == 2) ? x : x + w - cw;
        float sy = (c.bit == 1 || c.bit == 4) ? y : y + h - ch;
        graphics_->FillRectangle(gdipBrush_, sx * fx, sy * fy, cw * fx, ch * fy);
      }
    }
  }
  // The straight edges stop one radius short of the corners. GdipLine scales by itself, so these
  // values are unscaled, unlike the fills above.
  GdipLine(x + cw, y, x + w - cw, y);
  GdipLine(x + cw, y + h, x + w - cw, y + h);
  GdipLine(x, y + ch, x, y + h - ch);
  GdipLine(x + w, y + ch, x + w, y + h - ch);
  for (const Corner& c : corners) {
    if (mask & c.bit) {
      GdipPie(c.cx, c.cy, 2 * cw, 2 * ch, c.start, 90.0f);
    } else {
      // The two short lines to the rectangle's corner point.
      float px = (c.bit == 1 || c.bit == 2) ? x : x + w;
      float py = (c.bit == 1 || c.bit == 4) ? y : y + h;
      float inX = (c.bit == 1 || c.bit == 2) ? x + cw : x + w - cw;
      float inY = (c.bit == 1 || c.bit == 4) ? y + ch : y + h - ch;
      // For a square top-left corner at 0, 0 with radii 10 the lines run from 10, 0 and from 0, 10
      // to 0, 0, closing the gap left by the edges.
      GdipLine(inX, py, px, py);
      GdipLine(px, inY, px, py);
    }
  }
}

// Renders an icon or cursor file onto a solid background. The caller owns the returned bitmap;
// null means the file could not be opened or loaded, or no bitmap could be made.
HBITMAP DrawContext::LoadIconFile(const std::wstring& path, COLORREF back, UINT imageType) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return nullptr;
  unsigned char header[808] = {};
  std::size_t got = fread(header, 1, sizeof(header), file);
  fclose(file);
  int largestW = 0, largestH = 0;
  if (got > 9) {
    int count = header[4];
    // The directory starts at byte 6 with 16 bytes an entry, so 50 entries end at 806, inside the
    // 808-byte buffer.
    if (count > 50) count = 50;
    for (int i = 0; i < count; ++i) {
      std::size_t at = 6 + 16 * static_cast<std::size_t>(i);
      // Only entries whose bytes were actually read.
      if (at + 1 >= got) break;
      // The size is stored in one byte, where 0 means 256.
      int w = header[at] == 0 ? 256 : header[at];
      int h = header[at + 1] == 0 ? 256 : header[at + 1];
      if (w > largestW) largestW = w;
      if (h > largestH) largestH = h;
    }
  }
  // If no entry was read both sizes are 0, and LR_DEFAULTSIZE makes Windows use its standard icon
  // or cursor size.
  auto icon = static_cast<HICON>(
      LoadImageW(nullptr, path.c_str(), imageType, largestW, largestH, LR_DEFAULTSIZE | LR_LOADFROMFILE));
  if (!icon) return nullptr;
  ICONINFO info{};
  GetIconInfo(icon, &info);
  BITMAP mask{};
  if (info.hbmMask) GetObjectW(info.hbmMask, sizeof(mask), &mask);
  int width = mask.bmWidth;
  // Without a colour bitmap the mask holds two images stacked, so its height is halved: 64 rows
  // mean a 32-pixel icon.
  int height = info.hbmColor ? mask.bmHeight : (mask.bmHeight + 1) / 2;
  HBITMAP result = nullptr;
  if (width > 0 && height > 0) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    // 24 bits hold no alpha, so the icon is blended onto the back colour filled in below.
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    result = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (result && dc) {
      HGDIOBJ old = SelectObject(dc, result);
      RECT all{0, 0, width, height};
      HBRUSH fill = CreateSolidBrush(back);
      FillRect(dc, &all, fill);
      DeleteObject(fill);
      DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
      // Deselected so that the caller gets a bitmap that is free of any DC.
      SelectObject(dc, old);
    }
    if (dc) DeleteDC(dc);
  }
  // GetIconInfo hands out its own copies of both bitmaps, which destroying the icon does not free.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (imageType == IMAGE_CURSOR) DestroyCursor(icon);
  else DestroyIcon(icon);
  return result;
}

}  // namespace cb
