// The expression pad as a model without a window: the document with its
// caret, selection and view position, the keys, typed characters and Enter
// evaluation, the mouse, the scroll bars, the undo ring and the edit
// commands. The window it lives in is reached only through PadHost; the
// expression engine only through the evaluator given at construction.
//
// Wiring to Picture1: WM_KEYDOWN (Escape excepted) → PadKeyDown, WM_CHAR →
// PadChar, WM_LBUTTONDOWN → PadMouseDown, WM_MOUSEMOVE → PadMouseMove,
// WM_RBUTTONDOWN → PadContextMenu, WM_MOUSEWHEEL → PadMouseWheel (signed high
// word), STN_DBLCLK → SelectCaretLine, WM_SETFOCUS → repaint and UpdateCaret;
// the scroll bars' changes → VScrollChanged and HScrollChanged; the menu's
// edit commands → UndoCommand ... ShowHelpText.
//
// Threads: the model belongs to the GUI thread. The on-screen keyboard hands
// the characters of one key to the pad window (SendMessage, so in order and
// synchronously), whose handler calls TypeKeyboardKeys on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "calculator/core/calculator_state.h"
#include "calculator/core/pad_document_ops.h"
#include "calculator/core/pad_host.h"
#include "calculator/core/undo_ring.h"
#include "engine/eval_result.h"

namespace cb {

// What the engine made of one line: its result text (8-bit) and its kind.
// Only numbers are cut to the chosen decimals and grouped; dates, base
// conversions and solution lists are written as they come; errors and
// overflows are written unformatted and neither spoken nor copied.
struct PadEvaluation {
  std::string Text;
  EvalKind Kind = EvalKind::Text;
};
using PadEvaluator = std::function<PadEvaluation(const std::string& line)>;

// Virtual-key codes the pad handles (the values of the platform's VK_ names).
enum PadKey : int {
  kKeyBack = 0x08,
  kKeyReturn = 0x0D,
  kKeyShift = 0x10,
  kKeyControl = 0x11,
  kKeyEscape = 0x1B,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyDelete = 0x2E,
};
inline constexpr int kMouseLeftButton = 0x0001;  // MK_LBUTTON

// One input of an on-screen keyboard key: a character or a key-down.
struct PadInput {
  enum class Kind { Char, KeyDown };
  Kind Type = Kind::Char;
  int Code = 0;
};

// What Enter writes for a result that would make its line longer than
// kMaxPadLineLength (UTF-8; the pad writes it as the engine's 8-bit errors).
inline constexpr const char* kResultTooLongText = "错误：结果太长";

// The status cell's reason when a paste is refused as a whole, short enough
// for the cell: its `lines` would not fit where at most `room` lines can go
// without pushing text past line 1000; or a line it makes would pass
// kMaxPadLineLength.
std::wstring PasteTooManyLinesText(std::size_t lines, int room);
std::wstring PasteLineTooLongText();

// No edit makes a line longer than kMaxPadLineLength, the bound a load and a
// paste take too: a result past it is written as kResultTooLongText, and a
// join, a typed character or a deleted selection that would pass it is
// refused with a beep, so every saved line reads back whole.
class PadModel {
 public:
  // Lines never typed past this length except at column 1.
  static constexpr int kTypingLineLimit = 500;

  // `separators` is read at each use (SeparatorSet is filled after start-up).
  PadModel(CalculatorState& state, UndoRing& ring, PadHost& host, const std::wstring& separators,
           PadEvaluator evaluate);

  PadDocument& Document() { return state_.Document; }
  const PadDocument& Document() const { return state_.Document; }
  int LineHeight() const { return lineHeight_; }
  int EmptyEnterCount() const { return emptyEnterCount_; }

  // Keys and characters, as WM_KEYDOWN and WM_CHAR bring them.
  void PadKeyDown(int virtualKey);
  void PadChar(int code);
  // The on-screen keyboard's entry: the inputs of one key in order, with
  // spoken results suspended for their duration.
  void TypeKeyboardKeys(std::span<const PadInput> inputs);

  // Mouse: x and y are Picture1's client pixels.
  void PadMouseDown(int keyFlags, int x, int y);
  void PadMouseMove(int keyFlags, int x, int y);
  void PadMouseWheel(int delta);
  void SelectCaretLine();
  void PadContextMenu();

  // The scroll bars' change events.
  void VScrollChanged(int position);
  void HScrollChanged(int position);

  // View upkeep.
  void UpdatePadMetrics();
  void UpdateCaret();
  void ScrollCaretIntoView();
  // Removes the selection; false (with a beep, the selection kept) when the
  // line it leaves would pass kMaxPadLineLength.
  bool DeleteSelection();

  // Edit commands of the menu and the Ctrl shortcuts.
  void UndoCommand();
  void RedoCommand();
  void CopySelection();
  void CutSelection();
  void PasteText();
  void SelectAll();
  void ClearPad();
  void ShowHelpText();

  // The caret's position in Picture1's client pixels, as UpdateCaret places it.
  struct Point {
    int X = 0;
    int Y = 0;
  };
  Point CaretPixels();

 private:
  struct Metrics {
    int Pitch;       // line pitch in pixels, at least 1
    double Margin;   // PadMargin
    double Height;   // text height H
    double Width;    // text width W for dragging
    double Width36;  // text width for scrolling the caret into view
    int Visible;     // visible lines V, at least 1
    double Numbers;  // width of the line-number column
  };
  Metrics Measure();
  int PrefixWidth(int line, std::int64_t characters);
  int HitColumn(int line, double target);
  int HitLine(const Metrics& m, int y);
  bool MoveCaret(int key);
  void ExtendSelectionToCaret();
  void PushSnapshot();
  void PlayKeySound(wchar_t c);

  void Enter();
  void EvaluateCaretLine(const std::string& text);
  void EnterOnEmptyLine();
  void WriteResult(const std::string& result);
  void Backspace();
  void TypeCharacter(wchar_t c);

  CalculatorState& state_;
  UndoRing& ring_;
  PadHost& host_;
  const std::wstring& separators_;
  PadEvaluator evaluate_;
  int lineHeight_ = 0;
  int emptyEnterCount_ = 0;
  bool suppressScrollEvents_ = false;
};

}  // namespace cb
