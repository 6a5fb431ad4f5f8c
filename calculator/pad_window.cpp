/*
 * Connects the pad model to its window in both directions. Messages for Picture1 enter through
 * PadMessage, whose handlers pass them to ThePad; the model acts back on the window through
 * PadWindow, its PadHost. Painting takes a separate path: PadPaint reads TheCalculatorState
 * directly, has PaintPad draw into a buffer, then places the caret. Measuring and painting both
 * take their font from CurrentPadFont, which keeps text widths and drawn text in step. MakePad has
 * to run before a message, a paint or a status update reaches the model or its host.
 */
#include "calculator/pad_window.h"

#include <windowsx.h>

#include <cmath>
#include <memory>

#include "calculator/calcboard_messages.h"
#include "calculator/core/pad_engine.h"
#include "calculator/core/pad_paint_plan.h"
#include "calculator/core/status_text.h"
#include "calculator/keyboard_hook.h"
#include "calculator/pad_painter.h"
#include "calculator/param_prompt_form.h"
#include "calculator/sound_player.h"
#include "common/core/code_page.h"
#include "common/win/clipboard.h"
#include "framework/app_info.h"
#include "framework/draw_context.h"

namespace cb {
namespace {

// A framework scroll bar as the pad model drives it.
class FormScrollBar final : public PadScrollBar {
 public:
  // Holds a reference only, so the framework bar has to outlive this adapter.
  explicit FormScrollBar(ScrollBar& bar) : bar_(bar) {}
  int GetValue() const override { return bar_.GetValue(); }
  void SetValue(int value) override { bar_.SetValue(value); }
  int GetMin() const override { return bar_.GetMin(); }
  int GetMax() const override { return bar_.GetMax(); }
  void SetMax(int maximum) override { bar_.SetMax(maximum); }
  void SetLargeChange(int step) override { bar_.SetLargeChange(step); }
  void SetPageSize(int size) override { bar_.SetPageSize(size); }

 private:
  ScrollBar& bar_;
};

// An empty function means that AskArguments uses Form2. It is returned by reference so that
// SetArgumentPrompt can replace it.
ArgumentPrompt& Prompt() {
  static ArgumentPrompt prompt;
  return prompt;
}

// The pad font, remade when FontName or FontSize changes.
struct PadFontCache {
  std::string face;
  int size = 0;
  HFONT font = nullptr;
};
// Owns its font: CurrentPadFont deletes the old one when it stores a new one, so nobody else may
// delete the handle.
PadFontCache fontCache;

class PadWindow final : public PadHost {
 public:
  PadWindow(MainForm& form, EdgeUnfold unfold)
      : form_(form), unfold_(unfold), vertical_(form.VScroll1), horizontal_(form.HScroll1) {}

  int TextWidth(std::wstring_view text) override { return Measure(text).cx; }
  int TextHeight(std::wstring_view text) override { return Measure(text).cy; }
  int ClientWidth() override { return form_.form.GetClientWidth(); }
  int ClientHeight() override { return form_.form.GetClientHeight(); }
  int PadWidth() override { return form_.Picture1.GetWidth(); }
  int PadHeight() override { return form_.Picture1.GetHeight(); }
  // The cb:: prefix matters here and in the other forwarding methods: an unqualified name would
  // find the member itself, and this call would recurse without end.
  double ScaleX(double units) override { return cb::ScaleX(static_cast<float>(units)); }
  double ScaleY(double units) override { return cb::ScaleY(static_cast<float>(units)); }
  PadScrollBar& VScroll() override { return vertical_; }
  PadScrollBar& HScroll() override { return horizontal_; }

  bool IsCtrlDown() override { return GetAsyncKeyState(VK_LCONTROL) != 0 || GetAsyncKeyState(VK_RCONTROL) != 0; }
  bool IsShiftDown() override { return GetAsyncKeyState(VK_LSHIFT) != 0 || GetAsyncKeyState(VK_RSHIFT) != 0; }
  // The sign bit of GetKeyState tells whether the key was down as of the messages this thread has
  // taken from its queue. The two methods above ask for the state at the moment of the call and
  // accept any non-zero answer.
  bool IsCtrlHeld() override { return GetKeyState(VK_CONTROL) < 0; }

  // Posted, not sent: the command runs from the message loop after the current handler has
  // returned.
  void PostCommand(int id) override { PostMessageW(form_.form.GetHwnd(), WM_COMMAND, static_cast<WPARAM>(id), 0); }

  // Both routes keep the request in the main window's Tag and the answer in Picture1's Tag. The
  // call returns only when the prompt has been answered or cancelled.
  std::wstring AskArguments(const std::wstring& request) override {
    POINT caret{};
    GetCaretPos(&caret);
    RECT window{};
    GetWindowRect(form_.form.GetHwnd(), &window);
    // Puts the prompt just below and right of the caret, in screen pixels. At scale 1, a caret at
    // (100, 40), a window at (300, 200) and a line height of 20 give (406, 284).
    const POINT at{static_cast<LONG>(std::nearbyint(cb::ScaleX(6) + caret.x + window.left)),
                   static_cast<LONG>(std::nearbyint(cb::ScaleX(24) + caret.y + window.top + ThePad().LineHeight()))};
    if (Prompt()) {
      form_.form.SetTag(request);
      form_.Picture1.SetTag(Prompt()(request, at));
      return form_.Picture1.GetTag();
    }
    return AskParamArguments(Form2, form_.form.GetHwnd(), form_.Picture1.GetHwnd(), request, at);
  }

  void SetClipboardAnsiText(const std::string& text) override { cb::SetClipboardText(text); }
  bool SetClipboardText(const std::wstring& text) override { return PutClipboardText(text); }
  std::wstring GetClipboardText() override { return ReadClipboardText(); }

  void PlaySoundFile(const std::string& name) override { cb::PlaySoundFile(name); }
  void SpeakResult(const std::string& text, bool isNumber) override { cb::SpeakResult(text, isNumber); }
  // The system call is synchronous, so the caller waits the 250 milliseconds until the tone ends.
  void Beep() override { ::Beep(1000, 250); }

  void UpdateStatusText(const PadDocument& document) override {
    form_.QMbunGroup1.SetItemText(kStatusItem, StatusText(document, SeparatorSet, TheCalculatorState.UserFormulaTable));
  }
  void SetStatusText(const std::wstring& text) override { form_.QMbunGroup1.SetItemText(kStatusItem, text); }

  void Repaint() override { form_.Picture1.Refresh(); }
  void ShowCaret(int x, int y, int width, int height) override {
    HWND pad = form_.Picture1.GetHwnd();
    // A message queue has a single caret, so it may be created only while the pad has the focus;
    // otherwise it would be taken from another control.
    if (!pad || GetFocus() != pad) return;
    // Replaces any earlier caret, which is how a new width or height takes effect. The new caret
    // starts hidden and needs the ShowCaret below.
    CreateCaret(pad, nullptr, width, height);
    SetCaretPos(x, y);
    ::ShowCaret(pad);
  }
  // The evaluation runs without pumping messages: the main window is disabled for it
  // (nothing the on-screen keyboard or a click sends can act on the pad
  // meanwhile) and shows the wait cursor. Disabling takes the focus away, so
  // it goes back where it was.
  void SetBusy(bool busy) override {
    // These carry the cursor and focus from SetBusy(true) to the matching SetBusy(false). Calls
    // have to come in pairs: a nested true would overwrite both with the values of the busy state.
    static HCURSOR previous = nullptr;
    static HWND focus = nullptr;
    HWND form = form_.form.GetHwnd();
    if (busy) {
      previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      focus = GetFocus();
      if (form) EnableWindow(form, FALSE);
      return;
    }
    // Enabled before the focus is restored, because a disabled window cannot take it. IsWindow
    // guards against a control destroyed during the evaluation.
    if (form) EnableWindow(form, TRUE);
    if (focus && IsWindow(focus) && GetFocus() != focus) SetFocus(focus);
    focus = nullptr;
    SetCursor(previous ? previous : LoadCursorW(nullptr, IDC_IBEAM));
  }
  void FocusPad() override {
    HWND pad = form_.Picture1.GetHwnd();
    if (pad && GetFocus() != pad) SetFocus(pad);
  }
  // Hovering near an edge shows its bar; leaving the bar hides it again.
  void ShowScrollBars(bool vertical, bool horizontal) override {
    // False leaves a bar as it is; nothing is hidden here.
    if (vertical && !form_.VScroll1.GetVisible()) form_.VScroll1.SetVisible(true);
    if (horizontal && !form_.HScroll1.GetVisible()) form_.HScroll1.SetVisible(true);
  }
  void ShowContextMenu() override { form_.PopupMenu1.Popup(form_.form.GetHwnd(), 0, 0); }
  void ShowFromScreenEdge() override {
    if (unfold_) unfold_(form_.form);
  }
  void PlaceKeyboard() override {
    if (PlaceOpenKeyboard) PlaceOpenKeyboard(form_.form.GetHwnd());
  }

 private:
  // Empty text gives 0 for the height as well as the width, so a line height has to be measured on
  // real characters. A device context that cannot be created also gives 0.
  SIZE Measure(std::wstring_view text) {
    SIZE size{};
    if (text.empty()) return size;
    if (!measureDC_) measureDC_ = CreateCompatibleDC(nullptr);
    if (!measureDC_) return size;
    // Selected only while measuring, so that a font change can delete the old font.
    HGDIOBJ previous = SelectObject(measureDC_, CurrentPadFont());
    GetTextExtentPoint32W(measureDC_, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(measureDC_, previous);
    return size;
  }

  MainForm& form_;
  EdgeUnfold unfold_;
  FormScrollBar vertical_;
  FormScrollBar horizontal_;
  // Made on the first measurement and reused from then on. It has no matching delete because its
  // owner lives as long as the process.
  HDC measureDC_ = nullptr;
};

// The member order matters: the model is constructed with `host`, so `host` has to be declared,
// and therefore built, first.
struct PadParts {
  PadParts(MainForm& form, EdgeUnfold unfold) : host(form, unfold) {}
  PadWindow host;
  PadModel model{TheCalculatorState, TheUndoRing(), host, SeparatorSet,
                 EngineEvaluator(TheCalculatorState.UserFormulaTable)};
};

// Made by the first MakePad; lives for the process: the on-screen keyboard may type late.
PadParts*& PartsSlot() {
  static PadParts* parts = nullptr;
  return parts;
}

// Dereferences the slot unchecked, so MakePad must have run.
PadParts& Parts() { return *PartsSlot(); }

}  // namespace

void MakePad(MainForm& form, EdgeUnfold unfold) {
  // The slot is filled only when construction has finished, so nothing the constructors run may
  // call ThePad.
  if (!PartsSlot()) PartsSlot() = new PadParts(form, unfold);
}

PadModel& ThePad() { return Parts().model; }
UndoRing& TheUndoRing() {
  static UndoRing* ring = new UndoRing;  // lives for the process, as the pad model does
  return *ring;
}

void SetArgumentPrompt(ArgumentPrompt prompt) { Prompt() = std::move(prompt); }

// The returned handle stays owned by the cache and is good only until the font settings change.
// Callers select it, use it and put the previous object back, since a font still selected in a
// device context cannot be deleted.
HFONT CurrentPadFont() {
  const CalculatorState& s = TheCalculatorState;
  if (!fontCache.font || fontCache.face != s.FontName || fontCache.size != s.FontSize) {
    HFONT font = MakePadFont(s.FontName, s.FontSize);
    // A failed creation leaves the cache untouched, so the old font stays in use and the next call
    // tries again. With no old font, a stock font is returned; it is never stored, so it is never
    // deleted.
    if (!font) return fontCache.font ? fontCache.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HFONT old = fontCache.font;
    fontCache = {s.FontName, s.FontSize, font};
    if (old) DeleteObject(old);
  }
  return fontCache.font;
}

void UpdateStatusText() { Parts().host.UpdateStatusText(TheCalculatorState.Document); }

namespace {

// Picture1's handlers leave the message to the label's own procedure too
// (focus bookkeeping, the default key handling) unless they answer.
std::optional<LRESULT> PadMouseMove(int keys, int x, int y) {
  ThePad().PadMouseMove(keys, x, y);
  return std::nullopt;
}

std::optional<LRESULT> PadMouseDown(int keys, int x, int y) {
  ThePad().PadMouseDown(keys, x, y);
  return std::nullopt;
}

std::optional<LRESULT> PadRightMouseDown() {
  ThePad().PadContextMenu();
  return std::nullopt;
}

std::optional<LRESULT> PadMouseWheel(WPARAM wParam) {
  // The delta is signed, 120 for one notch of an ordinary wheel. The message's coordinates are
  // relative to the screen, unlike those of the other mouse messages, and are not passed on.
  ThePad().PadMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
  return std::nullopt;
}

std::optional<LRESULT> PadGotFocus(MainForm& form) {
  form.Picture1.Refresh();
  ThePad().UpdateCaret();
  return std::nullopt;
}

std::optional<LRESULT> PadLostFocus(MainForm& form, HWND pad) {
  form.Picture1.Refresh();
  // The caret is shared by the whole message queue, so it is given up before another control needs
  // its own.
  HideCaret(pad);
  DestroyCaret();
  return std::nullopt;
}

std::optional<LRESULT> PadSetCursor(int hitTest) {
  // Outside the client area the default procedure picks the cursor. Inside it the answer ends the
  // message, as the default would set the cursor again.
  if (hitTest != HTCLIENT) return std::nullopt;
  SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
  return -1;
}

// A typed key or character may move the caret: a keyboard placed at the
// caret follows it.
std::optional<LRESULT> PadKeyDown(int key) {
  // Escape is kept from the model but still reaches the control's own procedure through the empty
  // return.
  if (key != VK_ESCAPE) ThePad().PadKeyDown(key);
  Parts().host.PlaceKeyboard();
  return std::nullopt;
}

std::optional<LRESULT> PadChar(int code) {
  ThePad().PadChar(code);
  Parts().host.PlaceKeyboard();
  return std::nullopt;
}

std::optional<LRESULT> PadTypeKeyboardKeys(std::size_t count, const PadInput* inputs) {
  // The array belongs to the sender and is read while the message is handled, so the message must
  // be sent, not posted. A null pointer types nothing.
  if (inputs) ThePad().TypeKeyboardKeys({inputs, count});
  return 0;
}

std::optional<LRESULT> PadCopyFormulas(std::vector<std::string>* copy) {
  if (!copy) return 0;
  copy->clear();
  for (const std::string& entry : TheCalculatorState.UserFormulaTable) {
    // The first empty entry ends the table: {"A", "B", "", "C"} copies two formulas.
    if (entry.empty()) break;
    copy->push_back(entry);
  }
  return 1;
}

// The main window's horizontal bar takes the range of what was painted.
std::optional<LRESULT> PadPaintMessage(MainForm& form, HWND pad) {
  // Without a buffer to paint into there is no range, and the bar keeps its old maximum.
  if (const std::optional<int> range = PadPaint(pad)) form.HScroll1.SetMax(*range);
  return -1;
}

}  // namespace

std::optional<LRESULT> PadMessage(MainForm& form, HWND pad, UINT message, WPARAM wParam, LPARAM lParam) {
  // These macros keep the sign, so positions left of or above the pad come out negative. For
  // messages without a position the two values go unused.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_MOUSEMOVE: return PadMouseMove(static_cast<int>(wParam), x, y);
    case WM_LBUTTONDOWN: return PadMouseDown(static_cast<int>(wParam), x, y);
    case WM_RBUTTONDOWN: return PadRightMouseDown();
    case WM_MOUSEWHEEL: return PadMouseWheel(wParam);
    case WM_PAINT: return PadPaintMessage(form, pad);
    case WM_SETFOCUS: return PadGotFocus(form);
    case WM_KILLFOCUS: return PadLostFocus(form, pad);
    case WM_SETCURSOR: return PadSetCursor(LOWORD(lParam));
    case WM_ERASEBKGND: return -1;  // PadPaint covers every pixel
    // Keeps Tab, Enter and the arrow keys from being taken by dialog navigation, so they arrive as
    // WM_KEYDOWN.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN: return PadKeyDown(static_cast<int>(wParam));
    case WM_CHAR: return PadChar(static_cast<int>(wParam));
    case kPadTypeKeyboardKeys: return PadTypeKeyboardKeys(wParam, reinterpret_cast<const PadInput*>(lParam));
    case kPadCopyFormulas: return PadCopyFormulas(reinterpret_cast<std::vector<std::string>*>(lParam));
    case kPadPlaceKeyboard:
      Parts().host.PlaceKeyboard();
      return 0;
    default: return std::nullopt;
  }
}

std::optional<int> PadPaint(HWND pad) {
  // Hide calls accumulate, so this one needs the ShowCaret at the end; returning early between
  // them would leave the caret invisible.
  HideCaret(pad);
  std::optional<int> range;
  const CalculatorState& s = TheCalculatorState;
  // Has to outlive the PaintPad call, because the view holds only a pointer to it.
  const std::vector<std::wstring> names = PaintNames(FunctionNameList);
  DrawContext context;
  context.Begin(pad, s.SchemePalette[kPadBackColor], true);
  PadPaintResult result;
  if (HDC dc = context.GetBufferDC()) {
    HGDIOBJ previous = SelectObject(dc, CurrentPadFont());
    const PadPaintView view{&s.Document, &s.SchemePalette, SeparatorSet, &names, s.ShowLineNumbers != 0,
                            s.PadMargin, cb::ScaleX(1.0f)};
    RECT client{};
    GetClientRect(pad, &client);
    result = PaintPad(dc, client.right, client.bottom, view);
    // The cached font is taken out before the context ends, so a later font change can delete it.
    SelectObject(dc, previous);
    range = PadHorizontalRange(result.Widest, client.right);
  }
  context.End();
  // Without the focus the queue's caret may belong to another window and must not be moved.
  if (GetFocus() == pad) SetCaretPos(result.CaretX, result.CaretY);
  ShowCaret(pad);
  return range;
}

}  // namespace cb
