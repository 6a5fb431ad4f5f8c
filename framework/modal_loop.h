// Showing forms, the modal message loop, and anchoring on resize.
#pragma once

#include <windows.h>

#include "framework/window_layer.h"

namespace cb {

// The application's message filter, called first for every message of the
// loop; true consumes the message. Null: none.
using AppMessageFilter = bool (*)(MSG& message);
void SetAppMessageFilter(AppMessageFilter filter);

// Shows a form. modal -1: disables the top-level owner, shows and updates the
// form and runs the message loop until the form's window is gone, then
// returns AppInfo.ModalResult and resets it to 0. Any other value: shows with
// `showCmd` and returns the form window. A WS_EX_MDICHILD form is always
// modeless; WS_EX_NOACTIVATE turns SW_SHOWNORMAL into SW_SHOWNOACTIVATE.
// The loop ends on GetMessageW 0 or -1; on WM_QUIT it posts WM_QUIT again so
// outer loops end too; when it ends it re-enables the owner it disabled
// (also when the form went away without WM_CLOSE). The window object's
// accelerators are read through the form's window while it lives (the
// object is freed with the form).
INT_PTR ShowForm(WindowObject* object, int modal, HWND form, HWND owner, int showCmd, int mdi);

// The top-level owner: from `start`, up through parents while the window has
// WS_CHILD, stopping at a parent that is not a window or is an MDI child.
HWND TopLevelOwner(HWND start);

// Moves every anchored child (record Anchor > 0) and every anchored chain
// member in one deferred batch, storing the new rectangles in the records.
void ApplyAnchors(HWND form);

}  // namespace cb
