#include "calculator/core/undo_ring.h"

#include <utility>

namespace cb {

void PushUndo(UndoRing& ring, const PadDocument& current) {
  ring.Index += 1;
  if (ring.Index > UndoRing::kTrimAbove) {
    // Ascending order: slot i takes slot i + 30 before slot i + 30 is itself
    // overwritten. Moving is enough: the slots left behind (101 to 130) lie
    // above TopIndex until a later push or park writes them again.
    for (int i = 1; i + UndoRing::kTrimShift <= UndoRing::kTrimAbove; ++i)
      ring.Snapshots[static_cast<std::size_t>(i)] =
          std::move(ring.Snapshots[static_cast<std::size_t>(i + UndoRing::kTrimShift)]);
    ring.Index = UndoRing::kIndexAfterTrim;
  }
  ring.TopIndex = ring.Index;
  ring.Snapshots[static_cast<std::size_t>(ring.Index)] = current;
  ring.RedoArmed = false;
}

bool Undo(UndoRing& ring, PadDocument& current) {
  if (ring.TopIndex == ring.Index && !ring.RedoArmed) {
    ring.RedoArmed = true;
    ring.Index += 1;
    ring.TopIndex = ring.Index;
    ring.Snapshots[static_cast<std::size_t>(ring.Index)] = current;
  }
  if (ring.Index > 1) {
    ring.Index -= 1;
    current = ring.Snapshots[static_cast<std::size_t>(ring.Index)];
    return true;
  }
  return false;
}

bool Redo(UndoRing& ring, PadDocument& current) {
  if (ring.Index < ring.TopIndex) {
    ring.Index += 1;
    current = ring.Snapshots[static_cast<std::size_t>(ring.Index)];
    return true;
  }
  return false;
}

}  // namespace cb
