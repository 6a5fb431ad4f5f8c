/*
 * Checks the packed flag words of labels, frames and timers, and the alpha template of a shadow.
 * In the flag tests one word is threaded through several setters, and getters then confirm that a
 * later write left earlier fields alone. The format tests feed such words to the functions that
 * turn them into text drawing flags. The shadow test stands apart and compares a square of bytes
 * with two fixed profiles.
 */
#include "framework/core/control_flags.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(LabelFlags, FieldsClampAndKeepTheOtherBits) {
  const std::uint32_t visible = 0x3;
  // The two low bits are set beforehand so that a setter overwriting its neighbours shows up.
  // Alignment 12 is above the largest value and is stored as 8.
  std::uint32_t f = SetLabelAlignment(visible, 12);
  EXPECT_EQ(LabelAlignment(f), 8u);
  EXPECT_EQ(f & 0x3, 0x3u);
  f = SetLabelBorderStyle(f, static_cast<std::uint32_t>(-1));  // negative counts as very large
  EXPECT_EQ(LabelBorderStyle(f), 255u);
  EXPECT_EQ(LabelAlignment(f), 8u);
  // Just the low byte decides: 0x100 is nonzero as a whole, yet it switches the mnemonic off.
  f = SetLabelMnemonic(f, 0x100);  // low byte 0: off
  EXPECT_FALSE(LabelMnemonic(f));
  f = SetLabelMnemonic(f, 1);
  EXPECT_TRUE(LabelMnemonic(f));
  f = SetLabelEllipsis(f, 1);
  EXPECT_TRUE(LabelEllipsis(f));
}

TEST(LabelDrawFormat, AlignmentTableAndExtraBits) {
  struct Case {
    std::uint32_t alignment;
    std::uint32_t format;
  };
  const Case cases[] = {
      {0, kDtLeft | kDtWordBreak},
      {1, kDtCenter | kDtWordBreak},
      {2, kDtRight | kDtWordBreak},
      {3, kDtLeft | kDtVCenter | kDtSingleLine},
      {4, kDtCenter | kDtVCenter | kDtSingleLine},
      {5, kDtRight | kDtVCenter | kDtSingleLine},
      {6, kDtLeft | kDtBottom | kDtSingleLine},
      {7, kDtCenter | kDtBottom | kDtSingleLine},
      {8, kDtRight | kDtBottom | kDtSingleLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    // With the mnemonic bit clear, the no-prefix flag is expected in every row, so an ampersand in
    // the text is drawn literally.
    EXPECT_EQ(LabelDrawFormat(SetLabelAlignment(0, c.alignment)), c.format | kDtNoPrefix | kDtExpandTabs);
  }
  // Switching the mnemonic on removes the no-prefix flag, and the ellipsis bit adds the
  // word-ellipsis flag. Alignment 0 still gives left with word break.
  const std::uint32_t f = SetLabelEllipsis(SetLabelMnemonic(0, 1), 1);
  EXPECT_EQ(LabelDrawFormat(f), kDtLeft | kDtWordBreak | kDtWordEllipsis | kDtExpandTabs);
}

TEST(FrameFlags, ClampedFieldsAndCaptionFormat) {
  std::uint32_t f = SetFrameCornerRadius(0, 20);
  EXPECT_EQ(FrameCornerRadius(f), 9u);
  f = SetFrameBorderWidth(f, 16);
  EXPECT_EQ(FrameBorderWidth(f), 15u);
  f = SetFrameCaptionAlignment(f, 7);
  EXPECT_EQ(FrameCaptionAlignment(f), 5u);
  // Alignment 5 has no horizontal flag of its own and is drawn left, while 1 and 2 give centre and
  // right.
  EXPECT_EQ(FrameCaptionFormat(f), kDtLeft | kDtSingleLine | kDtExpandTabs);
  EXPECT_EQ(FrameCaptionFormat(SetFrameCaptionAlignment(0, 1)), kDtCenter | kDtSingleLine | kDtExpandTabs);
  EXPECT_EQ(FrameCaptionFormat(SetFrameCaptionAlignment(0, 2)), kDtRight | kDtSingleLine | kDtExpandTabs);
  EXPECT_EQ(FrameCornerRadius(f), 9u);
  EXPECT_EQ(FrameBorderWidth(f), 15u);
}

TEST(TimerFlags, EnabledBitAndIntervalBits) {
  std::uint32_t f = SetTimerIntervalBits(0, 500);
  EXPECT_EQ(TimerIntervalBits(f), 500u);
  EXPECT_FALSE(TimerEnabledBit(f));
  f = SetTimerEnabledBit(f, true);
  EXPECT_TRUE(TimerEnabledBit(f));
  EXPECT_EQ(TimerIntervalBits(f), 500u);
  // Wrapping to 16 bits would give 100000 - 65536 = 34464; the expected 65535 rules that out.
  f = SetTimerIntervalBits(f, 100000);  // does not wrap: saturates, the exact value lives elsewhere
  EXPECT_EQ(TimerIntervalBits(f), 65535u);
  EXPECT_TRUE(TimerEnabledBit(f));
}

TEST(MakeShadowTemplate, ProfileOfThePart) {
  // The buffer is sized by the constant but indexed below with a row length of 49, so the two have
  // to agree.
  std::uint8_t a[kShadowTemplateSize * kShadowTemplateSize];
  MakeShadowTemplate(a);
  const int edge[25] = {1,   1,   2,   4,   8,   13,  20,  29,  40,  53,  69,  84, 100,
                        115, 130, 142, 152, 161, 167, 171, 175, 177, 178, 178, 178};
  const int diagonal[18] = {1, 2, 4, 10, 17, 29, 46, 66, 88, 112, 132, 148, 161, 169, 174, 177, 178, 178};
  for (int i = 0; i < 25; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[24 * 49 + i], edge[i]);       // middle row from the left
    EXPECT_EQ(a[24 * 49 + 48 - i], edge[i]);  // and from the right
    EXPECT_EQ(a[i * 49 + 24], edge[i]);       // middle column
    // The first seven diagonal cells are 0 and the table starts at cell 7: i = 7 reads diagonal[0]
    // = 1, and i = 24 reads diagonal[17] = 178, the same centre value as edge[24].
    const int d = i < 7 ? 0 : diagonal[i - 7];
    EXPECT_EQ(a[i * 49 + i], d);
    EXPECT_EQ(a[(48 - i) * 49 + (48 - i)], d);
    EXPECT_EQ(a[i * 49 + (48 - i)], d);
  }
  // Between the diagonal and the middle row the alpha grows towards the edge's value.
  EXPECT_GE(a[10 * 49 + 20], a[10 * 49 + 10]);
  // Here the value must lie between diagonal[3] = 10 and edge[10] = 69.
  EXPECT_LE(a[10 * 49 + 20], a[24 * 49 + 10]);
}

}  // namespace
}  // namespace cb
