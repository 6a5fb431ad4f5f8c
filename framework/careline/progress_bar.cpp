/*
 * Drives a progress bar window by turning calls into PBM_ messages, sent through one private
 * helper that answers 0 when the control has no valid window. Starting and stopping the marquee
 * also edits the window style, so the style bit and the animation message are changed as a pair.
 */
#include "framework/careline/progress_bar.h"

#include <commctrl.h>

namespace cb {

LRESULT ProgressBarControl::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return Valid() ? SendMessageW(hwnd_, message, wParam, lParam) : 0;
}

int ProgressBarControl::GetPosition() const { return static_cast<int>(Send(PBM_GETPOS)); }
int ProgressBarControl::SetPosition(int position) {
  return static_cast<int>(Send(PBM_SETPOS, static_cast<WPARAM>(position)));
}
// With a null lParam the message returns a single limit: TRUE asks for the low one, FALSE for the
// high one.
int ProgressBarControl::GetMin() const { return static_cast<int>(Send(PBM_GETRANGE, TRUE)); }
int ProgressBarControl::GetMax() const { return static_cast<int>(Send(PBM_GETRANGE, FALSE)); }
void ProgressBarControl::SetMin(int minimum) { Send(PBM_SETRANGE32, static_cast<WPARAM>(minimum), GetMax()); }
void ProgressBarControl::SetMax(int maximum) { Send(PBM_SETRANGE32, static_cast<WPARAM>(GetMin()), maximum); }
int ProgressBarControl::SetStep(int step) { return static_cast<int>(Send(PBM_SETSTEP, static_cast<WPARAM>(step))); }

void ProgressBarControl::SetMarqueeStyle(bool on) {
  // Send makes its own check, but the style calls below use hwnd_ directly.
  if (!Valid()) return;
  const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, on ? (style | PBS_MARQUEE) : (style & ~static_cast<LONG_PTR>(PBS_MARQUEE)));
}

void ProgressBarControl::StartMarquee(int intervalMs) {
  SetMarqueeStyle(true);
  Send(PBM_SETMARQUEE, TRUE, intervalMs);
}

bool ProgressBarControl::StopMarquee() {
  SetMarqueeStyle(false);
  return Send(PBM_SETMARQUEE, FALSE, 0) != 0;
}

}  // namespace cb
