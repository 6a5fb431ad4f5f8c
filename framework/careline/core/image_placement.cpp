/*
 * Packs the size mode and dimming into a flags word without disturbing the other bits, and works
 * out a picture's box by scaling in doubles and rounding in one shared centring step.
 */
#include "framework/careline/core/image_placement.h"

#include <algorithm>

#include "common/core/number_text.h"

namespace cb {
namespace {

int Round(double value) { return static_cast<int>(RoundHalfEven(value)); }

Box Centred(const Box& area, double width, double height) {
  // The offset comes from the rounded size: 50 in an area 101 wide leaves 51, and half of that,
  // 25.5, becomes 26. A larger picture gets a negative offset.
  const int w = Round(width), h = Round(height);
  return {area.left + Round((area.width - w) / 2.0), area.top + Round((area.height - h) / 2.0), w, h};
}

}  // namespace

std::uint32_t SetImageSizeMode(std::uint32_t flags, std::uint32_t mode) {
  return (flags & ~0xF00u) | (std::min(mode, 4u) << 8);
}
std::uint32_t ImageSizeMode(std::uint32_t flags) { return (flags >> 8) & 0xF; }
std::uint32_t SetImageDimPercent(std::uint32_t flags, std::uint32_t value) {
  return (flags & 0x00FFFFFFu) | ((value & 0xFF) << 24);
}
std::uint32_t ImageDimPercent(std::uint32_t flags) { return flags >> 24; }

std::optional<Box> PlaceImage(const Box& area, int imageWidth, int imageHeight, std::uint32_t mode) {
  if (imageWidth <= 0 || imageHeight <= 0) return std::nullopt;
  const double W = area.width, H = area.height, w = imageWidth, h = imageHeight;
  switch (std::min(mode, 4u)) {
    // Fits the width first, then falls back to the height: a 200 x 200 image in 100 x 50 gives 100
    // x 100, too tall, so 50 x 50.
    case 0: {
      double width = W, height = W / w * h;
      if (height > H) {
        height = H;
        width = H / h * w;
      }
      return Centred(area, width, height);
    }
    case 1: return Centred(area, w, h);
    case 2: return Centred(area, W, W / w * h);
    case 3: return Centred(area, H / h * w, H);
    default: return area;
  }
}

}  // namespace cb
