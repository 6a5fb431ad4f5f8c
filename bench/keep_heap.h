// Benchmarks only: glibc's heap trimming switched off for one benchmark.
// With the defaults, the top of the heap is handed back to the kernel when
// it is freed and faulted in again by the next allocation, so a loop that
// frees large blocks in bursts measures page faults instead of its own work.
#pragma once

#include <malloc.h>

// Trimming off while it lives; glibc's default threshold comes back after.
class KeepHeap {
 public:
  KeepHeap() { mallopt(M_TRIM_THRESHOLD, 64 << 20); }
  ~KeepHeap() { mallopt(M_TRIM_THRESHOLD, 128 * 1024); }
  KeepHeap(const KeepHeap&) = delete;
  KeepHeap& operator=(const KeepHeap&) = delete;
};
