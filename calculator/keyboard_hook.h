// The on-screen keyboard as the options window reaches it: one hook that the
// keyboard's window fills, so that a new 键盘位置 moves an open keyboard at
// once without the options window depending on the keyboard's form. GUI thread.
#pragma once

namespace cb {

// Moves the on-screen keyboard by KeyboardPosition when its window exists
// (PlaceKeyboard with width and height 0) and does nothing otherwise. Tests
// put a recorder in its place; null moves nothing.
extern void (*PlaceOpenKeyboard)();

}  // namespace cb
