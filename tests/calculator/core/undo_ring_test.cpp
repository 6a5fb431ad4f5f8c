#include "calculator/core/undo_ring.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace cb
