// Each zlib call allocates some 300 KB of state. With glibc's defaults the
// top of the heap is handed back to the kernel when it is freed and faulted in
// again by the next call, so a loop then measures page faults, and hits
// whichever side happens to free last; buffers of megabytes (a store file
// read whole) are mapped and unmapped at every call likewise. A benchmark
// that compares inflating or deflating code holds a KeepHeap: both stay on
// the heap while it lives, and glibc's initial values come back after it.
#pragma once

#include <malloc.h>

namespace cb::bench {

class KeepHeap {
 public:
  KeepHeap() {
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
  }
  ~KeepHeap() {
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  }
  KeepHeap(const KeepHeap&) = delete;
  KeepHeap& operator=(const KeepHeap&) = delete;
};

}  // namespace cb::bench
