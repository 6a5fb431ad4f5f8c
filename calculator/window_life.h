// The main window off the screen and back: minimised to the notification area with a
// one-time hint, or folded away at the nearest screen edge so that a strip
// stays visible, and slid back when the mouse touches it. The geometry is
// calculator/core/edge_fold.h; this file moves the window. GUI thread only.
#pragma once

#include <windows.h>

#include "calculator/main_form_record.h"

namespace cb {

// The caption bar's minimise button. With EdgeAutoHide on: a forced fold.
// Otherwise the window hides (the tray icon stays) and, the first time only
// (最小化提示 of "设置" still 0), the tray icon shows its hint balloon and
// 最小化提示 becomes 1. Returns -1, which stops the bar's SC_MINIMIZE.
LRESULT MinimiseMainForm(MainForm& self);

// The tray icon's left button. EdgeAutoHide on: a folded or hidden window is
// shown and unfolded, a shown one folds (forced). Off: a visible window hides,
// a hidden one is shown and brought forward.
void ToggleFromTray(MainForm& self);

// Folds `form` at a screen edge in slide steps of 10 ms that dispatch
// messages, and records the edge in EdgeHideState. Does nothing while folded
// or while a slide runs. Not forced (the window lost the activation): only
// once the user has touched the main window (NoteUserInput), when the
// foreground window belongs to another process and the window is within the
// edge zone of the left, right or top edge. Forced (minimise, tray, start at
// log-on): at the nearest of the three.
void HideAtScreenEdge(Form& form, bool forced);

// A message of the main window or of one of its controls: a key or a mouse
// button pressed there, or the mouse bringing the window back from an edge
// (ShowFromScreenEdge), means the user has touched the window. Until then
// losing the activation never folds it: a window that another program's
// window pushed to the back at its start would go before it was seen.
void NoteUserInput(UINT message);

// A new main window: not yet touched.
void ForgetUserInput();

// Slides a folded `form` back, flush with its edge, brings it to the
// foreground and focuses it; EdgeHideState becomes 0. Does nothing while
// shown or while a slide runs.
void ShowFromScreenEdge(Form& form);

// True while a fold or unfold slide runs.
bool EdgeSlideRunning();

}  // namespace cb
