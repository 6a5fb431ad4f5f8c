/*
 * Reads and writes label and frame state through the control record, and paints both kinds of
 * control into the form's DrawContext. Getters turn stored colours into a COLORREF or 0xAARRGGBB
 * and fall back to system colours; setters change the record and then ask the parent to repaint,
 * so nothing is drawn outside a paint pass. Style bits share one Flags word, which typed accessors
 * change through SetFlags. Each Draw stores the parent window, skips an invisible control, paints
 * the shape and then puts the text on top.
 */
#include "framework/label_frame.h"

#include "common/core/colour_model.h"
#include "framework/color_resolve.h"
#include "framework/core/control_flags.h"
#include "framework/core/dpi_math.h"
#include "framework/draw_context.h"
#include "framework/font_cache.h"

namespace cb {

namespace {

// 0xAARRGGBB -> the stored order (red and blue exchanged), alpha kept.
ColorValue FromArgb(std::uint32_t argb) {
  // For example 0xFF112233 gives 0xFF332211: the mask keeps FF and 22 in place, 11 moves down to
  // the low byte and 33 up to the third.
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

std::uint32_t ArgbOr(ColorValue value, int systemIndex) {
  // 0 serves as the mark for "no colour", so a value that resolves to 0 also ends up as the system
  // colour.
  const std::uint32_t argb = ResolveColorArgb(value, 0);
  return argb != 0 ? argb : RgbToArgb(SystemColor(systemIndex));
}

// An unset slot is turned into the default colour value here, so callers can resolve it like the
// other colours instead of reading 0 as a real one.
ColorValue BorderValue(const ControlRecord& record) {
  return record.ClassProps[0] == 0 ? kDefaultColorValue : static_cast<ColorValue>(record.ClassProps[0]);
}

// Selects a font into the buffer for one draw and puts the previous one back.
class FontScope {
 public:
  // The font comes from the cache and is not deleted here. With a null DC both constructor and
  // destructor do nothing.
  FontScope(HDC dc, const std::string& spec) : dc_(dc) {
    if (dc_) previous_ = SelectObject(dc_, GetCachedFont(spec));
  }
  ~FontScope() {
    if (dc_ && previous_) SelectObject(dc_, previous_);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace

// ---- shared ----------------------------------------------------------------------

std::wstring CaptionedWindowless::GetCaption() const {
  // Without a record the getters of this class return an empty string or 0, and the setters
  // neither store nor repaint.
  const ControlRecord* record = Record();
  return record ? record->Caption : std::wstring();
}

void CaptionedWindowless::SetCaption(const std::wstring& caption) {
  if (ControlRecord* record = Record()) {
    record->Caption = caption;
    RepaintParent();
  }
}

std::string CaptionedWindowless::GetFont() const {
  const ControlRecord* record = Record();
  return record ? record->Font : std::string();
}

void CaptionedWindowless::SetFont(const std::string& spec) {
  if (ControlRecord* record = Record()) {
    record->Font = spec;
    RepaintParent();
  }
}

COLORREF CaptionedWindowless::GetForeColor() const {
  const ControlRecord* record = Record();
  return record ? ResolveColor(record->ForeColor, SystemColor(COLOR_BTNTEXT)) : 0;
}

void CaptionedWindowless::SetForeColor(COLORREF color) {
  if (ControlRecord* record = Record()) {
    // The top byte of a COLORREF is dropped and alpha set to FF, so red 0x000000FF is stored as
    // 0xFF0000FF.
    record->ForeColor = (color & 0xFFFFFFu) | 0xFF000000u;
    RepaintParent();
  }
}

std::uint32_t CaptionedWindowless::GetForeColorArgb() const {
  const ControlRecord* record = Record();
  return record ? ArgbOr(record->ForeColor, COLOR_BTNTEXT) : 0;
}

void CaptionedWindowless::SetForeColorArgb(std::uint32_t argb) {
  if (ControlRecord* record = Record()) {
    // Unlike SetForeColor this keeps the caller's alpha; only the red and blue bytes change
    // places.
    record->ForeColor = FromArgb(argb);
    RepaintParent();
  }
}

COLORREF CaptionedWindowless::GetBackColor() const {
  const ControlRecord* record = Record();
  return record ? ResolveColor(record->BackColor, SystemColor(COLOR_BTNFACE)) : 0;
}

void CaptionedWindowless::SetBackColor(COLORREF color) {
  if (ControlRecord* record = Record()) {
    record->BackColor = (color & 0xFFFFFFu) | 0xFF000000u;
    RepaintParent();
  }
}

std::uint32_t CaptionedWindowless::GetBackColorArgb() const {
  const ControlRecord* record = Record();
  return record ? ArgbOr(record->BackColor, COLOR_BTNFACE) : 0;
}

void CaptionedWindowless::SetBackColorArgb(std::uint32_t argb) {
  if (ControlRecord* record = Record()) {
    record->BackColor = FromArgb(argb);
    RepaintParent();
  }
}

// `change` gets the current Flags word and the new value and returns the whole new word, which
// replaces the old one. It must therefore carry over the bits that belong to other settings, such
// as kFlagVisible.
void CaptionedWindowless::SetFlags(std::uint32_t (*change)(std::uint32_t, std::uint32_t), std::uint32_t value) {
  if (ControlRecord* record = Record()) {
    record->Flags = change(record->Flags, value);
    RepaintParent();
  }
}

std::uint32_t CaptionedWindowless::GetFlags() const {
  const ControlRecord* record = Record();
  return record ? record->Flags : 0;
}

// ---- Label -----------------------------------------------------------------------

std::uint32_t Label::GetAlignment() const { return LabelAlignment(GetFlags()); }
void Label::SetAlignment(std::uint32_t a) { SetFlags(SetLabelAlignment, a); }
std::uint32_t Label::GetBorderStyle() const { return LabelBorderStyle(GetFlags()); }
void Label::SetBorderStyle(std::uint32_t s) { SetFlags(SetLabelBorderStyle, s); }
bool Label::GetMnemonic() const { return LabelMnemonic(GetFlags()); }
void Label::SetMnemonic(std::uint32_t on) { SetFlags(SetLabelMnemonic, on); }
bool Label::GetEllipsis() const { return LabelEllipsis(GetFlags()); }
void Label::SetEllipsis(std::uint32_t on) { SetFlags(SetLabelEllipsis, on); }

void Label::Draw(DrawContext& dc, HWND parent, int /*unused*/) {
  SetParentHwnd(parent);
  ControlRecord* record = Record();
  if (!record || !(record->Flags & kFlagVisible)) return;
  const float l = static_cast<float>(record->RectLeft), t = static_cast<float>(record->RectTop);
  const float w = static_cast<float>(record->RectWidth), h = static_cast<float>(record->RectHeight);
  // An unresolved back colour becomes ARGB 0, whose alpha is zero, so the fill lets what is
  // already in the buffer show through.
  dc.SetGdipBrush(ResolveColorArgb(record->BackColor, 0));
  // Only border style 1 gets a pen width of 1; every other style passes width 0.
  dc.SetGdipPen(LabelBorderStyle(record->Flags) == 1 ? 1.0f : 0.0f, GetForeColorArgb());
  dc.GdipRectangle(l, t, w, h);
  const COLORREF fore = ResolveColor(record->ForeColor, kNoColor);
  // When the text colour does not resolve, the context keeps the one it already has.
  if (fore != kNoColor) dc.SetTextColor(fore, kNoColor);
  // The font has to be in the buffer DC before the text is drawn; leaving the function puts the
  // previous one back.
  FontScope font(dc.GetBufferDC(), record->Font);
  dc.DrawText(record->RectLeft, record->RectTop, record->RectWidth, record->RectHeight, record->Caption,
              LabelDrawFormat(record->Flags));
}

// ---- Frame -----------------------------------------------------------------------

COLORREF Frame::GetBorderColor() const {
  const ControlRecord* record = Record();
  return record ? ResolveColor(BorderValue(*record), SystemColor(COLOR_WINDOWTEXT)) : 0;
}

void Frame::SetBorderColor(COLORREF color) {
  if (ControlRecord* record = Record()) {
    // The forced alpha also keeps black apart from "not set": black is stored as 0xFF000000, while
    // a slot of 0 means no border colour.
    record->ClassProps[0] = static_cast<LONG_PTR>((color & 0xFFFFFFu) | 0xFF000000u);
    RepaintParent();
  }
}

std::uint32_t Frame::GetBorderColorArgb() const {
  const ControlRecord* record = Record();
  return record ? ArgbOr(BorderValue(*record), COLOR_WINDOWTEXT) : 0;
}

void Frame::SetBorderColorArgb(std::uint32_t argb) {
  if (ControlRecord* record = Record()) {
    record->ClassProps[0] = static_cast<LONG_PTR>(FromArgb(argb));
    RepaintParent();
  }
}

std::uint32_t Frame::GetCaptionAlignment() const { return FrameCaptionAlignment(GetFlags()); }
void Frame::SetCaptionAlignment(std::uint32_t a) { SetFlags(SetFrameCaptionAlignment, a); }
std::uint32_t Frame::GetBorderWidth() const { return FrameBorderWidth(GetFlags()); }
void Frame::SetBorderWidth(std::uint32_t w) { SetFlags(SetFrameBorderWidth, w); }
std::uint32_t Frame::GetCornerRadius() const { return FrameCornerRadius(GetFlags()); }
void Frame::SetCornerRadius(std::uint32_t r) { SetFlags(SetFrameCornerRadius, r); }

void Frame::Draw(DrawContext& dc, HWND parent, COLORREF defaultBack) {
  SetParentHwnd(parent);
  ControlRecord* record = Record();
  if (!record || !(record->Flags & kFlagVisible)) return;
  COLORREF text = ResolveColor(record->ForeColor, kNoColor);
  if (text == kNoColor) text = SystemColor(COLOR_WINDOWTEXT);
  COLORREF back = ResolveColor(record->BackColor, kNoColor);
  // The caption needs a solid background to cover the border line behind it, so the choice runs
  // from the frame's own colour to `defaultBack` and then to the button face.
  if (back == kNoColor) back = defaultBack != kNoColor ? defaultBack : SystemColor(COLOR_BTNFACE);
  dc.SetTextColor(text, back);
  const UINT format = FrameCaptionFormat(record->Flags);
  FontScope font(dc.GetBufferDC(), record->Font);
  // The caption is inset by 10 units on the left and right, which keeps it off the corners; hence
  // the 20 taken from the width.
  const int left = record->RectLeft + 10, top = record->RectTop;
  const int width = record->RectWidth - 20, height = record->RectHeight;
  // DT_CALCRECT only measures, and it needs the font selected above to give the right height.
  const int measured = dc.DrawText(left, top, width, height, record->Caption, format | DT_CALCRECT);
  const float factor = dc.GetFactorY() > 0 ? dc.GetFactorY() : 1.0f;
  // Half the caption height in unscaled units. A measured 30 at factor 1.5 is 20, so h is 10. A
  // factor of zero or less was replaced by 1 to keep the division valid.
  const int h = RoundHalfEvenInt(RoundHalfEvenInt(measured / factor) / 2.0);

  const std::uint32_t borderWidth = FrameBorderWidth(record->Flags);
  dc.SetGdipPen(static_cast<float>(borderWidth), ArgbOr(BorderValue(*record), COLOR_WINDOWTEXT));
  dc.SetGdipBrush(ResolveColorArgb(record->BackColor, 0));
  const float radius = static_cast<float>(FrameCornerRadius(record->Flags));
  // The top edge moves down by h to run through the middle of the caption, and the height shrinks
  // by h so the bottom stays put: top 100, height 80 and h 10 give 110 and 70, still ending at
  // 180.
  dc.GdipRoundRect(static_cast<float>(record->RectLeft), static_cast<float>(record->RectTop + h),
                   static_cast<float>(record->RectWidth), static_cast<float>(record->RectHeight - h), radius, radius,
                   15);
  // Drawn after the border, so that the caption's background interrupts the line.
  dc.DrawText(left, top, width, height, record->Caption, format);
  // Takes the caption background out of the context again, so that it does not carry over to text
  // drawn later in the same paint.
  dc.SetTextColor(text, kNoColor);
}

}  // namespace cb
