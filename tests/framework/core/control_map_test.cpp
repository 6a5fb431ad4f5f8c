/*
 * Exercises the map from window handles to control records, which stores its pairs in chunks of
 * 100. Most tests register made-up handles, remove some, and then use SlotOf and ChunkCount to pin
 * where a pair landed, not just that it is found. The placement rules matter: new pairs go into
 * the last chunk, and holes in earlier chunks stay empty. The last test runs four threads against
 * one map.
 */
#include "framework/core/control_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace cb {
namespace {

// Handles are multiples of 16 and records are offset by 8, so the two kinds never coincide. They
// are only compared, never dereferenced here. Numbering starts at 1 because 0 would give the null
// handle.
const void* Handle(std::uintptr_t n) { return reinterpret_cast<const void*>(n * 16); }
ControlRecord* Rec(std::uintptr_t n) { return reinterpret_cast<ControlRecord*>(n * 16 + 8); }

TEST(ControlMap, EmptyUntilFirstRegistration) {
  ControlMap map;
  EXPECT_EQ(map.ChunkCount(), 0u);
  EXPECT_EQ(map.Find(Handle(1)), nullptr);
  map.Remove(Handle(1));  // never registered: nothing changes
  EXPECT_EQ(map.ChunkCount(), 0u);
  EXPECT_EQ(map.Find(nullptr), nullptr);
}

TEST(ControlMap, HundredAndFirstWindowMakesSecondChunk) {
  ControlMap map;
  for (std::uintptr_t i = 1; i <= 100; ++i) map.Set(Handle(i), Rec(i));
  EXPECT_EQ(map.ChunkCount(), 1u);
  map.Set(Handle(101), Rec(101));
  EXPECT_EQ(map.ChunkCount(), 2u);
  EXPECT_EQ(map.SlotOf(Handle(101)).chunk, 1);
  EXPECT_EQ(map.SlotOf(Handle(101)).pair, 0);
  for (std::uintptr_t i = 1; i <= 101; ++i) EXPECT_EQ(map.Find(Handle(i)), Rec(i));
}

TEST(ControlMap, FreedPairOfEarlierChunkIsNotReused) {
  ControlMap map;
  for (std::uintptr_t i = 1; i <= 101; ++i) map.Set(Handle(i), Rec(i));
  map.Remove(Handle(1));
  EXPECT_EQ(map.Find(Handle(1)), nullptr);
  map.Set(Handle(500), Rec(500));
  ControlMap::Slot slot = map.SlotOf(Handle(500));
  // Handle 101 already holds pair 0 of the second chunk, so the new handle takes pair 1 there
  // although pair 0 of the first chunk is free.
  EXPECT_EQ(slot.chunk, 1);
  EXPECT_EQ(slot.pair, 1);
  EXPECT_EQ(map.ChunkCount(), 2u);
}

TEST(ControlMap, FreedPairOfLastChunkIsReused) {
  ControlMap map;
  map.Set(Handle(1), Rec(1));
  map.Set(Handle(2), Rec(2));
  map.Remove(Handle(1));
  map.Set(Handle(3), Rec(3));
  EXPECT_EQ(map.SlotOf(Handle(3)).pair, 0);
}

TEST(ControlMap, RegisteringAgainReplacesInPlace) {
  ControlMap map;
  map.Set(Handle(1), Rec(1));
  map.Set(Handle(2), Rec(2));
  // Set returns the record now stored, and the pair keeps its position.
  EXPECT_EQ(map.Set(Handle(1), Rec(9)), Rec(9));
  EXPECT_EQ(map.Find(Handle(1)), Rec(9));
  EXPECT_EQ(map.SlotOf(Handle(1)).pair, 0);
  EXPECT_EQ(map.Find(Handle(2)), Rec(2));
}

TEST(ControlMap, NullHandleIsNeverRegistered) {
  ControlMap map;
  map.Set(nullptr, Rec(1));
  EXPECT_EQ(map.ChunkCount(), 0u);
  EXPECT_EQ(map.Find(nullptr), nullptr);
}

// The on-screen keyboard's form runs on a thread of its own: registrations
// from two threads at once must not lose or tear pairs.
TEST(ControlMap, ConcurrentRegistrationsAreAllKept) {
  ControlMap map;
  constexpr std::uintptr_t kPerThread = 500;
  std::vector<std::thread> threads;
  for (std::uintptr_t t = 0; t < 4; ++t) {
    threads.emplace_back([&map, t] {
      for (std::uintptr_t i = 1; i <= kPerThread; ++i) {
        // Each thread has its own range, such as 10001 to 10500 for t = 1, so no thread touches
        // another's handles.
        std::uintptr_t n = t * 10000 + i;
        map.Set(Handle(n), Rec(n));
        // Leaving early skips the remaining registrations, which makes the check after the joins
        // fail.
        if (map.Find(Handle(n)) != Rec(n)) return;
        if (i % 2 == 0) map.Remove(Handle(n));
      }
    });
  }
  // All threads must have finished before the map is read, otherwise a pair might still be missing
  // or not yet removed.
  for (std::thread& thread : threads) thread.join();
  for (std::uintptr_t t = 0; t < 4; ++t) {
    for (std::uintptr_t i = 1; i <= kPerThread; ++i) {
      std::uintptr_t n = t * 10000 + i;
      EXPECT_EQ(map.Find(Handle(n)), i % 2 == 0 ? nullptr : Rec(n)) << n;
    }
  }
}

}  // namespace
}  // namespace cb
