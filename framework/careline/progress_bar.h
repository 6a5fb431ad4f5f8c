// ProgressBarControl: the framework's control over "msctls_progress32"
// (keyword "PROGRESSBAR"). Every operation sends one message to the window;
// without a window it does nothing and returns 0. GUI thread only.
#pragma once

#include <windows.h>

#include "framework/control.h"

namespace cb {

class ProgressBarControl : public Control {
 public:
  int GetPosition() const;
  int SetPosition(int position);  // the previous position
  int GetValue() const { return GetPosition(); }
  int SetValue(int value) { return SetPosition(value); }
  int GetMin() const;
  int GetMax() const;
  // PBM_SETRANGE32 with the other limit read back first.
  void SetMin(int minimum);
  void SetMax(int maximum);
  int SetStep(int step);
  // Adds PBS_MARQUEE, then starts the marquee with the interval.
  void StartMarquee(int intervalMs);
  // Removes PBS_MARQUEE, then stops the marquee; true when the message
  // returned non-zero.
  bool StopMarquee();

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SetMarqueeStyle(bool on);
};

}  // namespace cb
