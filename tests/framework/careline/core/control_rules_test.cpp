// Flag fields, image placement and handle slots of the chat's controls.
#include <gtest/gtest.h>

#include <string>

#include "framework/careline/core/handle_slots.h"
#include "framework/careline/core/image_placement.h"
#include "framework/careline/core/line_rules.h"

namespace cb {
namespace {

TEST(PlaceImage, SizeModes) {
  const struct {
    const char* what;
    Box area;
    int w, h;
    std::uint32_t mode;
    Box expected;
  } cases[] = {
      {"0: wide image fits the width", {0, 0, 100, 100}, 200, 100, 0, {0, 25, 100, 50}},
      {"0: tall image fits the height", {10, 20, 100, 100}, 50, 200, 0, {48, 20, 25, 100}},
      {"0: small image grows", {0, 0, 100, 60}, 10, 10, 0, {20, 0, 60, 60}},
      {"1: natural size centred", {0, 0, 100, 100}, 40, 20, 1, {30, 40, 40, 20}},
      {"1: larger than the box", {0, 0, 100, 100}, 200, 150, 1, {-50, -25, 200, 150}},
      {"2: fit the width", {0, 0, 100, 100}, 50, 100, 2, {0, -50, 100, 200}},
      {"3: fit the height", {0, 0, 100, 100}, 50, 100, 3, {25, 0, 50, 100}},
      {"4: stretch", {5, 6, 100, 80}, 7, 9, 4, {5, 6, 100, 80}},
      {"above 4: stretch", {5, 6, 100, 80}, 7, 9, 9, {5, 6, 100, 80}},
      {"halves round to even", {0, 0, 101, 101}, 100, 100, 1, {0, 0, 100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto box = PlaceImage(c.area, c.w, c.h, c.mode);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(*box, c.expected);
  }
}

// One zero dimension is enough to give no box, even in mode 4, which ignores the picture's
// proportions.
TEST(PlaceImage, FailedLoadDrawsNothing) {
  for (std::uint32_t mode = 0; mode <= 4; ++mode) {
    EXPECT_FALSE(PlaceImage({0, 0, 100, 100}, 0, 0, mode).has_value());
    EXPECT_FALSE(PlaceImage({0, 0, 100, 100}, 200, 0, mode).has_value());
  }
}

// Mode 7 is capped to 4. The final 0x206 shows the mode in the bits from 8 up (2 << 8), the
// starting 0x6 unharmed, and the dim value outside the low 24 bits.
TEST(ImageFlags, ModeCapAndDimByte) {
  std::uint32_t flags = 0x6;  // visible, grey
  flags = SetImageSizeMode(flags, 7);
  EXPECT_EQ(ImageSizeMode(flags), 4u);
  flags = SetImageSizeMode(flags, 2);
  EXPECT_EQ(ImageSizeMode(flags), 2u);
  flags = SetImageDimPercent(flags, 0x1FF);
  EXPECT_EQ(ImageDimPercent(flags), 0xFFu);
  EXPECT_EQ(flags & 0xFFFFFF, 0x206u);
}

// Values are capped, not masked: 20 would leave 4 in a four-bit field but reads back as 15, and 9
// would fit yet becomes 5. The last check fixes the place of the six fields and shows that the low
// bits, here 2, survive.
TEST(LineFields, CapsAndIndependence) {
  std::uint32_t flags = 2;
  flags = SetLineField(flags, LineField::Direction, 9);
  EXPECT_EQ(LineFieldValue(flags, LineField::Direction), 5u);
  flags = SetLineField(flags, LineField::PenWidth, 20);
  EXPECT_EQ(LineFieldValue(flags, LineField::PenWidth), 15u);
  flags = SetLineField(flags, LineField::StartCapHeight, static_cast<std::uint32_t>(-1));
  EXPECT_EQ(LineFieldValue(flags, LineField::StartCapHeight), 15u);
  flags = SetLineField(flags, LineField::StartCapWidth, 3);
  flags = SetLineField(flags, LineField::EndCapWidth, 4);
  flags = SetLineField(flags, LineField::EndCapHeight, 6);
  EXPECT_EQ(flags, 2u | (4u << 8) | (6u << 12) | (3u << 16) | (15u << 20) | (15u << 24) | (5u << 28));
}

// End points are left + width and top + height, here 110 and 70. In order: top, left, right and
// bottom edge, then the falling and the rising diagonal.
TEST(LineForDirection, EachDirection) {
  const Box box{10, 20, 100, 50};
  const LineSegment expected[] = {{10, 20, 110, 20}, {10, 20, 10, 70},  {110, 20, 110, 70},
                                  {10, 70, 110, 70}, {10, 20, 110, 70}, {10, 70, 110, 20}};
  for (std::uint32_t d = 0; d < 6; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(LineForDirection(box, d), expected[d]);
  }
}

// A slot takes four bytes, so writing slot 2 grows the block to 12 with zeros in the gap. Removing
// slot 1 moves -7 down and leaves 8 bytes. Reads outside the block give 0, and the removals and
// the write at bad indexes change nothing.
TEST(HandleSlots, PagesMoveDownWhenOneIsRemoved) {
  std::string block;
  EXPECT_EQ(SlotAt(block, 0), 0);
  SetSlotAt(block, 2, -7);
  EXPECT_EQ(block.size(), 12u);
  EXPECT_EQ(SlotAt(block, 2), -7);
  EXPECT_EQ(SlotAt(block, 1), 0);
  SetSlotAt(block, 0, 11);
  SetSlotAt(block, 1, 22);
  RemoveSlotAt(block, 1);
  EXPECT_EQ(SlotAt(block, 0), 11);
  EXPECT_EQ(SlotAt(block, 1), -7);
  EXPECT_EQ(SlotAt(block, 2), 0);
  RemoveSlotAt(block, 5);
  RemoveSlotAt(block, -1);
  SetSlotAt(block, -1, 9);
  EXPECT_EQ(block.size(), 8u);
  EXPECT_EQ(SlotAt(block, -1), 0);
}

// Types -1 to 14 are valid. A store answers 1 on success, -1 for 15 and 0 for -2, and those
// refusals leave the block empty. The first valid store gives it its full size at once.
TEST(HandleSlots, HookTypesFromMinusOneToFourteen) {
  std::string block;
  EXPECT_EQ(HookSlot(block, 13), 0);
  EXPECT_EQ(StoreHookSlot(block, 15, 5), -1);
  EXPECT_EQ(StoreHookSlot(block, -2, 5), 0);
  EXPECT_TRUE(block.empty());
  EXPECT_EQ(StoreHookSlot(block, -1, 41), 1);
  EXPECT_EQ(block.size(), kHookBlockBytes);
  EXPECT_EQ(StoreHookSlot(block, 14, 42), 1);
  EXPECT_EQ(HookSlot(block, -1), 41);
  EXPECT_EQ(HookSlot(block, 14), 42);
  EXPECT_EQ(HookSlot(block, 15), 0);
  EXPECT_EQ(HookSlot(block, -2), 0);
}

}  // namespace
}  // namespace cb
