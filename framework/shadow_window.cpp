/*
 * Draws a soft shadow in a layered window that follows a form. CreateShadow makes the window,
 * links it to the form by a property and starts a worker, which shows it after a delay and posts
 * move and size messages to the form. ShadowFormDuties answers such messages by placing, painting,
 * hiding or closing the shadow. PaintShadow stretches a shared template into a memory bitmap, cuts
 * the form's area out and passes the result to the layered update.
 */
#include "framework/shadow_window.h"

#include <gdiplus.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/app_info.h"
#include "framework/core/control_flags.h"
#include "framework/core/dpi_math.h"
#include "framework/gdiplus_session.h"
#include "framework/window_layer.h"
#include "framework/windows_version.h"

namespace cb {

namespace {

// Atomic, so a paint can load the function while another thread swaps it.
std::atomic<LayeredUpdateFunction> layeredUpdate{&::UpdateLayeredWindow};
std::mutex templateLock;
Gdiplus::Bitmap* shadowTemplate = nullptr;

// The pointer is cleared as well as deleted, which is what makes ShadowTemplate build a new bitmap
// later.
void FreeShadowTemplate() {
  std::lock_guard<std::mutex> guard(templateLock);
  delete shadowTemplate;
  shadowTemplate = nullptr;
}

// Made by whichever thread paints first, freed at the last GDI+ stop and
// made again after the next start.
Gdiplus::Bitmap* ShadowTemplate() {
  std::lock_guard<std::mutex> guard(templateLock);
  if (!shadowTemplate) {
    // One alpha byte per pixel, row by row over black: in the 49 wide template, x 3 and y 2 use
    // alpha[2 * 49 + 3], which is alpha[101].
    std::uint8_t alpha[kShadowTemplateSize * kShadowTemplateSize];
    MakeShadowTemplate(alpha);
    auto* bitmap = new Gdiplus::Bitmap(kShadowTemplateSize, kShadowTemplateSize, PixelFormat32bppARGB);
    for (int y = 0; y < kShadowTemplateSize; ++y)
      for (int x = 0; x < kShadowTemplateSize; ++x)
        bitmap->SetPixel(x, y, Gdiplus::Color(alpha[y * kShadowTemplateSize + x], 0, 0, 0));
    shadowTemplate = bitmap;
    AtLastGdiplusStop(&FreeShadowTemplate);
  }
  return shadowTemplate;
}

HWND ShadowOf(HWND form) { return static_cast<HWND>(GetPropW(form, kShadowProperty)); }

// Naming the form as the insert-after window puts the shadow directly beneath it in the Z order.
void ShowBehind(HWND shadow, HWND form) {
  SetWindowPos(shadow, form, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The form may have gone or lost its property during the sleep, so both are checked afterwards.
void ShowShadowThread(HWND form) {
  Sleep(ShadowStartDelay());
  if (!IsWindow(form)) return;
  HWND shadow = ShadowOf(form);
  if (!shadow) return;
  ShowWindow(shadow, SW_SHOWNOACTIVATE);
  RECT client{};
  GetClientRect(form, &client);
  // Posting moves the placing and painting to the form's own thread. The shadow is shown before
  // this because the WM_SIZE branch paints only a visible one.
  PostMessageW(form, WM_MOVE, 0, 0);
  PostMessageW(form, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
}

// Sleeps on a worker so that the form's message handling does not block; it shows the window
// without painting it.
void DelayedShowThread(HWND window) {
  Sleep(ShadowStartDelay());
  if (IsWindow(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
}

}  // namespace

LayeredUpdateFunction SetLayeredUpdateFunction(LayeredUpdateFunction update) {
  return layeredUpdate.exchange(update ? update : &::UpdateLayeredWindow);
}

bool ShadowTemplateMade() {
  std::lock_guard<std::mutex> guard(templateLock);
  return shadowTemplate != nullptr;
}

DWORD ShadowStartDelay() {
  const WindowsVersion version = ReadWindowsVersion();
  if (version.Major <= 5) return 50;
  if (version.Minor < 2) return 250;
  return 150;
}

HWND CreateShadow(HWND form) {
  FormWindowSpec spec;
  spec.className = L"Shadow_window";
  spec.caption = L"";
  spec.proc = ShadowWindowProc;
  spec.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
  spec.exStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE;
  spec.left = 0;
  spec.top = 0;
  // A provisional size; the layered update sets the real one.
  spec.width = 100;
  spec.height = 100;
  // Without an owner the shadow is not destroyed along with the form, so ShadowFormDuties has to
  // close it.
  spec.owner = nullptr;
  spec.centre = false;
  WindowObject* object = CreateFormWindow(spec);
  if (!object) return nullptr;
  HWND shadow = object->Hwnd;
  // Must precede the thread start, because the worker finds the shadow only through this property.
  SetPropW(form, kShadowProperty, shadow);
  std::thread(ShowShadowThread, form).detach();
  return shadow;
}

void PaintShadow(HWND shadow, HWND form, int s, BYTE alpha) {
  if (!IsWindow(shadow) || !IsWindow(form)) return;
  RECT rect{};
  GetWindowRect(form, &rect);
  // With s 12 at 96 DPI the shadow starts 12 pixels left of and above the form. A form 400 wide
  // gives 400 + 28.8, rounded to 429, so it reaches 17 pixels past the right edge.
  POINT position{RoundHalfEvenInt(rect.left - ScaleX(static_cast<float>(s))),
                 RoundHalfEvenInt(rect.top - ScaleY(static_cast<float>(s)))};
  SIZE size{RoundHalfEvenInt(ScaleX(s * 2.4f) + (rect.right - rect.left)),
            RoundHalfEvenInt(ScaleY(s * 2.4f) + (rect.bottom - rect.top))};
  if (IsIconic(form) || IsZoomed(form)) return;
  if (size.cx <= 0 || size.cy <= 0) return;

  HDC shadowDC = GetDC(shadow);
  HDC memory = CreateCompatibleDC(shadowDC);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = size.cy;
  info.bmiHeader.biPlanes = 1;
  // The fourth byte of each pixel holds the alpha that AC_SRC_ALPHA uses.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(shadowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(shadow, shadowDC);
  if (!memory || !bitmap) {
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    return;
  }
  // Kept because a bitmap cannot be deleted while it is selected into a DC.
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  if (GdiplusRunning()) {
    // The Graphics object ends with this block, so GDI+ is finished with the DC before GDI draws
    // on it below.
    Gdiplus::Graphics graphics(memory);
    // Nearest neighbour with the half-pixel offset keeps the one-pixel strips from blending with
    // neighbouring template pixels when stretched.
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    Gdiplus::Bitmap* image = ShadowTemplate();
    // The template splits into 24 + 1 + 24: corners scale with the DPI and the middle pixel
    // stretches. At 96 DPI c is 24, so a width of 429 leaves 381 for the top edge.
    const int c = RoundHalfEvenInt(24 * ScaleX(1.0f));
    const int W = size.cx, H = size.cy;
    auto draw = [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
      // A small shadow can leave no room between its corners: width 40 with c 24 gives -8, and the
      // strip is skipped.
      if (w <= 0 || h <= 0) return;
      graphics.DrawImage(image, Gdiplus::Rect(x, y, w, h), sx, sy, sw, sh, Gdiplus::UnitPixel);
    };
    draw(c, 0, W - 2 * c, c, 24, 0, 1, 24);          // top edge
    draw(c, H - c, W - 2 * c, c, 24, 25, 1, 24);     // bottom edge
    draw(0, c, c, H - 2 * c, 0, 25, 24, 1);          // left edge
    draw(W - c, c, c, H - 2 * c, 25, 25, 24, 1);     // right edge
    draw(0, 0, c, c, 0, 0, 24, 24);                  // top-left
    draw(W - c, H - c, c, c, 25, 25, 24, 24);        // bottom-right
    draw(W - c, 0, c, c, 25, 0, 24, 24);             // top-right
    draw(0, H - c, c, c, 0, 25, 24, 24);             // bottom-left
    draw(c, c, W - 2 * c, H - 2 * c, 25, 25, 1, 1);  // centre
  }
  // Cut the form's area out: GDI leaves alpha 0 there.
  RECT cut = rect;
  // Moves the form's rectangle from screen to bitmap coordinates.
  OffsetRect(&cut, -position.x, -position.y);
  HGDIOBJ oldBrush = SelectObject(memory, GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(memory, GetStockObject(NULL_PEN));
  RoundRect(memory, cut.left + 1, cut.top + 1, cut.right + 2, cut.bottom + 2, ScaleXi(16.0f), ScaleYi(16.0f));
  SelectObject(memory, oldPen);
  SelectObject(memory, oldBrush);

  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  // Position and size are passed too, so this call moves and resizes the shadow as well as filling
  // it.
  layeredUpdate.load()(shadow, nullptr, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  if (IsWindowVisible(form) && !IsWindowVisible(shadow)) ShowBehind(shadow, form);
}

void ShadowFormDuties(HWND form, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  HWND shadow = ShadowOf(form);
  if (!shadow) return;
  switch (message) {
    case WM_DESTROY:
      // Removed first, so later messages to the form find no shadow.
      RemovePropW(form, kShadowProperty);
      PostMessageW(shadow, WM_CLOSE, 0, 0);
      break;
    case WM_MOVE: {
      RECT rect{};
      GetWindowRect(form, &rect);
      // Same formula as in PaintShadow, so moving and painting agree on the place.
      SetWindowPos(shadow, form, RoundHalfEvenInt(rect.left - ScaleX(static_cast<float>(kShadowWidth))),
                   RoundHalfEvenInt(rect.top - ScaleY(static_cast<float>(kShadowWidth))), 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    }
    case WM_SIZE:
      // A wParam of 0 is SIZE_RESTORED; minimising and maximising hide the shadow.
      if (wParam != 0 || !IsWindowVisible(form)) {
        ShowWindow(shadow, SW_HIDE);
      } else if (IsWindowVisible(shadow)) {
        PaintShadow(shadow, form, kShadowWidth, 255);
      } else {
        std::thread(DelayedShowThread, shadow).detach();
      }
      break;
    case WM_SHOWWINDOW:
      if (wParam && !IsIconic(form) && !IsZoomed(form)) ShowBehind(shadow, form);
      else ShowWindow(shadow, SW_HIDE);
      break;
    case WM_NCACTIVATE:
      if (IsWindowVisible(form) && !IsIconic(form)) {
        // An inactive form gets 150 of 255, about 59 percent of the full strength.
        PaintShadow(shadow, form, kShadowWidth, wParam ? 255 : 150);
        ShowBehind(shadow, form);
      } else {
        ShowWindow(shadow, SW_HIDE);
      }
      break;
    default: break;
  }
}

LRESULT CALLBACK ShadowWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowObjectFromMessage(hwnd, message, lParam);
  // The posted WM_CLOSE reaches DefWindowProcW, which destroys the window; the WM_DESTROY that
  // follows frees its object here.
  if (message == WM_DESTROY) FreeWindowObject(hwnd);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace cb
