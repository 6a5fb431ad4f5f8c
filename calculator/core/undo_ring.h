// The pad's undo ring: whole-document snapshots, no edit list.
// Window-free; never throws except std::bad_alloc.
//
// A snapshot holds each line as a shared, immutable text: a line equal to
// the same line of the snapshot pushed just before shares that text, so a
// keystroke stores one new line, not the whole document. The document's lines
// remember the snapshot they were stored as or restored from and which of
// them changed since (PadLines), so a push or an undo reads only those lines:
// its cost follows the edit, not the document. The ring counts the
// bytes of the distinct texts it holds and drops its oldest snapshots while
// that count is above its cap (the newest snapshot always stays).
//
// Dropping snapshots frees nothing at once that the next pushes would have
// to allocate again: the line texts no other snapshot holds and the slots'
// line tables are kept as spares (up to a bound) and refilled by the
// following pushes. Every line text of a snapshot is made by the ring.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calculator/core/calculator_state.h"

namespace cb {

// One stored state: the 1000 lines (null for an empty line; no lines at all
// in a slot never written), the eight view fields and the file's rest.
struct PadSnapshot {
  std::vector<std::shared_ptr<const std::wstring>> Lines;
  std::int32_t ScrollX = 0;
  std::int32_t FirstLine = 0;
  std::int32_t CaretColumn = 0;
  std::int32_t CaretLine = 0;
  std::int32_t SelStartColumn = 0;
  std::int32_t SelStartLine = 0;
  std::int32_t SelEndColumn = 0;
  std::int32_t SelEndLine = 0;
  std::shared_ptr<const std::wstring> Rest;  // shared with the document, never copied
  std::uint64_t Id = 0;                      // this stored state's identity; 0 in a slot never written

  // Line n (1 to 1000), "" when empty or never written.
  const std::wstring& Line(int n) const;
};

// Bytes a 32-bit process can spare for undo beside a pad of 1000 lines of at
// most kMaxPadLineLength characters (about 200 MB).
inline constexpr std::size_t kMaxUndoBytes = std::size_t{256} << 20;

// Slots 0 to 135; pushes write slots 1 to 130, the parking step of Undo can
// write 131; slot 0 and slots 132 to 135 are never written.
struct UndoRing {
  static constexpr int kSlotCount = 136;
  static constexpr int kTrimAbove = 130;  // a push past this slot trims
  static constexpr int kTrimShift = 30;   // the 30 oldest snapshots are dropped
  static constexpr int kIndexAfterTrim = 101;

  std::vector<PadSnapshot> Snapshots = std::vector<PadSnapshot>(kSlotCount);
  std::int32_t Index = 0;     // slot of the state shown last
  std::int32_t TopIndex = 0;  // highest slot that redo may reach
  bool RedoArmed = false;     // set by the first undo after a push
  std::size_t HeldBytes = 0;  // bytes of the distinct line texts held
  std::size_t MaxHeldBytes = kMaxUndoBytes;

  // Memory of dropped snapshots, for the next pushes to fill.
  std::vector<std::wstring> SpareTexts;
  std::size_t SpareTextBytes = 0;
  std::vector<std::vector<std::shared_ptr<const std::wstring>>> SpareLineTables;
};

// Stores `current` before an edit. Past slot 130 the snapshots of slots 31 to
// 130 move down to 1 to 100 (ascending) and the new one lands in slot 101; the
// ring never wraps. Discards the redo branch. Then, while the ring holds more
// than MaxHeldBytes, the oldest snapshot is dropped (the others move down one
// slot), never the one just stored.
void PushUndo(UndoRing& ring, const PadDocument& current);

// Steps back one snapshot. The first undo after a push parks `current` one
// slot up so that redo can come back to it. Returns true when a snapshot was
// copied into `current` (the caller then scrolls the caret into view).
bool Undo(UndoRing& ring, PadDocument& current);

// Steps forward one snapshot; true when one was copied into `current`.
bool Redo(UndoRing& ring, PadDocument& current);

// Copies the snapshot of slot `ring.Index` (the state stored last) into
// `current`: a refused edit takes its document back.
void RestoreCurrentSnapshot(const UndoRing& ring, PadDocument& current);

}  // namespace cb
