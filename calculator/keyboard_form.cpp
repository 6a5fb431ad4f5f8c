#include "calculator/keyboard_form.h"

#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <thread>

#include "calculator/calcboard_messages.h"
#include "calculator/core/calculator_state.h"
#include "calculator/core/keyboard_keys.h"
#include "calculator/core/keyboard_layout.h"
#include "calculator/core/unit_table.h"
#include "calculator/keyboard_hook.h"
#include "calculator/pad_window.h"
#include "common/core/caught_trace.h"
#include "common/win/message_pump.h"
#include "common/win/window_ops.h"
#include "framework/app_info.h"
#include "framework/button_group.h"
#include "framework/form_proc.h"
#include "framework/modal_loop.h"

namespace cb {

KeyboardForm Form3;

namespace {

using Answer = std::optional<LRESULT>;

constexpr int kKeyboardButton = 3;  // the main window's toolbar item of the keyboard
constexpr int kPressedState = 10;
constexpr int kOpenWaits = 100;  // times 10 ms for the keyboard's window
constexpr COLORREF kViolet = RGB(148, 0, 211);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kTrackGrey = RGB(160, 160, 160);
// A formula cell's face stays inside its 32 units: its two border lines and
// a unit of space on each side.
constexpr int kFormulaFaceRoom = 28;

// What the opener hands to the keyboard's thread. Shared by both and freed
// by whichever finishes last: the opener may stop waiting long before the
// thread writes its answer.
struct KeyboardHandOver {
  LPARAM Param = 0;
  std::atomic<LONG_PTR> Result{0};  // the keyboard's window; -1 when it could not be made
  HWND Main = nullptr;
  HWND Pad = nullptr;
  HWND Toolbar = nullptr;
  int Position = 0;      // 键盘位置 when opened
  KeyboardAnchor Caret;  // the caret and line height of that moment (the Main rectangle is read later)
};

std::atomic<HWND> keyboardWindow{nullptr};
// Set by the opener before the thread starts and cleared as the thread's last
// act: two threads would share Form3 and its records.
std::atomic<bool> keyboardThreadRuns{false};
std::atomic<int> keyboardPage{0};
// The rows of the formula page while the keyboard's thread shows it, 0 for
// another page: set by that thread as it sizes the window, read by the
// placement on the GUI thread.
std::atomic<int> keyboardFormulaRows{0};
// The line the formula page may not pass (KeyboardPlace::Bottom), set by the
// placement on the GUI thread before it moves the window; the work area's
// bottom while it has not placed the window, or the user has moved it.
constexpr int kNoPageBottom = INT_MAX;
std::atomic<int> keyboardPageBottom{kNoPageBottom};
std::atomic<DWORD> creationDelay{0};

LRESULT CALLBACK KeyboardFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK KeyboardControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void KeyboardThread(KeyboardForm* self, std::shared_ptr<KeyboardHandOver> handOver) noexcept;
INT_PTR ShowKeyboardForm(KeyboardForm& self, KeyboardHandOver& handOver);
Answer KeyboardFormEvents(KeyboardForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void KeyboardFormCreate(KeyboardForm& self, HWND hwnd, const KeyboardHandOver& handOver);
void KeyboardFormShown(KeyboardForm& self, HWND hwnd, LPARAM param);
void PaintKeyboard(KeyboardForm& self, HWND hwnd, DrawContext& context);
void KeyboardFormUnload(KeyboardForm& self, HWND hwnd);
Answer KeyboardFormClosing(KeyboardForm& self);
Answer KeyboardMouseDown(KeyboardForm& self, HWND hwnd, int flags, int x, int y);
Answer KeyboardMouseUp(KeyboardForm& self, HWND hwnd, int flags, int x, int y);
Answer KeyboardMouseMove(KeyboardForm& self, HWND hwnd, int flags, int x, int y);
Answer KeyboardMouseLeave(KeyboardForm& self, HWND hwnd);
Answer KeyboardCaptureLost(KeyboardForm& self);
Answer KeyboardMouseWheel(KeyboardForm& self, HWND hwnd, int delta, int screenX, int screenY);
Answer KeyboardFormMoved(KeyboardForm& self, HWND hwnd);
void SizeKeyboardForPage(KeyboardForm& self);
int ShownFormulaRows(const KeyboardForm& self);

constexpr FormShell<KeyboardForm> kKeyboardFormShell{.events = KeyboardFormEvents,
                                                     .shown = KeyboardFormShown,
                                                     .paint = PaintKeyboard,
                                                     .unload = KeyboardFormUnload,
                                                     .shadow = true};

KeyboardScale DisplayScale() { return {DpiRatioX(), DpiRatioY()}; }

RECT WindowRectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// The work area of the keyboard's monitor. The primary monitor's is taken
// from the system's setting, which Wine changes without the monitor's
// information following it.
RECT WorkAreaOf(HWND hwnd) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT work{};
  if (GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
    if (!(monitor.dwFlags & MONITORINFOF_PRIMARY)) return work;
  }
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// The caret's part of the anchor, as the GUI thread (the caret's owner) sees it now.
KeyboardAnchor CaretAnchor() {
  KeyboardAnchor anchor;
  POINT caret{};
  if (GetCaretPos(&caret)) {
    anchor.CaretX = caret.x;
    anchor.CaretY = caret.y;
  }
  anchor.LineHeight = ThePad().LineHeight();
  return anchor;
}

// One SetWindowPos without activation, on top of the topmost windows (the
// main window's shadow, restacked as the main window moves, would otherwise
// lie over a keyboard docked on its left); a width or height of 0 or below
// keeps the current one. Touches the window only, never its
// record: the GUI thread places a window of the keyboard's thread. A move
// alone leaves the size untouched (SWP_NOSIZE) rather than writing back a
// size read earlier: the keyboard's thread may be sizing the window between
// that read and this write; it fits the formula page's rows to the place
// (keyboardPageBottom) as the move reaches it. The place keeps the keyboard
// inside the work area of the main window's monitor and, where there is
// room, off the main window (PlaceKeyboardPage).
void PlaceKeyboardWindow(HWND keyboard, HWND main, int position, KeyboardAnchor anchor, int width, int height) {
  const RECT m = WindowRectOf(main);
  anchor.Main = {m.left, m.top, m.right, m.bottom};
  const RECT now = WindowRectOf(keyboard);
  const int placedWidth = width > 0 ? width : now.right - now.left;
  const RECT work = WorkAreaOf(main);
  const KeyboardPlace place = PlaceKeyboardPage(position, anchor, placedWidth, keyboardFormulaRows.load(),
                                                {work.left, work.top, work.right, work.bottom}, DisplayScale());
  const KeyboardOrigin at = place.Origin;
  keyboardPageBottom.store(place.Bottom);
  UINT flags = SWP_NOACTIVATE;
  if (width <= 0 && height <= 0) flags |= SWP_NOSIZE;
  SetWindowPos(keyboard, HWND_TOPMOST, at.Left, at.Top, placedWidth, height > 0 ? height : now.bottom - now.top,
               flags);
}

// The main window's toolbar belongs to the GUI thread: its items change by its own
// messages, which wait for that thread.
void SetToolbarItemState(const KeyboardForm& self, int item, int state) {
  SendMessageW(self.Toolbar, kBgSetState, static_cast<WPARAM>(item), state);
}

void SetStatusText(const KeyboardForm& self, const std::wstring& text) {
  SendMessageW(self.Toolbar, kBgSetText, static_cast<WPARAM>(kStatusItem), reinterpret_cast<LPARAM>(text.c_str()));
}

// A fresh copy of the user formulas from the GUI thread; true when it differs
// from the one kept (the old copy stays when the pad cannot answer).
bool RefreshFormulas(KeyboardForm& self) {
  std::vector<std::string> copy;
  if (!SendMessageW(self.Pad, kPadCopyFormulas, 0, reinterpret_cast<LPARAM>(&copy))) return false;
  if (copy == self.Formulas) return false;
  self.Formulas = std::move(copy);
  return true;
}

int HitTest(const KeyboardForm& self, int x, int y) {
  return KeyboardHitTest(x, y, KeyboardPage(), self.Formulas, DisplayScale(), self.FormulaView);
}

}  // namespace

HWND OpenKeyboard(KeyboardForm& self, MainForm& main, int, LPARAM param) {
  try {
    if (HWND open = KeyboardWindow()) {
      // Brought forward without the activation: the main window losing it would close the keyboard.
      SetWindowPos(open, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      return open;
    }
    bool idle = false;
    if (!keyboardThreadRuns.compare_exchange_strong(idle, true)) return nullptr;
    auto handOver = std::make_shared<KeyboardHandOver>();
    handOver->Param = param;
    handOver->Main = main.form.GetHwnd();
    handOver->Pad = main.Picture1.GetHwnd();
    handOver->Toolbar = main.QMbunGroup1.GetHwnd();
    handOver->Position = TheCalculatorState.KeyboardPosition;
    handOver->Caret = CaretAnchor();
    try {
      std::thread(KeyboardThread, &self, handOver).detach();
    } catch (...) {
      TraceCaught("OpenKeyboard");
      keyboardThreadRuns.store(false);
      return nullptr;
    }
    for (int wait = 0; wait < kOpenWaits && handOver->Result.load() == 0; ++wait) {
      PumpMessages();
      Sleep(10);
    }
    const LONG_PTR result = handOver->Result.load();
    return result == -1 ? nullptr : reinterpret_cast<HWND>(result);
  } catch (...) {
    TraceCaught("OpenKeyboard");
    return nullptr;
  }
}

HWND KeyboardWindow() { return keyboardWindow.load(); }

void PlaceKeyboard(HWND main, int width, int height) {
  if (HWND keyboard = KeyboardWindow())
    PlaceKeyboardWindow(keyboard, main, TheCalculatorState.KeyboardPosition, CaretAnchor(), width, height);
}

void (*PlaceOpenKeyboard)(HWND main) = [](HWND main) { PlaceKeyboard(main, 0, 0); };

bool KeyboardThreadRunning() { return keyboardThreadRuns.load(); }

void CloseKeyboard() {
  if (HWND keyboard = KeyboardWindow()) PostMessageW(keyboard, WM_CLOSE, 0, 0);
}

bool ForwardWheelToKeyboard(WPARAM wParam, LPARAM lParam) {
  HWND keyboard = KeyboardWindow();
  if (!keyboard) return false;
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const RECT r = WindowRectOf(keyboard);
  if (!PtInRect(&r, at)) return false;
  PostMessageW(keyboard, WM_MOUSEWHEEL, wParam, lParam);
  return true;
}

int KeyboardPage() { return keyboardPage.load(); }

void DelayKeyboardCreation(DWORD ms) { creationDelay.store(ms); }

void SetKeyboardPageForTesting(int page) { keyboardPage.store(page); }

namespace {

void KeyboardThread(KeyboardForm* self, std::shared_ptr<KeyboardHandOver> handOver) noexcept {
  try {
    ShowKeyboardForm(*self, *handOver);
  } catch (...) {
    TraceCaught("KeyboardThread");
    LONG_PTR none = 0;
    handOver->Result.compare_exchange_strong(none, -1);
    if (HWND open = keyboardWindow.load()) DestroyWindow(open);  // a window with no loop would never close
  }
  handOver.reset();
  keyboardThreadRuns.store(false);
}

constexpr FormDesign kKeyboardFormDesign{.className = L"calcboard_Form3",
                                         .caption = L"输入",
                                         .proc = KeyboardFormProc,
                                         .style = WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                         .exStyle = WS_EX_NOACTIVATE | WS_EX_CONTROLPARENT | WS_EX_TOPMOST,
                                         .rect = {0, 0, 198, 182},
                                         .centre = false,
                                         .recordName = "Form3",
                                         .bringForward = false,
                                         .createRoutine = "ShowKeyboardForm"};

INT_PTR ShowKeyboardForm(KeyboardForm& self, KeyboardHandOver& handOver) {
  if (const DWORD delay = creationDelay.load()) Sleep(delay);
  // No focus is given on this thread: focusing a window of an inactive
  // top-level window activates it, and the keyboard never takes the
  // activation (the pad keeps the keyboard focus on the GUI thread).
  const INT_PTR answer = ShowDesignedForm(
      self, kKeyboardFormDesign, nullptr, true, handOver.Param, [&handOver](KeyboardForm& form, HWND hwnd, LPARAM) {
        form.Main = handOver.Main;
        form.Pad = handOver.Pad;
        form.Toolbar = handOver.Toolbar;
        form.PressFlags = 0;
        form.Tracking = false;
        form.Dragging = false;
        keyboardWindow.store(hwnd);  // before the answer: the opener places the window it returns
        handOver.Result.store(reinterpret_cast<LONG_PTR>(hwnd));

        const Box list{2, 26, 191, 153};
        HWND listWindow = CreateControl("LISTBOX", hwnd, kKeyboardList1Id, L"", list.left, list.top, list.width,
                                        list.height, WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                        WS_EX_CLIENTEDGE, KeyboardControlProc);
        if (listWindow)
          AddControlRecord(listWindow, hwnd,
                           {kKeyboardList1Id, "List1", L"", list, SystemColorValue(COLOR_WINDOWTEXT),
                            SystemColorValue(COLOR_WINDOW), "Microsoft YaHei,9,0"});
        form.List1.Attach(listWindow);
        form.List1.SetItemHeight(ScaleYi(15));
        KeyboardFormCreate(form, hwnd, handOver);
      });
  LONG_PTR none = 0;
  handOver.Result.compare_exchange_strong(none, -1);  // the window was never made
  return answer;
}

LRESULT CALLBACK KeyboardFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kKeyboardFormShell, hwnd, message, wParam, lParam);
}

Answer KeyboardFormEvents(KeyboardForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int flags = static_cast<int>(wParam), x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return TRUE;  // the paint covers the client area
    case WM_CLOSE: return KeyboardFormClosing(self);
    case WM_LBUTTONDOWN: return KeyboardMouseDown(self, hwnd, flags, x, y);
    case WM_LBUTTONUP: return KeyboardMouseUp(self, hwnd, flags, x, y);
    case WM_MOUSEMOVE: return KeyboardMouseMove(self, hwnd, flags, x, y);
    case WM_MOUSELEAVE: return KeyboardMouseLeave(self, hwnd);
    case WM_CAPTURECHANGED: return KeyboardCaptureLost(self);
    case WM_MOUSEWHEEL: return KeyboardMouseWheel(self, hwnd, GET_WHEEL_DELTA_WPARAM(wParam), x, y);
    case WM_MOVE: return KeyboardFormMoved(self, hwnd);
    default: return std::nullopt;
  }
}

// List1 keeps only the framework's focus memory and record clean-up.
LRESULT CALLBACK KeyboardControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<KeyboardForm>(nullptr, hwnd, message, wParam, lParam);
}

// On the keyboard's thread, which has no caret: the caret comes from the
// moment of opening, and the opener places the window again from its own
// thread right after.
void KeyboardFormCreate(KeyboardForm& self, HWND hwnd, const KeyboardHandOver& handOver) {
  self.FormulaView = {};
  self.WheelRemainder = 0;
  RefreshFormulas(self);
  keyboardFormulaRows.store(ShownFormulaRows(self));
  PlaceKeyboardWindow(hwnd, handOver.Main, handOver.Position, handOver.Caret, ScaleXi(kKeyboardWidth),
                      ScaleYi(kKeyboardHeight));
  self.HoverKey = 0;
  SizeKeyboardForPage(self);
}

void KeyboardFormShown(KeyboardForm& self, HWND, LPARAM) {
  for (std::wstring_view line : UnitTable()) self.List1.AddItem(std::wstring(line));
  SetToolbarItemState(self, kKeyboardButton, kPressedState);
}

// Only while page 2 shows fewer rows than it has: a grey track along them
// and a violet thumb where they lie.
void PaintFormulaScrollMark(const KeyboardForm& self, DrawContext& c) {
  const FormulaScrollMark mark = FormulaPageScrollMark(self.FormulaView, FormulaPageRows(self.Formulas));
  if (mark.Track.height <= 0) return;
  c.SetPen(0, kTrackGrey);
  c.SetBrush(kTrackGrey);
  c.Rectangle(mark.Track.left, mark.Track.top, mark.Track.width, mark.Track.height);
  c.SetPen(0, kViolet);
  c.SetBrush(kViolet);
  c.Rectangle(mark.Thumb.left, mark.Thumb.top, mark.Thumb.width, mark.Thumb.height);
}

void PaintKeyboard(KeyboardForm& self, HWND, DrawContext& c) {
  const int page = KeyboardPage();
  const bool pressed = self.PressFlags != 0;
  auto shift = [&](int key) { return self.HoverKey == key && pressed ? 1 : 0; };
  auto keyBrush = [&](int key) -> COLORREF {
    if (self.HoverKey != key) return kNoColor;
    return pressed ? kYellow : kWhite;
  };

  for (int tab = 1; tab <= kKeyboardTabCount; ++tab) {
    const Box box = KeyboardKeyBox(tab);
    if (self.HoverKey == tab) {
      c.SetBrush(pressed ? kYellow : kNoColor);
      c.SetPen(1, kViolet);
      c.Rectangle(box.left, box.top, box.width, box.height);
    }
    c.DrawText(box.left + shift(tab), box.top + shift(tab), box.width, 20, KeyboardKeyFace(tab, self.Formulas),
               DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    if (tab - 1 == page) {
      c.SetPen(0, kViolet);
      c.SetBrush(kViolet);
      c.Rectangle(box.left + 2, 20, 33, 3);
    }
  }

  int first = 0, last = -1;
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  switch (page) {
    case 0:
      c.SetFont(L"黑体", 14);
      first = kFirstStandardKey;
      last = kFirstFunctionCell - 1;
      break;
    case 1:
      c.SetFont(L"Microsoft YaHei", 9);
      first = kFirstFunctionCell;
      last = kFirstFormulaCell - 1;
      format |= DT_NOPREFIX;  // "&H" shows its ampersand
      break;
    case kFormulaPage: {
      c.SetFont(L"Microsoft YaHei", 9);
      const FormulaPageView& view = self.FormulaView;
      first = kFirstFormulaCell + kKeyboardColumns * view.TopRow;
      last = std::min(kFirstFormulaCell + static_cast<int>(self.Formulas.size()),
                      kFirstFormulaCell + kKeyboardColumns * (view.TopRow + view.ShownRows)) -
             1;
      break;
    }
    default: break;  // the unit table is List1
  }
  const auto measure = [&](std::wstring_view text) { return c.TextExtent(text); };
  for (int key = first; key <= last && key <= kLastKeyboardKey; ++key) {
    std::wstring face = KeyboardKeyFace(key, self.Formulas);
    if (face.empty()) continue;
    if (page == kFormulaPage) face = ClipKeyFace(face, kFormulaFaceRoom, measure);
    const Box box = KeyboardKeyBox(key, self.FormulaView.TopRow);
    c.SetBrush(keyBrush(key));
    c.SetPen(1, kBlack);
    c.Rectangle(box.left, box.top, box.width, box.height);
    c.DrawText(box.left + shift(key), box.top + shift(key), box.width, box.height, face, format);
  }
  if (page == kFormulaPage) PaintFormulaScrollMark(self, c);
}

void KeyboardFormUnload(KeyboardForm& self, HWND) {
  keyboardWindow.store(nullptr);
  keyboardFormulaRows.store(0);
  keyboardPageBottom.store(kNoPageBottom);
  self.form.Destruct();
  self.List1.Destruct();
  self.List1.Attach(nullptr);
  self.Dragging = false;
  self.form.SetHwnd(nullptr);
}

Answer KeyboardFormClosing(KeyboardForm& self) {
  SetToolbarItemState(self, kKeyboardButton, 0);
  return std::nullopt;
}

// Hover and press look: repainted only when either changes.
void ShowHover(KeyboardForm& self, HWND hwnd, int key, int flags) {
  if (key == self.HoverKey && flags == self.PressFlags) return;
  self.HoverKey = key;
  self.PressFlags = flags;
  RefreshWindow(hwnd);
}

// The window is dragged by hand, with the mouse captured: the system's move
// loop of a caption click may activate the window it moves, and the keyboard
// must never take the activation from the main window.
void StartDrag(KeyboardForm& self, HWND hwnd, int x, int y) {
  POINT grip{x, y};
  ClientToScreen(hwnd, &grip);
  const RECT r = WindowRectOf(hwnd);
  self.DragGrip = {grip.x - r.left, grip.y - r.top};
  self.Dragging = true;
  SetCapture(hwnd);
}

void DragTo(KeyboardForm& self, HWND hwnd, int x, int y) {
  POINT at{x, y};
  ClientToScreen(hwnd, &at);
  keyboardPageBottom.store(kNoPageBottom);  // wherever the user puts it, the page may reach the area's bottom
  SetWindowPos(hwnd, nullptr, at.x - self.DragGrip.x, at.y - self.DragGrip.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TypeKey(KeyboardForm& self, int key) {
  const std::vector<PadInput> inputs = KeyboardKeyInputs(key, self.Formulas);
  if (inputs.empty()) return;
  SendMessageW(self.Pad, kPadTypeKeyboardKeys, inputs.size(), reinterpret_cast<LPARAM>(inputs.data()));
}

void PressKey(KeyboardForm& self, int key) {
  if (key >= 1 && key < kKeyboardTabCount) {
    keyboardPage.store(key - 1);
    if (key - 1 == 2) RefreshFormulas(self);
    SizeKeyboardForPage(self);
  } else if (key == kKeyboardTabCount) {
    self.form.Close();
  } else if (key >= kFirstStandardKey) {
    TypeKey(self, key);
  }
}

// Page 2 shows what the formulas are now: a new copy when the mouse comes in
// and before a click, never in between (what a click types is what it saw).
void FollowFormulas(KeyboardForm& self, HWND hwnd) {
  if (KeyboardPage() != 2 || !RefreshFormulas(self)) return;
  SizeKeyboardForPage(self);
  RefreshWindow(hwnd);
}

Answer KeyboardMouseDown(KeyboardForm& self, HWND hwnd, int flags, int x, int y) {
  FollowFormulas(self, hwnd);
  const int key = HitTest(self, x, y);
  ShowHover(self, hwnd, key, flags);
  if (key == 0) StartDrag(self, hwnd, x, y);
  return 0;
}

Answer KeyboardMouseUp(KeyboardForm& self, HWND hwnd, int, int x, int y) {
  if (self.Dragging) {
    self.Dragging = false;
    ReleaseCapture();
  }
  const int key = HitTest(self, x, y);
  if (key == self.HoverKey) PressKey(self, key);
  self.PressFlags = 0;
  RefreshWindow(hwnd);
  return 0;
}

Answer KeyboardMouseMove(KeyboardForm& self, HWND hwnd, int flags, int x, int y) {
  if (self.Dragging) {
    DragTo(self, hwnd, x, y);
    return 0;
  }
  if (!self.Tracking) FollowFormulas(self, hwnd);
  const int key = HitTest(self, x, y);
  ShowHover(self, hwnd, key, flags);
  SetStatusText(self, KeyboardHelpText(key, self.Formulas));
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, HOVER_DEFAULT};
  self.Tracking = TrackMouseEvent(&track) != FALSE;
  return 0;
}

Answer KeyboardMouseLeave(KeyboardForm& self, HWND hwnd) {
  self.Tracking = false;
  if (self.HoverKey == 0) return 0;
  self.HoverKey = 0;
  self.PressFlags = 0;
  RefreshWindow(hwnd);
  return 0;
}

Answer KeyboardCaptureLost(KeyboardForm& self) {
  self.Dragging = false;
  return std::nullopt;
}

// The rows of page 2 while it is shown, 0 on another page: what the
// placement needs to know of the page.
int ShownFormulaRows(const KeyboardForm& self) {
  return KeyboardPage() == kFormulaPage ? FormulaPageRows(self.Formulas) : 0;
}

// Page 2 keeps its whole height while it ends inside the work area below
// the keyboard's top (and above the line its place sets); otherwise it shows
// the rows that do and scrolls.
void SizeKeyboardForPage(KeyboardForm& self) {
  const int page = KeyboardPage();
  HWND hwnd = self.form.GetHwnd();
  // A page of another height may no longer fit where the keyboard is: the
  // GUI thread, which knows the caret, places it again.
  if (const int rows = ShownFormulaRows(self); keyboardFormulaRows.exchange(rows) != rows)
    PostMessageW(self.Pad, kPadPlaceKeyboard, 0, 0);
  self.List1.SetVisible(KeyboardShowsUnitList(page));
  const RECT window = WindowRectOf(hwnd);
  if (page == kFormulaPage)
    self.FormulaView =
        FitFormulaPage(FormulaPageRows(self.Formulas), self.FormulaView.TopRow, window.top,
                       std::min<LONG>(WorkAreaOf(hwnd).bottom, keyboardPageBottom.load()), DpiRatioY());
  const int height = ScaleYi(static_cast<float>(KeyboardPageHeight(page, self.Formulas, self.FormulaView)));
  if (height != window.bottom - window.top) self.form.SetHeight(height);
}

// Moved by the opener, the main window or a drag: page 2 fits its new place.
Answer KeyboardFormMoved(KeyboardForm& self, HWND hwnd) {
  if (KeyboardPage() != kFormulaPage || self.form.GetHwnd() != hwnd) return std::nullopt;
  const FormulaPageView before = self.FormulaView;
  SizeKeyboardForPage(self);
  if (self.FormulaView != before) RefreshWindow(hwnd);
  return std::nullopt;
}

// Page 2 scrolls by the system's wheel lines, read as rows; the key under
// the mouse and its help follow the rows that moved under it.
Answer KeyboardMouseWheel(KeyboardForm& self, HWND hwnd, int delta, int screenX, int screenY) {
  if (KeyboardPage() != kFormulaPage) return 0;
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const int rowsPerNotch =
      lines == WHEEL_PAGESCROLL ? self.FormulaView.ShownRows : static_cast<int>(std::min<UINT>(lines, kMaxFormulaRows));
  const FormulaWheelTurn turn =
      TurnFormulaWheel(self.FormulaView, FormulaPageRows(self.Formulas), self.WheelRemainder, delta, rowsPerNotch);
  self.WheelRemainder = turn.Remainder;
  if (turn.TopRow == self.FormulaView.TopRow) return 0;
  self.FormulaView.TopRow = turn.TopRow;
  POINT at{screenX, screenY};
  ScreenToClient(hwnd, &at);
  RECT client{};
  GetClientRect(hwnd, &client);
  if (PtInRect(&client, at)) {
    self.HoverKey = HitTest(self, at.x, at.y);
    SetStatusText(self, KeyboardHelpText(self.HoverKey, self.Formulas));
  }
  RefreshWindow(hwnd);
  return 0;
}

}  // namespace
}  // namespace cb
