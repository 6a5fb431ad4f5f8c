/*
 * Turns keys, mouse events and scroll bar changes into caret, selection and scroll changes on the
 * current document. Measure supplies the sizes that hit testing, caret placement and scrolling
 * share, so a pixel maps to a line and column by the same margins and pitch throughout a call.
 * Edits take their undo snapshot first, then change the text, refresh the scroll range and bring
 * the caret into view. The document's FirstLine and ScrollX follow the host's scroll bars, whose
 * values are read back after being set because the bars may bound them.
 */
#include "calculator/core/pad_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "calculator/core/pad_geometry.h"

namespace cb {

PadModel::PadModel(CalculatorState& state, UndoRing& ring, PadHost& host, const std::wstring& separators,
                   PadEvaluator evaluate)
    : state_(state), ring_(ring), host_(host), separators_(separators), evaluate_(std::move(evaluate)) {}

// Measures afresh at each call, so a changed font, margin or window size takes effect without any
// cache to invalidate.
PadModel::Metrics PadModel::Measure() {
  Metrics m;
  m.Pitch = LinePitch(host_.TextHeight(L"A"));
  m.Margin = state_.PadMargin;
  m.Height = std::nearbyint(host_.ClientHeight() - m.Margin - host_.ScaleY(16));
  m.Width = std::nearbyint(host_.ClientWidth() - 2 * m.Margin - host_.ScaleX(16));
  m.Width36 = std::nearbyint(host_.ClientWidth() - 2 * m.Margin - host_.ScaleX(36));
  // Rounds to the nearest count, so a last line that is more than half visible is included: a
  // height of 110 at pitch 24 gives 5. The floor of 1 keeps page sizes and scroll targets usable
  // in a tiny window.
  m.Visible = std::max(1, ToPixel(m.Height / m.Pitch));
  m.Numbers = state_.ShowLineNumbers != 0
                  ? NumberColumnWidth(host_.TextWidth(kNumberColumnText), host_.ScaleX(kNumberColumnGap))
                  : 0.0;
  return m;
}

int PadModel::PrefixWidth(int line, std::int64_t characters) {
  std::wstring_view prefix = LinePrefix(Document().Line(line), characters);
  return prefix.empty() ? 0 : host_.TextWidth(prefix);
}

// The caret goes before the character under the pointer: the widest prefix
// narrower than the target decides. Prefix widths grow with their length, so
// a binary search finds the same prefix as a scan from the line's end.
int PadModel::HitColumn(int line, double target) {
  const std::wstring& text = Document().Line(line);
  std::int64_t low = 0, high = static_cast<std::int64_t>(text.size());
  while (low < high) {
    // The midpoint rounds up so that `low = mid` always advances; with low 0 and high 1, rounding
    // down would loop forever. For prefix widths 10, 20, 30 and target 25 the search ends at low
    // 2, which is column 3.
    std::int64_t mid = low + (high - low + 1) / 2;
    if (PrefixWidth(line, mid) < target) low = mid;
    else high = mid - 1;
  }
  return AddColumns(1, low);
}

int PadModel::HitLine(const Metrics& m, int y) {
  double line = std::nearbyint(std::floor((y - m.Margin) / m.Pitch) + Document().FirstLine);
  return ToPixel(line);
}

void PadModel::PushSnapshot() { PushUndo(ring_, Document()); }

void PadModel::UpdatePadMetrics() {
  Metrics m = Measure();
  // Changing the bar may call VScrollChanged; the flag keeps that from repainting and taking the
  // focus.
  suppressScrollEvents_ = true;
  int last = LastNonEmptyLine(Document());
  if (last > 0) {
    PadScrollBar& bar = host_.VScroll();
    bar.SetMax(static_cast<int>(std::min<std::int64_t>(std::int64_t{m.Visible} + last - 1, kPadLineCount)));
    bar.SetLargeChange(m.Visible);
    bar.SetPageSize(m.Visible);
  }
  suppressScrollEvents_ = false;
}

PadModel::Point PadModel::CaretPixels() {
  Metrics m = Measure();
  const PadDocument& d = Document();
  // The scroll offset is subtracted from the prefix width, so ScrollX = 4 shifts the caret 20
  // pixels left.
  double x = PrefixWidth(d.CaretLine, static_cast<std::int64_t>(d.CaretColumn) - 1) + m.Margin -
             ScrollOffset(d.ScrollX) - host_.ScaleX(1);
  x = std::nearbyint(x);
  if (state_.ShowLineNumbers != 0)
    x = std::nearbyint(NumberColumnWidth(host_.TextWidth(kNumberColumnText), host_.ScaleX(kNumberColumnGap)) + x);
  double y = std::nearbyint((static_cast<double>(d.CaretLine) - d.FirstLine) * m.Pitch + m.Margin / 2);
  return {ToPixel(x), ToPixel(y)};
}

void PadModel::UpdateCaret() {
  PadDocument& d = Document();
  lineHeight_ = Measure().Pitch;
  // CaretPixels reads the caret's line, so the position must be bounded before it is called.
  d.CaretLine = PadDocument::ClampLine(d.CaretLine);
  if (d.CaretColumn < 1) d.CaretColumn = 1;
  Point p = CaretPixels();
  host_.ShowCaret(p.X, p.Y, ToPixel(host_.ScaleX(2)), lineHeight_);
}

void PadModel::ScrollCaretIntoView() {
  Metrics m = Measure();
  PadDocument& d = Document();
  const int first = d.FirstLine;
  const int last = kPadLineCount - static_cast<std::int64_t>(first) > m.Visible ? first + m.Visible - 1 : kPadLineCount;
  PadScrollBar& vertical = host_.VScroll();
  if (d.CaretLine > 0 && d.CaretLine < first) {
    vertical.SetValue(d.CaretLine);
    d.FirstLine = vertical.GetValue();
  }
  // Line 1000 itself never scrolls the view down.
  if (d.CaretLine < kPadLineCount && d.CaretLine > last) {
    int top = d.CaretLine - m.Visible + 1;
    if (vertical.GetMax() < top) vertical.SetMax(top);
    vertical.SetValue(top);
    d.FirstLine = vertical.GetValue();
  }
  PadScrollBar& horizontal = host_.HScroll();
  double x = PrefixWidth(d.CaretLine, static_cast<std::int64_t>(d.CaretColumn) - 1);
  // Scroll positions are whole steps of 5 pixels, rounded down: a caret at x = 123 gives step 24,
  // or 120 pixels, which keeps it right of the left edge.
  auto scrollTo = [&](double units) {
    int u = ToPixel(std::floor(units));
    if (horizontal.GetMax() < u) horizontal.SetMax(u);
    horizontal.SetValue(u);
    d.ScrollX = horizontal.GetValue();
  };
  if (x < ScrollOffset(d.ScrollX)) scrollTo(x / kScrollStepPixels);
  if (x > ScrollOffset(d.ScrollX) + m.Width36) scrollTo((x - m.Width36) / kScrollStepPixels);
  host_.Repaint();
}

// Returns false only when the joined line would be too long, with the document untouched; having
// no selection counts as success. PasteText relies on this to stop before inserting.
bool PadModel::DeleteSelection() {
  PadDocument& d = Document();
  if (d.HasDeletableSelection() && !SelectionDeletionFits(d)) {
    host_.Beep();
    return false;
  }
  if (DeleteSelectedText(d)) UpdatePadMetrics();
  return true;
}

// Needs a caret line already within 1 to 1000. Up and Down keep the column even past the end of a
// shorter line. The result tells whether line or column changed, so the caller can skip scrolling.
bool PadModel::MoveCaret(int key) {
  PadDocument& d = Document();
  const PadPosition before{d.CaretLine, d.CaretColumn};
  const std::wstring& line = d.Line(d.CaretLine);
  switch (key) {
    case kKeyHome: d.CaretColumn = 1; break;
    case kKeyLeft:
      if (d.CaretColumn > 1) {
        d.CaretColumn -= 1;
      } else if (d.CaretLine > 1) {
        d.CaretLine -= 1;
        d.CaretColumn = EndColumnOf(d.Line(d.CaretLine));
      }
      break;
    case kKeyEnd: d.CaretColumn = EndColumnOf(line); break;
    case kKeyUp:
      if (d.CaretLine > 1) d.CaretLine -= 1;
      break;
    case kKeyRight:
      // A column at or past the line's end goes on to the start of the next line instead of
      // growing further.
      if (d.CaretColumn < EndColumnOf(line)) {
        d.CaretColumn += 1;
      } else if (d.CaretLine < kPadLineCount) {
        d.CaretLine += 1;
        d.CaretColumn = 1;
      }
      break;
    case kKeyDown:
      if (d.CaretLine < kPadLineCount) d.CaretLine += 1;
      break;
    default: break;
  }
  return !(before == PadPosition{d.CaretLine, d.CaretColumn});
}

// The selection grows towards the caret, and a caret inside it pulls the
// start in; the first matching rule wins.
void PadModel::ExtendSelectionToCaret() {
  // With columns 3 to 8 selected on one line, a caret at 9 moves the end to 9, one at 2 moves the
  // start to 2, and one at 5 moves the start to 5. A caret exactly on either edge changes nothing.
  PadDocument& d = Document();
  const int pl = d.CaretLine, pc = d.CaretColumn;
  if (pl > d.SelEndLine || (pl == d.SelEndLine && pc > d.SelEndColumn)) {
    d.SelEndLine = pl;
    d.SelEndColumn = pc;
  } else if (pl < d.SelStartLine || (pl == d.SelStartLine && pc < d.SelStartColumn) ||
             (pl > d.SelStartLine && pl < d.SelEndLine) ||
             (pl == d.SelStartLine && pc > d.SelStartColumn && pc < d.SelEndColumn)) {
    d.SelStartLine = pl;
    d.SelStartColumn = pc;
  }
}

void PadModel::PadKeyDown(int key) {
  PadDocument& d = Document();
  d.CaretLine = PadDocument::ClampLine(d.CaretLine);
  if (d.CaretColumn < 1) d.CaretColumn = 1;
  // Tested before Shift, so Ctrl and Shift together act as Ctrl. Keys without a shortcut are
  // swallowed here and do not move the caret.
  if (key != kKeyControl && host_.IsCtrlDown()) {
    switch (key) {
      case kKeyReturn: PadChar(13); break;
      case 'S': host_.PostCommand(kCommandSaveAs); break;
      case 'O': host_.PostCommand(kCommandOpen); break;
      case 'Z': host_.PostCommand(kCommandUndo); break;
      case 'R': host_.PostCommand(kCommandRedo); break;
      case 'X': host_.PostCommand(kCommandCut); break;
      case 'C': host_.PostCommand(kCommandCopy); break;
      case 'V': host_.PostCommand(kCommandPaste); break;
      case 'A': host_.PostCommand(kCommandSelectAll); break;
      case 'K': host_.PostCommand(kCommandClearPad); break;
      default: break;
    }
    return;
  }
  if (key != kKeyShift && host_.IsShiftDown()) {
    // The first Shift move anchors an empty selection at the caret before it moves, and takes the
    // only snapshot; later moves extend the same selection.
    if (!d.HasAnySelectionField()) {
      PushSnapshot();
      d.SelStartLine = d.SelEndLine = d.CaretLine;
      d.SelStartColumn = d.SelEndColumn = d.CaretColumn;
    }
    MoveCaret(key);
    ExtendSelectionToCaret();
    ScrollCaretIntoView();
    return;
  }
  switch (key) {
    case kKeyHome:
    case kKeyEnd:
    case kKeyLeft:
    case kKeyUp:
    case kKeyRight:
    case kKeyDown:
      PushSnapshot();
      d.ClearSelection();
      if (MoveCaret(key)) ScrollCaretIntoView();
      break;
    case kKeyDelete: {
      PushSnapshot();
      std::wstring& line = d.Line(d.CaretLine);
      if (d.HasDeletableSelection()) {
        DeleteSelection();
      } else if (static_cast<std::int64_t>(line.size()) < d.CaretColumn) {
        if (d.CaretLine < kPadLineCount && line.size() + d.Line(d.CaretLine + 1).size() > kMaxPadLineLength) {
          host_.Beep();  // the joined line would be longer than the pad holds
        } else if (d.CaretLine < kPadLineCount) {
          // Appending comes before the move, which overwrites the next line.
          line += d.Line(d.CaretLine + 1);
          MoveLinesUp(d, d.CaretLine + 1, 1);
          UpdatePadMetrics();
        }
      } else {
        line.erase(static_cast<std::size_t>(d.CaretColumn - 1), 1);
      }
      // Called even when nothing changed; it also does the repaint.
      ScrollCaretIntoView();
      break;
    }
    default: break;
  }
  host_.UpdateStatusText(d);
}

void PadModel::TypeKeyboardKeys(std::span<const PadInput> inputs) {
  // The setting is 0 while the whole batch runs, in order, and gets its earlier value back after
  // the last input.
  const std::int32_t spoken = state_.SpeakResults;
  state_.SpeakResults = 0;
  for (const PadInput& input : inputs) {
    if (input.Type == PadInput::Kind::Char) PadChar(input.Code);
    else PadKeyDown(input.Code);
  }
  state_.SpeakResults = spoken;
}

void PadModel::PadMouseDown(int, int x, int y) {
  host_.FocusPad();
  Metrics m = Measure();
  PadDocument& d = Document();
  int line = PadDocument::ClampLine(HitLine(m, y));
  // Undoes the painting offsets: x = 100 with margin 4, number column 30 and ScrollX 2 gives 76
  // pixels into the text.
  double target = std::nearbyint(x - m.Margin - m.Numbers + ScrollOffset(d.ScrollX));
  d.CaretLine = line;
  d.CaretColumn = HitColumn(line, target);
  d.ClearSelection();
  host_.Repaint();
  host_.UpdateStatusText(d);
  host_.PlaceKeyboard();
}

void PadModel::PadMouseMove(int keyFlags, int x, int y) {
  host_.ShowFromScreenEdge();
  Metrics m = Measure();
  PadDocument& d = Document();
  // An exact comparison: any additional flag beside the left button takes the hovering path.
  if (keyFlags == kMouseLeftButton) {
    int q = HitLine(m, y);
    if (q < 1) return;
    q = std::min(q, kPadLineCount);
    double target = std::nearbyint(x - m.Margin - m.Numbers + ScrollOffset(d.ScrollX));
    const PadPosition point{q, HitColumn(q, target)};
    const PadPosition caret{d.CaretLine, d.CaretColumn};
    // Dragging does not move the caret, so it serves as the fixed anchor; the two points are put
    // in order before they are stored.
    const bool before = (q == caret.Line && point.Column < caret.Column) || q < caret.Line;
    const PadPosition start = before ? point : caret;
    const PadPosition end = before ? caret : point;
    if (start == end) {
      d.ClearSelection();
    } else {
      d.SelStartLine = start.Line;
      d.SelStartColumn = start.Column;
      d.SelEndLine = end.Line;
      d.SelEndColumn = end.Column;
    }
    PadScrollBar& horizontal = host_.HScroll();
    PadScrollBar& vertical = host_.VScroll();
    // Near an edge each mouse move scrolls by one step; SetValue holds the result within the bar's
    // range.
    if (x < m.Numbers + host_.ScaleX(5) + m.Margin) horizontal.SetValue(horizontal.GetValue() - 1);
    if (x > m.Width - host_.ScaleX(5) + m.Margin) horizontal.SetValue(horizontal.GetValue() + 1);
    if (y < host_.ScaleY(5) + m.Margin) vertical.SetValue(vertical.GetValue() - 1);
    if (y > m.Height - host_.ScaleX(5) + m.Margin) vertical.SetValue(vertical.GetValue() + 1);
    d.ScrollX = horizontal.GetValue();
    d.FirstLine = vertical.GetValue();
    host_.Repaint();
    host_.UpdateStatusText(d);
    return;
  }
  // Hovering: a scroll bar shows only while the pointer is near its edge.
  bool vertical = x > host_.PadWidth() - host_.ScaleX(16);
  bool horizontal = false;
  // In the corner where both edges meet, the horizontal bar wins.
  if (y > host_.PadHeight() - host_.ScaleX(16)) {
    horizontal = true;
    vertical = false;
  }
  host_.ShowScrollBars(vertical, horizontal);
}

// Moves one line per call whatever the size of `delta`; negative goes down, anything else up.
void PadModel::PadMouseWheel(int delta) {
  PadScrollBar& bar = host_.VScroll();
  if (delta < 0) {
    if (bar.GetValue() < bar.GetMax()) bar.SetValue(bar.GetValue() + 1);
  } else if (bar.GetValue() > 0) {
    bar.SetValue(bar.GetValue() - 1);
  }
  Document().FirstLine = bar.GetValue();
  host_.Repaint();
}

void PadModel::SelectCaretLine() {
  PadDocument& d = Document();
  d.CaretLine = PadDocument::ClampLine(d.CaretLine);
  d.SelStartLine = d.SelEndLine = d.CaretLine;
  d.SelStartColumn = 1;
  // The end column is the length plus 1, so the whole text is covered; an empty line gives the
  // empty range 1 to 1.
  d.SelEndColumn = EndColumnOf(d.Line(d.CaretLine));
  host_.Repaint();
  host_.UpdateStatusText(d);
}

void PadModel::PadContextMenu() {
  host_.FocusPad();
  host_.ShowContextMenu();
}

void PadModel::VScrollChanged(int position) {
  // Stored even while events are suppressed, so the document stays in step with the bar.
  Document().FirstLine = position;
  if (suppressScrollEvents_) return;
  host_.Repaint();
  host_.FocusPad();
}

void PadModel::HScrollChanged(int position) {
  Document().ScrollX = position;
  if (suppressScrollEvents_) return;
  host_.Repaint();
  host_.FocusPad();
}

}  // namespace cb
