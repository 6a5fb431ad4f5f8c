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

}  // namespace cb
