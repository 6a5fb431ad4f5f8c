// ShowForm's loop: how it ends, and what it leaves behind.
#include "framework/modal_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "framework/app_info.h"
#include "framework/control_record.h"
#include "framework/form_proc.h"
#include "framework/gdiplus_session.h"
#include "tests/support/win/test_form.h"

namespace cb {
namespace {

// Shows real forms through the framework and checks how the modal loop ends and what it leaves
// behind: an enabled owner, the same number of control records, a quit message still queued. SetUp
// opens an owner form without blocking; tests of the loop show a second form over it, and that
// call returns only when the loop ends. Whatever must happen inside the loop is therefore armed
// beforehand in onEvent, which answers "Shown 0" with a timer, a thread or a posted message.
// recordsBefore_ is taken once the owner is up, so the owner's own records belong to the baseline.
class ModalLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    InitAppInfo(kCalcboardVersion);
    OverrideDpiRatio(1.0f, 1.0f);
    ASSERT_TRUE(StartGdiplus());
    owner_ = reinterpret_cast<HWND>(test::ShowTestForm(ownerForm_, nullptr, false, 0));
    ASSERT_TRUE(IsWindow(owner_));
    recordsBefore_ = LiveControlRecords();
  }
  // Runs even when an assertion in SetUp failed, so owner_ may still be null here. The filter is
  // cleared so that one test's filter does not reach the next.
  void TearDown() override {
    SetAppMessageFilter(nullptr);
    if (IsWindow(owner_)) DestroyWindow(owner_);
    StopGdiplus();
  }
  test::TestForm ownerForm_;
  HWND owner_ = nullptr;
  int recordsBefore_ = 0;
};

// A timer callback receives no user data, so the handle travels through this global; the test also
// reads it after the loop.
HWND formToDestroy = nullptr;
void CALLBACK DestroyFormLater(HWND, UINT, UINT_PTR id, DWORD) {
  // With a null window SetTimer makes up its own id, so the one passed in is used. Without
  // KillTimer the timer would keep firing.
  KillTimer(nullptr, id);
  DestroyWindow(formToDestroy);
}

TEST_F(ModalLoopTest, FormDestroyedByCodeReenablesTheOwner) {
  test::TestForm form;
  form.onEvent = [](test::TestForm& self, const std::string& event) {
    if (event != "Shown 0") return;
    formToDestroy = self.form.GetHwnd();
    // The 10 ms delay lets the "Shown 0" handler return, so the window is destroyed from a message
    // the loop dispatches.
    SetTimer(nullptr, 0, 10, DestroyFormLater);
  };
  test::ShowTestForm(form, owner_, true, 0);
  EXPECT_FALSE(IsWindow(formToDestroy));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  // DestroyWindow sends no WM_CLOSE, so the form is never asked whether it may close.
  EXPECT_EQ(std::count(form.events.begin(), form.events.end(), "QueryClose"), 0) << test::EventText(form);
  EXPECT_EQ(form.events.back(), "Unload");
  EXPECT_EQ(LiveControlRecords(), recordsBefore_);
}

// A form closed by a message another thread sends is destroyed while the loop
// waits for input; nothing is posted after it, yet the loop must end.
TEST_F(ModalLoopTest, FormClosedFromAnotherThreadEndsTheLoop) {
  test::TestForm form;
  HANDLE returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread closer;
  form.onEvent = [&](test::TestForm& self, const std::string& event) {
    if (event != "Shown 0") return;
    const HWND hwnd = self.form.GetHwnd();
    const DWORD ui = GetCurrentThreadId();
    closer = std::thread([hwnd, ui, returned] {
      Sleep(100);  // let the loop settle into its wait
      // A sent message runs the window procedure inside the loop's wait and is never returned as a
      // queued message.
      SendMessageW(hwnd, WM_CLOSE, 0, 0);
      // A loop that missed the close is woken only by this, late: the test fails then.
      if (WaitForSingleObject(returned, 5000) != WAIT_OBJECT_0) PostThreadMessageW(ui, WM_NULL, 0, 0);
    });
  };
  const DWORD start = GetTickCount();
  test::ShowTestForm(form, owner_, true, 0);
  const DWORD took = GetTickCount() - start;
  // Signalled before join, or the closer would sit out its 5000 ms wait. The handle is closed only
  // when the thread is done with it.
  SetEvent(returned);
  closer.join();
  CloseHandle(returned);
  EXPECT_LT(took, 3000u);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(ModalLoopTest, QuitEndsTheLoopAndIsPostedAgain) {
  test::TestForm form;
  form.onEvent = [](test::TestForm&, const std::string& event) {
    if (event == "Shown 0") PostQuitMessage(5);
  };
  test::ShowTestForm(form, owner_, true, 0);
  // Quitting ends the loop but leaves the form alive, so the test destroys it before counting
  // records.
  HWND still = form.form.GetHwnd();
  EXPECT_TRUE(IsWindow(still));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  MSG message{};
  // Taken off the queue as well as checked; a WM_QUIT left behind could end a later test's loop.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 5u);
  DestroyWindow(still);
  EXPECT_EQ(LiveControlRecords(), recordsBefore_);
}

bool SwallowKeys(MSG& message) { return message.message == WM_KEYDOWN; }

TEST_F(ModalLoopTest, AppFilterConsumesMessagesFirst) {
  SetAppMessageFilter(SwallowKeys);
  test::TestForm form;
  form.onEvent = [](test::TestForm& self, const std::string& event) {
    if (event != "Shown 0") return;
    // The low word is the repeat count and the scan code starts at bit 16: scan code 0x30 gives
    // 0x300001. The key is queued ahead of WM_CLOSE, so it is handled while the form still exists.
    PostMessageW(self.Text1.GetHwnd(), WM_KEYDOWN, 'B', 1 | (MapVirtualKeyW('B', MAPVK_VK_TO_VSC) << 16));
    PostMessageW(self.form.GetHwnd(), WM_CLOSE, 0, 0);
  };
  test::ShowTestForm(form, owner_, true, 0);
  EXPECT_EQ(std::count_if(form.events.begin(), form.events.end(),
                          [](const std::string& e) { return e.rfind("Text1KeyDown", 0) == 0; }),
            0)
      << test::EventText(form);
}

// A form with no handlers of its own: only the framework's part.
struct PlainForm {};
LRESULT CALLBACK PlainFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(FormShell<PlainForm>{}, hwnd, message, wParam, lParam);
}

TEST_F(ModalLoopTest, NoActivateFormDoesNotTakeActivation) {
  // The owner is made active first, so that a form taking activation would show up in
  // GetActiveWindow.
  SetActiveWindow(owner_);
  SetForegroundWindow(owner_);
  PlainForm plain;
  FormWindowSpec spec;
  spec.proc = PlainFormProc;  // no class name: a generated "TDWWindowClass" one
  spec.formObject = &plain;
  spec.style = WS_POPUP | WS_CAPTION;
  spec.exStyle = WS_EX_NOACTIVATE;
  spec.width = 100;
  spec.height = 60;
  WindowObject* object = CreateFormWindow(spec);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->ClassName.rfind(L"TDWWindowClass", 0), 0u);
  HWND hwnd = object->Hwnd;
  RegisterFormRecord(hwnd, nullptr, "Plain");
  EXPECT_EQ(ShowForm(object, 0, hwnd, nullptr, SW_SHOWNORMAL, 0), reinterpret_cast<INT_PTR>(hwnd));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_NE(GetActiveWindow(), hwnd);
  DestroyWindow(hwnd);
  EXPECT_EQ(FindControlData(hwnd), nullptr);
  EXPECT_EQ(LiveControlRecords(), recordsBefore_);
}

TEST_F(ModalLoopTest, TopLevelOwnerClimbsPastChildren) {
  HWND child = ownerForm_.Text1.GetHwnd();
  EXPECT_EQ(TopLevelOwner(child), owner_);
  EXPECT_EQ(TopLevelOwner(owner_), owner_);
  EXPECT_EQ(TopLevelOwner(nullptr), nullptr);
}

}  // namespace
}  // namespace cb
