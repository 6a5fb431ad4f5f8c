#include "calculator/core/undo_ring.h"

#include <atomic>
#include <utility>

namespace cb {

namespace {

// Identities of stored states: never reused, so a document that remembers
// the snapshot it was stored as finds it only while that snapshot lives.
std::atomic<std::uint64_t> nextSnapshotId{1};

// Spares kept: one trim drops 30 snapshots, whose texts and tables the next
// 30 pushes take again; the bytes bound keeps long lines from being held
// past what those pushes need.
constexpr std::size_t kMaxSpares = UndoRing::kTrimShift + 2;
constexpr std::size_t kMaxSpareTextBytes = std::size_t{16} << 20;

std::size_t TextBytes(const std::wstring& text) { return sizeof(std::wstring) + text.size() * sizeof(wchar_t); }

PadSnapshot& Slot(UndoRing& ring, int slot) { return ring.Snapshots[static_cast<std::size_t>(slot)]; }

// Keeps the memory of a line text that no snapshot holds any more. The ring
// made it as a mutable text, so taking it back is sound.
void SpareText(UndoRing& ring, const std::shared_ptr<const std::wstring>& line) {
  const std::size_t bytes = line->capacity() * sizeof(wchar_t);
  if (ring.SpareTexts.size() >= kMaxSpares || ring.SpareTextBytes + bytes > kMaxSpareTextBytes) return;
  ring.SpareTexts.push_back(std::move(*std::const_pointer_cast<std::wstring>(line)));
  ring.SpareTexts.back().clear();
  ring.SpareTextBytes += bytes;
}

// A stored copy of `line`, in a spare's memory where there is one.
std::shared_ptr<const std::wstring> StoredText(UndoRing& ring, const std::wstring& line) {
  if (ring.SpareTexts.empty()) return std::make_shared<std::wstring>(line);
  std::wstring spare = std::move(ring.SpareTexts.back());
  ring.SpareTexts.pop_back();
  ring.SpareTextBytes -= spare.capacity() * sizeof(wchar_t);
  spare.assign(line);
  return std::make_shared<std::wstring>(std::move(spare));
}

// Empties a slot; texts no other slot shares leave the byte count, and their
// memory and the slot's line table are kept for the next pushes.
void ReleaseSlot(UndoRing& ring, int slot) {
  PadSnapshot& s = Slot(ring, slot);
  for (const std::shared_ptr<const std::wstring>& line : s.Lines) {
    if (line && line.use_count() == 1) {
      ring.HeldBytes -= TextBytes(*line);
      SpareText(ring, line);
    }
  }
  if (s.Lines.capacity() != 0 && ring.SpareLineTables.size() < kMaxSpares) {
    s.Lines.clear();
    ring.SpareLineTables.push_back(std::move(s.Lines));
  }
  s = PadSnapshot{};
}

// The live snapshot of identity `id`, or null.
const PadSnapshot* FindSnapshot(const UndoRing& ring, std::uint64_t id) {
  if (id == 0) return nullptr;
  for (const PadSnapshot& s : ring.Snapshots)
    if (s.Id == id) return &s;
  return nullptr;
}

void StoreSlot(UndoRing& ring, int slot, const PadDocument& current) {
  PadSnapshot fresh;
  if (!ring.SpareLineTables.empty()) {
    fresh.Lines = std::move(ring.SpareLineTables.back());
    ring.SpareLineTables.pop_back();
  }
  fresh.Lines.resize(kPadLineCount);
  const PadSnapshot* before = slot > 1 ? &Slot(ring, slot - 1) : nullptr;
  if (before && before->Lines.size() != kPadLineCount) before = nullptr;
  // A document stored or restored as the snapshot before shares every line
  // it has not touched since, unread; the others are compared.
  const bool tracked = before && before->Id != 0 && current.Lines.SyncedSnapshot() == before->Id;
  for (std::size_t i = 0; i < kPadLineCount; ++i) {
    if (tracked && !current.Lines.MayHaveChanged(i)) {
      fresh.Lines[i] = before->Lines[i];
      continue;
    }
    const std::wstring& line = current.Lines[i];
    if (line.empty()) continue;
    if (before && before->Lines[i] && *before->Lines[i] == line) {
      fresh.Lines[i] = before->Lines[i];
    } else {
      fresh.Lines[i] = StoredText(ring, line);
      ring.HeldBytes += TextBytes(line);
    }
  }
  fresh.ScrollX = current.ScrollX;
  fresh.FirstLine = current.FirstLine;
  fresh.CaretColumn = current.CaretColumn;
  fresh.CaretLine = current.CaretLine;
  fresh.SelStartColumn = current.SelStartColumn;
  fresh.SelStartLine = current.SelStartLine;
  fresh.SelEndColumn = current.SelEndColumn;
  fresh.SelEndLine = current.SelEndLine;
  fresh.Rest = current.Rest;
  fresh.Id = nextSnapshotId.fetch_add(1, std::memory_order_relaxed);
  current.Lines.MarkSynced(fresh.Id);
  ReleaseSlot(ring, slot);
  Slot(ring, slot) = std::move(fresh);
}

void RestoreSlot(const UndoRing& ring, int slot, PadDocument& current) {
  const PadSnapshot& s = ring.Snapshots[static_cast<std::size_t>(slot)];
  // Lines the document has not touched since it was stored as `synced` are
  // that snapshot's; where both snapshots share the text they stay unread.
  const PadSnapshot* synced = FindSnapshot(ring, current.Lines.SyncedSnapshot());
  const std::wstring empty;
  for (std::size_t i = 0; i < kPadLineCount; ++i) {
    const std::wstring* text = i < s.Lines.size() ? s.Lines[i].get() : nullptr;
    if (synced && !current.Lines.MayHaveChanged(i) && text == synced->Lines[i].get()) continue;
    const std::wstring& line = text ? *text : empty;
    // Only changed lines are copied: an undo after a keystroke copies one line.
    if (std::as_const(current.Lines)[i] != line) current.Lines[i] = line;
  }
  current.ScrollX = s.ScrollX;
  current.FirstLine = s.FirstLine;
  current.CaretColumn = s.CaretColumn;
  current.CaretLine = s.CaretLine;
  current.SelStartColumn = s.SelStartColumn;
  current.SelStartLine = s.SelStartLine;
  current.SelEndColumn = s.SelEndColumn;
  current.SelEndLine = s.SelEndLine;
  current.Rest = s.Rest;
  current.Lines.MarkSynced(s.Id);
}

// Drops the oldest snapshot (slot 1); the rest move down one slot.
void DropOldest(UndoRing& ring) {
  ReleaseSlot(ring, 1);
  for (int i = 1; i < ring.TopIndex; ++i) Slot(ring, i) = std::move(Slot(ring, i + 1));
  Slot(ring, ring.TopIndex) = PadSnapshot{};
  ring.Index -= 1;
  ring.TopIndex -= 1;
}

}  // namespace

const std::wstring& PadSnapshot::Line(int n) const {
  static const std::wstring empty;
  const auto i = static_cast<std::size_t>(PadDocument::ClampLine(n) - 1);
  return i < Lines.size() && Lines[i] ? *Lines[i] : empty;
}

void PushUndo(UndoRing& ring, const PadDocument& current) {
  ring.Index += 1;
  if (ring.Index > UndoRing::kTrimAbove) {
    // Ascending order: slot i takes slot i + 30 before slot i + 30 is itself
    // overwritten. The slots left behind (101 to 130) are emptied so that
    // their texts leave the count.
    for (int i = 1; i <= UndoRing::kTrimShift; ++i) ReleaseSlot(ring, i);
    for (int i = 1; i + UndoRing::kTrimShift <= UndoRing::kTrimAbove; ++i)
      Slot(ring, i) = std::move(Slot(ring, i + UndoRing::kTrimShift));
    for (int i = UndoRing::kTrimAbove - UndoRing::kTrimShift + 1; i < UndoRing::kSlotCount; ++i) ReleaseSlot(ring, i);
    ring.Index = UndoRing::kIndexAfterTrim;
  }
  ring.TopIndex = ring.Index;
  StoreSlot(ring, ring.Index, current);
  ring.RedoArmed = false;
  while (ring.HeldBytes > ring.MaxHeldBytes && ring.Index > 1) DropOldest(ring);
}

bool Undo(UndoRing& ring, PadDocument& current) {
  if (ring.TopIndex == ring.Index && !ring.RedoArmed) {
    ring.RedoArmed = true;
    ring.Index += 1;
    ring.TopIndex = ring.Index;
    StoreSlot(ring, ring.Index, current);
  }
  if (ring.Index > 1) {
    ring.Index -= 1;
    RestoreSlot(ring, ring.Index, current);
    return true;
  }
  return false;
}

bool Redo(UndoRing& ring, PadDocument& current) {
  if (ring.Index < ring.TopIndex) {
    ring.Index += 1;
    RestoreSlot(ring, ring.Index, current);
    return true;
  }
  return false;
}

void RestoreCurrentSnapshot(const UndoRing& ring, PadDocument& current) { RestoreSlot(ring, ring.Index, current); }

}  // namespace cb
