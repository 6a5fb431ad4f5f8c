#include "calculator/window_life.h"

#include "calculator/core/calculator_state.h"
#include "calculator/core/edge_fold.h"
#include "calculator/keyboard_form.h"
#include "calculator/main_settings.h"
#include "common/win/ini_file.h"
#include "common/win/message_pump.h"
#include "framework/app_info.h"

namespace cb {
namespace {

// 1 while a slide runs: a slide pumps messages, and a mouse move over the
// strip or a deactivation arriving meanwhile must not start another.
int EdgeSlideBusy = 0;

// True once the user pressed a key or a button in the main window or slid it
// back from an edge: only then may losing the activation fold it.
bool UserTouched = false;

constexpr int kSlideWaitMs = 10;

Rect WindowRect(const Form& form) {
  RECT r{};
  GetWindowRect(form.GetHwnd(), &r);
  return {r.left, r.top, r.right, r.bottom};
}

void MoveEdge(Form& form, const EdgeSlide& slide, int position) {
  if (slide.vertical) form.SetTop(position);
  else form.SetLeft(position);
}

void RunSlide(Form& form, const EdgeSlide& slide) {
  for (int position : slide.steps) {
    MoveEdge(form, slide, position);
    SleepPumping(kSlideWaitMs);
  }
  MoveEdge(form, slide, slide.final);
}

bool ForegroundIsOurs() {
  DWORD process = 0;
  GetWindowThreadProcessId(GetForegroundWindow(), &process);
  return process == GetCurrentProcessId();
}

}  // namespace

bool EdgeSlideRunning() { return EdgeSlideBusy != 0; }

void NoteUserInput(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: UserTouched = true; break;
    default: break;
  }
}

void ForgetUserInput() { UserTouched = false; }

LRESULT MinimiseMainForm(MainForm& self) {
  if (TheCalculatorState.EdgeAutoHide != 0) {
    HideAtScreenEdge(self.form, true);
    return -1;
  }
  self.form.SetVisible(false);
  const std::wstring ini = SettingsFilePath();
  if (SettingToInt(IniRead(ini, setting_keys::kSection, setting_keys::kMinimiseHint, L"0")) == 0) {
    self.TrayIco1.ShowBalloon(L"最小化到这里了哦！\r\n点击一下，zir就出来了。", L"", 0);
    IniWrite(ini, setting_keys::kSection, setting_keys::kMinimiseHint, L"1");
  }
  return -1;
}

void ToggleFromTray(MainForm& self) {
  if (TheCalculatorState.EdgeAutoHide != 0) {
    if (TheCalculatorState.EdgeHideState > 0 || !self.form.GetVisible()) {
      self.form.SetVisible(true);
      ShowFromScreenEdge(self.form);
    } else {
      HideAtScreenEdge(self.form, true);
    }
    return;
  }
  if (self.form.GetVisible()) {
    self.form.SetVisible(false);
  } else {
    self.form.SetVisible(true);
    self.form.Activate();
  }
}

void HideAtScreenEdge(Form& form, bool forced) {
  CalculatorState& state = TheCalculatorState;
  if (state.EdgeHideState > 0 || EdgeSlideBusy != 0 || !form.GetHwnd()) return;
  // Switching to one of calcboard's own windows never folds the main window.
  if (!forced && (!UserTouched || ForegroundIsOurs())) return;
  EdgeSlideBusy = 1;
  EdgeScreen screen;
  screen.width = GetSystemMetrics(SM_CXSCREEN);
  screen.zoneX = ScaleX(100);
  screen.zoneY = ScaleY(100);
  screen.stripX = ScaleX(5);
  screen.stripY = ScaleY(5);
  const EdgeSlide slide = PlanFold(WindowRect(form), screen, forced);
  if (slide.moves) {
    RunSlide(form, slide);
    state.EdgeHideState = slide.side;
  }
  EdgeSlideBusy = 0;
  CloseKeyboard();  // also when nothing moved
}

void ShowFromScreenEdge(Form& form) {
  CalculatorState& state = TheCalculatorState;
  if (state.EdgeHideState == kEdgeShown || EdgeSlideBusy != 0 || !form.GetHwnd()) return;
  EdgeSlideBusy = 1;
  const EdgeSlide slide = PlanUnfold(WindowRect(form), GetSystemMetrics(SM_CXSCREEN), state.EdgeHideState);
  if (slide.moves) {
    UserTouched = true;  // the mouse on the strip or the tray icon brought it back
    state.EdgeHideState = kEdgeShown;
    SetForegroundWindow(form.GetHwnd());
    SleepPumping(kSlideWaitMs);
    form.SetFocus();
    SleepPumping(kSlideWaitMs);
    RunSlide(form, slide);
  }
  SetForegroundWindow(form.GetHwnd());
  EdgeSlideBusy = 0;
}

}  // namespace cb
