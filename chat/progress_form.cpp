/*
 * Shows one transfer's progress in a small window while its owner window is disabled. ShowProgress
 * resets the shared state and opens the window; the transfer then reports through
 * SetProgressPosition and SetProgressText, which store values and pump messages. The form's timer
 * turns the stored values into the bar and labels. A confirmed stop sets the cancel flag and
 * closes the window, and the transfer has to ask for that flag itself. CloseProgress ends the
 * display and enables the owner again.
 */
#include "chat/progress_form.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "chat/chat_clock.h"
#include "chat/core/progress_text.h"
#include "common/win/message_boxes.h"
#include "common/win/message_pump.h"
#include "framework/careline/progress_bar.h"
#include "framework/color_resolve.h"
#include "framework/form.h"
#include "framework/form_proc.h"
#include "framework/label_frame.h"
#include "framework/modal_loop.h"
#include "framework/release_controls.h"
#include "framework/standard_controls.h"
#include "framework/timer.h"
#include "framework/window_layer.h"

namespace cb {
namespace {

using Answer = std::optional<LRESULT>;

constexpr char kFont[] = "Microsoft YaHei,9,0";
// The form's UserData slot that allows the window to close.
constexpr int kCloseAllowedSlot = 0;
// SetProgressPosition dispatches messages at most this often.
constexpr std::uint32_t kPumpIntervalMs = 101;

// The transfer the window shows; kept past the window, which a confirmed
// stop closes before the transfer reads the cancel flag.
struct ProgressState {
  // Disabled while the window is shown; CloseProgress enables it and brings it to the front.
  HWND owner = nullptr;
  std::uint32_t startTick = 0;
  bool marquee = false;
  std::wstring status;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t position = 0;
  // What the bar was last given; the timer moves the bar only when position differs from it.
  std::int32_t shownPosition = 0;
  // Stays set after the window is gone, until the next ShowProgress clears it.
  bool cancelled = false;
  std::uint32_t lastPumpTick = 0;
  // The transfer failed: the window says so and waits to be closed.
  bool failed = false;
};

struct ProgressForm {
  Form form;
  ProgressBarControl ProgressBar1;
  Label Label1;
  Button Command1;
  Label Label2;
  Timer Timer1;
  ProgressState transfer;
};

// The only instance: a new transfer overwrites the state of the one before.
ProgressForm ProgressWindow;

LRESULT CALLBACK ProgressFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ProgressControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer ProgressFormEvents(ProgressForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void ProgressFormPaint(ProgressForm& self, HWND hwnd, DrawContext& context);
Answer ProgressFormQueryClose(ProgressForm& self);
void ProgressFormUnload(ProgressForm& self, HWND hwnd);
LRESULT OnProgressStop(ProgressForm& self, HWND hwnd);
void ProgressTimerTick(ProgressForm& self);

constexpr FormShell<ProgressForm> kProgressShell{
    .events = ProgressFormEvents, .paint = ProgressFormPaint, .unload = ProgressFormUnload};

// Icon 21 of the system's Shell32.dll; the form's record owns it and frees
// the one it replaces.
void SetProgressIcon(ProgressForm& self) {
  wchar_t path[MAX_PATH] = {};
  // Loaded only to learn the library's full path, which ExtractIconW needs.
  HMODULE shell = LoadLibraryW(L"shell32.dll");
  if (!shell) return;
  const DWORD length = GetModuleFileNameW(shell, path, MAX_PATH);
  FreeLibrary(shell);
  // A length of MAX_PATH means the path was cut off.
  if (length == 0 || length >= MAX_PATH) return;
  // ExtractIconW returns null when there is no such icon and 1 when the file is of no kind that
  // holds icons; neither is a handle to own.
  if (HICON icon = ExtractIconW(GetModuleHandleW(nullptr), path, 21); icon && icon != reinterpret_cast<HICON>(1)) {
    self.form.SetIcon(icon, true);
  }
}

void AddLabel(Label& label, HWND form, int id, const char* name, std::wstring_view caption, Box rect) {
  AttachWindowless(
      label, form,
      {id, name, caption, rect, SystemColorValue(COLOR_WINDOWTEXT), SystemColorValue(COLOR_BTNFACE), kFont, 0});
  label.SetAlignment(0);
}

constexpr FormDesign kProgressFormDesign{
    .className = kProgressWindowClass,
    .caption = L"  工作进度指示",
    .proc = ProgressFormProc,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
    .exStyle = WS_EX_CONTROLPARENT,
    .rect = {0, 0, 500, 128},
    .recordName = "ProgressBar",
    .createRoutine = "CreateProgressWindow"};

void ProgressFormBuild(ProgressForm& self, HWND hwnd, LPARAM) {
  HWND bar = CreateDesignedControl(
      "PROGRESSBAR", hwnd,
      {kProgressBar1, "ProgressBar1", L"", {6, 23, 480, 28}, kDefaultColorValue, kDefaultColorValue, ""},
      WS_CLIPSIBLINGS, 0, ProgressControlProc);
  self.ProgressBar1.Attach(bar);
  // The bar keeps this fixed scale. A transfer's own minimum and maximum are never set on it:
  // ProgressBarValue converts the position, and 3000 stands only until the first tick.
  self.ProgressBar1.SetMin(1);
  self.ProgressBar1.SetMax(10000);
  self.ProgressBar1.SetPosition(3000);
  AddLabel(self.Label1, hwnd, kProgressLabel1, "Label1", L"进度", {10, 6, 473, 16});
  HWND stop = CreateDesignedControl(
      "BUTTON", hwnd,
      {kProgressCommand1, "Command1", L"停止", {435, 61, 51, 27}, kDefaultColorValue, kDefaultColorValue, kFont},
      WS_CLIPSIBLINGS | WS_TABSTOP | BS_CENTER | BS_VCENTER, 0, ProgressControlProc);
  self.Command1.Attach(stop);
  AddLabel(self.Label2, hwnd, kProgressLabel2, "Label2", L"", {9, 58, 417, 40});
  AttachWindowless(self.Timer1, hwnd,
                   {kProgressTimer1, "Timer1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  self.Timer1.SetInterval(100);
  self.Timer1.SetEnabled(-1);

  SetProgressIcon(self);
  SetFocus(stop);
}

HWND CreateProgressWindow(ProgressForm& self, HWND owner, bool modal, LPARAM param) {
  ShowDesignedForm(self, kProgressFormDesign, owner, modal, param, ProgressFormBuild);
  return OpenFormWindow(self);
}

LRESULT CALLBACK ProgressFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kProgressShell, hwnd, message, wParam, lParam);
}

// The controls keep only the framework's duties.
LRESULT CALLBACK ProgressControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<ProgressForm>(nullptr, hwnd, message, wParam, lParam);
}

Answer ProgressFormEvents(ProgressForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_COMMAND:
      return LOWORD(wParam) == kProgressCommand1 && HIWORD(wParam) == BN_CLICKED ? Answer(OnProgressStop(self, hwnd))
                                                                                 : std::nullopt;
    case WM_TIMER:
      if (wParam != kProgressTimer1) return std::nullopt;
      return DispatchTimerTick(hwnd, wParam, [&] {
        ProgressTimerTick(self);
        return LRESULT{0};
      });
    case WM_CLOSE: return ProgressFormQueryClose(self);
    default: return std::nullopt;
  }
}

void ProgressFormPaint(ProgressForm& self, HWND hwnd, DrawContext& context) {
  // The labels have no window of their own, so the form draws them.
  self.Label1.Draw(context, hwnd);
  self.Label2.Draw(context, hwnd);
}

// Only CloseProgress allows the close (and a failure, which waits for the
// user): the close box, Alt+F4 and SC_CLOSE end here.
Answer ProgressFormQueryClose(ProgressForm& self) {
  // Zero is an answer and ends WM_CLOSE here; nullopt leaves the message to the framework.
  if (self.form.GetUserData(kCloseAllowedSlot) == 0) return 0;
  return std::nullopt;
}

// Leaves the transfer state alone, so ProgressCancelled still answers after the window is gone.
// The form's handle is cleared last, because the steps before it still work on the window.
void ProgressFormUnload(ProgressForm& self, HWND hwnd) {
  KillTimer(hwnd, kProgressTimer1);
  self.form.Destruct();
  ReleaseControls({&self.ProgressBar1, &self.Command1});
  self.Label1.SetParentHwnd(hwnd);
  self.Label1.Destruct();
  self.Label2.SetParentHwnd(hwnd);
  self.Label2.Destruct();
  self.form.SetHwnd(nullptr);
}

// A confirmed stop ends the wait: nothing of the transfer arrives any more
// for the user (its answer reads the cancel flag), so the window closes and
// the chat window is usable again.
LRESULT OnProgressStop(ProgressForm& self, HWND hwnd) {
  // After a failure the button closes: there is nothing left to stop.
  if (self.transfer.failed) {
    CloseProgress();
    return 0;
  }
  // "No" is the default button, so a stray Enter does not stop the transfer.
  const int answer =
      ShowMessageBox(hwnd, L"你真的要终止操作吗？", L"终止操作", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  if (answer == IDYES) {
    // Set before CloseProgress, which pumps messages: code that runs from there must already see
    // the cancel.
    self.transfer.cancelled = true;
    CloseProgress();
  }
  return 0;
}

void ProgressTimerTick(ProgressForm& self) {
  ProgressState& transfer = self.transfer;
  if (transfer.failed) return;  // the time of the failure stays on screen
  // Unsigned subtraction stays right when the tick count wraps once. An elapsed 2550 ms gives 25
  // tenths.
  const std::uint32_t tenths = (ChatTickCount() - transfer.startTick) / 100;
  std::wstring statistics;
  if (transfer.marquee) {
    statistics = ElapsedTimeLine(tenths);
  } else {
    const TransferPosition at{transfer.position, transfer.minimum, transfer.maximum};
    if (transfer.position != transfer.shownPosition) {
      transfer.shownPosition = transfer.position;
      self.ProgressBar1.SetPosition(ProgressBarValue(at));
    }
    statistics = ProgressStatistics(tenths, at, ChatNow());
  }
  // Captions are set only when they differ, which spares a redraw on ticks that change nothing.
  if (self.Label2.GetCaption() != statistics) self.Label2.SetCaption(statistics);
  if (self.Label1.GetCaption() != transfer.status) self.Label1.SetCaption(transfer.status);
}

}  // namespace

void ShowProgress(HWND owner, const std::wstring& status, int minimum, int maximum, bool marquee) {
  ProgressState& transfer = ProgressWindow.transfer;
  // The state is filled in before the window exists, since its timer may tick as soon as messages
  // are pumped below.
  transfer.cancelled = false;
  transfer.failed = false;
  transfer.owner = owner;
  transfer.minimum = minimum;
  transfer.maximum = maximum;
  transfer.startTick = ChatTickCount();
  transfer.marquee = marquee;
  transfer.status = status;
  // A new transfer starts from its own minimum, not where the last one ended.
  transfer.position = minimum;
  // Differs from any usual minimum, so the first tick sets the bar even if nothing was reported
  // yet: with minimum 1, 1 against INT32_MIN replaces the preset 3000.
  transfer.shownPosition = INT32_MIN;
  HWND hwnd = CreateProgressWindow(ProgressWindow, owner, false, 0);
  if (!hwnd) return;
  // The slot may still hold the 1 of an earlier close, which would let the close box work.
  ProgressWindow.form.SetUserData(kCloseAllowedSlot, 0);
  SleepPumping(100);
  // The user may have stopped the transfer during the pumped wait. Returning here, before the
  // owner is disabled, keeps the owner usable.
  if (!IsWindow(hwnd)) return;
  if (marquee) {
    ProgressWindow.ProgressBar1.StartMarquee(10);
  } else {
    ProgressWindow.ProgressBar1.StopMarquee();
  }
  if (!status.empty()) ProgressWindow.Label1.SetCaption(status);
  if (owner) EnableWindow(owner, FALSE);
}

void ShowProgressFailure(HWND owner, const std::wstring& text, const std::wstring& advice) {
  ProgressForm& self = ProgressWindow;
  // An open window is reused together with its owner, and the owner passed in then counts for
  // nothing. Otherwise one is opened with a range that serves only as a placeholder.
  if (!IsWindow(self.form.GetHwnd())) {
    ShowProgress(owner, text, 1, 100, false);
    if (!IsWindow(self.form.GetHwnd())) return;
  }
  ProgressState& transfer = self.transfer;
  // Set before the captions: from here on the timer leaves Label2 alone, where the advice would
  // otherwise be overwritten by the statistics.
  transfer.failed = true;
  transfer.status = text;
  self.ProgressBar1.StopMarquee();
  self.ProgressBar1.SetPosition(1);
  self.Label1.SetCaption(text);
  self.Label2.SetCaption(advice);
  self.Command1.SetCaption(L"关闭");
  self.form.SetUserData(kCloseAllowedSlot, 1);
  if (IsWindow(transfer.owner)) EnableWindow(transfer.owner, FALSE);
  SetForegroundWindow(self.form.GetHwnd());
  SetFocus(self.Command1.GetHwnd());
  PumpMessages();
}

// The flag outlives the window, so the window is checked too.
bool ProgressFailed() { return ProgressWindow.transfer.failed && IsWindow(ProgressWindow.form.GetHwnd()); }

void CloseProgress() {
  if (IsWindow(ProgressWindow.form.GetHwnd())) {
    // Must come before Close, or ProgressFormQueryClose would refuse it.
    ProgressWindow.form.SetUserData(kCloseAllowedSlot, 1);
    ProgressWindow.form.Close();
  }
  // Done even when no window is open; IsWindow covers an owner that is null or was destroyed
  // meanwhile.
  if (IsWindow(ProgressWindow.transfer.owner)) {
    EnableWindow(ProgressWindow.transfer.owner, TRUE);
    SetForegroundWindow(ProgressWindow.transfer.owner);
  }
  PumpMessages();
}

void SetProgressPosition(long long position) {
  ProgressState& transfer = ProgressWindow.transfer;
  if (!transfer.marquee) {
    // Clamped because the state holds 32 bits: 3000000000 becomes 2147483647. A marquee has no
    // position, but its calls still pump messages below.
    transfer.position = static_cast<std::int32_t>(std::clamp<long long>(position, INT32_MIN, INT32_MAX));
  }
  const std::uint32_t now = ChatTickCount();
  if (now - transfer.lastPumpTick >= kPumpIntervalMs) {
    // Stored before pumping, so that a call made from a dispatched message does not at once pump
    // again. The pump lets the timer and the stop button work during a transfer on this thread;
    // the window may be closed when it returns.
    transfer.lastPumpTick = now;
    PumpMessages();
  }
}

void SetProgressText(const std::wstring& text) {
  // Label1 takes the text at the next timer tick, not here. Unlike SetProgressPosition, this pumps
  // at every call.
  ProgressWindow.transfer.status = text;
  PumpMessages();
}

bool ProgressVisible() {
  HWND hwnd = ProgressWindow.form.GetHwnd();
  return IsWindow(hwnd) && IsWindowVisible(hwnd);
}

bool ProgressCancelled() { return ProgressWindow.transfer.cancelled; }

// Null once the form has been unloaded.
HWND ProgressWindowHandle() { return ProgressWindow.form.GetHwnd(); }

}  // namespace cb
