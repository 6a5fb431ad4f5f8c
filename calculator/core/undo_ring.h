// The pad's undo ring: whole-document snapshots, no edit list.
// Window-free; never throws except std::bad_alloc when it is made.
#pragma once

#include <cstdint>
#include <vector>

#include "calculator/core/calculator_state.h"

namespace cb {

// Slots 0 to 135; pushes write slots 1 to 130, the parking step of Undo can
// write 131; slot 0 and slots 132 to 135 are never written.
struct UndoRing {
  static constexpr int kSlotCount = 136;
  static constexpr int kTrimAbove = 130;  // a push past this slot trims
  static constexpr int kTrimShift = 30;   // the 30 oldest snapshots are dropped
  static constexpr int kIndexAfterTrim = 101;

  std::vector<PadDocument> Snapshots = std::vector<PadDocument>(kSlotCount);
  std::int32_t Index = 0;     // slot of the state shown last
  std::int32_t TopIndex = 0;  // highest slot that redo may reach
  bool RedoArmed = false;     // set by the first undo after a push
};

// Stores `current` before an edit. Past slot 130 the snapshots of slots 31 to
// 130 move down to 1 to 100 (ascending) and the new one lands in slot 101; the
// ring never wraps. Discards the redo branch.
void PushUndo(UndoRing& ring, const PadDocument& current);

// Steps back one snapshot. The first undo after a push parks `current` one
// slot up so that redo can come back to it. Returns true when a snapshot was
// copied into `current` (the caller then scrolls the caret into view).
bool Undo(UndoRing& ring, PadDocument& current);

// Steps forward one snapshot; true when one was copied into `current`.
bool Redo(UndoRing& ring, PadDocument& current);

}  // namespace cb
