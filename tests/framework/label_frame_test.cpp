// Windowless label and frame drawn by their form under Wine.
#include "framework/label_frame.h"

#include <gtest/gtest.h>

#include "tests/framework/controls_form.h"

namespace cb::test {
namespace {

using LabelFrameWine = ControlsFormTest;

// Checks the label and frame by reading pixels at places worked out from their records, and their
// limits by reading set values back. Each test calls Open first, because the form, its window and
// the records are used right after it. ClientPixel reads the live window, while a RenderedForm is
// made anew after a change to see the form as it paints then.
COLORREF ClientPixel(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

TEST_F(LabelFrameWine, LabelPaintsItsBackBorderAndText) {
  Open();
  ControlRecord* r = self.Label1.Record();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ClientPixel(hwnd, r->RectLeft + 5, r->RectTop + 3), 0x00C0F0FFu);  // back colour
  EXPECT_EQ(ClientPixel(hwnd, r->RectLeft, r->RectTop + 20), 0x00000080u);     // border in the fore colour
  int text = 0;
  // Walks the middle row between the two border columns, so only the caption can differ from the
  // back colour.
  for (int x = r->RectLeft + 1; x < r->RectLeft + r->RectWidth - 1; ++x)
    if (ClientPixel(hwnd, x, r->RectTop + r->RectHeight / 2) != 0x00C0F0FFu) ++text;
  EXPECT_GT(text, 10);  // the centred caption
  EXPECT_EQ(self.Label1.GetCaption(), L"标签：中文显示正常");
}

TEST_F(LabelFrameWine, HiddenLabelDrawsNothingAndSettersStillStore) {
  Open();
  ControlRecord* r = self.Label1.Record();
  self.Label1.SetVisible(false);
  // With the label hidden, the form's own face colour shows in its place.
  EXPECT_EQ(RenderedForm(self, hwnd).Pixel(r->RectLeft + 5, r->RectTop + 3), GetSysColor(COLOR_BTNFACE));
  self.Label1.SetAlignment(12);
  EXPECT_EQ(self.Label1.GetAlignment(), 8u);
  self.Label1.SetBorderStyle(2);
  EXPECT_EQ(self.Label1.GetBorderStyle(), 2u);
  self.Label1.SetCaption(L"新标题");
  EXPECT_EQ(self.Label1.GetCaption(), L"新标题");
}

// Pixels of the label's rectangle that differ from its back colour, as the
// form paints it now.
int InkInLabel(ControlsForm& self, HWND hwnd, const ControlRecord& r) {
  const RenderedForm painted(self, hwnd);
  int ink = 0;
  // Leaves out the outermost pixels on each side, so that the border is not counted as text.
  for (int y = r.RectTop + 1; y < r.RectTop + r.RectHeight - 1; ++y)
    for (int x = r.RectLeft + 1; x < r.RectLeft + r.RectWidth - 1; ++x)
      if (painted.Pixel(x, y) != 0x00C0F0FFu) ++ink;
  return ink;
}

TEST_F(LabelFrameWine, MnemonicBitHidesTheAmpersand) {
  Open();
  ControlRecord* r = self.Label1.Record();
  ASSERT_NE(r, nullptr);
  self.Label1.SetCaption(L"&&&&");
  self.Label1.SetMnemonic(0);
  const int shown = InkInLabel(self, hwnd, *r);  // four ampersands
  self.Label1.SetMnemonic(1);
  const int hidden = InkInLabel(self, hwnd, *r);  // "&&" is one escaped "&": two drawn
  EXPECT_GT(shown, 0);
  EXPECT_LT(hidden, shown);
  self.Label1.SetEllipsis(1);
  EXPECT_TRUE(self.Label1.GetEllipsis());
}

TEST_F(LabelFrameWine, ColorsInRgbAndArgb) {
  Open();
  self.Label1.SetForeColor(0x00123456);
  EXPECT_EQ(self.Label1.GetForeColor(), 0x00123456u);
  // Red is the lowest byte of a COLORREF but the third of an ARGB value: 0x56, 0x34, 0x12 become
  // 0xFF563412, with full alpha added.
  EXPECT_EQ(self.Label1.GetForeColorArgb(), 0xFF563412u);
  self.Label1.SetBackColorArgb(0x80FF0000);  // half-transparent red
  // The plain colour drops the alpha, while the ARGB getter still returns 0x80, so the two are
  // kept together.
  EXPECT_EQ(self.Label1.GetBackColor(), 0x000000FFu);
  EXPECT_EQ(self.Label1.GetBackColorArgb(), 0x80FF0000u);
  self.Frame1.SetBorderColor(0x0000FF00);
  EXPECT_EQ(self.Frame1.GetBorderColorArgb(), 0xFF00FF00u);
  Frame fresh;  // no record
  EXPECT_EQ(fresh.GetBorderColor(), 0u);
}

TEST_F(LabelFrameWine, FrameDrawsItsBorderBelowTheCaption) {
  Open();
  ControlRecord* r = self.Frame1.Record();
  ASSERT_NE(r, nullptr);
  self.Frame1.SetBorderColor(0x000000FF);
  // Square corners keep the sampled points on straight border lines.
  self.Frame1.SetCornerRadius(0);
  // The left border line runs down the frame's left edge below the caption.
  const RenderedForm square(self, hwnd);
  EXPECT_EQ(square.Pixel(r->RectLeft, r->RectTop + r->RectHeight / 2), 0x000000FFu);
  // The bottom line lies at top plus height, one row below the last row of the rectangle, so
  // repainting just the rectangle would miss it.
  EXPECT_EQ(square.Pixel(r->RectLeft + r->RectWidth / 2, r->RectTop + r->RectHeight), 0x000000FFu);
  self.Frame1.SetCornerRadius(20);
  // Values too large are held at the upper limit and do not wrap: 20 becomes 9, and a border width
  // of 16 becomes 15.
  EXPECT_EQ(self.Frame1.GetCornerRadius(), 9u);
  self.Frame1.SetBorderWidth(16);
  EXPECT_EQ(self.Frame1.GetBorderWidth(), 15u);
  self.Frame1.SetCaptionAlignment(7);
  EXPECT_EQ(self.Frame1.GetCaptionAlignment(), 5u);
  self.Frame1.SetVisible(false);
  EXPECT_EQ(RenderedForm(self, hwnd).Pixel(r->RectLeft, r->RectTop + r->RectHeight / 2), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
}  // namespace cb::test
