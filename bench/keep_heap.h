// Benchmarks only: glibc's heap trimming switched off for one benchmark.
// With the defaults, the top of the heap is handed back to the kernel when
// it is freed and faulted in again by the next allocation, so a loop that
// frees large blocks in bursts measures page faults instead of its own work.
#pragma once

#include <malloc.h>

// Trimming off while it lives; glibc's default threshold comes back after.
// With `large_buffers`, buffers of megabytes (a file read whole) also stay on
// the heap instead of being mapped and unmapped at every call.
class KeepHeap {
 public:
  explicit KeepHeap(bool large_buffers = false) : large_buffers_(large_buffers) {
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    if (large_buffers_) mallopt(M_MMAP_THRESHOLD, 64 << 20);
  }
  ~KeepHeap() {
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    if (large_buffers_) mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  }
  KeepHeap(const KeepHeap&) = delete;
  KeepHeap& operator=(const KeepHeap&) = delete;

 private:
  bool large_buffers_;
};
