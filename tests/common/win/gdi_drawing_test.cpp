/*
 * Draws shapes into an off-screen bitmap and reads single pixels back to pin down edges, fills and
 * colours. The chosen pixels lie just inside and just outside a shape, which shows whether a size
 * argument means a far edge or a width. The fixture also compares the context's pen and brush
 * before and after each test, so a drawing function that leaves its own selected fails there. Text
 * is only measured, with relations between widths instead of fixed numbers, as those depend on the
 * font.
 */
#include "common/win/gdi_drawing.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 40 x 40 white bitmap in a memory context.
class GdiDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 40;
    // A negative height stores the rows from the top down.
    info.bmiHeader.biHeight = -40;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, 40, 40};
    HBRUSH white = CreateSolidBrush(kWhite);
    FillRect(dc_, &all, white);
    DeleteObject(white);
    // Taken before any drawing, as the reference for the check in TearDown.
    oldPen_ = GetCurrentObject(dc_, OBJ_PEN);
    oldBrush_ = GetCurrentObject(dc_, OBJ_BRUSH);
  }
  void TearDown() override {
    // Every shape put the context's own pen and brush back.
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), oldPen_);
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), oldBrush_);
    // The bitmap has to be deselected first: GDI does not delete one that is still selected into a
    // context.
    SelectObject(dc_, oldBitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  COLORREF At(int x, int y) { return GetPixel(dc_, x, y); }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr, oldPen_ = nullptr, oldBrush_ = nullptr;
};

TEST_F(GdiDrawing, RectangleWithAndWithoutFill) {
  // Here 12, 12 is the far corner, so the border's last column and row are 11.
  EXPECT_TRUE(cb::DrawRectangle(dc_, 2, 2, 12, 12, kRed, PS_SOLID, kBlue, 1));
  EXPECT_EQ(At(2, 2), kBlue);
  EXPECT_EQ(At(7, 7), kRed);
  EXPECT_EQ(At(12, 12), kWhite);  // right and bottom are exclusive
  // A fill of -1 means none, so the inside keeps the white background.
  EXPECT_TRUE(cb::DrawRectangle(dc_, 20, 20, 30, 30, -1, PS_SOLID, kBlue, 1));
  EXPECT_EQ(At(20, 25), kBlue);
  EXPECT_EQ(At(25, 25), kWhite);  // no fill
}

TEST_F(GdiDrawing, LineRoundRectAndEllipse) {
  EXPECT_TRUE(cb::DrawLine(dc_, 0, 35, 39, 35, PS_SOLID, 1, kRed));
  EXPECT_EQ(At(20, 35), kRed);
  EXPECT_EQ(At(20, 34), kWhite);
  // From 2 with a width of 16 the shape covers columns 2 to 17. Blue at 17 proves that 16 is a
  // width: as a right edge it would end the shape at 15.
  EXPECT_TRUE(cb::DrawRoundRect(dc_, 2, 2, 16, 16, 4, 4, 1, PS_SOLID, kBlue, kRed));  // width and height
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(17, 10), kBlue);
  EXPECT_EQ(At(19, 10), kWhite);
  EXPECT_TRUE(cb::DrawEllipse(dc_, 20, 2, 16, 16, PS_SOLID, 1, kBlue, kRed));
  EXPECT_EQ(At(28, 10), kRed);
  EXPECT_EQ(At(20, 2), kWhite);  // the corner lies outside the ellipse
}

TEST_F(GdiDrawing, TextMeasures) {
  EXPECT_EQ(cb::GetWideTextWidth(dc_, L""), 0);
  EXPECT_EQ(cb::GetTextWidth(dc_, ""), 0);
  EXPECT_GT(cb::GetTextWidth(dc_, "12.5"), 0);
  EXPECT_GT(cb::GetTextHeight(dc_, "12.5"), 0);
  // The ANSI text holds two bytes for each of these characters; equal widths show that it is
  // measured as two characters, not as four single bytes.
  EXPECT_EQ(cb::GetTextWidth(dc_, cb::Utf8ToAnsi("计算")), cb::GetWideTextWidth(dc_, L"计算"));
  EXPECT_LT(cb::GetWideTextWidth(dc_, L"1"), cb::GetWideTextWidth(dc_, L"111"));
}

}  // namespace
