/*
 * Builds a small form with two real controls and one windowless label, and records what happens to
 * it as text in `TestForm::events`. ShowTestForm gives the framework a static design and
 * TestFormBuild; after that, window messages enter through TestFormProc and TestControlProc, which
 * pass the shared framework runners the event functions defined here. Those functions pick a
 * handler, and the handlers report through Note, which also runs the test's `onEvent` hook. An
 * empty Answer leaves a message to further handling, while a value answers it.
 */
#include "tests/support/win/test_form.h"
#include "tests/support/win/event_text.h"

#include "framework/app_info.h"
#include "framework/form_proc.h"
#include "framework/gdiplus_session.h"
#include "framework/modal_loop.h"
#include "framework/window_layer.h"

namespace cb::test {
namespace {

using Answer = std::optional<LRESULT>;

// Declared ahead because the tables and TestFormBuild name functions defined further down. The
// unnamed namespace reopened below is the same one, so these declarations match those definitions.
LRESULT CALLBACK TestFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TestControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer TestFormEvents(TestForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer TestFormCommand(TestForm& self, int id, int code);
Answer TestControlEvents(TestForm& self, HWND control, int id, UINT message, WPARAM wParam, LPARAM lParam);
void Note(TestForm& self, std::string event);
void TestFormLoad(TestForm& self, HWND hwnd, LPARAM param);
void TestFormShown(TestForm& self, HWND hwnd, LPARAM param);
Answer TestFormResize(TestForm& self, int width, int height);
void TestFormPaint(TestForm& self, HWND hwnd, DrawContext& context);
Answer TestFormMouseDown(TestForm& self, int x, int y);
Answer TestFormQueryClose(TestForm& self);
void TestFormUnload(TestForm& self, HWND hwnd);
Answer TestCommand1Click(TestForm& self);
Answer TestText1Change(TestForm& self);
Answer TestText1KeyDown(TestForm& self, int key);

// Load has no entry here: TestFormBuild calls TestFormLoad itself.
constexpr FormShell<TestForm> kTestFormShell{
    .events = TestFormEvents, .shown = TestFormShown, .paint = TestFormPaint, .unload = TestFormUnload};

constexpr FormDesign kTestFormDesign{.className = L"calcboard_TestForm",
                                     .caption = L"测试窗体 TestForm",
                                     .proc = TestFormProc,
                                     .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                     .exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE,
                                     .rect = {0, 0, kTestFormWidth, kTestFormHeight},
                                     .recordName = "TestForm",
                                     .minWidth = 200,
                                     .minHeight = 150,
                                     .createRoutine = "ShowTestForm"};

// The controls, the Load handler and the first focus.
void TestFormBuild(TestForm& self, HWND hwnd, LPARAM param) {
  // Each rectangle is left, top, width, height: Command1's {220, 160, 80, 28} ends at x 300 and y
  // 188.
  const DesignedControl controls[] = {
      {self.Text1,
       "TEXTBOX",
       {kTestText1Id,
        "Text1",
        L"",
        {10, 40, 200, 24},
        SystemColorValue(COLOR_WINDOWTEXT),
        SystemColorValue(COLOR_WINDOW),
        "Microsoft YaHei,9,0",
        1},
       WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
       WS_EX_CLIENTEDGE},
      {self.Command1,
       "BUTTON",
       {kTestCommand1Id,
        "Command1",
        L"确定",
        {220, 160, 80, 28},
        kDefaultColorValue,
        kDefaultColorValue,
        "Microsoft YaHei,9,0",
        9},
       WS_TABSTOP | BS_PUSHBUTTON},
  };
  CreateDesignedControls(hwnd, controls, TestControlProc);
  AttachWindowless(self.Label1, hwnd,
                   {kTestLabel1Id,
                    "Label1",
                    L"你好，框架",
                    {10, 8, 200, 24},
                    0x000000FF,
                    kDefaultColorValue,
                    "Microsoft YaHei,12,1",
                    0});
  // Load comes after both controls and the label are set up, so an `onEvent` hook may use them in
  // it. The focus is set afterwards, so Text1 takes it even if the hook moved it elsewhere.
  TestFormLoad(self, hwnd, param);
  SetFocus(self.Text1.GetHwnd());
}

}  // namespace

INT_PTR ShowTestForm(TestForm& self, HWND owner, bool modal, LPARAM param) {
  return ShowDesignedForm(self, kTestFormDesign, owner, modal, param, TestFormBuild);
}

// The DPI ratio is fixed and GDI+ started before the form exists, because its layout and painting
// depend on them. A modeless ShowTestForm returns the window as an integer, hence the cast.
void OpenTestForm::SetUp() {
  InitAppInfo(kCalcboardVersion);
  OverrideDpiRatio(1.0f, 1.0f);
  ASSERT_TRUE(StartGdiplus());
  hwnd_ = reinterpret_cast<HWND>(ShowTestForm(form_, nullptr, false, 0));
  ASSERT_TRUE(IsWindow(hwnd_));
}

// Also runs after a failed SetUp or a test that closed the form, so the window is checked first.
// DestroyWindow sends no WM_CLOSE, so `refuseClose` cannot keep the form open. GDI+ stops last,
// since the paint handler draws with it.
void OpenTestForm::TearDown() {
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  OverrideDpiRatio(1.0f, 1.0f);
  StopGdiplus();
}

std::string EventText(const TestForm& self) { return JoinEvents(self.events); }

namespace {

LRESULT CALLBACK TestFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kTestFormShell, hwnd, message, wParam, lParam);
}

Answer TestFormEvents(TestForm& self, HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: return TestFormResize(self, LOWORD(lParam), HIWORD(lParam));
    case WM_LBUTTONDOWN:
      // Mouse coordinates are signed: 0xFFFF must become -1, not 65535, when the point lies left
      // of or above the client area.
      return TestFormMouseDown(self, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    case WM_CLOSE: return TestFormQueryClose(self);
    case WM_COMMAND: return TestFormCommand(self, LOWORD(wParam), HIWORD(wParam));
    default: return std::nullopt;
  }
}

// Other notifications from the same controls, such as focus changes, get an empty answer and leave
// no event.
Answer TestFormCommand(TestForm& self, int id, int code) {
  switch (id) {
    case kTestCommand1Id: return code == BN_CLICKED ? TestCommand1Click(self) : std::nullopt;
    case kTestText1Id: return code == EN_CHANGE ? TestText1Change(self) : std::nullopt;
    default: return std::nullopt;
  }
}

LRESULT CALLBACK TestControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<TestForm>(TestControlEvents, hwnd, message, wParam, lParam);
}

Answer TestControlEvents(TestForm& self, HWND, int id, UINT message, WPARAM wParam, LPARAM) {
  // The handler's 0 is dropped on purpose: returning it would answer the key press, and the edit
  // box would not get the key.
  if (id == kTestText1Id && message == WM_KEYDOWN) TestText1KeyDown(self, static_cast<int>(wParam));
  return std::nullopt;
}

// `event` is a copy, so the hook may clear `events` or cause nested notes without spoiling the
// string it was handed.
void Note(TestForm& self, std::string event) {
  self.events.push_back(event);
  if (self.onEvent) self.onEvent(self, event);
}

void TestFormLoad(TestForm& self, HWND, LPARAM param) {
  self.param = param;
  Note(self, "Load");
}

void TestFormShown(TestForm& self, HWND, LPARAM param) { Note(self, "Shown " + std::to_string(param)); }

Answer TestFormResize(TestForm& self, int width, int height) {
  Note(self, "Resize " + std::to_string(width) + "x" + std::to_string(height));
  return 0;
}

void TestFormPaint(TestForm& self, HWND, DrawContext& context) {
  ControlRecord* label = self.Label1.Record();
  // The label has no window of its own, so hiding it means skipping both its text and its frame
  // here.
  if (!label || !(label->Flags & kFlagVisible)) return;
  context.SetFont(label->Font);
  context.SetTextColor(label->ForeColor & 0xFFFFFF);
  context.DrawText(label->RectLeft, label->RectTop, label->RectWidth, label->RectHeight, label->Caption,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // A GDI+ rounded frame under the label.
  context.SetGdipPen(1.0f, 0xFF2060C0);
  context.SetGdipBrush(0);
  // The frame lies 4 pixels outside the label on each side: a label at 10,8 sized 200x24 gets a
  // frame at 6,4 sized 208x32.
  context.GdipRoundRect(static_cast<float>(label->RectLeft) - 4, static_cast<float>(label->RectTop) - 4,
                        static_cast<float>(label->RectWidth) + 8, static_cast<float>(label->RectHeight) + 8, 6, 6, 15);
}

Answer TestFormMouseDown(TestForm& self, int x, int y) {
  // A hit records the point, as in "Label1Click 12,10"; a miss records only "FormClick".
  if (self.Label1.HitTest(x, y)) Note(self, "Label1Click " + std::to_string(x) + "," + std::to_string(y));
  else Note(self, "FormClick");
  return 0;
}

// Refusing ends WM_CLOSE; otherwise the framework closes the form.
Answer TestFormQueryClose(TestForm& self) {
  Note(self, self.refuseClose ? "QueryClose refused" : "QueryClose");
  if (self.refuseClose) return 0;
  // Written only when the close goes ahead, so a refused close leaves the earlier result in place.
  AppInfo.ModalResult = self.modalResultOnClose;
  return std::nullopt;
}

// The event is noted first, while the objects are still bound, so the hook can read the controls;
// `hwndAtDestroy` is not yet set at that moment.
void TestFormUnload(TestForm& self, HWND hwnd) {
  Note(self, "Unload");
  self.hwndAtDestroy = hwnd;
  // Detach the objects: re-bind each control by id, destruct, clear the form.
  self.form.Destruct();
  self.Command1.AttachFromParent(hwnd);
  self.Command1.Destruct();
  self.Text1.AttachFromParent(hwnd);
  self.Text1.Destruct();
  self.Label1.SetParentHwnd(hwnd);
  self.Label1.Destruct();
  self.form.SetHwnd(nullptr);
}

Answer TestCommand1Click(TestForm& self) {
  Note(self, "Command1Click");
  return 0;
}

Answer TestText1Change(TestForm& self) {
  Note(self, "Text1Change");
  return 0;
}

Answer TestText1KeyDown(TestForm& self, int key) {
  Note(self, "Text1KeyDown " + std::to_string(key));
  return 0;
}

}  // namespace
}  // namespace cb::test
