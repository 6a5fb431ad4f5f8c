/*
 * Converts lengths between 96-DPI units and device pixels with one ratio per axis. Each conversion
 * gets its ratio through Ratio, which takes the value kept in ratioX or ratioY and, while that is
 * 0, fills it from the screen's ratios. The integer forms run the float conversion first and round
 * last.
 */
#include "framework/app_info.h"

#include <atomic>

#include "framework/core/dpi_math.h"

namespace cb {

namespace {

// The ratios in use; 0 means "not read yet" (or reset by the test seam).
std::atomic<float> ratioX{0.0f};
std::atomic<float> ratioY{0.0f};

struct ScreenRatios {
  float x = 1.0f;
  float y = 1.0f;
};

// The screen's ratios, read at the first call.
ScreenRatios ReadScreenRatios() {
  static const ScreenRatios screen = [] {
    ScreenRatios read;
    // Without a screen DC the screen's ratios stay 1.0 for the rest of the process.
    if (HDC dc = GetDC(nullptr)) {
      read.x = DpiRatioFromLogicalPixels(GetDeviceCaps(dc, LOGPIXELSX));
      read.y = DpiRatioFromLogicalPixels(GetDeviceCaps(dc, LOGPIXELSY));
      ReleaseDC(nullptr, dc);
    }
    return read;
  }();
  return screen;
}

float Ratio(std::atomic<float>& slot, bool horizontal) {
  float value = slot.load(std::memory_order_relaxed);
  if (value > 0.0f) return value;
  const ScreenRatios screen = ReadScreenRatios();
  value = horizontal ? screen.x : screen.y;
  // Relaxed order is enough: the slot guards no other data, and threads that race at first use
  // store the same screen value.
  slot.store(value, std::memory_order_relaxed);
  return value;
}

}  // namespace

float DpiRatioX() { return Ratio(ratioX, true); }
float DpiRatioY() { return Ratio(ratioY, false); }

void OverrideDpiRatio(float x, float y) {
  ratioX.store(x > 0.0f ? x : 0.0f);
  ratioY.store(y > 0.0f ? y : 0.0f);
}

float ScaleX(float units) { return ScaleByRatio(units, DpiRatioX()); }
float ScaleY(float units) { return ScaleByRatio(units, DpiRatioY()); }
float UnscaleX(float pixels) { return UnscaleByRatio(pixels, DpiRatioX()); }
float UnscaleY(float pixels) { return UnscaleByRatio(pixels, DpiRatioY()); }
int ScaleXi(float units) { return RoundHalfEvenInt(ScaleX(units)); }
int ScaleYi(float units) { return RoundHalfEvenInt(ScaleY(units)); }
int UnscaleXi(float pixels) { return RoundHalfEvenInt(UnscaleX(pixels)); }
int UnscaleYi(float pixels) { return RoundHalfEvenInt(UnscaleY(pixels)); }

}  // namespace cb
