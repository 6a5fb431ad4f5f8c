// The image control's flag bits and where its picture goes in its rectangle
// for each size mode. Window-free; units are the record's 96-DPI units.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/core/geometry.h"

namespace cb {

// Flags: bit 1 visible, bit 2 grey, bits 8-11 size mode 0-4, bits 24-31 dimming.
inline constexpr std::uint32_t kImageGreyFlag = 1u << 2;
std::uint32_t SetImageSizeMode(std::uint32_t flags, std::uint32_t mode);  // above 4 becomes 4
std::uint32_t ImageSizeMode(std::uint32_t flags);
std::uint32_t SetImageDimPercent(std::uint32_t flags, std::uint32_t value);  // the low 8 bits
std::uint32_t ImageDimPercent(std::uint32_t flags);

// The picture's box in the control's box `area` for an image of
// imageWidth x imageHeight: 0 fit inside keeping proportions, 1 natural
// size, 2 fit the width, 3 fit the height (each centred), 4 stretch. Sizes and
// offsets are rounded half to even. No box for an image of zero or negative
// size (a failed load): nothing is drawn.
std::optional<Box> PlaceImage(const Box& area, int imageWidth, int imageHeight, std::uint32_t mode);

}  // namespace cb
