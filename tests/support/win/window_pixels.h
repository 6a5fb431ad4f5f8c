// Test helper: a window's client pixels read back as COLORREF values.
#pragma once

#include <windows.h>

#include <vector>

namespace cb::test {

struct WindowPixels {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // How many pixels of the rectangle (clipped to the capture) have exactly `colour`.
  int Count(int left, int top, int right, int bottom, COLORREF colour) const;
};

// Repaints the window at once (also a window of another thread: the paint
// is sent to it) and copies its client area.
WindowPixels CaptureClient(HWND window);

}  // namespace cb::test
