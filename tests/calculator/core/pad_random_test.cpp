// Long random sequences of keys, characters, mouse actions and edit commands:
// after every step the caret and the selection stay inside the pad, and no
// line holds a line break; undo and redo give the same states whether the
// ring trusts the lines the pad marks as changed or compares every line.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "pad_test_host.h"

namespace cb {
namespace {

void CheckInvariants(const PadDocument& d, int step) {
  SCOPED_TRACE(step);
  ASSERT_GE(d.CaretLine, 1);
  ASSERT_LE(d.CaretLine, kPadLineCount);
  ASSERT_GE(d.CaretColumn, 1);
  const bool none = d.SelStartLine == 0 && d.SelStartColumn == 0 && d.SelEndLine == 0 && d.SelEndColumn == 0;
  if (!none) {
    ASSERT_GE(d.SelStartLine, 1);
    ASSERT_LE(d.SelEndLine, kPadLineCount);
    ASSERT_GE(d.SelStartColumn, 1);
    ASSERT_GE(d.SelEndColumn, 1);
    ASSERT_FALSE(PositionBefore({d.SelEndLine, d.SelEndColumn}, {d.SelStartLine, d.SelStartColumn}));
  }
  ASSERT_GE(d.FirstLine, 1);
  ASSERT_GE(d.ScrollX, 0);
}

TEST(PadRandom, InvariantsHoldAfterEveryStep) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    test::PadRig rig;
    rig.host.vertical.SetMax(1000);
    rig.host.horizontal.SetMax(1000);
    rig.state->GroupThousands = -1;
    rig.state->CopyResult = -1;
    const std::string results[] = {"42", "1.5", "a\r\nb\r\nc", "\xB4\xED\xCE\xF3", "", "-12345.678"};
    PadModel pad(*rig.state, *rig.ring, rig.host, rig.separators, [&](const std::string&) {
      const int at = pick(6);
      const EvalKind kind = pick(2) == 0 ? EvalKind::Number : EvalKind::Text;
      return PadEvaluation{results[at], at == 3 ? EvalKind::Error : kind};
    });
    pad.ShowHelpText();
    const std::wstring chars = L"0123456789+-*/()=.^ sinabcxyz加（×";
    for (int step = 0; step < 4000; ++step) {
      rig.host.shift = pick(4) == 0;
      rig.host.ctrl = pick(20) == 0;
      switch (pick(12)) {
        case 0:
        case 1:
        case 2: pad.PadChar(chars[static_cast<std::size_t>(pick(static_cast<int>(chars.size())))]); break;
        case 3: pad.PadChar(8); break;
        case 4: pad.PadChar(13); break;
        case 5: pad.PadKeyDown(kKeyLeft + pick(4)); break;
        case 6: pad.PadKeyDown(pick(2) ? kKeyHome : kKeyEnd); break;
        case 7: pad.PadKeyDown(kKeyDelete); break;
        case 8: pad.PadMouseDown(kMouseLeftButton, pick(500) - 50, pick(200) - 50); break;
        case 9: pad.PadMouseMove(pick(2) ? kMouseLeftButton : 0, pick(500) - 50, pick(200) - 50); break;
        case 10: {
          std::wstring clip;
          for (int i = pick(5); i > 0; --i) clip += pick(3) ? L"1+2" : L"\r\n";
          rig.host.clipboard = clip;
          switch (pick(8)) {
            case 0: pad.PasteText(); break;
            case 1: pad.CutSelection(); break;
            case 2: pad.SelectAll(); break;
            case 3: pad.UndoCommand(); break;
            case 4: pad.RedoCommand(); break;
            case 5: pad.SelectCaretLine(); break;
            case 6: pad.PadMouseWheel(pick(2) ? 120 : -120); break;
            default: pad.CopySelection(); break;
          }
          break;
        }
        default: {
          // Jump far down so that the end of the pad is exercised too.
          rig.SetCaret(990 + pick(11), 1 + pick(8));
          rig.Doc().ClearSelection();
          pad.PadChar('7');
          break;
        }
      }
      CheckInvariants(rig.Doc(), step);
      if (HasFatalFailure()) return;
      if (step % 500 == 0) {
        for (const std::wstring& line : rig.Doc().Lines) ASSERT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos);
      }
    }
  }
}

// Two pads take the same keys and commands; the second one's document is
// made to forget its stored state before every step, so its ring compares
// every line, as a ring that trusted no marks would. Any edit path that
// changed a line without marking it would make the first pad's undo bring
// back a different text.
TEST(PadRandom, UndoGivesTheSameStatesAsComparingEveryLine) {
  struct Pad {
    test::PadRig rig;
    std::mt19937 results{7};
    PadModel pad{*rig.state, *rig.ring, rig.host, rig.separators, [this](const std::string& line) {
                   const std::string values[] = {"42", "1.5", "a\r\nb", "-12345.678"};
                   return PadEvaluation{line.empty() ? line : values[results() % 4], EvalKind::Number};
                 }};
  };
  auto trusting = std::make_unique<Pad>();
  auto comparing = std::make_unique<Pad>();
  std::mt19937 random(4105);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::wstring chars = L"0123456789+-*/()=. abc";
  for (Pad* p : {trusting.get(), comparing.get()}) p->pad.ShowHelpText();
  for (int step = 0; step < 3000; ++step) {
    const int kind = pick(16);
    const int line = pick(3) == 0 ? 1 + pick(kPadLineCount) : 1 + pick(12);
    const int column = 1 + pick(10);
    const wchar_t c = chars[static_cast<std::size_t>(pick(static_cast<int>(chars.size())))];
    std::wstring clip;
    for (int i = pick(4); i > 0; --i) clip += pick(3) ? L"1+2" : L"\r\n";
    const bool shift = pick(6) == 0;
    for (Pad* p : {trusting.get(), comparing.get()}) {
      PadModel& pad = p->pad;
      if (p == comparing.get()) p->rig.Doc().Lines.MarkSynced(0);
      p->rig.host.shift = shift;
      p->rig.host.clipboard = clip;
      switch (kind) {
        case 0:
        case 1:
        case 2: pad.PadChar(c); break;
        case 3: pad.PadChar(8); break;
        case 4: pad.PadChar(13); break;
        case 5: pad.PadKeyDown(kKeyLeft + step % 4); break;
        case 6: pad.PadKeyDown(kKeyDelete); break;
        case 7: pad.PasteText(); break;
        case 8: pad.CutSelection(); break;
        case 9: pad.SelectAll(); break;
        case 10: pad.ClearPad(); break;
        case 11:
        case 12: pad.UndoCommand(); break;
        case 13: pad.RedoCommand(); break;
        default: p->rig.SetCaret(line, column); break;
      }
    }
    SCOPED_TRACE(step);
    const PadDocument& a = trusting->rig.Doc();
    const PadDocument& b = comparing->rig.Doc();
    ASSERT_EQ(a.Lines, b.Lines);
    ASSERT_EQ(a.CaretLine, b.CaretLine);
    ASSERT_EQ(a.CaretColumn, b.CaretColumn);
    ASSERT_EQ(a.SelStartLine, b.SelStartLine);
    ASSERT_EQ(a.SelEndColumn, b.SelEndColumn);
  }
}

}  // namespace
}  // namespace cb
