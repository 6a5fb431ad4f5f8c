// A small form built with the generated pattern every product form uses
// (create routine, form procedure, control subclass procedure with
// "OLDWNDPROC"), for the window tests of the framework and of later work.
// Its handlers append their names to `events`, so tests can check the order.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/control.h"
#include "framework/form.h"
#include "framework/windowless_control.h"

namespace cb::test {

inline constexpr int kTestCommand1Id = 101;  // BUTTON "确定", anchored to the bottom-right (mode 9)
inline constexpr int kTestText1Id = 102;     // TEXTBOX, stretching with the right edge (mode 1)
inline constexpr int kTestLabel1Id = 103;    // windowless label "你好，框架" drawn by the form
inline constexpr int kTestFormWidth = 320;   // 96-DPI units
inline constexpr int kTestFormHeight = 240;

// The form object: the Form followed by the objects of its controls, then
// what the tests read and set.
struct TestForm {
  Form form;
  Control Command1;
  Control Text1;
  WindowlessControl Label1;

  std::vector<std::string> events;  // "Load", "Resize 304x201", "Shown 7", "Command1Click"...
  LPARAM param = 0;                 // the create routine's user parameter
  // Runs inside every handler, after its event was noted (drives the form:
  // "Shown 7" is the moment to post clicks and keys).
  std::function<void(TestForm&, const std::string& event)> onEvent;
  bool refuseClose = false;      // QueryClose answers "refuse" while set
  int modalResultOnClose = 0;    // written to AppInfo.ModalResult by QueryClose
  HWND hwndAtDestroy = nullptr;  // the window the Unload handler saw
};

// Creates and shows the form (modal: the call returns when the form is gone,
// with AppInfo.ModalResult; modeless: returns the window). A second call while
// the window exists only brings it forward.
INT_PTR ShowTestForm(TestForm& self, HWND owner, bool modal, LPARAM param);

// Joins the events with ", " (for failure messages).
std::string EventText(const TestForm& self);

// A fixture with the test form open (modeless) at 96 DPI, GDI+ running and
// AppInfo filled; the form is destroyed after the test.
class OpenTestForm : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TestForm form_;
  HWND hwnd_ = nullptr;
};

}  // namespace cb::test
