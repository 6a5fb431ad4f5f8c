// DrawContext: the double-buffered painting context of every custom paint.
// Begun on a window, everything draws into a memory bitmap of the window's
// size; End copies it to the window in one transfer and releases every object
// the context made (never the font cache's fonts or anything it did not
// create). Positions and sizes are 96-DPI units, multiplied by the factors of
// the device (GDI: rounded to nearest; GDI+: not rounded). GDI+ must be
// running (StartGdiplus). One paint, one thread; never shared.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Gdiplus {
class Graphics;
class Pen;
class Brush;
class Image;
}  // namespace Gdiplus

namespace cb {

class DrawContext {
 public:
  DrawContext() = default;
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // Starts a paint of `hwnd`: the target DC from BeginPaint (useBeginPaint),
  // GetWindowDC (nonClient) or GetDC; a buffer of width x height pixels at
  // (x, y), or, when either is 0 or below, the rest of the window from there
  // (client/window rectangle size + 1 - origin). Background -1 (kNoColor)
  // keeps the window's pixels, any other colour fills the buffer. A handle
  // that is not a window, or a buffer of zero or negative size, leaves the
  // context empty: drawing does nothing and End releases what exists.
  void Begin(HWND hwnd, COLORREF background, bool useBeginPaint, int x = 0, int y = 0, int width = 0, int height = 0,
             bool nonClient = false);
  // Begins on a device context the caller owns (never released by End, which
  // copies the buffer back at (x, y)): the buffer starts as a copy of the DC's
  // pixels from (x, y) (Clear(-1) restores them). Size: width x height when
  // both are at least 1, otherwise the DC's selected bitmap less x and y; a
  // size of 0 or below leaves the context empty. Scale: 1.0 with keepScale,
  // else the DC's LOGPIXELSX/Y over 96; factors above 0 replace either rule.
  // Font "Microsoft YaHei" 9, GDI+ pen 1.0 opaque black, hollow GDI brush.
  void BeginOnDC(HDC target, bool keepScale, int x = 0, int y = 0, int width = 0, int height = 0, float factorX = 0.0f,
                 float factorY = 0.0f);
  // Copies the buffer to the target, ends painting, releases everything.
  void End();
  // Copies the buffer to the target at the origin.
  void Flush();
  // -1 copies the saved background back; any other colour fills the buffer.
  void Clear(COLORREF color);

  // GDI state.
  void SetPen(int width, COLORREF color, int style = PS_SOLID);
  void SetBrush(COLORREF color);  // -1: hollow
  void SetHatchBrush(int hatchStyle, COLORREF color);
  void SetFont(std::wstring_view face, int pointSize, bool bold = false, bool italic = false, bool underline = false,
               bool strikeout = false);
  void SetFont(std::string_view fontSpec);
  void SetTextColor(COLORREF color, COLORREF background = 0xFFFFFFFF);

  // GDI drawing.
  void Line(int x1, int y1, int x2, int y2);
  // Width and height both 0: to the buffer's far corner.
  void Rectangle(int x, int y, int width, int height);
  void Ellipse(int x, int y, int width, int height);
  void TextOut(int x, int y, std::wstring_view text);
  // Returns the text height in pixels.
  int DrawText(int x, int y, int width, int height, std::wstring_view text, UINT format);
  void DrawOutlinedText(int x, int y, int width, int height, std::wstring_view text, COLORREF halo, UINT format);
  // Text width in the current font, in 96-DPI units.
  int TextExtent(std::wstring_view text);
  // A picture from the module's resources; dim percent and grey apply to images.
  void DrawResourceImage(HMODULE module, std::string_view pictureSpec, int x, int y, int width, int height,
                         int dimPercent = 0, bool grey = false);

  // GDI+ (ARGB colours; 0xFF000000 is opaque black).
  void SetGdipPen(float width, std::uint32_t argb);
  void SetGdipBrush(std::uint32_t argb);
  void SetGradientBrush(int x1, int y1, int x2, int y2, std::uint32_t argb1, std::uint32_t argb2, int wrapMode = 0);
  void GdipLine(float x1, float y1, float x2, float y2);
  void GdipPie(float x, float y, float width, float height, float startAngle, float sweepAngle);
  void GdipRectangle(float x, float y, float width, float height);
  // Corner mask: 1 top-left, 2 bottom-left, 4 top-right, 8 bottom-right.
  void GdipRoundRect(float x, float y, float width, float height, float cornerWidth, float cornerHeight, int mask);

  // A new 24-bit bitmap showing an icon or cursor file (IMAGE_ICON or
  // IMAGE_CURSOR) at the largest size its directory lists, over `back`. The
  // caller owns it; 0 when the file cannot be read or loaded.
  static HBITMAP LoadIconFile(const std::wstring& path, COLORREF back, UINT imageType);

  // Image extras of the chat's controls (defined in
  // framework/careline/draw_context_images.cpp, linked by cb_framework_careline).
  // Each loader replaces the context's image of its kind; a failed load leaves
  // none (size 0 x 0). End releases what is left.
  // A bitmap resource as a DIB section (monochrome when grey); `dim` is not used.
  bool LoadResourceBitmap(HMODULE module, std::wstring_view name, int dim, bool grey);
  // ".ico" as an icon, ".cur"/".ani" as a cursor (largest listed size, over
  // `back`); any other file through GDI+ over opaque `back`, dimmed by 1-99
  // percent and greyed when asked.
  bool LoadImageFile(const std::wstring& path, int dimPercent, bool grey, COLORREF back);
  // StretchBlt (HALFTONE) from the image to the buffer; destination in units.
  void StretchImage(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                    DWORD rop);
  int GetImageWidth() const { return imageWidth_; }
  int GetImageHeight() const { return imageHeight_; }
  // Adjustable arrow caps on the GDI+ pen: a start cap when both start sizes
  // are above 0, an end cap when both end sizes are; nothing without a pen.
  void SetArrowCaps(float endHeight, float endWidth, bool filled, float startHeight, float startWidth);
  void GdipEllipse(float x, float y, float width, float height);
  // Replaces the GDI+ image by the RT_RCDATA resource (name or "#number").
  Gdiplus::Image* LoadResourceImage(HMODULE module, std::string_view name);
  Gdiplus::Image* GetGdipImage() const { return gdipImage_; }
  // Draws the GDI+ image: destination in units, source in pixels.
  void GdipDrawImage(float x, float y, float width, float height, float sourceX, float sourceY, float sourceWidth,
                     float sourceHeight);

  HDC GetBufferDC() const { return bufferDC_; }
  HWND GetHwnd() const { return hwnd_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  float GetFactorX() const { return factorX_; }
  float GetFactorY() const { return factorY_; }
  Gdiplus::Graphics* GetGraphics() const { return graphics_; }
  int PixelX(float units) const;
  int PixelY(float units) const;

 private:
  void Reset();
  void ReleaseAll();
  void CommonSetup(COLORREF background);
  void SelectInto(HGDIOBJ object, HGDIOBJ* slot);
  void ReleaseImage();
  bool TakeImage(HBITMAP bitmap);

  PAINTSTRUCT paint_{};
  HBITMAP savedBitmap_ = nullptr;
  HFONT font_ = nullptr;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
  HGDIOBJ originalFont_ = nullptr, originalPen_ = nullptr, originalBrush_ = nullptr;
  HGDIOBJ originalBuffer_ = nullptr, originalSaved_ = nullptr;
  Gdiplus::Pen* gdipPen_ = nullptr;
  Gdiplus::Brush* gdipBrush_ = nullptr;
  Gdiplus::Image* gdipImage_ = nullptr;
  HBITMAP imageBitmap_ = nullptr;
  HDC imageDC_ = nullptr;
  HGDIOBJ originalImage_ = nullptr;
  int imageWidth_ = 0, imageHeight_ = 0;
  HBITMAP bufferBitmap_ = nullptr;
  HDC bufferDC_ = nullptr;
  HDC savedDC_ = nullptr;
  HDC targetDC_ = nullptr;
  Gdiplus::Graphics* graphics_ = nullptr;
  HWND hwnd_ = nullptr;
  int width_ = 0, height_ = 0;
  int originX_ = 0, originY_ = 0;
  bool usesBeginPaint_ = false;
  bool ownsTarget_ = false;
  bool nonClient_ = false;
  float factorX_ = 1.0f, factorY_ = 1.0f;
};

}  // namespace cb
