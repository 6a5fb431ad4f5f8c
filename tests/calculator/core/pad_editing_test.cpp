/*
 * Drives the pad model with keys, mouse events and edit commands, then checks the document it
 * leaves behind. A PadRig joins the model to its state, an undo ring and a recording host; input
 * goes in through rig.pad, while beeps, sounds, status texts, clipboard and posted commands are
 * read back from rig.host. Lines and columns count from 1, a caret column may lie past the end of
 * its line, and a selection's end column is one past the last selected character. Tests set up
 * lines, caret and selection before the first input, since input acts on whatever the document
 * holds at that moment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calculator/core/document_file.h"
#include "pad_test_host.h"

namespace cb {
namespace {

using test::PadRig;

// One step of a key sequence: a key with or without Shift, or a character.
struct Step {
  enum Kind { Key, ShiftKey, Char } kind;
  int code;
};
constexpr Step K(int code) { return {Step::Key, code}; }
constexpr Step S(int code) { return {Step::ShiftKey, code}; }
constexpr Step C(int code) { return {Step::Char, code}; }

struct SequenceCase {
  const char* name;
  std::vector<std::wstring> lines;  // lines 1, 2, ...
  PadPosition caret;
  std::vector<Step> steps;
  std::vector<std::wstring> expectedLines;
  PadPosition expectedCaret;
  PadPosition selStart;  // {0, 0} = no selection
  PadPosition selEnd;
};

// Shift is host state and not part of the key call, so it has to be set before each step is
// delivered. It is released at the end so that input sent after the sequence does not extend a
// selection.
void RunSteps(PadRig& rig, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    rig.host.shift = s.kind == Step::ShiftKey;
    if (s.kind == Step::Char) rig.pad.PadChar(s.code);
    else rig.pad.PadKeyDown(s.code);
  }
  rig.host.shift = false;
}

TEST(PadKeys, SequencesGiveDocumentCaretAndSelection) {
  // At 500 characters typing inside the line is refused, yet column 1 still takes a character.
  // That exception ends at the larger kMaxPadLineLength, which the PadBounds tests cover.
  const std::wstring fiveHundred(500, L'x');
  // Shift+Left moves the start of a selection, not its end: two Shift+Right from column 5 select 5
  // to 7, and one Shift+Left then gives 6 to 7 with the caret on 6. Typing past the end of a line
  // adds no padding: with the caret at column 7 of "ab", 'c' makes "abc" while the caret goes on
  // to column 8.
  const std::vector<SequenceCase> cases = {
      {"arrows walk and wrap",
       {L"abc", L"de"},
       {1, 1},
       {K(kKeyRight), K(kKeyRight), K(kKeyEnd), K(kKeyRight)},
       {L"abc", L"de"},
       {2, 1},
       {},
       {}},
      {"left wraps to the end of the line above",
       {L"abc", L"de"},
       {2, 1},
       {K(kKeyLeft)},
       {L"abc", L"de"},
       {1, 4},
       {},
       {}},
      {"up keeps the column past a short line",
       {L"ab", L"abcdefghijk"},
       {2, 10},
       {K(kKeyUp)},
       {L"ab", L"abcdefghijk"},
       {1, 10},
       {},
       {}},
      {"nothing moves before line 1", {L"ab"}, {1, 1}, {K(kKeyLeft), K(kKeyUp), K(kKeyHome)}, {L"ab"}, {1, 1}, {}, {}},
      {"delete past a short line's end joins the next line",
       {L"", L"", L"", L"", L"abc", L"def", L"g"},
       {5, 12},
       {K(kKeyDelete)},
       {L"", L"", L"", L"", L"abcdef", L"g"},
       {5, 12},
       {},
       {}},
      {"delete removes the character at the caret", {L"abc"}, {1, 2}, {K(kKeyDelete)}, {L"ac"}, {1, 2}, {}, {}},
      {"shift-right twice, shift-left twice",
       {L"abcdefghij"},
       {1, 5},
       {S(kKeyRight), S(kKeyRight), S(kKeyLeft)},
       {L"abcdefghij"},
       {1, 6},
       {1, 6},
       {1, 7}},
      {"a caret before the start moves the start back",
       {L"abcdefghij"},
       {1, 5},
       {S(kKeyRight), S(kKeyRight), S(kKeyLeft), S(kKeyLeft)},
       {L"abcdefghij"},
       {1, 5},
       {1, 5},
       {1, 7}},
      {"shift-down then shift-up onto the start changes nothing",
       {L"abcdef", L"abcdef", L"abcdef", L"abcdef"},
       {3, 4},
       {S(kKeyDown), S(kKeyUp)},
       {L"abcdef", L"abcdef", L"abcdef", L"abcdef"},
       {3, 4},
       {3, 4},
       {4, 4}},
      {"shift-end then typing replaces the selection",
       {L"1+2+3"},
       {1, 3},
       {S(kKeyEnd), C('9')},
       {L"1+9"},
       {1, 4},
       {},
       {}},
      {"a plain arrow clears the selection", {L"abc"}, {1, 1}, {S(kKeyRight), K(kKeyRight)}, {L"abc"}, {1, 3}, {}, {}},
      {"delete removes a selection over lines",
       {L"abcd", L"efgh", L"ijkl", L"mn"},
       {2, 3},
       {S(kKeyDown), S(kKeyDown), S(kKeyLeft), K(kKeyDelete)},
       {L"abcd", L"ef"},
       {2, 3},
       {},
       {}},
      {"backspace at column 1 joins onto the line above",
       {L"ab", L"cd", L"ef"},
       {2, 1},
       {C(8)},
       {L"abcd", L"ef"},
       {1, 3},
       {},
       {}},
      {"backspace past the line's end only moves left", {L"ab"}, {1, 6}, {C(8)}, {L"ab"}, {1, 5}, {}, {}},
      {"backspace at line 1 column 1 changes nothing", {L"ab"}, {1, 1}, {C(8)}, {L"ab"}, {1, 1}, {}, {}},
      {"a shifted character key leaves an empty selection that typing removes",
       {L"ab"},
       {1, 2},
       {S('A'), C('x')},
       {L"axb"},
       {1, 3},
       {},
       {}},
      {"typing past a line's end appends", {L"ab"}, {1, 7}, {C('c')}, {L"abc"}, {1, 8}, {}, {}},
      {"a full line refuses typing inside it", {fiveHundred}, {1, 3}, {C('y')}, {fiveHundred}, {1, 3}, {}, {}},
      {"a full line takes a character at column 1",
       {fiveHundred},
       {1, 1},
       {C('y')},
       {L"y" + fiveHundred},
       {1, 2},
       {},
       {}},
      {"operators are replaced and brackets made plain",
       {L""},
       {1, 1},
       {C('1'), C('+'), C('2'), C(L'（'), C('*'), C('/'), C('^')},
       {L"1＋2(×÷＾"},
       {1, 8},
       {},
       {}},
      {"multiplication and division signs typed directly are refused",
       {L""},
       {1, 1},
       {C(0xD7), C(0xF7), C(1), C(127)},
       {L""},
       {1, 1},
       {},
       {}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig rig;
    // The vectors count from 0 and the pad from 1, hence the + 1.
    for (std::size_t i = 0; i < c.lines.size(); ++i) rig.Doc().Line(static_cast<int>(i) + 1) = c.lines[i];
    rig.SetCaret(c.caret.Line, c.caret.Column);
    RunSteps(rig, c.steps);
    for (std::size_t i = 0; i < c.expectedLines.size(); ++i)
      EXPECT_EQ(rig.Doc().Line(static_cast<int>(i) + 1), c.expectedLines[i]) << "line " << i + 1;
    // The line after the last expected one must be empty. This catches a join or a deletion that
    // merges text but leaves the old lines in place below.
    EXPECT_TRUE(rig.Doc().Line(static_cast<int>(c.expectedLines.size()) + 1).empty());
    EXPECT_EQ(rig.Doc().CaretLine, c.expectedCaret.Line);
    EXPECT_EQ(rig.Doc().CaretColumn, c.expectedCaret.Column);
    EXPECT_EQ(rig.Doc().SelStartLine, c.selStart.Line);
    EXPECT_EQ(rig.Doc().SelStartColumn, c.selStart.Column);
    EXPECT_EQ(rig.Doc().SelEndLine, c.selEnd.Line);
    EXPECT_EQ(rig.Doc().SelEndColumn, c.selEnd.Column);
  }
}

TEST(PadKeys, FullLineBeepsButStillTakesASnapshot) {
  PadRig rig;
  rig.Doc().Line(1) = std::wstring(500, L'x');
  rig.SetCaret(1, 3);
  rig.pad.PadChar('y');
  EXPECT_EQ(rig.host.beeps, 1);
  // The refused character still moves the ring on by one, so the snapshot is taken before the
  // line's length is checked.
  EXPECT_EQ(rig.ring->Index, 1);
}

TEST(PadKeys, EdgesOfThePad) {
  PadRig rig;
  rig.Doc().Line(1000) = L"end";
  rig.SetCaret(1000, 4);
  rig.pad.PadKeyDown(kKeyDelete);  // nothing to join at line 1000
  rig.pad.PadKeyDown(kKeyRight);
  rig.pad.PadKeyDown(kKeyDown);
  EXPECT_EQ(rig.Doc().Line(1000), L"end");
  EXPECT_EQ(rig.Doc().CaretLine, 1000);
  EXPECT_EQ(rig.Doc().CaretColumn, 4);
  EXPECT_EQ(rig.ring->Index, 3);  // each key still took its snapshot
  // The caret on line 1000 does not scroll the view down.
  EXPECT_EQ(rig.Doc().FirstLine, 1);
}

TEST(PadKeys, CaretOutsideThePadIsBroughtBack) {
  PadRig rig;
  rig.SetCaret(5000, -3);
  rig.pad.PadChar('a');
  EXPECT_EQ(rig.Doc().CaretLine, 1000);
  EXPECT_EQ(rig.Doc().Line(1000), L"a");
  rig.SetCaret(0, 0);
  rig.pad.PadKeyDown(kKeyEnd);
  EXPECT_EQ(rig.Doc().CaretLine, 1);
}

TEST(PadKeys, CtrlShortcutsPostTheirCommands) {
  // A command of 0 marks a key without a shortcut, for which nothing may be posted.
  struct Case {
    int key;
    int command;
  } cases[] = {
      {'S', 108}, {'O', 107}, {'Z', 110}, {'R', 111}, {'X', 113},
      {'C', 114}, {'V', 115}, {'A', 117}, {'K', 118}, {'Q', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.key));
    PadRig rig;
    rig.host.ctrl = true;
    rig.pad.PadKeyDown(c.key);
    if (c.command == 0) {
      EXPECT_TRUE(rig.host.commands.empty());
    }
    else EXPECT_EQ(rig.host.commands, std::vector<int>{c.command});
    // With Ctrl held, the key press only posts its command: the status is not refreshed and no
    // snapshot is added.
    EXPECT_EQ(rig.host.statusUpdates, 0);
    EXPECT_EQ(rig.ring->Index, 0);
  }
}

TEST(PadKeys, ScrollingFollowsTheCaret) {
  PadRig rig;
  for (int n = 1; n <= 30; ++n) rig.Doc().Line(n) = L"x";
  rig.pad.UpdatePadMetrics();
  EXPECT_EQ(rig.host.vertical.GetMax(), 39);  // ten visible lines + 30 - 1
  EXPECT_EQ(rig.host.vertical.PageSize(), 10);
  rig.SetCaret(10, 1);
  rig.pad.PadKeyDown(kKeyDown);  // line 11: one past the last visible line
  EXPECT_EQ(rig.Doc().FirstLine, 2);
  rig.SetCaret(2, 1);
  rig.pad.PadKeyDown(kKeyUp);
  EXPECT_EQ(rig.Doc().FirstLine, 1);
  // Horizontally: 60 characters are 480 pixels, past the 380 of the view.
  rig.Doc().Line(1) = std::wstring(60, L'a');
  // ScrollX counts steps of 5 pixels. A value of 20 shifts the text by 100 pixels, just enough to
  // bring the end of the 480 pixel line to the right edge of the view.
  rig.SetCaret(1, 1);
  rig.pad.PadKeyDown(kKeyEnd);
  EXPECT_EQ(rig.Doc().ScrollX, 20);  // (480 - 380) / 5
  rig.pad.PadKeyDown(kKeyHome);
  EXPECT_EQ(rig.Doc().ScrollX, 0);
}

TEST(PadMouse, ClickPlacesTheCaretBeforeTheCharacterUnderThePointer) {
  struct Case {
    int x, y;
    PadPosition caret;
  } cases[] = {
      {20, 30, {3, 3}},   // 20 px: two characters (16 px) are narrower
      {16, 30, {3, 2}},   // exactly on a boundary: the prefix must be narrower
      {0, 0, {1, 1}},     // left of the text
      {300, 12, {2, 7}},  // right of the line's end
      {5, 50000, {1000, 1}}, {5, -50, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    PadRig rig;
    rig.Doc().Line(2) = L"abcdef";
    rig.Doc().Line(3) = L"abcdef";
    // A leftover selection is planted here so that the test can tell whether the click clears it.
    rig.Doc().SelStartLine = rig.Doc().SelStartColumn = rig.Doc().SelEndLine = rig.Doc().SelEndColumn = 1;
    rig.pad.PadMouseDown(kMouseLeftButton, c.x, c.y);
    EXPECT_EQ(rig.Doc().CaretLine, c.caret.Line);
    EXPECT_EQ(rig.Doc().CaretColumn, c.caret.Column);
    EXPECT_FALSE(rig.Doc().HasAnySelectionField());
    EXPECT_EQ(rig.ring->Index, 0);  // mouse actions take no snapshot
  }
}

TEST(PadMouse, DragSelectsFromTheButtonDownPoint) {
  PadRig rig;
  for (int n = 1; n <= 12; ++n) rig.Doc().Line(n) = L"abcdefgh";
  rig.pad.PadMouseDown(kMouseLeftButton, 20, 9 * 12 + 1);  // line 10 column 3
  // The range is kept in document order. Dragging upwards makes the pointer's position the start
  // and the button-down point the end, so code that reads the selection need not know which way
  // the drag went.
  rig.pad.PadMouseMove(kMouseLeftButton, 12, 7 * 12 + 1);  // line 8 column 2
  EXPECT_EQ((PadPosition{rig.Doc().SelStartLine, rig.Doc().SelStartColumn}), (PadPosition{8, 2}));
  EXPECT_EQ((PadPosition{rig.Doc().SelEndLine, rig.Doc().SelEndColumn}), (PadPosition{10, 3}));
  EXPECT_EQ((PadPosition{rig.Doc().CaretLine, rig.Doc().CaretColumn}), (PadPosition{10, 3}));
  rig.pad.PadMouseMove(kMouseLeftButton, 44, 9 * 12 + 1);  // forwards: line 10 column 6
  EXPECT_EQ((PadPosition{rig.Doc().SelStartLine, rig.Doc().SelStartColumn}), (PadPosition{10, 3}));
  EXPECT_EQ((PadPosition{rig.Doc().SelEndLine, rig.Doc().SelEndColumn}), (PadPosition{10, 6}));
  // A drag that returns to where it began leaves no selection at all, with all four fields
  // cleared, rather than an empty range.
  rig.pad.PadMouseMove(kMouseLeftButton, 20, 9 * 12 + 1);  // back onto the button-down point
  EXPECT_FALSE(rig.Doc().HasAnySelectionField());
  rig.pad.PadMouseMove(kMouseLeftButton, 20, -40);  // above the first line: nothing
  EXPECT_FALSE(rig.Doc().HasAnySelectionField());
  rig.pad.PadMouseMove(kMouseLeftButton | 0x0004, 20, 12);  // Shift with the button is no drag
  EXPECT_FALSE(rig.Doc().HasAnySelectionField());
}

TEST(PadMouse, HoverShowsOnlyTheScrollBarNearItsEdge) {
  // Keeps only the latest request for the two bars, vertical first.
  struct Bars : test::RecordingPadHost {
    void ShowScrollBars(bool v, bool h) override { shown = {v, h}; }
    std::pair<bool, bool> shown;
  };
  // Near the corner, at 395,115, both edges are close, but only the horizontal bar is asked for.
  struct Case {
    int x, y;
    bool v, h;
  } cases[] = {
      {395, 10, true, false},
      {10, 115, false, true},
      {395, 115, false, true},
      {10, 10, false, false},
  };
  for (const Case& c : cases) {
    PadRig rig;
    Bars bars;
    // The rig's own model reports to rig.host, so a second model is built over the same state and
    // ring to report to this host.
    PadModel pad(*rig.state, *rig.ring, bars, rig.separators, nullptr);
    pad.PadMouseMove(0, c.x, c.y);
    EXPECT_EQ(bars.shown, std::make_pair(c.v, c.h)) << c.x << "," << c.y;
  }
}

TEST(PadMouse, WheelScrollsOneLineAndStopsAtTheEnds) {
  PadRig rig;
  rig.host.vertical.SetMax(3);
  rig.pad.PadMouseWheel(-120);
  rig.pad.PadMouseWheel(-960);
  rig.pad.PadMouseWheel(-120);
  EXPECT_EQ(rig.Doc().FirstLine, 3);
  rig.pad.PadMouseWheel(120);
  EXPECT_EQ(rig.Doc().FirstLine, 2);
}

TEST(PadMouse, DoubleClickSelectsTheCaretLine) {
  PadRig rig;
  rig.Doc().Line(4) = L"1+2=3";
  rig.pad.PadMouseDown(kMouseLeftButton, 10, 3 * 12 + 2);
  rig.pad.SelectCaretLine();
  EXPECT_EQ((PadPosition{rig.Doc().SelStartLine, rig.Doc().SelStartColumn}), (PadPosition{4, 1}));
  EXPECT_EQ((PadPosition{rig.Doc().SelEndLine, rig.Doc().SelEndColumn}), (PadPosition{4, 6}));
}

TEST(PadEditCommands, CopyAndCutTakeTheSelectedText) {
  PadRig rig;
  rig.Doc().Line(2) = L"abcd";
  rig.Doc().Line(3) = L"efgh";
  rig.Doc().Line(4) = L"ijkl";
  rig.Doc().SelStartLine = 2;
  rig.Doc().SelStartColumn = 3;
  rig.Doc().SelEndLine = 4;
  rig.Doc().SelEndColumn = 2;
  rig.pad.CopySelection();
  EXPECT_EQ(rig.host.clipboard, L"cd\r\nefgh\r\ni");
  EXPECT_EQ(rig.ring->Index, 0);
  // Emptied so that the next comparison proves the cut fills the clipboard itself and does not
  // pass on what the copy left there.
  rig.host.clipboard.clear();
  rig.pad.CutSelection();
  EXPECT_EQ(rig.host.clipboard, L"cd\r\nefgh\r\ni");
  // The text before the start, "ab", and the text from the end column on, "jkl", become one line.
  EXPECT_EQ(rig.Doc().Line(2), L"abjkl");
  EXPECT_TRUE(rig.Doc().Line(3).empty());
  EXPECT_EQ((PadPosition{rig.Doc().CaretLine, rig.Doc().CaretColumn}), (PadPosition{2, 3}));
  rig.pad.UndoCommand();
  EXPECT_EQ(rig.Doc().Line(4), L"ijkl");
}

// A cut has to reach the clipboard before it deletes anything. In the opposite order a refused
// clipboard would cost the user the text.
TEST(PadEditCommands, CutKeepsTheTextWhenTheClipboardRefusesIt) {
  PadRig rig;
  rig.Doc().Line(1) = L"abcd";
  rig.Doc().SelStartLine = 1;
  rig.Doc().SelStartColumn = 2;
  rig.Doc().SelEndLine = 1;
  rig.Doc().SelEndColumn = 4;
  rig.host.clipboardRefuses = true;
  rig.pad.CutSelection();
  EXPECT_EQ(rig.Doc().Line(1), L"abcd");
  EXPECT_EQ(rig.ring->Index, 0);  // nothing to undo either
}

TEST(PadEditCommands, DeleteWithTheEndBeforeTheStartStaysInsideThePad) {
  PadRig rig;
  rig.Doc().Line(1) = L"abc";
  rig.Doc().Line(2) = L"def";
  rig.Doc().SelStartLine = 2;
  rig.Doc().SelStartColumn = 2;
  rig.Doc().SelEndLine = 1;
  rig.Doc().SelEndColumn = 2;
  rig.pad.PadKeyDown(kKeyDelete);
  EXPECT_EQ(rig.Doc().Line(1), L"aef");
  EXPECT_TRUE(rig.Doc().Line(2).empty());
  rig.Doc().SelStartLine = 999;
  rig.Doc().SelStartColumn = 1;
  rig.Doc().SelEndLine = 5000;
  rig.Doc().SelEndColumn = 1;
  rig.pad.PadKeyDown(kKeyDelete);
  EXPECT_EQ(rig.Doc().Line(1), L"aef");
}

// The first piece goes in at the caret, between X and Y, and Y stays on that line. Each further
// piece becomes a new line that pushes "next" down, and a final line break counts as one more,
// empty piece. The caret ends behind the last piece.
TEST(PadEditCommands, PasteSplitsAtLineBreaks) {
  struct Case {
    const char* name;
    std::wstring clip;
    std::vector<std::wstring> lines;
    PadPosition caret;
  } cases[] = {
      {"two pieces", L"a\r\nb", {L"XaY", L"b", L"next"}, {2, 2}},
      {"a final line break inserts an empty line", L"a\r\n", {L"XaY", L"", L"next"}, {2, 1}},
      {"one piece", L"123", {L"X123Y", L"next"}, {1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig rig;
    rig.Doc().Line(1) = L"XY";
    rig.Doc().Line(2) = L"next";
    rig.SetCaret(1, 2);
    rig.host.clipboard = c.clip;
    rig.pad.PasteText();
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(rig.Doc().Line(static_cast<int>(i) + 1), c.lines[i]);
    EXPECT_EQ((PadPosition{rig.Doc().CaretLine, rig.Doc().CaretColumn}), c.caret);
  }
}

TEST(PadEditCommands, PasteThatWouldPushTextPastLine1000IsRefused) {
  PadRig rig;
  rig.Doc().Line(1) = L"XY";
  rig.Doc().Line(1000) = L"last";
  // The selection shows the order of steps: the paste is refused before the selection is deleted,
  // so the text and the selection's end column are still there afterwards.
  rig.Doc().SelStartLine = 1;
  rig.Doc().SelStartColumn = 1;
  rig.Doc().SelEndLine = 1;
  rig.Doc().SelEndColumn = 2;
  rig.host.clipboard = L"a\r\nb";
  rig.pad.PasteText();
  EXPECT_EQ(rig.host.beeps, 1);
  EXPECT_EQ(rig.host.status, std::vector<std::wstring>{cb::PasteTooManyLinesText(2, 1)});
  EXPECT_EQ(rig.Doc().Line(1), L"XY");
  EXPECT_EQ(rig.Doc().Line(1000), L"last");
  EXPECT_EQ(rig.Doc().SelEndColumn, 2);
  // Pieces that would run past line 1000 are refused too.
  rig.Doc().Line(1000).clear();
  rig.Doc().ClearSelection();
  rig.SetCaret(1000, 1);
  rig.pad.PasteText();
  EXPECT_EQ(rig.host.beeps, 2);
  EXPECT_EQ(rig.host.status.back(), cb::PasteTooManyLinesText(2, 1));
  EXPECT_TRUE(rig.Doc().Line(1000).empty());
}

// A paste past the pad's bounds inserts nothing, and the beep of a full line
// and the status cell say why; one within them is taken whole and says nothing.
TEST(PadEditCommands, APasteRefusedForItsSizeIsTold) {
  std::wstring thousandLines;
  // The last number is added without a line break, because a final break would count as another
  // piece and make 1,001 lines out of 1,000.
  for (int i = 1; i < 1000; ++i) thousandLines += std::to_wstring(i) + L"\r\n";
  thousandLines += L"1000";
  struct Case {
    const char* name;
    std::wstring clipboard;
    int caretLine;
    std::wstring status;  // empty: taken
  };
  const Case cases[] = {
      {"a 5 MB line", std::wstring(5'000'000, L'7'), 1, cb::PasteLineTooLongText()},
      {"1,001 lines", thousandLines + L"\r\n1001", 1, cb::PasteTooManyLinesText(1001, 1000)},
      {"1,000 lines from line 2", thousandLines, 2, cb::PasteTooManyLinesText(1000, 999)},
      {"1,000 lines from line 1", thousandLines, 1, L""},
      {"a line at the bound", std::wstring(cb::kMaxPadLineLength, L'7'), 1, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig rig;
    rig.SetCaret(c.caretLine, 1);
    rig.host.clipboard = c.clipboard;
    rig.pad.PasteText();
    if (c.status.empty()) {
      EXPECT_EQ(rig.host.beeps, 0);
      EXPECT_TRUE(rig.host.status.empty());
      EXPECT_FALSE(rig.Doc().Line(c.caretLine).empty());
      continue;
    }
    EXPECT_EQ(rig.host.beeps, 1);
    EXPECT_EQ(rig.host.status, std::vector<std::wstring>{c.status});
    // Looks at the whole pad, since a paste that stopped half-way would leave its first pieces
    // behind.
    for (const std::wstring& line : rig.Doc().Lines) EXPECT_TRUE(line.empty());
    EXPECT_EQ(rig.Doc().CaretLine, c.caretLine);
  }
}

TEST(PadEditCommands, PasteThatMakesAnOverlongLineIsRefused) {
  const std::wstring full(cb::kMaxPadLineLength, L'1');
  struct Case {
    const char* name;
    std::wstring line, clipboard;
    bool refused;
  };
  // What counts is the length of the finished line, not of the pasted piece. "22" together with a
  // piece one character under the bound comes to one character over it, although the piece alone
  // would fit.
  const Case cases[] = {
      {"one piece exactly at the bound", L"", full, false},
      {"one piece past the bound", L"", full + L"1", true},
      {"the line's own text adds up", L"22", full.substr(1), true},
      {"the text after the caret joins the last piece", L"2", L"x\r\n" + full, true},
      {"a middle piece", L"", L"a\r\n" + full + L"1\r\nb", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig rig;
    rig.Doc().Line(1) = c.line;
    rig.SetCaret(1, 1);
    rig.host.clipboard = c.clipboard;
    rig.pad.PasteText();
    EXPECT_EQ(rig.host.beeps, c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_EQ(rig.Doc().Line(1), c.line);
    }
    for (int n = 1; n <= 3; ++n) EXPECT_LE(rig.Doc().Line(n).size(), cb::kMaxPadLineLength);
  }
}

// Whatever the keys do, no line passes the bound a load takes, so the file
// the close writes always reads back whole: a result past it is written as
// an error, and a join, a typed character or a removed selection past it is
// refused with a beep.
TEST(PadBounds, NoEditMakesALineTheFileCannotGiveBack) {
  const std::size_t max = cb::kMaxPadLineLength;
  // Half the bound plus one, so two such lines joined always exceed it, whether the bound is odd
  // or even.
  const std::wstring half(max / 2 + 1, L'9');
  const std::wstring full(max, L'1');
  // The error text is stored as UTF-8 but reaches the pad through the ANSI code page, so the
  // expected text takes the same route.
  const std::wstring tooLong = cb::AnsiToWide(cb::Utf8ToAnsi(cb::kResultTooLongText));
  struct Case {
    const char* name;
    std::wstring line1, line2;
    PadPosition caret;
    PadPosition selStart, selEnd;  // {0, 0}: no selection
    std::string result;            // what the evaluator gives line 1 (UTF-8)
    std::vector<int> keys;         // > 0 a character, < 0 a key-down
    std::wstring expected1, expected2;
    int beeps;
  };
  // In the first case half, the equals sign and max - half - 1 digits add up to exactly the bound.
  // With full.substr(3) just 3 characters are free: neither "=4444" nor the error text fits, so
  // the line stays as it was and the pad beeps.
  const Case cases[] = {
      {"a result that fits", half, L"", {1, 0}, {}, {}, std::string(max - half.size() - 1, '8'), {13},
       half + L"=" + std::wstring(max - half.size() - 1, L'8'), L"", 0},
      {"a result one past the bound", half, L"", {1, 0}, {}, {}, std::string(max - half.size(), '8'), {13},
       half + L"=" + tooLong, L"", 0},
      {"a result line of its own past the bound", L"1", L"", {1, 0}, {}, {}, "2\r\n" + std::string(max + 1, '3'),
       {13}, L"1=" + tooLong, L"", 0},
      {"a line with no room for the error", full.substr(3), L"", {1, 0}, {}, {}, "4444", {13}, full.substr(3), L"",
       1},
      {"Backspace joins within the bound", full.substr(1), L"2", {2, 1}, {}, {}, "", {8}, full.substr(1) + L"2", L"",
       0},
      {"Backspace join past the bound", full, L"2", {2, 1}, {}, {}, "", {8}, full, L"2", 1},
      {"Delete join past the bound", L"2", full, {1, 2}, {}, {}, "", {-cb::kKeyDelete}, L"2", full, 1},
      {"a character at column 1 of a full line", full, L"", {1, 1}, {}, {}, "", {'5'}, full, L"", 1},
      {"typing over a selection whose removal joins past the bound", half, half, {2, 1}, {1, int(half.size()) + 1},
       {2, 1}, "", {'5'}, half, half, 1},
      {"Backspace on such a selection", half, half, {2, 1}, {1, int(half.size()) + 1}, {2, 1}, "", {8}, half, half, 1},
      {"a selection whose removal fits", half, half, {2, 3}, {1, 3}, {2, 3}, "", {8}, L"99" + half.substr(2), L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig rig;
    rig.Doc().Line(1) = c.line1;
    rig.Doc().Line(2) = c.line2;
    const int column = c.caret.Column == 0 ? static_cast<int>(c.line1.size()) + 1 : c.caret.Column;
    rig.SetCaret(c.caret.Line, column);
    rig.Doc().SelStartLine = c.selStart.Line;
    rig.Doc().SelStartColumn = c.selStart.Column;
    rig.Doc().SelEndLine = c.selEnd.Line;
    rig.Doc().SelEndColumn = c.selEnd.Column;
    if (!c.result.empty()) rig.Result(cb::WideToUtf8(c.line1), c.result, EvalKind::Text);
    for (int key : c.keys) {
      if (key > 0) rig.pad.PadChar(key);
      else rig.pad.PadKeyDown(-key);
    }
    EXPECT_EQ(rig.host.beeps, c.beeps);
    // Compared inside EXPECT_TRUE so that a failure prints the length and not two very long lines.
    EXPECT_TRUE(rig.Doc().Line(1) == c.expected1) << rig.Doc().Line(1).size();
    EXPECT_TRUE(rig.Doc().Line(2) == c.expected2) << rig.Doc().Line(2).size();
    auto back = std::make_unique<PadDocument>();
    // Encodes the pad as a file image and reads it into a fresh document. Nothing may be cut on
    // loading, and every line has to come back equal, including those of refused edits.
    EXPECT_FALSE(cb::ReadDocumentImage(cb::EncodeDocumentImage(rig.Doc()), *back).LinesCut);
    EXPECT_TRUE(back->Lines == rig.Doc().Lines);
  }
}

// The prompt's answer is appended only while the line stays within the bound.
TEST(PadBounds, AnArgumentAnswerPastTheBoundIsRefused) {
  PadRig rig;
  // This line is one character short of the bound. Enter after "Sin" asks for an argument, and the
  // four characters of "(30)" would take the line three past the bound, so the answer is dropped.
  const std::wstring line = std::wstring(cb::kMaxPadLineLength - 5, L'1') + L"+Sin";
  rig.Doc().Line(1) = line;
  rig.SetCaret(1, static_cast<int>(line.size()) + 1);
  rig.host.answer = L"(30)";
  rig.pad.PadChar(13);
  EXPECT_EQ(rig.host.beeps, 1);
  EXPECT_TRUE(rig.Doc().Line(1) == line);
}

// An empty clipboard is not treated as a refused paste: the selected "ab" is removed and "c"
// remains. A paste refused for its size, by contrast, keeps the selection.
TEST(PadEditCommands, PasteWithAnEmptyClipboardStillDeletesTheSelection) {
  PadRig rig;
  rig.Doc().Line(1) = L"abc";
  rig.Doc().SelStartLine = 1;
  rig.Doc().SelStartColumn = 1;
  rig.Doc().SelEndLine = 1;
  rig.Doc().SelEndColumn = 3;
  rig.pad.PasteText();
  EXPECT_EQ(rig.Doc().Line(1), L"c");
}

TEST(PadEditCommands, SelectAllEndsAtTheLastNonEmptyLine) {
  PadRig rig;
  rig.pad.SelectAll();  // empty pad: an empty range, never an inverted one
  EXPECT_EQ((PadPosition{rig.Doc().SelStartLine, rig.Doc().SelStartColumn}), (PadPosition{1, 1}));
  EXPECT_EQ((PadPosition{rig.Doc().SelEndLine, rig.Doc().SelEndColumn}), (PadPosition{1, 1}));
  // Delete on the empty range also drops that selection, so the second half begins without one.
  rig.pad.PadKeyDown(kKeyDelete);
  rig.Doc().Line(1) = L"a";
  rig.Doc().Line(7) = L"seven";
  rig.pad.SelectAll();
  EXPECT_EQ((PadPosition{rig.Doc().SelEndLine, rig.Doc().SelEndColumn}), (PadPosition{7, 6}));
  EXPECT_EQ((PadPosition{rig.Doc().CaretLine, rig.Doc().CaretColumn}), (PadPosition{1, 1}));
}

TEST(PadEditCommands, ClearAndHelpCanBeUndone) {
  PadRig rig;
  rig.Doc().Line(3) = L"keep";
  rig.SetCaret(3, 2);
  rig.pad.ClearPad();
  EXPECT_TRUE(rig.Doc().Line(3).empty());
  EXPECT_EQ(rig.Doc().CaretLine, 1);
  rig.pad.UndoCommand();
  EXPECT_EQ(rig.Doc().Line(3), L"keep");
  rig.pad.ShowHelpText();
  EXPECT_EQ(rig.Doc().Line(11), L"(7×7－1)÷2=24");
  // The trailing space belongs to the expected help text.
  EXPECT_EQ(rig.Doc().Line(12), L"6÷(1－3÷4)=24 ");
  EXPECT_EQ(rig.Doc().Line(18), L"(3÷7＋3)×7=24");
  EXPECT_TRUE(rig.Doc().Line(19).empty());
}

TEST(PadUndo, WalksWholeDocumentSnapshots) {
  PadRig rig;
  rig.Type(L"ab");
  // A caret move takes a snapshot of its own, so the first undo reverses only this key and brings
  // the caret from column 2 back to 3 with the text unchanged.
  rig.pad.PadKeyDown(kKeyLeft);
  rig.pad.UndoCommand();  // back to the caret after "ab"
  EXPECT_EQ(rig.Doc().Line(1), L"ab");
  EXPECT_EQ(rig.Doc().CaretColumn, 3);
  rig.pad.UndoCommand();
  EXPECT_EQ(rig.Doc().Line(1), L"a");
  rig.pad.UndoCommand();
  EXPECT_EQ(rig.Doc().Line(1), L"");
  rig.pad.RedoCommand();
  rig.pad.RedoCommand();
  // The third redo returns to the state after the Left key. That works only if the first undo kept
  // the state it was leaving.
  rig.pad.RedoCommand();
  EXPECT_EQ(rig.Doc().Line(1), L"ab");
  EXPECT_EQ(rig.Doc().CaretColumn, 2);
}

TEST(PadKeyboard, KeysArriveInOrderWithSpeechSuspended) {
  PadRig rig;
  // -1 means on. Speech is held back just while the keys are typed, and the setting has to read -1
  // again after each call.
  rig.state->SpeakResults = -1;
  rig.state->KeySound = Utf8ToAnsi("键音01.WAV");
  const PadInput sin[] = {{PadInput::Kind::Char, 'S'}, {PadInput::Kind::Char, 'i'},
                          {PadInput::Kind::Char, 'n'}, {PadInput::Kind::Char, '('},
                          {PadInput::Kind::Char, ')'}, {PadInput::Kind::KeyDown, kKeyLeft}};
  rig.pad.TypeKeyboardKeys(sin);
  EXPECT_EQ(rig.Doc().Line(1), L"Sin()");
  // "Sin()" ends at column 6, and the closing Left key puts the caret between the brackets, at
  // column 5.
  EXPECT_EQ(rig.Doc().CaretColumn, 5);
  EXPECT_EQ(rig.state->SpeakResults, -1);
  // With speech suspended the key sound file plays, not the spoken words.
  EXPECT_EQ(rig.host.sounds.back(), L"键音01.WAV");

  rig.Doc().Line(2) = L"1+2";
  rig.SetCaret(2, 4);
  rig.Result("1+2", "3");
  const PadInput equals[] = {{PadInput::Kind::Char, 13}};
  // Cleared so that the check below sees just the sounds of the Enter key and its result.
  rig.host.sounds.clear();
  rig.pad.TypeKeyboardKeys(equals);
  EXPECT_EQ(rig.Doc().Line(2), L"1+2=3");
  for (const std::wstring& s : rig.host.sounds) EXPECT_EQ(s.find(L"speak:"), std::wstring::npos);
  EXPECT_EQ(rig.state->SpeakResults, -1);
}

}  // namespace
}  // namespace cb

namespace cb {
namespace {

// View fields and options as a hostile settings file may leave them: every
// operation still runs without overflow (UBSan) and keeps the caret inside.
TEST(PadHostileSettings, ExtremeViewFieldsNeverOverflow) {
  struct ZeroFont : test::RecordingPadHost {
    // A text height of 0 would make the row calculation divide by zero if the line height were not
    // held at 1 or more.
    int TextHeight(std::wstring_view) override { return 0; }
  };
  // The smallest value is written as a subtraction because 2147483648 does not fit an int, so
  // negating it would give a wider type.
  const std::int32_t extremes[] = {2147483647, -2147483647 - 1, 0};
  for (std::int32_t v : extremes) {
    SCOPED_TRACE(v);
    PadRig rig;
    ZeroFont host;
    PadModel pad(*rig.state, *rig.ring, host, rig.separators, nullptr);
    rig.state->PadMargin = v;
    rig.state->ShowLineNumbers = -1;
    PadDocument& d = rig.Doc();
    d.Line(1) = L"abc";
    d.FirstLine = v;
    d.ScrollX = v;
    d.CaretColumn = v;
    d.CaretLine = v;
    // Input goes through typing, caret moves, mouse positions and scroll metrics, so each extreme
    // value meets the arithmetic of all these paths and not just the first clamp.
    pad.PadChar('x');
    pad.PadKeyDown(kKeyRight);
    pad.PadKeyDown(kKeyEnd);
    pad.PadMouseDown(kMouseLeftButton, 10, 10);
    pad.PadMouseMove(kMouseLeftButton, 300, 300);
    pad.UpdatePadMetrics();
    pad.UpdateCaret();
    EXPECT_GE(d.CaretLine, 1);
    EXPECT_LE(d.CaretLine, kPadLineCount);
    // Only the lower bound is checked for the column, as a column past the end of the text is a
    // normal caret position.
    EXPECT_GE(d.CaretColumn, 1);
    EXPECT_GE(pad.LineHeight(), 1);
  }
}

}  // namespace
}  // namespace cb
