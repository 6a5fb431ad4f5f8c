// Hook holder, line, progress bar, image control and the drawing context's
// image extras, with pixels read back.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "framework/draw_context.h"
#include "tests/framework/careline/careline_form.h"

namespace cb::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

bool IsWhite(COLORREF c) { return c == kWhite; }
// The limits leave room for colours that scaling or smoothing has shifted slightly.
bool IsRed(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60; }
bool IsBlue(COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 60 && GetGValue(c) < 60; }

// Whether any pixel of the square around (x, y) is not white.
bool InkNear(const RenderedMembers& shot, int x, int y, int radius) {
  // Looks at 2 * radius + 1 pixels each way, so radius 1 covers 9 pixels and tolerates an edge
  // that is off by one.
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (!IsWhite(shot.Pixel(x + dx, y + dy))) return true;
    }
  }
  return false;
}

// Does nothing but pass the event on. This matters for the low-level mouse hook, which sees the
// input of the whole desktop and could swallow it.
LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

using SmallControlsTest = CarelineFormTest;

TEST_F(SmallControlsTest, WinHookSlotsAndUnhookOnDestruct) {
  Open();
  // 15 lies just past the hook types taken here, from WH_MSGFILTER (-1) to WH_MOUSE_LL (14). The
  // made-up handle must be refused before anything is stored, so the record stays empty too.
  EXPECT_EQ(self.WinHook1.SetHook(15, reinterpret_cast<HHOOK>(1)), -1);
  EXPECT_EQ(self.WinHook1.GetHook(15), nullptr);
  EXPECT_TRUE(self.WinHook1.FindRecord()->ClassData.empty());
  HHOOK filter = SetWindowsHookExW(WH_MSGFILTER, PassOn, nullptr, GetCurrentThreadId());
  // A low-level mouse hook cannot be tied to one thread: it needs thread id 0, unlike the filter
  // hook above.
  HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, PassOn, GetModuleHandleW(nullptr), 0);
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(self.WinHook1.SetHook(WH_MSGFILTER, filter), 1);
  EXPECT_EQ(self.WinHook1.SetHook(WH_MOUSE_LL, mouse), 1);
  EXPECT_EQ(self.WinHook1.GetHook(-1), filter);
  EXPECT_EQ(self.WinHook1.GetHook(14), mouse);
  // The storage has its full size once a hook is set, whichever slots are in use.
  EXPECT_EQ(self.WinHook1.FindRecord()->ClassData.size(), 150u);
  self.WinHook1.Destruct();
  EXPECT_EQ(self.WinHook1.GetHook(-1), nullptr);
  // Already removed: a second unhook fails.
  EXPECT_FALSE(UnhookWindowsHookEx(filter));
  EXPECT_FALSE(UnhookWindowsHookEx(mouse));
}

TEST_F(SmallControlsTest, LineCapsFieldsAndDrawsArrowsWhereAsked) {
  Open();
  // Values too large are cut to the highest allowed, not refused: 9 becomes 5 here, and a pen
  // width of 20 becomes 15.
  self.Line1.SetDirection(9);
  EXPECT_EQ(self.Line1.GetDirection(), 5u);
  self.Line1.SetPenWidth(20);
  EXPECT_EQ(self.Line1.GetPenWidth(), 15u);

  // Along the top edge (216..416, 270), 2 wide, with an arrow only at the start.
  self.Line1.SetDirection(0);
  self.Line1.SetPenWidth(2);
  // A zero cap size leaves that end without an arrow.
  self.Line1.SetEndCapWidth(0);
  self.Line1.SetEndCapHeight(0);
  self.Line1.SetStartCapWidth(4);
  self.Line1.SetStartCapHeight(4);
  {
    RenderedMembers shot(self, hwnd);
    EXPECT_TRUE(InkNear(shot, 316, 270, 1));
    // The arrow head is wider than the pen: ink 4 pixels off the line near
    // the start, none there near the end.
    EXPECT_TRUE(InkNear(shot, 221, 274, 1) || InkNear(shot, 221, 266, 1));
    // The same distances mirrored: 221 is 5 pixels after the start at 216, 411 is 5 before the end
    // at 416.
    EXPECT_FALSE(InkNear(shot, 411, 274, 1) || InkNear(shot, 411, 266, 1));
  }
  // A pen width of 0 hides the line altogether, so even the wider 7 x 7 square stays white.
  self.Line1.SetPenWidth(0);
  {
    RenderedMembers shot(self, hwnd);
    EXPECT_FALSE(InkNear(shot, 316, 270, 3));
  }
}

TEST_F(SmallControlsTest, ProgressBarRangeAndMarquee) {
  Open();
  self.ProgressBar1.SetMin(10);
  self.ProgressBar1.SetMax(50);
  EXPECT_EQ(self.ProgressBar1.GetMin(), 10);
  EXPECT_EQ(self.ProgressBar1.GetMax(), 50);
  self.ProgressBar1.SetValue(30);
  EXPECT_EQ(self.ProgressBar1.GetPosition(), 30);
  self.ProgressBar1.StartMarquee(30);
  // The style bit of the real window is read, so the test does not rely on what the control
  // remembers.
  EXPECT_TRUE(GetWindowLongPtrW(self.ProgressBar1.GetHwnd(), GWL_STYLE) & PBS_MARQUEE);
  self.ProgressBar1.StopMarquee();
  EXPECT_FALSE(GetWindowLongPtrW(self.ProgressBar1.GetHwnd(), GWL_STYLE) & PBS_MARQUEE);
  // A control without a window answers with 0 and false instead of failing.
  ProgressBarControl none;
  EXPECT_EQ(none.GetMax(), 0);
  EXPECT_FALSE(none.StopMarquee());
}

TEST_F(SmallControlsTest, ImageFitsInsideKeepingProportionsAndFailedLoadsDrawNothing) {
  Open();
  self.Image1.SetSizeMode(7);
  EXPECT_EQ(self.Image1.GetSizeMode(), 4u);
  self.Image1.SetSizeMode(0);
  {
    // 200 x 100 in 100 x 100 at (430, 270): 100 x 50, 25 from the top.
    RenderedMembers shot(self, hwnd);
    // The scale is the smaller of 100/200 and 100/100, so the picture covers y 295 to 345. 290 and
    // 350 lie in the empty bands; 455 and 505 fall in its red left and blue right halves.
    EXPECT_TRUE(IsWhite(shot.Pixel(480, 290)));
    EXPECT_TRUE(IsRed(shot.Pixel(455, 300)));
    EXPECT_TRUE(IsBlue(shot.Pixel(505, 340)));
    EXPECT_TRUE(IsWhite(shot.Pixel(480, 350)));
  }
  for (const wchar_t* missing : {L"RCDATA_NONE", L"BITMAP_NONE", L"C:\\none\\missing.png", L"ICON_NONE"}) {
    // The picture loaded before must go as well: the pixel tested is in the middle, where it was
    // drawn until now.
    self.Image1.SetPicture(missing);
    RenderedMembers shot(self, hwnd);
    EXPECT_TRUE(IsWhite(shot.Pixel(480, 320))) << static_cast<const void*>(missing);
  }
}

TEST_F(SmallControlsTest, ImageFromAFileThroughStretch) {
  Open();
  // The picture written to a file, then drawn from there (size mode 4).
  HMODULE module = GetModuleHandleW(nullptr);
  DrawContext loader;
  Gdiplus::Image* image = loader.LoadResourceImage(module, "#12");
  ASSERT_NE(image, nullptr);
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"cb-image-control.bmp";
  CLSID bmp{};
  // GDI+ chooses the file format by this encoder id, not by the extension of the path.
  CLSIDFromString(L"{557CF400-1A04-11D3-9A73-0000F81EF32E}", &bmp);
  ASSERT_EQ(image->Save(path.c_str(), &bmp, nullptr), Gdiplus::Ok);
  // Makes sure the path starts with a drive letter; a network folder would stop the test here and
  // not as a missing picture later.
  ASSERT_EQ(path[1], L':');
  self.Image1.SetPicture(path);
  self.Image1.SetSizeMode(4);
  {
    RenderedMembers shot(self, hwnd);
    // Both points lie in the bands that stay white in size mode 0, so they prove that the picture
    // now fills the whole square.
    EXPECT_TRUE(IsRed(shot.Pixel(440, 360)));
    EXPECT_TRUE(IsBlue(shot.Pixel(520, 280)));
  }
  DeleteFileW(path.c_str());
}

TEST_F(SmallControlsTest, BeginOnDCSizesFromTheBitmapAndCopiesItsPixels) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and one
  // compatible with it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 60, 40};
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  FillRect(dc, &all, green);
  DeleteObject(green);

  DrawContext context;
  // A size of 0 means the rest of the bitmap: 60 - 10 = 50 wide and 40 - 5 = 35 high.
  context.BeginOnDC(dc, true, 10, 5, 0, 0);
  EXPECT_EQ(context.GetWidth(), 50);
  EXPECT_EQ(context.GetHeight(), 35);
  EXPECT_EQ(GetPixel(context.GetBufferDC(), 0, 0), RGB(0, 200, 0));  // the DC's pixels, copied
  context.SetPen(0, 0);
  context.SetBrush(RGB(255, 0, 0));
  context.Rectangle(0, 0, 5, 5);  // at the origin (10, 5) of the DC
  // GDI+ takes alpha, red, green, blue, so this is opaque blue; as a COLORREF the low byte would
  // be red.
  context.SetGdipBrush(0xFF0000FF);
  context.GdipEllipse(20, 10, 20, 20);
  // Copies the buffer back to the DC, so the pixels of `dc` are read only after this.
  context.End();
  // (12, 7) is (2, 2) in the buffer, inside the rectangle. (5, 2) lies before the origin and keeps
  // its green. (40, 25) is (30, 20), the centre of the ellipse.
  EXPECT_EQ(GetPixel(dc, 12, 7), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 2), RGB(0, 200, 0));
  EXPECT_TRUE(IsBlue(GetPixel(dc, 40, 25)));

  context.BeginOnDC(dc, true, 60, 0);  // nothing left of the bitmap
  EXPECT_EQ(context.GetBufferDC(), nullptr);
  context.End();
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(SmallControlsTest, LoadResourceImageByNumberAndName) {
  HMODULE module = GetModuleHandleW(nullptr);
  DrawContext context;
  Gdiplus::Image* byNumber = context.LoadResourceImage(module, "#12");
  ASSERT_NE(byNumber, nullptr);
  EXPECT_EQ(byNumber->GetWidth(), 200u);
  EXPECT_EQ(byNumber->GetHeight(), 100u);
  EXPECT_NE(context.LoadResourceImage(module, "RCDATA_REDBLUE"), nullptr);
  EXPECT_EQ(context.LoadResourceImage(module, "#13"), nullptr);
  // The failed load has also cleared the image of the loads before it, so no old picture can be
  // drawn by mistake.
  EXPECT_EQ(context.GetGdipImage(), nullptr);
}

}  // namespace
}  // namespace cb::test
