/*
 * Copies a window's client area through a 32-bit bitmap into a row-by-row COLORREF array, and
 * counts exact colour matches in it.
 */
#include "tests/support/win/window_pixels.h"

#include <algorithm>

namespace cb::test {

// The right and bottom edges are excluded: 0,0,2,2 covers four pixels. An empty or wholly outside
// rectangle gives 0.
int WindowPixels::Count(int left, int top, int right, int bottom, COLORREF colour) const {
  int n = 0;
  for (int y = std::max(0, top); y < std::min(height, bottom); ++y) {
    for (int x = std::max(0, left); x < std::min(width, right); ++x) n += At(x, y) == colour;
  }
  return n;
}

WindowPixels CaptureClient(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  WindowPixels p;
  RECT r{};
  GetClientRect(window, &r);
  p.width = r.right;
  p.height = r.bottom;
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = p.width;
  info.bmiHeader.biHeight = -p.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, p.width, p.height, source, 0, 0, SRCCOPY);
  // GDI may batch drawing, so the copy must be finished before the bits are read directly.
  GdiFlush();
  const auto* data = static_cast<const DWORD*>(bits);
  for (int i = 0; bits && i < p.width * p.height; ++i) {
    const DWORD v = data[i];
    // The bitmap keeps red in the high byte, COLORREF in the low one: 0x00FF8000 becomes
    // 0x000080FF.
    p.pixels.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
  }
  // Keeps the array at full size, so At stays in range.
  if (!bits) p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, 0);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return p;
}

}  // namespace cb::test
