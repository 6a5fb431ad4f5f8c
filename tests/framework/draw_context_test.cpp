// DrawContext: a known scene painted into a memory target, pixels checked.
// Glyph pixels are never pinned: text is only checked to land inside its box.
#include "framework/draw_context.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/app_info.h"
#include "framework/gdiplus_session.h"
#include "tests/support/win/test_form.h"

namespace cb {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 24-bit memory target the context paints into.
class Target {
 public:
  Target(int width, int height) : width_(width), height_(height) {
    // The bitmap is made compatible with the screen, because a new memory DC holds a monochrome
    // bitmap and would pass that format on.
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    // The previous bitmap is kept, since it has to go back before the DC is deleted.
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    // Black is a known start that differs from the white most tests clear to, so untouched pixels
    // can be told apart.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  ~Target() {
    // GDI does not delete a bitmap while it is selected into a DC, so the old one is put back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // GetPixel returns 0xFFFFFFFF for a point outside the bitmap, and the mask makes that equal to
  // kWhite. Coordinates therefore have to lie inside the target for a check to mean anything.
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }
  // Whether any pixel of the box differs from `color`.
  bool AnyOtherThan(COLORREF color, int left, int top, int right, int bottom) const {
    // Right and bottom are exclusive, so a box may end exactly at the target's width and height.
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        if (At(x, y) != color) return true;
      }
    }
    return false;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

class DrawContextTest : public testing::Test {
 protected:
  void SetUp() override {
    InitAppInfo(kCalcboardVersion);
    // If GDI+ does not start, GoogleTest skips the test body but still calls TearDown.
    ASSERT_TRUE(StartGdiplus());
  }
  void TearDown() override { StopGdiplus(); }
};

TEST_F(DrawContextTest, FilledRectangleAndBackground) {
  Target target(200, 100);
  DrawContext context;
  context.BeginOnDC(target.dc(), true, 0, 0, 200, 100);
  context.Clear(kWhite);
  context.SetPen(0, 0);
  context.SetBrush(RGB(255, 0, 0));
  // The last two arguments are width and height: the fill spans 10 to 60 across and 10 to 40 down.
  // Pixel (58, 38) would be white if they were taken as the far edges.
  context.Rectangle(10, 10, 50, 30);
  context.End();
  EXPECT_EQ(target.At(5, 5), kWhite);
  EXPECT_EQ(target.At(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(target.At(58, 38), RGB(255, 0, 0));
  EXPECT_EQ(target.At(61, 41), kWhite);
}

TEST_F(DrawContextTest, RectangleWithZeroSizeFramesTheWholeBuffer) {
  Target target(120, 80);
  DrawContext context;
  context.BeginOnDC(target.dc(), true, 0, 0, 120, 80);
  context.Clear(kWhite);
  context.SetPen(1, RGB(0, 0, 255));
  context.SetBrush(0xFFFFFFFF);  // hollow
  context.Rectangle(0, 0, 0, 0);
  context.End();
  EXPECT_EQ(target.At(0, 0), RGB(0, 0, 255));
  // With a hollow brush this pixel can only be blue if the frame's far corner lies here, one pixel
  // in from the bitmap's last column and row.
  EXPECT_EQ(target.At(118, 78), RGB(0, 0, 255));
  EXPECT_EQ(target.At(60, 0), RGB(0, 0, 255));
  EXPECT_EQ(target.At(60, 40), kWhite);  // hollow inside
}

TEST_F(DrawContextTest, LineAtScaledDpi) {
  // 144 logical pixels per inch: factors 1.5. (10,10)-(20,10) runs from pixel (15,15) to (30,15).
  Target target(60, 40);
  DrawContext context;
  context.BeginOnDC(target.dc(), false, 0, 0, 60, 40, 1.5f, 1.5f);
  context.Clear(kWhite);
  context.SetPen(1, RGB(0, 0, 0));
  context.Line(10, 10, 20, 10);
  context.End();
  EXPECT_EQ(target.At(15, 15), RGB(0, 0, 0));
  // Sampled a little before the end at 30, so the exact end pixel is not pinned. The white checks
  // at 13 and 32 bound the line on both sides, and row 17 bounds its thickness.
  EXPECT_EQ(target.At(28, 15), RGB(0, 0, 0));
  EXPECT_EQ(target.At(13, 15), kWhite);
  EXPECT_EQ(target.At(32, 15), kWhite);
  EXPECT_EQ(target.At(20, 17), kWhite);
}

TEST_F(DrawContextTest, RectangleAtScaledDpi) {
  Target target(100, 100);
  DrawContext context;
  context.BeginOnDC(target.dc(), false, 0, 0, 100, 100, 1.5f, 1.5f);
  context.Clear(kWhite);
  context.SetPen(0, 0);
  context.SetBrush(RGB(0, 128, 0));
  context.Rectangle(10, 10, 20, 20);  // pixels 15..45
  context.End();
  // Samples sit just inside the scaled square and two pixels outside it, which keeps the test
  // independent of how its border pixels are rounded.
  EXPECT_EQ(target.At(16, 16), RGB(0, 128, 0));
  EXPECT_EQ(target.At(43, 43), RGB(0, 128, 0));
  EXPECT_EQ(target.At(13, 13), kWhite);
  EXPECT_EQ(target.At(47, 47), kWhite);
}

TEST_F(DrawContextTest, GdipRoundRectCorners) {
  Target target(200, 100);
  DrawContext context;
  context.BeginOnDC(target.dc(), true, 0, 0, 200, 100);
  context.Clear(kWhite);
  context.SetGdipPen(0.5f, 0xFF000000);  // below 1: no pen, filled only
  context.SetGdipBrush(0xFF0000FF);      // opaque blue
  context.GdipRoundRect(10, 10, 80, 60, 20, 20, 15);
  context.GdipRoundRect(110, 10, 80, 60, 20, 20, 0);
  context.End();
  // Mask 15: all four corners round, their tips stay white.
  EXPECT_EQ(target.At(11, 11), kWhite);
  EXPECT_EQ(target.At(88, 11), kWhite);
  EXPECT_EQ(target.At(11, 68), kWhite);
  EXPECT_EQ(target.At(88, 68), kWhite);
  // GDI+ colours are ARGB with blue in the low byte, while COLORREF has red there, so 0xFF0000FF
  // is read back as RGB(0, 0, 255).
  EXPECT_EQ(target.At(50, 40), RGB(0, 0, 255));
  // Near the top but midway between the corners, where the edge is straight and the fill reaches
  // it.
  EXPECT_EQ(target.At(50, 12), RGB(0, 0, 255));
  // Mask 0: square corners are filled.
  EXPECT_EQ(target.At(111, 11), RGB(0, 0, 255));
  EXPECT_EQ(target.At(188, 68), RGB(0, 0, 255));
  // A point in the gap between the two shapes, which end at 90 and start at 110.
  EXPECT_EQ(target.At(105, 40), kWhite);
}

TEST_F(DrawContextTest, GdipRectangleWithoutPenOrBrush) {
  Target target(100, 60);
  DrawContext context;
  context.BeginOnDC(target.dc(), true, 0, 0, 100, 60);
  context.Clear(kWhite);
  context.SetGdipPen(0.5f, 0xFF000000);
  context.SetGdipBrush(0xFFFF0000);
  context.GdipRectangle(10, 10, 30, 30);  // filled, not framed
  context.SetGdipPen(1.0f, 0xFF00FF00);
  // A brush with alpha 0 fills nothing, which leaves the second rectangle white inside.
  context.SetGdipBrush(0);
  context.GdipRectangle(50, 10, 30, 30);  // framed, not filled
  context.End();
  EXPECT_EQ(target.At(25, 25), RGB(255, 0, 0));
  EXPECT_EQ(target.At(65, 25), kWhite);
  // Checked only for being different from white, so the shade of the frame pixel stays open.
  EXPECT_NE(target.At(50, 25), kWhite);
}

TEST_F(DrawContextTest, TextLandsInsideItsBox) {
  Target target(200, 100);
  DrawContext context;
  context.BeginOnDC(target.dc(), true, 0, 0, 200, 100);
  context.Clear(kWhite);
  context.SetFont(L"Microsoft YaHei", 12);
  context.SetTextColor(RGB(0, 0, 0));
  int height = context.DrawText(20, 20, 150, 40, L"计算 Ab", DT_LEFT | DT_TOP | DT_SINGLELINE);
  int extent = context.TextExtent(L"计算 Ab");
  context.End();
  EXPECT_GT(height, 0);
  EXPECT_GT(extent, 20);
  EXPECT_TRUE(target.AnyOtherThan(kWhite, 20, 20, 170, 60));
  // The box covers rows 20 to 60. Two rows on either side are left out of the checks, so slight
  // overhang of the glyphs does not fail the test.
  EXPECT_FALSE(target.AnyOtherThan(kWhite, 0, 0, 200, 18));
  EXPECT_FALSE(target.AnyOtherThan(kWhite, 0, 62, 200, 100));
}

TEST_F(DrawContextTest, TextExtentInUnitsAtScaledDpi) {
  Target target(400, 100);
  // The same target serves both contexts in turn; the first is ended before the second begins.
  // Neither sets a font, so both measure with the default one.
  DrawContext plain, scaled;
  plain.BeginOnDC(target.dc(), true, 0, 0, 400, 100);
  plain.Clear(kWhite);
  int at96 = plain.TextExtent(L"1234567890");
  plain.End();
  scaled.BeginOnDC(target.dc(), false, 0, 0, 400, 100, 1.5f, 1.5f);
  scaled.Clear(kWhite);
  int at144 = scaled.TextExtent(L"1234567890");
  scaled.End();
  // The scaled font is 1.5 times larger; its extent in 96-DPI units is about the same.
  EXPECT_NEAR(at144, at96, at96 / 5 + 2);
}

TEST_F(DrawContextTest, BeginOnWindowCoversClientPlusOne) {
  test::TestForm form;
  HWND hwnd = reinterpret_cast<HWND>(test::ShowTestForm(form, nullptr, false, 0));
  // The rest needs a real window, so the test stops here without one.
  ASSERT_TRUE(IsWindow(hwnd));
  RECT client{};
  GetClientRect(hwnd, &client);
  DrawContext context;
  context.Begin(hwnd, kWhite, false);
  // Client rectangles start at 0, so right and bottom are the client's width and height.
  EXPECT_EQ(context.GetWidth(), client.right + 1);
  EXPECT_EQ(context.GetHeight(), client.bottom + 1);
  context.End();
  context.Begin(hwnd, kWhite, false, 10, 5);
  // An origin of 10 takes 10 pixels off the width; the covered area still ends at the same right
  // edge.
  EXPECT_EQ(context.GetWidth(), client.right + 1 - 10);
  context.End();
  DestroyWindow(hwnd);
}

TEST_F(DrawContextTest, InvalidWindowOrEmptySizeLeavesContextEmpty) {
  DrawContext context;
  // The value is no window handle. Begin then leaves the buffer DC null, and the drawing calls and
  // End that follow must all cope with that.
  context.Begin(reinterpret_cast<HWND>(0x1234), kWhite, false);
  EXPECT_EQ(context.GetBufferDC(), nullptr);
  context.SetBrush(RGB(1, 2, 3));
  context.Rectangle(0, 0, 10, 10);
  context.GdipRectangle(0, 0, 10, 10);
  context.End();
  Target target(10, 10);
  // Starting at x = 10 in a bitmap 10 wide leaves no columns to paint.
  context.BeginOnDC(target.dc(), true, 10, 0);  // the origin at the bitmap's right edge
  EXPECT_EQ(context.GetBufferDC(), nullptr);
  context.End();
  // Still the black laid down by the Target constructor.
  EXPECT_EQ(target.At(1, 1), RGB(0, 0, 0));  // untouched
}

TEST_F(DrawContextTest, BackgroundMinusOneKeepsTargetPixels) {
  Target target(50, 50);
  RECT all{0, 0, 50, 50};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  // Green is neither the constructor's black nor the test's red, so a green pixel can only have
  // come from the target.
  FillRect(target.dc(), &all, green);
  DeleteObject(green);
  DrawContext context;
  context.BeginOnDC(target.dc(), true, 0, 0, 50, 50);
  context.SetPen(0, 0);
  context.SetBrush(RGB(255, 0, 0));
  context.Rectangle(0, 0, 10, 10);
  // Restoring wipes the first red square, which is why (5, 5) is expected green. The pen and brush
  // stay set, so the next rectangle is red again without new calls.
  context.Clear(0xFFFFFFFF);  // back to the saved pixels
  context.Rectangle(20, 20, 10, 10);
  context.End();
  EXPECT_EQ(target.At(5, 5), RGB(0, 255, 0));
  EXPECT_EQ(target.At(25, 25), RGB(255, 0, 0));
  // No rectangle reached this pixel, so it shows the target's own colour.
  EXPECT_EQ(target.At(45, 45), RGB(0, 255, 0));
}

TEST_F(DrawContextTest, LoadIconFileReadsOnlyBytesItHas) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  std::wstring path = std::wstring(folder) + L"cb-short-icon.ico";
  // A header claiming 40 entries but only 12 bytes long: no entry beyond the bytes is read.
  const unsigned char header[12] = {0, 0, 1, 0, 40, 0, 16, 16, 0, 0, 1, 0};
  FILE* f = _wfopen(path.c_str(), L"wb");
  // Writing through a null FILE pointer would crash, so the test ends if the file cannot be
  // created.
  ASSERT_NE(f, nullptr);
  fwrite(header, 1, sizeof(header), f);
  // Closing flushes the buffered bytes; the loader would otherwise find an empty file.
  fclose(f);
  // A truncated file and a missing one give the same null result, so callers need a single check.
  EXPECT_EQ(DrawContext::LoadIconFile(path, kWhite, IMAGE_ICON), nullptr);
  EXPECT_EQ(DrawContext::LoadIconFile(std::wstring(folder) + L"cb-missing.ico", kWhite, IMAGE_ICON), nullptr);
  // The file lives in the user's temporary folder under a fixed name and is removed once the
  // checks have run.
  DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace cb
