// The argument prompt Form2 under Wine: the real form shown modally over a
// stand-in main window whose record Tag carries the request and whose child
// 106 stands for the pad; keys, characters and clicks arrive as posted
// messages through the prompt's own modal loop, one step a timer tick.
#include "calculator/param_prompt_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "framework/app_info.h"
#include "framework/control_record.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/step_runner.h"

namespace {

using cb::test::Step;

// Looks the handle up afresh on each call. Steps are built before the prompt's window exists, so
// they must ask for it when they run, not when they are made. AfterClose relies on the form giving
// nullptr here once the window is gone.
HWND Prompt() { return cb::Form2.form.GetHwnd(); }
HWND PromptItem(int id) { return GetDlgItem(Prompt(), id); }

// Posts one WM_CHAR per wide character straight to the text box, without key messages, so a
// character with no key of its own, such as 四, can be typed too. The text is captured by value
// because the step runs long after this call returns.
Step Type(std::wstring text) {
  return [text] {
    for (const wchar_t c : text) PostMessageW(PromptItem(cb::kParamText1Id), WM_CHAR, c, 1);
  };
}

// A key as the keyboard sends it: the loop's TranslateMessage makes the character.
Step Press(int key) {
  // The release carries 0xC0000001: repeat count 1 plus the "was down" and "being released" bits,
  // as a real key-up has them.
  return [key] {
    PostMessageW(PromptItem(cb::kParamText1Id), WM_KEYDOWN, key, 1);
    PostMessageW(PromptItem(cb::kParamText1Id), WM_KEYUP, key, 0xC0000001);
  };
}

Step Click(int id) {
  // Both messages are posted, so the button handles them inside the prompt's own loop. The point
  // (6, 6) is in the button's client coordinates and the same for both, so the release lands where
  // the press did and counts as a click.
  return [id] {
    PostMessageW(PromptItem(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 6));
    PostMessageW(PromptItem(id), WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
  };
}

Step SystemClose() {
  // The command that the title bar's close box sends; default handling turns it into WM_CLOSE.
  return [] { PostMessageW(Prompt(), WM_SYSCOMMAND, SC_CLOSE, 0); };
}

// Belongs after the input it checks, as a step of its own, because posted input is handled only
// after its step has returned. The window check tells an Enter that wrongly confirmed from one
// that added a line.
Step ExpectCount(std::wstring label2, int entered) {
  return [label2, entered] {
    EXPECT_EQ(cb::Form2.Label2.GetCaption(), label2);
    EXPECT_EQ(cb::Form2.EnteredArgCount, entered);
    EXPECT_TRUE(IsWindow(Prompt())) << "the prompt closed too early";
  };
}

// The prompt's steps, one per tick once it is shown.
class StepRunner : public cb::test::StepRunner {
 public:
  // Hands over the function Prompt, not a handle: at this point the window has not been created
  // yet.
  explicit StepRunner(std::vector<Step> steps) : cb::test::StepRunner(Prompt, std::move(steps)) {}
};

// The stand-in main window (Form1) and its pad (Picture1, id 106), each with
// a registered record for its Tag.
class ParamPromptForm : public testing::Test {
 protected:
  void SetUp() override {
    form1_ = CreateWindowExW(0, L"STATIC", L"Form1", WS_POPUP | WS_BORDER | WS_VISIBLE, 20, 20, 420, 320, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(form1_, nullptr);
    cb::SetControlData(form1_, new cb::ControlRecord);
    pad_ = CreateWindowExW(0, L"STATIC", L"ssa", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, form1_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(cb::kPadControlId)), nullptr, nullptr);
    ASSERT_NE(pad_, nullptr);
    cb::SetControlData(pad_, new cb::ControlRecord);
    recordsBefore_ = cb::LiveControlRecords();
  }
  void TearDown() override {
    // A prompt is still open here only if a test ended early. The records are released while their
    // windows still exist; destroying form1_ then takes its child pad_ with it.
    if (IsWindow(Prompt())) DestroyWindow(Prompt());
    cb::ReleaseControlRecord(pad_);
    cb::ReleaseFormRecords(form1_);
    DestroyWindow(form1_);
  }

  // The request has the form "name,count" and the pre-fill the form "(a,b)". The answer comes back
  // in the same pad Tag that held the pre-fill, so a cancel shows as an unchanged value.
  void SetTags(const std::wstring& request, const std::wstring& prefill) {
    cb::FindControlData(form1_)->Tag = request;
    cb::FindControlData(pad_)->Tag = prefill;
  }
  std::wstring PadTag() { return cb::FindControlData(pad_)->Tag; }

  // Shows the prompt modally and checks what every closing must leave behind.
  void RunPrompt(std::vector<Step> steps) {
    StepRunner runner(std::move(steps));
    POINT point{kPointX, kPointY};
    // Blocks until the prompt closes; the steps run from within this call, so the runner must be
    // alive around it.
    EXPECT_EQ(cb::ShowParamForm(cb::Form2, form1_, 1, &point), 0);
    AfterClose();
    // Without this check a prompt that closed early would skip the remaining steps and their
    // expectations unnoticed.
    EXPECT_TRUE(StepRunner::AllRan());
  }
  void AfterClose() {
    EXPECT_EQ(Prompt(), nullptr);
    // Searches by window class as well, which would find a prompt window that Form2 no longer
    // knows about.
    EXPECT_FALSE(FindWindowW(L"calcboard_Form2", nullptr));
    EXPECT_TRUE(IsWindowEnabled(form1_)) << "the owner stays disabled";
    EXPECT_EQ(cb::LiveControlRecords(), recordsBefore_) << "records of the prompt left behind";
  }

  static constexpr int kPointX = 130, kPointY = 90;
  HWND form1_ = nullptr;
  HWND pad_ = nullptr;
  int recordsBefore_ = 0;
};

TEST_F(ParamPromptForm, AnswersAndCancels) {
  struct Case {
    const char* name;
    std::wstring request, prefill;
    std::vector<Step> steps;
    std::wstring padTag;
  };
  const std::vector<Case> cases = {
      {"Enter confirms at the first argument", L"SIN,1", L"", {Type(L"30"), Press(VK_RETURN)}, L"(30)"},
      {"Enter below the count is a line break; 确定 confirms any count",
       L"DDF,6",
       L"",
       {Type(L"2020"), Press(VK_RETURN), ExpectCount(L"现有1个参数,按回车,1行1个参数", 1), Press(VK_RETURN), Type(L" "),
        Press(VK_RETURN), Type(L"2021"), Press(VK_RETURN), ExpectCount(L"现有3个参数,按回车,1行1个参数", 3),
        Click(cb::kParamCommand1Id)},
       L"(2020, ,2021)"},
      {"pre-fill is selected and typing replaces it",
       L"SIN,1",
       L"(3,4)",
       {[] {
          // "(3,4)" arrives as one argument a line. The line break is two characters, so the text
          // is 4 long and a selection from 0 to 4 covers all of it. Typing 9 then leaves one
          // argument, which meets the count of 1, and Enter confirms.
          EXPECT_EQ(cb::Form2.Text1.GetText(), L"3\r\n4");
          EXPECT_EQ(cb::Form2.Text1.GetSelStart(), 0);
          EXPECT_EQ(cb::Form2.Text1.GetSelEnd(), 4);
          EXPECT_EQ(cb::Form2.EnteredArgCount, 2);
        },
        Type(L"9"), ExpectCount(L"现有1个参数,按回车,1行1个参数", 1), Press(VK_RETURN)},
       L"(9)"},
      {"确定 on an empty box gives an empty list", L"WDA,3", L"", {Click(cb::kParamCommand1Id)}, L"()"},
      {"取消 keeps the Tag", L"SIN,1", L"(5)", {Type(L"7"), Click(cb::kParamCommand2Id)}, L"(5)"},
      {"Escape cancels", L"SIN,1", L"", {Type(L"7"), Press(VK_ESCAPE)}, L""},
      {"system close cancels", L"SIN,1", L"(5)", {Type(L"7"), SystemClose()}, L"(5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTags(c.request, c.prefill);
    RunPrompt(c.steps);
    EXPECT_EQ(PadTag(), c.padTag);
  }
}

TEST_F(ParamPromptForm, OpensAtThePointWithItsLabelsAndStaysSingle) {
  // With 10000 as the count, three arguments stay far below it: each Enter only adds a line, and
  // the button has to confirm.
  SetTags(L"PJS,10000", L"");
  RunPrompt({[this] {
               RECT rect{};
               GetWindowRect(Prompt(), &rect);
               EXPECT_EQ(rect.left, kPointX);
               EXPECT_EQ(rect.top, kPointY);
               EXPECT_EQ(rect.right - rect.left, cb::ScaleXi(211));
               EXPECT_EQ(rect.bottom - rect.top, cb::ScaleYi(204));
               EXPECT_TRUE(GetWindowLongW(Prompt(), GWL_EXSTYLE) & WS_EX_TOPMOST);
               EXPECT_FALSE(IsWindowEnabled(form1_)) << "the owner is disabled while the prompt is up";
               EXPECT_EQ(GetFocus(), PromptItem(cb::kParamText1Id));
               EXPECT_EQ(cb::Form2.Label1.GetCaption(), L"【PJS】需要 2 至 10000 个参数");
               EXPECT_EQ(cb::Form2.Label2.GetCaption(), L"现有 0 个参数,按回车,1行1个参数");
               EXPECT_EQ(cb::Form2.RequiredArgCount, 10000);
               // A second prompt only brings the open one forward.
               POINT elsewhere{0, 0};
               // Returns the open window's handle at once, where a modal run would return 0 after
               // closing.
               EXPECT_EQ(cb::ShowParamForm(cb::Form2, form1_, 1, &elsewhere), reinterpret_cast<INT_PTR>(Prompt()));
             },
             Type(L"1"), Press(VK_RETURN), Type(L"2"), Press(VK_RETURN), Type(L"3"), Press(VK_RETURN),
             ExpectCount(L"现有3个参数,按回车,1行1个参数", 3), Click(cb::kParamCommand1Id)});
  EXPECT_EQ(PadTag(), L"(1,2,3)");
  EXPECT_EQ(cb::Form2.RequiredArgCount, 10000);  // kept after the window is gone
}

TEST_F(ParamPromptForm, StaysInsideTheWorkAreaBelowALowCaret) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetTags(L"SIN,1", L"");
  // The point lies 20 pixels from the right and 10 from the bottom of the work area, too close for
  // the prompt to fit. Its right and bottom edges must then meet the area's edges, and the width
  // check shows it was moved, not shrunk.
  StepRunner runner({[&work] {
                       RECT rect{};
                       GetWindowRect(Prompt(), &rect);
                       EXPECT_EQ(rect.right, work.right);
                       EXPECT_EQ(rect.bottom, work.bottom);
                       EXPECT_EQ(rect.right - rect.left, cb::ScaleXi(211));
                     },
                     Press(VK_ESCAPE)});
  POINT point{work.right - 20, work.bottom - 10};
  EXPECT_EQ(cb::ShowParamForm(cb::Form2, form1_, 1, &point), 0);
  AfterClose();
  EXPECT_TRUE(StepRunner::AllRan());
}

// The pad's exchange for a bare user formula "Ssa", with one screenshot.
TEST_F(ParamPromptForm, AskArgumentsCompletesACall) {
  SetTags(L"old request", L"(old answer)");
  // The request must already be in the main window's Tag when the prompt is up, in place of the
  // old one.
  StepRunner runner({[this] { EXPECT_EQ(cb::FindControlData(form1_)->Tag, L"SSA,2"); },
                     [] { EXPECT_EQ(cb::Form2.Text1.GetText(), L""); },  // the old answer is no pre-fill
                     Type(L"3"), Press(VK_RETURN), Type(L"四"), [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {},
                     [] {
                       const std::string path = cb::test::BuildDir() + "/param_prompt_form.png";
                       // Removes the picture of an earlier run, so a failed save cannot leave an
                       // old one behind. Wine's Z: drive maps to the root of the host's file
                       // system.
                       DeleteFileW((L"Z:" + cb::Utf8ToWide(path)).c_str());
                       EXPECT_TRUE(cb::test::SaveScreenshot(path)) << path;
                     },
                     Press(VK_RETURN)});
  EXPECT_EQ(cb::AskParamArguments(cb::Form2, form1_, pad_, L"SSA,2", POINT{kPointX, kPointY}), L"(3,四)");
  AfterClose();
  EXPECT_TRUE(StepRunner::AllRan());
  EXPECT_EQ(PadTag(), L"(3,四)");
}

TEST_F(ParamPromptForm, AskArgumentsGivesNothingWhenCancelled) {
  SetTags(L"", L"(old answer)");
  StepRunner runner({Type(L"30"), Click(cb::kParamCommand2Id)});
  // An empty string means cancelled, unlike the "()" of a confirmed empty box, and the old answer
  // must not come back as a new one.
  EXPECT_EQ(cb::AskParamArguments(cb::Form2, form1_, pad_, L"SIN,1", POINT{kPointX, kPointY}), L"");
  AfterClose();
}

}  // namespace
