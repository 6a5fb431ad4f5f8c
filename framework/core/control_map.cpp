/*
 * Stores handle and record pairs in fixed-size chunks behind one mutex, and offers one
 * process-wide instance through free functions. The map holds records by plain pointer and does
 * not delete them; removal just frees the pair.
 */
#include "framework/core/control_map.h"

namespace cb {

// The caller must hold lock_, both during the scan and while it uses the returned pair.
ControlMap::Pair* ControlMap::FindPair(const void* handle) const {
  if (!handle) return nullptr;
  for (const auto& chunk : chunks_) {
    for (Pair& pair : chunk->pairs) {
      if (pair.handle == handle) return &pair;
    }
  }
  return nullptr;
}

ControlRecord* ControlMap::Find(const void* handle) const {
  std::lock_guard<std::mutex> guard(lock_);
  Pair* pair = FindPair(handle);
  // The lock ends with this call and does not protect the record itself.
  return pair ? pair->record : nullptr;
}

ControlRecord* ControlMap::Set(const void* handle, ControlRecord* record) {
  if (!handle) return record;
  std::lock_guard<std::mutex> guard(lock_);
  // Looking for the handle first keeps it to one pair, so Remove needs to clear just one.
  if (Pair* pair = FindPair(handle)) {
    pair->record = record;
    return record;
  }
  if (!chunks_.empty()) {
    for (Pair& pair : chunks_.back()->pairs) {
      if (!pair.handle) {
        pair.handle = handle;
        pair.record = record;
        return record;
      }
    }
  }
  chunks_.push_back(std::make_unique<Chunk>());
  chunks_.back()->pairs[0] = Pair{handle, record};
  return record;
}

void ControlMap::Remove(const void* handle) {
  std::lock_guard<std::mutex> guard(lock_);
  // An emptied pair has a null handle, which Set takes as free if it lies in the last chunk.
  if (Pair* pair = FindPair(handle)) *pair = Pair{};
}

std::size_t ControlMap::ChunkCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return chunks_.size();
}

ControlMap::Slot ControlMap::SlotOf(const void* handle) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!handle) return {-1, -1};
  for (std::size_t c = 0; c < chunks_.size(); ++c) {
    for (std::size_t p = 0; p < kChunkPairs; ++p) {
      if (chunks_[c]->pairs[p].handle == handle) return {static_cast<long>(c), static_cast<long>(p)};
    }
  }
  return {-1, -1};
}

ControlMap& TheControlMap() {
  // Never freed: form and control objects are static and may look records up
  // while the process exits, after function-local statics are gone.
  static ControlMap* map = new ControlMap;
  return *map;
}

ControlRecord* FindControlData(const void* handle) { return TheControlMap().Find(handle); }
ControlRecord* SetControlData(const void* handle, ControlRecord* record) { return TheControlMap().Set(handle, record); }
void RemoveControlData(const void* handle) { TheControlMap().Remove(handle); }

}  // namespace cb
