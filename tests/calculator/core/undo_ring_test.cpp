#include "calculator/core/undo_ring.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "calculator/core/pad_document_ops.h"

namespace cb {
namespace {

PadDocument Doc(const std::wstring& text, int caretColumn = 1) {
  PadDocument d;
  d.Line(1) = text;
  d.CaretLine = 1;
  d.CaretColumn = caretColumn;
  d.FirstLine = 1;
  return d;
}

TEST(UndoRing, StartsEmpty) {
  UndoRing ring;
  EXPECT_EQ(ring.Index, 0);
  EXPECT_EQ(ring.TopIndex, 0);
  EXPECT_FALSE(ring.RedoArmed);
  EXPECT_EQ(ring.Snapshots.size(), 136u);
}

TEST(UndoRing, ThreeEditsThenUndoAndRedoWalkTheSnapshots) {
  UndoRing ring;
  PadDocument current = Doc(L"0");
  for (const wchar_t* next : {L"1", L"2", L"3"}) {
    PushUndo(ring, current);
    current = Doc(next);
  }
  EXPECT_EQ(ring.Index, 3);
  EXPECT_TRUE(Undo(ring, current));  // parks "3" in slot 4, restores slot 3
  EXPECT_EQ(ring.TopIndex, 4);
  EXPECT_EQ(ring.Index, 3);
  EXPECT_EQ(ring.Snapshots[4].Line(1), L"3");
  EXPECT_EQ(current.Line(1), L"2");
  EXPECT_TRUE(Undo(ring, current));
  EXPECT_EQ(current.Line(1), L"1");
  EXPECT_TRUE(Redo(ring, current));
  EXPECT_EQ(current.Line(1), L"2");
  EXPECT_TRUE(Redo(ring, current));
  EXPECT_EQ(current.Line(1), L"3");
  EXPECT_FALSE(Redo(ring, current));
  EXPECT_EQ(current.Line(1), L"3");
}

TEST(UndoRing, UndoRestoresCaretAndSelection) {
  UndoRing ring;
  PadDocument current = Doc(L"abc", 3);
  current.SelStartLine = 1;
  current.SelStartColumn = 1;
  current.SelEndLine = 1;
  current.SelEndColumn = 3;
  PushUndo(ring, current);
  current = Doc(L"x", 2);
  EXPECT_TRUE(Undo(ring, current));
  EXPECT_EQ(current.CaretColumn, 3);
  EXPECT_EQ(current.SelEndColumn, 3);
}

TEST(UndoRing, PushAfterUndoDiscardsTheRedoBranch) {
  UndoRing ring;
  PadDocument current = Doc(L"a");
  PushUndo(ring, current);
  current = Doc(L"b");
  PushUndo(ring, current);
  current = Doc(L"c");
  Undo(ring, current);  // Index 2, Top 3
  PushUndo(ring, current);
  EXPECT_EQ(ring.Index, 3);
  EXPECT_EQ(ring.TopIndex, 3);
  EXPECT_FALSE(ring.RedoArmed);
  current = Doc(L"d");
  EXPECT_FALSE(Redo(ring, current));
}

TEST(UndoRing, UndoTwiceAfterOnePushRestoresOnce) {
  UndoRing ring;
  PadDocument current = Doc(L"a");
  PushUndo(ring, current);
  current = Doc(L"b");
  EXPECT_TRUE(Undo(ring, current));
  EXPECT_EQ(current.Line(1), L"a");
  EXPECT_EQ(ring.Index, 1);
  EXPECT_FALSE(Undo(ring, current));
  EXPECT_EQ(current.Line(1), L"a");
}

TEST(UndoRing, UndoWithNothingPushedParksAndRestoresNothing) {
  UndoRing ring;
  PadDocument current = Doc(L"a");
  EXPECT_FALSE(Undo(ring, current));
  EXPECT_EQ(ring.Index, 1);
  EXPECT_EQ(ring.TopIndex, 1);
  EXPECT_EQ(current.Line(1), L"a");
  EXPECT_FALSE(Redo(ring, current));
}

TEST(UndoRing, The131stPushTrimsTheOldestThirtyAndNeverWraps) {
  UndoRing ring;
  for (int i = 1; i <= 130; ++i) PushUndo(ring, Doc(std::to_wstring(i)));
  EXPECT_EQ(ring.Index, 130);
  PushUndo(ring, Doc(L"131"));
  EXPECT_EQ(ring.Index, 101);
  EXPECT_EQ(ring.TopIndex, 101);
  EXPECT_EQ(ring.Snapshots[1].Line(1), L"31");
  EXPECT_EQ(ring.Snapshots[100].Line(1), L"130");
  EXPECT_EQ(ring.Snapshots[101].Line(1), L"131");
  EXPECT_TRUE(ring.Snapshots[0].Line(1).empty());
  // 100 undos reach the oldest kept snapshot, the 101st does nothing.
  PadDocument current = Doc(L"now");
  int restored = 0;
  while (Undo(ring, current)) ++restored;
  EXPECT_EQ(restored, 101);
  EXPECT_EQ(current.Line(1), L"31");
  for (int i = 0; i < 1000; ++i) PushUndo(ring, Doc(L"x"));
  EXPECT_LE(ring.Index, 130);
  Undo(ring, current);
  EXPECT_LE(ring.TopIndex, 131);
  EXPECT_TRUE(ring.Snapshots[132].Line(1).empty());
  EXPECT_TRUE(ring.Snapshots[135].Line(1).empty());
}

// Typing through several trims: the texts of dropped snapshots are used
// again for the next pushes, and no text a kept snapshot still holds (the
// line every snapshot shares, the states undo walks back to) may be among them.
TEST(UndoRing, TextsOfDroppedSnapshotsNeverChangeKeptOnes) {
  UndoRing ring;
  PadDocument current;
  const std::wstring shared(3000, L's');
  current.Line(2) = shared;
  std::vector<std::wstring> typed;
  // Past the fourth trim, halfway to the fifth.
  for (int key = 0; key < 236; ++key) {
    typed.push_back(current.Line(1));
    PushUndo(ring, current);
    current.Line(1) = std::wstring(2000 + key % 7, L'a') + std::to_wstring(key);
  }
  EXPECT_EQ(ring.Index, 116);
  EXPECT_FALSE(ring.SpareTexts.empty());
  int undos = 0;
  while (Undo(ring, current)) {
    ++undos;
    ASSERT_EQ(current.Line(1), typed[typed.size() - static_cast<std::size_t>(undos)]) << undos << " undos";
    ASSERT_EQ(current.Line(2), shared);
  }
  EXPECT_EQ(undos, 116);
}

// A full document of long lines: each keystroke's snapshot must store the
// one changed line, not the document again (it used to grow by the whole
// document per key, about 8 MB here).
TEST(UndoRing, SnapshotsShareUnchangedLines) {
  UndoRing ring;
  PadDocument current;
  for (int n = 1; n <= kPadLineCount; ++n) current.Line(n) = std::wstring(4000, L'x') + std::to_wstring(n);
  PushUndo(ring, current);
  const std::size_t first = ring.HeldBytes;
  EXPECT_GE(first, std::size_t{4000} * kPadLineCount * sizeof(wchar_t));
  for (int key = 0; key < 60; ++key) {
    current.Line(500) += L'7';
    PushUndo(ring, current);
  }
  EXPECT_LT(ring.HeldBytes - first, std::size_t{60} * 5000 * sizeof(wchar_t) + 60 * 64);
  EXPECT_EQ(ring.Snapshots[1].Lines[0], ring.Snapshots[61].Lines[0]);  // one text, shared
  // Walking all the way back and forth restores every state exactly.
  const PadDocument last = current;
  int undos = 0;
  while (Undo(ring, current)) ++undos;
  EXPECT_EQ(undos, 61);
  EXPECT_EQ(current.Line(500), std::wstring(4000, L'x') + L"500");
  EXPECT_EQ(current.Line(1000), std::wstring(4000, L'x') + L"1000");
  while (Redo(ring, current)) {}
  EXPECT_EQ(current.Lines, last.Lines);
}

TEST(UndoRing, CapDropsTheOldestSnapshotsButKeepsTheNewest) {
  UndoRing ring;
  ring.MaxHeldBytes = 100000;
  PadDocument current;
  for (int i = 1; i <= 20; ++i) {
    current.Line(1) = std::wstring(10000, static_cast<wchar_t>(L'a' + i));  // 20 000 bytes each (UTF-16)
    PushUndo(ring, current);
    EXPECT_LE(ring.HeldBytes, ring.MaxHeldBytes + 2 * sizeof(std::wstring) + 10000 * sizeof(wchar_t));
  }
  EXPECT_LT(ring.Index, 20);
  EXPECT_EQ(ring.Snapshots[static_cast<std::size_t>(ring.Index)].Line(1), current.Line(1));
  // The oldest kept state comes back at the end of the undos; older ones are gone.
  current.Line(1) = L"now";
  while (Undo(ring, current)) {}
  EXPECT_EQ(current.Line(1), std::wstring(10000, static_cast<wchar_t>(L'a' + 20 - ring.TopIndex + 2)));
  // One snapshot larger than the cap stays: the state before the edit is never lost.
  UndoRing small;
  small.MaxHeldBytes = 10;
  PushUndo(small, current);
  PushUndo(small, Doc(L"next"));
  EXPECT_EQ(small.Index, 1);
  EXPECT_EQ(small.Snapshots[1].Line(1), L"next");
}

// The ring as plain whole copies, slot for slot: what the shared lines and
// the lines a document marks as changed must reproduce exactly.
struct CopyRing {
  std::vector<PadDocument> slots = std::vector<PadDocument>(UndoRing::kSlotCount);
  int index = 0;
  int top = 0;
  bool armed = false;

  void Push(const PadDocument& d) {
    if (++index > UndoRing::kTrimAbove) {
      for (int i = 1; i + UndoRing::kTrimShift <= UndoRing::kTrimAbove; ++i) slots[i] = slots[i + UndoRing::kTrimShift];
      index = UndoRing::kIndexAfterTrim;
    }
    top = index;
    slots[index] = d;
    armed = false;
  }
  bool Undo(PadDocument& d) {
    if (top == index && !armed) {
      armed = true;
      top = ++index;
      slots[index] = d;
    }
    if (index <= 1) return false;
    d = slots[--index];
    return true;
  }
  bool Redo(PadDocument& d) {
    if (index >= top) return false;
    d = slots[++index];
    return true;
  }
};

void ExpectSameDocument(const PadDocument& actual, const PadDocument& expected) {
  ASSERT_EQ(actual.Lines, expected.Lines);
  EXPECT_EQ(actual.CaretLine, expected.CaretLine);
  EXPECT_EQ(actual.CaretColumn, expected.CaretColumn);
}

// Random edits as the pad makes them (a push, then the change) on a few
// lines, line moves, clearing, loading, copies and moves of the document,
// undo, redo and taking back a refused edit, for long enough to trim the
// ring many times: the document and every stored state must equal those of
// the ring of whole copies.
TEST(UndoRing, SharedLinesGiveTheStatesOfWholeCopies) {
  std::mt19937 rng(4107);
  const auto roll = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const auto someLine = [&roll] { return roll(4) == 0 ? 1 + roll(kPadLineCount) : 995 + roll(6); };
  PadDocument loaded;
  for (int n = 1; n <= kPadLineCount; n += 7) loaded.Line(n) = L"loaded " + std::to_wstring(n);

  UndoRing ring;
  CopyRing copies;
  PadDocument doc;
  PadDocument expected;
  for (int step = 0; step < 3000; ++step) {
    const int kind = roll(20);
    if (kind < 14 && roll(10) != 0) {
      PushUndo(ring, doc);
      copies.Push(expected);
    }
    const auto both = [&doc, &expected](auto&& change) {
      change(doc);
      change(expected);
    };
    if (kind < 8) {  // a keystroke: a character typed or taken away
      const int n = someLine();
      const wchar_t c = static_cast<wchar_t>(L'a' + roll(26));
      const bool erase = roll(3) == 0;
      both([&](PadDocument& d) {
        std::wstring& line = d.Line(n);
        if (erase && !line.empty()) line.pop_back();
        else line += c;
        d.CaretLine = n;
        d.CaretColumn = static_cast<int>(line.size()) + 1;
      });
    } else if (kind < 10) {  // a paste over several lines
      const int first = someLine();
      const int count = 1 + roll(3);
      both([&](PadDocument& d) {
        for (int n = first; n < first + count; ++n) d.Line(n) = L"pasted" + std::to_wstring(step);
      });
    } else if (kind < 12) {  // Enter or Delete moving the lines below
      const int from = someLine();
      const bool down = roll(2) == 0;
      both([&](PadDocument& d) { down ? MoveLinesDown(d, from, 1) : MoveLinesUp(d, from, 1); });
    } else if (kind == 12) {  // the pad cleared
      both([](PadDocument& d) {
        for (std::wstring& line : d.Lines) line.clear();
      });
    } else if (kind == 13) {  // a document opened
      both([&loaded](PadDocument& d) { d = loaded; });
    } else if (kind == 14) {  // the document copied away and back
      both([](PadDocument& d) {
        PadDocument away = std::move(d);
        d = away;
      });
    } else if (kind < 17) {
      EXPECT_EQ(Undo(ring, doc), copies.Undo(expected));
    } else if (kind < 19) {
      EXPECT_EQ(Redo(ring, doc), copies.Redo(expected));
    } else if (ring.Index > 0) {  // a refused edit takes the stored state back
      RestoreCurrentSnapshot(ring, doc);
      expected = copies.slots[static_cast<std::size_t>(copies.index)];
    }
    ASSERT_EQ(ring.Index, copies.index);
    ASSERT_EQ(ring.TopIndex, copies.top);
    ExpectSameDocument(doc, expected);
    if (step % 100 == 0) {
      for (int slot = 1; slot <= ring.TopIndex; ++slot) {
        for (int n = 1; n <= kPadLineCount; ++n) {
          ASSERT_EQ(ring.Snapshots[static_cast<std::size_t>(slot)].Line(n),
                    copies.slots[static_cast<std::size_t>(slot)].Line(n))
              << "slot " << slot << " line " << n << " at step " << step;
        }
      }
    }
    if (HasFailure()) return;
  }
}

// A document that was not the one stored last (another copy, or one stored
// in another ring) is compared line by line, never taken for that one.
TEST(UndoRing, OtherDocumentsAreComparedNotTrusted) {
  UndoRing ring;
  PadDocument current = Doc(L"one");
  current.Line(2) = L"two";
  const PadDocument earlier = current;
  PushUndo(ring, current);
  current.Line(2) = L"changed";
  PushUndo(ring, current);
  PadDocument other = earlier;  // remembers no snapshot of this ring
  other.Line(1) = L"other";
  PushUndo(ring, other);
  EXPECT_EQ(ring.Snapshots[3].Line(2), L"two");

  UndoRing second;
  PushUndo(second, Doc(L"a"));
  PadDocument stored = current;  // remembers a snapshot of the first ring
  PushUndo(second, stored);
  EXPECT_EQ(second.Snapshots[2].Line(2), L"changed");
  EXPECT_TRUE(Undo(second, stored));  // parks it in slot 3, restores slot 2
  EXPECT_TRUE(Undo(second, stored));
  EXPECT_EQ(stored.Line(1), L"a");
  EXPECT_TRUE(stored.Line(2).empty());
}

}  // namespace
}  // namespace cb
