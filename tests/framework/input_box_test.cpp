// The input box under Wine: the real window in its own modal loop, driven
// from a thread timer by the messages keys and clicks make.
#include "framework/input_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "framework/app_info.h"
#include "framework/gdiplus_session.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/step_runner.h"
#include "tests/support/win/window_pixels.h"

namespace {

using cb::test::Step;

// Runs the real input box and operates it from inside its modal loop. InputBox returns only when
// the window has closed, so the steps are handed to a StepRunner before the call and the last of
// them has to end the box. Box and Edit look the windows up afresh whenever a step runs, since
// neither exists while the steps are being put together. What a step sees is stored in locals and
// checked after the call, when the window is gone.
HWND Box() { return FindWindowW(cb::kInputBoxClass, nullptr); }
HWND Edit() { return GetDlgItem(Box(), cb::kInputBoxTextId); }

std::wstring TextOf(HWND hwnd) {
  // The reported length leaves out the terminating null, hence the extra character; the resize
  // then cuts the string to the count actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A key as the edit line receives it; the loop's TranslateMessage makes the character.
Step Key(UINT vk) {
  return [vk] {
    // Posted, not sent: a sent message would go straight to the edit's procedure, past the modal
    // loop, and Enter or Escape would never reach the loop's key handling.
    PostMessageW(Edit(), WM_KEYDOWN, vk, 1);
    PostMessageW(Edit(), WM_KEYUP, vk, 0xC0000001);
  };
}

Step Characters(std::wstring text) {
  // Captured by value because the step runs long after this function has returned. These
  // characters are posted ready-made and need no TranslateMessage.
  return [text] {
    for (wchar_t c : text) PostMessageW(Edit(), WM_CHAR, c, 1);
  };
}

class InputBoxWine : public testing::Test {
 protected:
  void SetUp() override {
    // The pixel positions and heights checked below hold for a ratio of 1, whatever the screen's
    // own setting.
    cb::OverrideDpiRatio(1.0f, 1.0f);
    ASSERT_TRUE(cb::StartGdiplus());
    owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400, nullptr, nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    cb::StopGdiplus();
  }

  std::wstring Ask(std::vector<Step> steps, std::wstring_view defaultText = L"新的配色方案", int maxLength = 260) {
    // The runner must exist before InputBox is called, because nothing after that call runs until
    // the box has closed.
    cb::test::StepRunner runner(Box, std::move(steps));
    const std::wstring answer = cb::InputBox(owner_, {L"新增方案名称", L"输入方案名称", defaultText, maxLength});
    EXPECT_TRUE(cb::test::StepRunner::AllRan());
    EXPECT_EQ(Box(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_)) << "the owner is enabled again";
    return answer;
  }

  HWND owner_ = nullptr;
};

TEST_F(InputBoxWine, ShowsTitlePromptAndTheDefaultTextSelectedOverADisabledOwner) {
  std::wstring title, text;
  // Each local starts with a value the checks reject, so a step that did not run cannot pass
  // unnoticed.
  DWORD start = 1, end = 0;
  bool ownerEnabled = true, editFocused = false;
  int promptPixels = 0;
  Ask({[&] {
         const std::string shot = cb::test::BuildDir() + "/screenshots/input_box.png";
         // Z: is the drive on which Wine shows the root of the host's file system. Deleting the
         // old picture first keeps a failed capture from leaving a stale one behind.
         DeleteFileW((L"Z:" + cb::Utf8ToWide(shot)).c_str());
         EXPECT_TRUE(cb::test::SaveScreenshot(shot));
         promptPixels = cb::test::CaptureClient(Box()).Count(10, 10, 268, 70, GetSysColor(COLOR_BTNTEXT));
         title = TextOf(Box());
         text = TextOf(Edit());
         SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
         ownerEnabled = IsWindowEnabled(owner_) != FALSE;
         editFocused = GetFocus() == Edit();
       },
       Key(VK_ESCAPE)});
  EXPECT_EQ(title, L"新增方案名称");
  EXPECT_EQ(text, L"新的配色方案");
  EXPECT_EQ(start, 0u);
  // The default text has six characters, so a selection from 0 to 6 covers all of it and the first
  // key typed replaces it.
  EXPECT_EQ(end, 6u);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(editFocused);
  EXPECT_GT(promptPixels, 0) << "the prompt is drawn";
}

TEST_F(InputBoxWine, EachWayToEndGivesItsAnswer) {
  const auto click = [](int id) -> Step { return [id] { SendMessageW(GetDlgItem(Box(), id), BM_CLICK, 0, 0); }; };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::wstring answer;
  };
  // Every way of cancelling answers with an empty string, and so does accepting an emptied line; a
  // caller cannot tell these apart.
  const std::vector<Case> cases = {
      {"typing replaces the selected default, Enter", {Characters(L"暖色"), Key(VK_RETURN)}, L"暖色"},
      {"the default kept, 确定", {click(IDOK)}, L"新的配色方案"},
      {"typed, then Escape", {Characters(L"x"), Key(VK_ESCAPE)}, L""},
      {"typed, then 取消", {Characters(L"x"), click(IDCANCEL)}, L""},
      {"typed, then the window closed", {Characters(L"x"), [] { PostMessageW(Box(), WM_CLOSE, 0, 0); }}, L""},
      {"everything deleted, Enter", {Key(VK_DELETE), Key(VK_RETURN)}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ask(c.steps), c.answer);
  }
}

TEST_F(InputBoxWine, NoMoreThanTheLimitIsTypedOrAnswered) {
  int limit = 0;
  // End drops the selection, so typing adds to 123 instead of replacing it. With a limit of 5 only
  // A and B still fit, and C and D are refused.
  EXPECT_EQ(Ask({[&] { limit = static_cast<int>(SendMessageW(Edit(), EM_GETLIMITTEXT, 0, 0)); }, Key(VK_END),
                 Characters(L"ABCD"), Key(VK_RETURN)},
                L"123", 5),
            L"123AB");
  EXPECT_EQ(limit, 5);
  // A longer default is cut to the limit as well.
  EXPECT_EQ(Ask({Key(VK_RETURN)}, std::wstring(300, L'z')), std::wstring(260, L'z'));
}

// The framework's caption bar as on the other tool windows, in the asking
// window's colours (or the system's when it gives none): the bar's caption
// and borders around the client area, its colours on the caption band.
TEST_F(InputBoxWine, HasTheToolWindowsCaptionBarInTheAskersColours) {
  struct Case {
    COLORREF asked, askedInactive;
    COLORREF active, inactive;  // shown
  };
  const Case cases[] = {
      {RGB(30, 90, 160), RGB(100, 120, 140), RGB(30, 90, 160), RGB(100, 120, 140)},
      {CLR_INVALID, CLR_INVALID, GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_INACTIVECAPTION)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    COLORREF active = 0, inactive = 0;
    RECT window{};
    POINT origin{0, 0};
    LRESULT captionHit = 0, closeHit = 0;
    int titlePixels = 0;
    cb::test::StepRunner runner(
        Box, {[&] {
                HWND box = Box();
                GetWindowRect(box, &window);
                ClientToScreen(box, &origin);
                // Has the bar drawn as inactive without really moving the activation. The active
                // state comes second so that the title count and the screenshot see the active
                // bar.
                SendMessageW(box, WM_NCACTIVATE, FALSE, 0);
                // The window DC covers the caption and borders; a client DC would start below
                // them.
                HDC dc = GetWindowDC(box);
                inactive = GetPixel(dc, 200, 5);
                ReleaseDC(box, dc);
                SendMessageW(box, WM_NCACTIVATE, TRUE, 0);
                dc = GetWindowDC(box);
                active = GetPixel(dc, 200, 5);
                // Anything in the title's area that differs from the bar colour counts as text.
                // The colour was sampled at x 200, to the right of this area.
                for (int x = 20; x < 140; ++x)
                  for (int y = 4; y < 22; ++y) titlePixels += GetPixel(dc, x, y) != active;
                ReleaseDC(box, dc);
                // Hit tests take screen coordinates, so the offsets are added to the window's own
                // corner.
                captionHit = SendMessageW(box, WM_NCHITTEST, 0, MAKELPARAM(window.left + 200, window.top + 10));
                closeHit = SendMessageW(box, WM_NCHITTEST, 0, MAKELPARAM(window.right - 16, window.top + 12));
                if (c.asked != CLR_INVALID) {
                  const std::string shot = cb::test::BuildDir() + "/screenshots/input_box_caption.png";
                  DeleteFileW((L"Z:" + cb::Utf8ToWide(shot)).c_str());
                  EXPECT_TRUE(cb::test::SaveScreenshot(shot));
                }
              },
              Key(VK_ESCAPE)});
    cb::InputBox(owner_, {L"新增方案名称", L"输入方案名称", L"新的配色方案", 260, c.asked, c.askedInactive});
    EXPECT_TRUE(cb::test::StepRunner::AllRan());
    EXPECT_EQ(active, c.active);
    EXPECT_EQ(inactive, c.inactive);
    EXPECT_GT(titlePixels, 20) << "the title is drawn on the bar";
    EXPECT_EQ(origin.y - window.top, 24) << "the bar's caption height, not the system's";
    EXPECT_EQ(origin.x - window.left, 3);
    EXPECT_EQ(captionHit, HTCAPTION);
    EXPECT_EQ(closeHit, HTCLOSE);
  }
}

TEST_F(InputBoxWine, TheTestSeamAnswersInsteadOfTheWindow) {
  std::wstring seenPrompt;
  HWND seenOwner = nullptr;
  cb::SetInputBoxForTesting([&](HWND owner, const cb::InputBoxRequest& request) {
    seenOwner = owner;
    seenPrompt = request.Prompt;
    return std::wstring(L"scripted");
  });
  EXPECT_EQ(cb::InputBox(owner_, {L"t", L"输入方案名称", L"d", 260}), L"scripted");
  // The replacement holds references to this test's locals, so it must be removed before they go
  // out of scope.
  cb::SetInputBoxForTesting({});
  EXPECT_EQ(seenOwner, owner_);
  EXPECT_EQ(seenPrompt, L"输入方案名称");
}

}  // namespace
