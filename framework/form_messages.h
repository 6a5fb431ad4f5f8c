// Private messages of the framework, with their direction and parameters.
#pragma once

#include <windows.h>

namespace cb {

// FormReadyMessage: posted by a form's create routine to the new form.
//   wParam 0x1000 (tells it apart from LVM_GETBKCOLOR, which has the same number)
//   lParam the create routine's user parameter
//   answer 0. The form procedure answers with WM_SIZE of the client size, its
//   Shown handler, a full repaint and the shadow where the form has one.
inline constexpr UINT kFormReadyMessage = 0x1000;
inline constexpr WPARAM kFormReadyWParam = 0x1000;

inline bool IsFormReady(UINT message, WPARAM wParam) {
  return message == kFormReadyMessage && wParam == kFormReadyWParam;
}

// The themed frame's own drawing messages (undocumented, sent by the system
// to a window with a theme when it would draw its caption or frame itself):
// 0xAE for the caption, 0xAF for the frame. Sent to a form with a caption bar.
//   wParam, lParam  not read
//   answer  -1 after the caption bar has painted the frame itself; a form
//           without a caption bar leaves them to DefWindowProcW.
inline constexpr UINT kThemedCaptionDrawMessage = 0xAE;
inline constexpr UINT kThemedFrameDrawMessage = 0xAF;

}  // namespace cb
