// The reusable test form, shown under Wine and driven by real messages.
#include "tests/support/win/test_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/core/caught_trace.h"
#include "common/core/code_page.h"
#include "framework/app_info.h"
#include "framework/control_record.h"
#include "framework/gdiplus_session.h"
#include "framework/window_layer.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"

namespace cb::test {
namespace {

class TestFormTest : public testing::Test {
 protected:
  void SetUp() override {
    InitAppInfo(kCalcboardVersion);
    OverrideDpiRatio(1.0f, 1.0f);
    ASSERT_TRUE(StartGdiplus());
    recordsBefore_ = LiveControlRecords();
  }
  void TearDown() override { StopGdiplus(); }
  int recordsBefore_ = 0;
};

// A click queued behind what the test posted before it. BM_CLICK runs the
// button's own press and release back to back: a separately posted down and
// up leave a gap in which a late focus change from the X server (common on a
// loaded machine) releases the button's capture and the click is lost.
void PostClick(HWND hwnd) { PostMessageW(hwnd, BM_CLICK, 0, 0); }

std::vector<std::string> WithoutResizes(const std::vector<std::string>& events) {
  std::vector<std::string> kept;
  for (const std::string& e : events) {
    if (e.rfind("Resize", 0) != 0) kept.push_back(e);
  }
  return kept;
}

TEST_F(TestFormTest, ModalShowDrivenByRealMessagesThenReleased) {
  TestForm owner;
  HWND ownerHwnd = reinterpret_cast<HWND>(ShowTestForm(owner, nullptr, false, 1));
  ASSERT_TRUE(IsWindow(ownerHwnd));
  PumpFor(50);

  TestForm form;
  HWND formHwnd = nullptr, commandHwnd = nullptr, textHwnd = nullptr;
  bool ownerDisabledWhileShown = false;
  bool everyHandleHasItsRecord = false;
  std::string clientAtShown;
  Box commandAfterResize{};
  int clientWidthAfterResize = 0;
  int clientWidthAtShown = 0;
  int commandPixelLeft = 0;
  form.modalResultOnClose = 42;
  std::function<void(TestForm&)> DriveShownForm, ResizeAfterClick;
  form.onEvent = [&](TestForm& self, const std::string& event) {
    if (event == "Shown 7") DriveShownForm(self);
    if (event == "Command1Click") ResizeAfterClick(self);
    // The key's WM_CHAR is posted behind everything queued: close after it.
    if (event == "Text1Change") PostMessageW(self.form.GetHwnd(), WM_CLOSE, 0, 0);
  };
  DriveShownForm = [&](TestForm& self) {
    formHwnd = self.form.GetHwnd();
    commandHwnd = self.Command1.GetHwnd();
    textHwnd = self.Text1.GetHwnd();
    ownerDisabledWhileShown = !IsWindowEnabled(ownerHwnd);
    clientWidthAtShown = self.form.GetClientWidth();
    clientAtShown =
        "Resize " + std::to_string(self.form.GetClientWidth()) + "x" + std::to_string(self.form.GetClientHeight());
    ControlRecord* formRecord = FindControlData(formHwnd);
    ControlRecord* commandRecord = FindControlData(commandHwnd);
    ControlRecord* textRecord = FindControlData(textHwnd);
    everyHandleHasItsRecord = formRecord && formRecord->Name == "TestForm" && commandRecord &&
                              commandRecord->Id == kTestCommand1Id && commandRecord->Name == "Command1" && textRecord &&
                              textRecord->Id == kTestText1Id && FindWindowlessRecord(formHwnd, kTestLabel1Id) &&
                              FindWindowlessRecord(formHwnd, kTestLabel1Id)->Name == "Label1";
    PostClick(commandHwnd);
    // A real key: the loop's TranslateMessage makes the WM_CHAR from the scan code.
    PostMessageW(textHwnd, WM_KEYDOWN, 'A', 1 | (MapVirtualKeyW('A', MAPVK_VK_TO_VSC) << 16));
  };
  ResizeAfterClick = [&](TestForm& self) {
    // A real resize: WM_SIZE runs the anchors before the handler.
    SetWindowPos(self.form.GetHwnd(), nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    ControlRecord* record = FindControlData(self.Command1.GetHwnd());
    if (record) commandAfterResize = record->Rect96();
    clientWidthAfterResize = self.form.GetClientWidth();
    commandPixelLeft = self.Command1.GetLeft();
  };
  INT_PTR result = ShowTestForm(form, ownerHwnd, true, 7);

  EXPECT_EQ(result, 42);
  EXPECT_EQ(AppInfo.ModalResult, 0);
  EXPECT_TRUE(ownerDisabledWhileShown);
  EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
  EXPECT_TRUE(everyHandleHasItsRecord);
  EXPECT_EQ(form.param, 7);
  const std::vector<std::string> expected = {"Load",        "Shown 7",    "Command1Click", "Text1KeyDown 65",
                                             "Text1Change", "QueryClose", "Unload"};
  EXPECT_EQ(WithoutResizes(form.events), expected) << EventText(form);
  // The FormReady answer sends WM_SIZE with the client size just before Shown.
  auto shown = std::find(form.events.begin(), form.events.end(), "Shown 7");
  ASSERT_NE(shown, form.events.begin());
  EXPECT_EQ(*(shown - 1), clientAtShown) << EventText(form);
  // The anchored button (bottom-right, mode 9) kept its distance from the right
  // edge: it moved by as much as the client area grew, record and window alike.
  EXPECT_GT(clientWidthAfterResize, clientWidthAtShown);
  EXPECT_EQ(commandAfterResize.left - 220, clientWidthAfterResize - clientWidthAtShown) << EventText(form);
  EXPECT_EQ(commandAfterResize.width, 80);
  EXPECT_EQ(commandPixelLeft, commandAfterResize.left);

  // After WM_DESTROY: nothing of the form is left.
  EXPECT_FALSE(IsWindow(formHwnd));
  EXPECT_EQ(form.hwndAtDestroy, formHwnd);
  EXPECT_EQ(form.form.GetHwnd(), nullptr);
  EXPECT_EQ(FindControlData(formHwnd), nullptr);
  EXPECT_EQ(FindControlData(commandHwnd), nullptr);
  EXPECT_EQ(FindControlData(textHwnd), nullptr);
  EXPECT_EQ(FindWindowlessRecord(formHwnd, kTestLabel1Id), nullptr);
  EXPECT_EQ(FindWindowObject(formHwnd), nullptr);

  DestroyWindow(ownerHwnd);
  EXPECT_EQ(LiveControlRecords(), recordsBefore_);
}

TEST_F(TestFormTest, SecondCreateWhileOpenOnlyActivates) {
  TestForm form;
  HWND first = reinterpret_cast<HWND>(ShowTestForm(form, nullptr, false, 0));
  ASSERT_TRUE(IsWindow(first));
  HWND second = reinterpret_cast<HWND>(ShowTestForm(form, nullptr, false, 0));
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::count(form.events.begin(), form.events.end(), "Load"), 1);
  DestroyWindow(first);
  EXPECT_EQ(LiveControlRecords(), recordsBefore_);
}

TEST_F(TestFormTest, RefusedCloseKeepsTheFormOpen) {
  TestForm form;
  form.refuseClose = true;
  form.onEvent = [](TestForm& self, const std::string& event) {
    if (event == "Shown 0") {
      PostMessageW(self.form.GetHwnd(), WM_CLOSE, 0, 0);
      // SC_CLOSE becomes WM_CLOSE as well.
      PostMessageW(self.form.GetHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
      PostClick(self.Command1.GetHwnd());
    }
    if (event == "Command1Click") {
      self.refuseClose = false;
      self.form.Close();
    }
  };
  ShowTestForm(form, nullptr, true, 0);
  const std::vector<std::string> expected = {
      "Load", "Shown 0", "QueryClose refused", "QueryClose refused", "Command1Click", "QueryClose", "Unload"};
  EXPECT_EQ(WithoutResizes(form.events), expected) << EventText(form);
}

TEST_F(TestFormTest, ClickOnWindowlessLabelHitsIt) {
  TestForm form;
  form.onEvent = [](TestForm& self, const std::string& event) {
    if (event != "Shown 0") return;
    HWND hwnd = self.form.GetHwnd();
    // Label1 sits at (10, 8) size 200 x 24: its right edge still hits.
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(210, 20));
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(211, 20));
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
  };
  ShowTestForm(form, nullptr, true, 0);
  const std::vector<std::string> expected = {"Load",      "Shown 0",    "Label1Click 200,12",
                                             "FormClick", "QueryClose", "Unload"};
  EXPECT_EQ(WithoutResizes(form.events), expected) << EventText(form);
}

TEST_F(TestFormTest, MinimisingDoesNotRunAnchors) {
  TestForm form;
  HWND hwnd = reinterpret_cast<HWND>(ShowTestForm(form, nullptr, false, 0));
  PumpFor(30);
  ControlRecord* record = FindControlData(form.Command1.GetHwnd());
  ASSERT_NE(record, nullptr);
  Box before = record->Rect96();
  SendMessageW(hwnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  EXPECT_EQ(record->Rect96(), before);
  DestroyWindow(hwnd);
}

// The ratio through the seam (144 pixels per inch): windows are made in
// pixels, records keep 96-DPI units, also after the anchors ran.
TEST_F(TestFormTest, ScaledRatioScalesWindowsAndKeepsUnits) {
  OverrideDpiRatio(1.5f, 1.5f);
  TestForm form;
  HWND hwnd = reinterpret_cast<HWND>(ShowTestForm(form, nullptr, false, 0));
  ASSERT_TRUE(IsWindow(hwnd));
  PumpFor(30);
  EXPECT_EQ(form.form.GetWidth(), 480);
  EXPECT_EQ(form.Command1.GetWidth(), 120);
  EXPECT_EQ(form.Command1.GetHeight(), 42);
  ControlRecord* record = FindControlData(form.Command1.GetHwnd());
  ASSERT_NE(record, nullptr);
  int clientBefore = form.form.GetClientWidth();
  SetWindowPos(hwnd, nullptr, 0, 0, 480 + 150, 400, SWP_NOMOVE | SWP_NOZORDER);
  int grownUnits =
      UnscaleXi(static_cast<float>(form.form.GetClientWidth())) - UnscaleXi(static_cast<float>(clientBefore));
  EXPECT_EQ(record->RectWidth, 80);
  EXPECT_EQ(record->RectLeft, 220 + grownUnits);
  EXPECT_EQ(form.Command1.GetLeft(), ScaleXi(static_cast<float>(record->RectLeft)));
  // The windowless label's pixel rectangle scales each edge on its own.
  RECT label = form.Label1.PixelRect();
  EXPECT_EQ(label.left, 15);
  EXPECT_EQ(label.right - label.left, 300);
  DestroyWindow(hwnd);
  OverrideDpiRatio(1.0f, 1.0f);
  EXPECT_EQ(LiveControlRecords(), recordsBefore_);
}

// The on-screen keyboard runs its form on a thread of its own: forms opened
// and closed on two threads at once keep the map and the font cache whole.
TEST_F(TestFormTest, FormsOnTwoThreadsAtOnce) {
  auto openAndClose = [](int rounds, int* closed) {
    for (int i = 0; i < rounds; ++i) {
      TestForm form;
      form.onEvent = [i](TestForm& self, const std::string& event) {
        if (event.rfind("Shown", 0) == 0) {
          self.Text1.SetFont(i % 2 ? "Microsoft YaHei,10,1" : "SimSun,11");
          PostMessageW(self.form.GetHwnd(), WM_CLOSE, 0, 0);
        }
      };
      ShowTestForm(form, nullptr, true, i);
      if (form.events.back() == "Unload") ++*closed;
    }
  };
  int closedHere = 0, closedThere = 0;
  std::thread other(openAndClose, 8, &closedThere);
  openAndClose(8, &closedHere);
  other.join();
  EXPECT_EQ(closedHere, 8);
  EXPECT_EQ(closedThere, 8);
  EXPECT_EQ(LiveControlRecords(), recordsBefore_);
}

std::vector<std::string> TraceLines;

// The create routine is an edge: a build that throws leaves no window and
// says which routine caught what.
TEST_F(TestFormTest, ABuildThatThrowsLeavesNoWindowAndTracesTheCreateRoutine) {
  TraceLines.clear();
  SetTraceSink([](const char* line) { TraceLines.emplace_back(line); });
  TestForm form;
  form.onEvent = [](TestForm&, const std::string& event) {
    if (event == "Load") throw std::runtime_error("no font");
  };
  EXPECT_EQ(ShowTestForm(form, nullptr, false, 0), 0);
  EXPECT_EQ(FindWindowW(L"calcboard_TestForm", nullptr), nullptr);
  EXPECT_EQ(TraceLines, std::vector<std::string>{"ShowTestForm: caught no font\n"});
  SetTraceSink(nullptr);
  PumpFor(50);
  EXPECT_EQ(LiveControlRecords(), recordsBefore_);
}

TEST_F(TestFormTest, ScreenshotShowsTheForm) {
  TestForm form;
  HWND hwnd = reinterpret_cast<HWND>(ShowTestForm(form, nullptr, false, 0));
  ASSERT_TRUE(IsWindow(hwnd));
  SetWindowPos(hwnd, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE);
  SetWindowTextW(form.Text1.GetHwnd(), L"中文输入 abc 123");
  PumpFor(300);
  std::string path = cb::test::BuildDir() + "/framework-test-form.png";
  // SaveScreenshot waits for a complete PNG at the path: an old one must go first.
  DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
  EXPECT_TRUE(SaveScreenshot(path));
  DestroyWindow(hwnd);
}

}  // namespace
}  // namespace cb::test
