// The emoji window over the real chat window, driven by real mouse input:
// the caption over a hovered emoji, a click's markup in Text1, the clicks
// that insert nothing, closing when another window is clicked, and the same
// cells at 144 DPI.
#include "chat/emoji_form.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "chat/chat_window.h"
#include "chat/core/emoji_grid.h"
#include "common/core/code_page.h"
#include "framework/app_info.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/window_pixels.h"

namespace cb {
namespace {

void SendMouse(DWORD flags, POINT screen) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
}

std::wstring Caption(HWND hwnd) {
  wchar_t text[100] = {};
  GetWindowTextW(hwnd, text, 100);
  return text;
}

bool Near(COLORREF pixel, int r, int g, int b, int tolerance = 40) {
  return std::abs(GetRValue(pixel) - r) <= tolerance && std::abs(GetGValue(pixel) - g) <= tolerance &&
         std::abs(GetBValue(pixel) - b) <= tolerance;
}

void SetClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

std::wstring ClipboardText() {
  if (!OpenClipboard(nullptr)) return L"<not opened>";
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

class EmojiFormTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    chat_ = Open();
    ChatWindow.Text1.SetEnabled(true);
  }
  void TearDown() override {
    if (IsWindow(emoji_)) DestroyWindow(emoji_);
    OverrideDpiRatio(1.0f, 1.0f);
    ChatWindowFixture::TearDown();
  }

  // Opens the window with its bottom-left corner at the cursor.
  void OpenAt(POINT cursor) {
    SetCursorPos(cursor.x, cursor.y);
    emoji_ = OpenEmojiWindow(chat_);
    ASSERT_TRUE(IsWindow(emoji_));
    ASSERT_TRUE(test::WaitFor([&] { return IsWindowVisible(emoji_) && GetForegroundWindow() == emoji_; }));
    test::PumpUntilIdle();
  }
  // A point of the window's client area in units (scaled), on the screen.
  POINT Screen(float x, float y) const {
    POINT point{static_cast<LONG>(x * DpiRatioX()), static_cast<LONG>(y * DpiRatioY())};
    ClientToScreen(emoji_, &point);
    return point;
  }
  // The middle of emoji n's cell.
  POINT Cell(int n) const {
    return Screen(kEmojiGridOrigin + kEmojiCellUnits * ((n - 1) % kEmojiColumns) + 14.0f,
                  kEmojiGridOrigin + kEmojiCellUnits * ((n - 1) / kEmojiColumns) + 14.0f);
  }
  // A point of the empty row after emoji 91 (92 to 104), inside the client
  // area, which shows only the top of that row.
  POINT EmptyCell(int n) const {
    const POINT point = Screen(kEmojiGridOrigin + kEmojiCellUnits * ((n - 1) % kEmojiColumns) + 14.0f,
                               kEmojiGridOrigin + kEmojiCellUnits * 7 + 2.0f);
    POINT client = point;
    ScreenToClient(emoji_, &client);
    RECT area{};
    GetClientRect(emoji_, &area);
    EXPECT_TRUE(PtInRect(&area, client));
    return point;
  }
  LONG_PTR Slot(int index) const { return EmojiWindow.form.GetUserData(index); }
  void MoveTo(POINT at, LONG_PTR cell) {
    SendMouse(0, at);
    EXPECT_TRUE(test::WaitFor([&] { return Slot(0) == cell; })) << cell;
  }
  // Press at one point, release at another; true when the window closed.
  bool PressRelease(POINT down, LONG_PTR downCell, POINT up) {
    MoveTo(down, downCell);
    SendMouse(MOUSEEVENTF_LEFTDOWN, down);
    EXPECT_TRUE(test::WaitFor([&] { return Slot(1) == -1; }));
    SendMouse(0, up);
    SendMouse(MOUSEEVENTF_LEFTUP, up);
    return test::WaitFor([&] { return !IsWindow(emoji_) || (Slot(1) == 0 && Slot(2) == 0); }) && !IsWindow(emoji_);
  }
  void ExpectInserts(int n, const std::wstring& text) {
    SCOPED_TRACE(n);
    ChatWindow.Text1.SetText(L"ab");
    ChatWindow.Text1.SetSel(1, 1);
    OpenAt({200, 600});
    EXPECT_TRUE(PressRelease(Cell(n), n, Cell(n)));
    EXPECT_FALSE(IsWindow(emoji_));
    EXPECT_EQ(ChatWindow.Text1.GetText(), text);
  }

  HWND chat_ = nullptr;
  HWND emoji_ = nullptr;
};

TEST_F(EmojiFormTest, OpensAboveTheCursorAndNamesTheHoveredEmoji) {
  OpenAt({200, 600});
  wchar_t className[100] = {};
  GetClassNameW(emoji_, className, 100);
  EXPECT_STREQ(className, kEmojiWindowClass);
  EXPECT_EQ(Caption(emoji_), L"表情");
  RECT window{};
  GetWindowRect(emoji_, &window);
  EXPECT_EQ(window.left, 200);
  EXPECT_EQ(window.bottom, 600);
  EXPECT_EQ(window.right - window.left, 382);
  EXPECT_EQ(window.bottom - window.top, 235);
  EXPECT_EQ(GetWindow(emoji_, GW_OWNER), chat_);

  MoveTo(Cell(5), 5);
  EXPECT_EQ(Caption(emoji_), L"表情  5 - 得意");
  MoveTo(Cell(91), 91);
  EXPECT_EQ(Caption(emoji_), L"表情  91 - 谢吻");
  MoveTo(EmptyCell(95), 0);
  EXPECT_EQ(Caption(emoji_), L"表情");
  MoveTo(Cell(5), 5);

  const test::WindowPixels pixels = test::CaptureClient(emoji_);
  const std::string path = cb::test::BuildDir() + "/emoji_window.png";
  DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
  EXPECT_TRUE(test::SaveScreenshot(path)) << path;
  // The hovered cell's frame, in the frame's blue, around emoji 5 at (117, 5).
  EXPECT_EQ(pixels.At(115, 3), RGB(0, 0, 229));
  EXPECT_EQ(pixels.At(130, 3), RGB(0, 0, 229));
  EXPECT_EQ(pixels.At(115, 20), RGB(0, 0, 229));
  // The sheet's faces in their colours, between the eyes and the mouth.
  EXPECT_TRUE(Near(pixels.At(19, 19), 242, 85, 85)) << std::hex << pixels.At(19, 19);       // emoji 1
  EXPECT_TRUE(Near(pixels.At(75, 19), 242, 104, 85)) << std::hex << pixels.At(75, 19);      // emoji 3
  EXPECT_TRUE(Near(pixels.At(355, 187), 242, 85, 179)) << std::hex << pixels.At(355, 187);  // emoji 91
  // Between the cells and below the sheet: the sheet's light ground.
  EXPECT_TRUE(Near(pixels.At(33, 33), 250, 250, 246, 12)) << std::hex << pixels.At(33, 33);
}

TEST_F(EmojiFormTest, AClickInsertsTheMarkupAtTheCaretAndCloses) {
  SetClipboard(L"the user's own text");
  ExpectInserts(1, L"a[i=01微笑]b");
  ExpectInserts(91, L"a[i=91谢吻]b");
  EXPECT_EQ(ClipboardText(), L"the user's own text");
}

TEST_F(EmojiFormTest, AMarkupTheBoxCannotHoldIsNotInsertedAndTheUserHearsWhy) {
  // 295 characters: "[i=01微笑]" (8) fits only over a selection of 3 or more.
  const std::wstring held(295, L'x');
  for (const int selected : {2, 3}) {
    SCOPED_TRACE(selected);
    ChatWindow.Text1.SetText(held);
    ChatWindow.Text1.SetSel(0, selected);
    shown_.clear();
    OpenAt({200, 600});
    EXPECT_TRUE(PressRelease(Cell(1), 1, Cell(1)));
    if (selected == 3) {
      EXPECT_TRUE(shown_.empty());
      EXPECT_EQ(ChatWindow.Text1.GetText(), L"[i=01微笑]" + held.substr(3));
      continue;
    }
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, L"输入框最多300个字，放不下这个表情了。");
    EXPECT_EQ(shown_[0].type, kChatErrorBox);
    EXPECT_EQ(shown_[0].owner, chat_);
    EXPECT_EQ(ChatWindow.Text1.GetText(), held);
  }
}

TEST_F(EmojiFormTest, ClicksOffAnEmojiInsertNothing) {
  ChatWindow.Text1.SetText(L"ab");
  OpenAt({200, 600});
  EXPECT_FALSE(PressRelease(Cell(1), 1, Cell(2)));  // released over another emoji
  EXPECT_FALSE(PressRelease(Cell(14), 14, Cell(1)));
  for (int n : {92, 98, 104}) EXPECT_FALSE(PressRelease(EmptyCell(n), 0, EmptyCell(n)));  // the empty rest of row 8
  // Right of column 13: would wrap into the next row's emoji.
  const POINT margin = Screen(kEmojiGridOrigin + kEmojiCellUnits * 13 + 2.0f, 20.0f);
  EXPECT_FALSE(PressRelease(margin, 0, margin));
  EXPECT_TRUE(IsWindow(emoji_));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"ab");
}

TEST_F(EmojiFormTest, ClickingAnotherWindowClosesItWithoutInserting) {
  ChatWindow.Text1.SetText(L"ab");
  OpenAt({200, 600});
  RECT list{}, emoji{};
  GetWindowRect(ChatWindow.List2.GetHwnd(), &list);
  GetWindowRect(emoji_, &emoji);
  const POINT outside{(list.left + list.right) / 2, list.bottom - 20};
  ASSERT_FALSE(PtInRect(&emoji, outside));
  SendMouse(0, outside);
  SendMouse(MOUSEEVENTF_LEFTDOWN, outside);
  SendMouse(MOUSEEVENTF_LEFTUP, outside);
  EXPECT_TRUE(test::WaitFor([&] { return !IsWindow(emoji_); }));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"ab");
}

TEST_F(EmojiFormTest, At144DpiTheSameCellsAreFound) {
  OverrideDpiRatio(1.5f, 1.5f);
  ChatWindow.Text1.SetText(L"");
  OpenAt({100, 800});
  RECT window{};
  GetWindowRect(emoji_, &window);
  EXPECT_EQ(window.right - window.left, 573);
  // Cells are 42 pixels apart.
  EXPECT_EQ(Cell(2).x - Cell(1).x, 42);
  EXPECT_EQ(Cell(14).y - Cell(1).y, 42);
  MoveTo(Cell(5), 5);
  EXPECT_EQ(Caption(emoji_), L"表情  5 - 得意");
  const test::WindowPixels pixels = test::CaptureClient(emoji_);
  EXPECT_EQ(pixels.At(ScaleXi(115), ScaleYi(20)), RGB(0, 0, 229));       // the frame's left edge
  EXPECT_EQ(pixels.At(ScaleXi(130), ScaleYi(3)), RGB(0, 0, 229));        // its top edge
  EXPECT_TRUE(Near(pixels.At(355 * 3 / 2, 187 * 3 / 2), 242, 85, 179));  // emoji 91
  const POINT margin = Screen(kEmojiGridOrigin + kEmojiCellUnits * 13 + 2.0f, 20.0f);
  EXPECT_FALSE(PressRelease(margin, 0, margin));
  EXPECT_TRUE(PressRelease(Cell(91), 91, Cell(91)));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"[i=91谢吻]");
}

}  // namespace
}  // namespace cb
