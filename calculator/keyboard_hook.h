// The on-screen keyboard as the options window and the pad reach it: one
// hook that the keyboard's window fills, so that a new 键盘位置 or a moved
// caret moves an open keyboard at once without either depending on the
// keyboard's form. GUI thread.
#pragma once

#include <windows.h>

namespace cb {

// Moves the on-screen keyboard beside the main window `main` by
// KeyboardPosition when its window exists (PlaceKeyboard with width and
// height 0) and does nothing otherwise. Tests put a recorder in its place;
// null moves nothing.
extern void (*PlaceOpenKeyboard)(HWND main);

}  // namespace cb
