// The controls' test form: one form of the generated pattern carrying every
// control of the framework (button group, caption bar, scroll bars, tray icon,
// popup menu, timer, shadow, label, frame and the standard controls), driven
// by real messages in the controls' Wine tests. Its handlers append what they
// saw to `events`.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/button_group.h"
#include "framework/caption_bar.h"
#include "framework/form.h"
#include "framework/label_frame.h"
#include "framework/popup_menu.h"
#include "framework/scroll_bar.h"
#include "framework/standard_controls.h"
#include "framework/timer.h"
#include "framework/tray_icon.h"

namespace cb::test {

enum ControlsFormId : int {
  kGroup1 = 102,
  kHScroll1 = 103,
  kVScroll1 = 104,
  kTrayIco1 = 105,
  kText1 = 110,
  kTimer1 = 111,
  kCommand1 = 112,
  kList1 = 113,
  kCombo1 = 114,
  kCheck1 = 115,
  kOption1 = 116,
  kPicture1 = 117,
  kLabel1 = 120,
  kFrame1 = 121,
  kPopupMenu1 = 128,
  kMyDrawWin1 = 129,
};
inline constexpr int kTrayCallback = 400;  // WM_USER + 400

struct ControlsFormOptions {
  bool withShadow = false;
  bool startTimer = false;
  unsigned timerInterval = 0;
  bool showTray = false;
};

struct ControlsForm {
  Form form;
  ButtonGroup Group1;
  ScrollBar HScroll1;
  ScrollBar VScroll1;
  TrayIcon TrayIco1;
  TextBox Text1;
  Timer Timer1;
  Button Command1;
  ListBox List1;
  ComboBox Combo1;
  CheckBox Check1;
  OptionButton Option1;
  Picture Picture1;
  Label Label1;
  Frame Frame1;
  PopupMenu PopupMenu1;
  CaptionBar MyDrawWin1;

  ControlsFormOptions options;
  std::vector<std::string> events;
  // WM_NOTIFY answers by (idFrom, code); absent = 0.
  std::map<std::pair<int, int>, LRESULT> notifyAnswers;
  std::function<void(ControlsForm&)> onShown;
  std::function<LRESULT(ControlsForm&)> onTimer;
  std::function<void(ControlsForm&, int)> onCommand;
  std::function<void(ControlsForm&, int, int)> onNotify;  // idFrom, code (inside the handler)
  int timerTicks = 0;
};

// Creates and shows the form: modal (returns when it is gone) or modeless
// (returns the window).
INT_PTR ShowControlsForm(ControlsForm& self, HWND owner, bool modal, LPARAM param);

std::string ControlsEventText(const ControlsForm& self);

// Dispatches the thread's messages for `ms` milliseconds, translating the
// form's accelerators as ShowForm's loop does.
void PumpMessages(HWND form, int ms);

// Pumps as PumpMessages until `done` holds or `deadlineMs` passed; returns
// `done`'s last answer. For waits on timers and queued work, which a loaded
// machine can delay well past their nominal time.
bool PumpUntil(HWND form, const std::function<bool()>& done, int deadlineMs = 10000);

// The form's client area as its paint procedure draws it (background, frame,
// label), rendered into a memory bitmap. Pixel checks of the windowless
// controls read this instead of the screen, whose window surface a late
// configure or expose from the X server can leave stale at the moment of the
// read.
class RenderedForm {
 public:
  RenderedForm(ControlsForm& self, HWND hwnd);
  ~RenderedForm();
  RenderedForm(const RenderedForm&) = delete;
  RenderedForm& operator=(const RenderedForm&) = delete;
  // CLR_INVALID outside the client area.
  COLORREF Pixel(int x, int y) const;

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
};

}  // namespace cb::test

#include <gtest/gtest.h>

namespace cb::test {

// Shows a fresh ControlsForm modeless at 96 DPI with GDI+ running; TearDown
// destroys it. Tests set `options` before calling Open.
class ControlsFormTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND Open();
  ControlsForm self;
  HWND hwnd = nullptr;
};

// ControlsFormTest with pictures taken from calcboard.exe's resources (its
// application icon "AAAAA_APPICON"): AppInfo.hInstance points at that file,
// loaded without running it. Skips when calcboard.exe is not built.
class CalcboardResourcesTest : public ControlsFormTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  HMODULE resources_ = nullptr;
  void* savedInstance_ = nullptr;
};

}  // namespace cb::test
