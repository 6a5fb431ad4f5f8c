// ControlMap: the process-wide registry from window handle to ControlRecord.
// Window-free: handles are opaque pointers here and records an incomplete type,
// so the chunking and replacement rules are tested natively.
//
// The map is a list of chunks of 100 (handle, record) pairs; a pair with a
// null handle is free. Lookups walk every chunk in order. A new handle goes
// into the first free pair of the LAST chunk (a new chunk is appended when that
// one is full); free pairs of earlier chunks are not reused. Chunks are never
// freed. Every call takes one lock: the on-screen keyboard runs a form on a
// thread of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace cb {

struct ControlRecord;

class ControlMap {
 public:
  static constexpr std::size_t kChunkPairs = 100;

  // The record registered for `handle`, or null (also for a null handle).
  ControlRecord* Find(const void* handle) const;
  // Registers `record` for `handle`, replacing the record of a handle already
  // registered, in place. A null handle is never registered. Returns `record`.
  ControlRecord* Set(const void* handle, ControlRecord* record);
  // Clears the first pair that holds `handle`; nothing when it is not there.
  void Remove(const void* handle);

  // For tests: how many chunks exist, and where a handle sits (chunk, pair),
  // or {-1, -1}.
  std::size_t ChunkCount() const;
  struct Slot {
    long chunk;
    long pair;
  };
  Slot SlotOf(const void* handle) const;

 private:
  struct Pair {
    const void* handle = nullptr;
    ControlRecord* record = nullptr;
  };
  struct Chunk {
    Pair pairs[kChunkPairs];
  };
  Pair* FindPair(const void* handle) const;

  mutable std::mutex lock_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
};

// The process's map.
ControlMap& TheControlMap();

// The framework's names for the process map: FindControlData returns the
// record registered for a window handle or null; SetControlData registers or
// replaces; RemoveControlData removes (nothing when not registered).
ControlRecord* FindControlData(const void* handle);
ControlRecord* SetControlData(const void* handle, ControlRecord* record);
void RemoveControlData(const void* handle);

}  // namespace cb
