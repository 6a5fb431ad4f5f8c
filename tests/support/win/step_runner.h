// Test helper: drives a window that a blocking call shows (a modal loop, a
// pumping wait) from inside that call. The steps run one per tick of a
// thread timer, which the call's own message loop dispatches, and only while
// the window is visible; a step may block in turn (the ticks go on inside
// it). A window that outlives its last step by `idleTicks` ticks is closed
// with a failure, so a fault fails instead of hanging. One runner at a time.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace cb::test {

using Step = std::function<void()>;

class StepRunner {
 public:
  StepRunner(std::function<HWND()> window, std::vector<Step> steps, UINT periodMs = 40, int idleTicks = 50) {
    window_ = std::move(window);
    steps_ = std::move(steps);
    next_ = 0;
    idle_ = 0;
    idleTicks_ = idleTicks;
    timer_ = SetTimer(nullptr, 0, periodMs, Tick);
  }
  ~StepRunner() { KillTimer(nullptr, timer_); }
  StepRunner(const StepRunner&) = delete;
  StepRunner& operator=(const StepRunner&) = delete;

  static bool AllRan() { return next_ == steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND window = window_ ? window_() : nullptr;
    if (!window || !IsWindow(window) || !IsWindowVisible(window)) return;
    if (next_ < steps_.size()) {
      steps_[next_++]();
    } else if (++idle_ > idleTicks_) {
      ADD_FAILURE() << "the window is still open after its last step";
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
  }

  static inline std::function<HWND()> window_;
  static inline std::vector<Step> steps_;
  static inline std::size_t next_ = 0;
  static inline int idle_ = 0;
  static inline int idleTicks_ = 0;
  UINT_PTR timer_ = 0;
};

}  // namespace cb::test
