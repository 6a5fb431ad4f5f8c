// Window-free core of the flag words of windowless controls: the label's and
// frame's packed style bits and draw formats and the timer's
// enabled bit and interval. The Win32 classes store these in
// ControlRecord.Flags.
#pragma once

#include <cstdint>

namespace cb {

// DrawText format bits (same values as winuser.h's DT_ constants).
inline constexpr std::uint32_t kDtLeft = 0x0, kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtBottom = 0x8,
                               kDtWordBreak = 0x10, kDtSingleLine = 0x20, kDtExpandTabs = 0x40, kDtNoPrefix = 0x800,
                               kDtWordEllipsis = 0x40000;

// Label bits: 2 mnemonic, 3 word ellipsis, 16-23 alignment 0-8, 24-31 border style.
// Frame bits: 12-15 border width 0-15, 16-23 corner radius 0-9, 24-31 caption alignment 0-5.
// Each setter takes an unsigned value: a negative argument counts as very large
// and is clamped to the field's maximum.
std::uint32_t SetLabelAlignment(std::uint32_t flags, std::uint32_t alignment);
std::uint32_t LabelAlignment(std::uint32_t flags);
std::uint32_t SetLabelBorderStyle(std::uint32_t flags, std::uint32_t style);
std::uint32_t LabelBorderStyle(std::uint32_t flags);
std::uint32_t SetLabelMnemonic(std::uint32_t flags, std::uint32_t on);  // low byte non-zero = on
bool LabelMnemonic(std::uint32_t flags);
std::uint32_t SetLabelEllipsis(std::uint32_t flags, std::uint32_t on);
bool LabelEllipsis(std::uint32_t flags);

std::uint32_t SetFrameBorderWidth(std::uint32_t flags, std::uint32_t width);
std::uint32_t FrameBorderWidth(std::uint32_t flags);
std::uint32_t SetFrameCornerRadius(std::uint32_t flags, std::uint32_t radius);
std::uint32_t FrameCornerRadius(std::uint32_t flags);
std::uint32_t SetFrameCaptionAlignment(std::uint32_t flags, std::uint32_t alignment);
std::uint32_t FrameCaptionAlignment(std::uint32_t flags);

// The label's DrawText format: the alignment table plus DT_NOPREFIX when the
// mnemonic bit is clear, DT_WORD_ELLIPSIS when the ellipsis bit is set, and
// always DT_EXPANDTABS.
std::uint32_t LabelDrawFormat(std::uint32_t flags);
// The frame caption's format: DT_CENTER for 1, DT_RIGHT for 2, DT_LEFT for 0
// and 3-5; always DT_SINGLELINE | DT_EXPANDTABS.
std::uint32_t FrameCaptionFormat(std::uint32_t flags);

// Timer: bit 0 enabled, bits 16-31 the interval as the record stores it. An
// interval above 65535 ms does not fit those bits: the exact value is kept
// elsewhere (framework/timer.h) and the bits hold 65535.
std::uint32_t SetTimerEnabledBit(std::uint32_t flags, bool enabled);
bool TimerEnabledBit(std::uint32_t flags);
std::uint32_t SetTimerIntervalBits(std::uint32_t flags, std::uint32_t ms);
std::uint32_t TimerIntervalBits(std::uint32_t flags);

// The shadow's 49 x 49 alpha template, made from the profile
// the Part gives: exact along the middle row and column and along both
// diagonals, interpolated between them elsewhere. Index y * 49 + x.
inline constexpr int kShadowTemplateSize = 49;
void MakeShadowTemplate(std::uint8_t (&alpha)[kShadowTemplateSize * kShadowTemplateSize]);

}  // namespace cb
