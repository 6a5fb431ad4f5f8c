// Form3, the on-screen keyboard: a small topmost window beside the main
// window that never takes the activation, with five tabs over four pages
// (standard keys, functions, user formulas, the unit table in List1). It
// runs on a thread of its own with its own modal loop. Every page stays
// inside the work area of the main window's monitor: docked on the other
// side of the main window when its own side has no room, shifted inside
// when neither has (PlaceKeyboardPage). The formula page ends inside the
// work area: when its rows do not all fit below the keyboard's top (or, on
// a keyboard placed above the main window or the caret line, above that)
// it shows those that do, marks that there are more, and scrolls by rows
// with the mouse wheel.
//
// Threads. The keyboard's thread owns Form3's window, List1, their records
// and the form object, and never touches the pad: each key's whole input
// list goes to Picture1 by kPadTypeKeyboardKeys, and the user formulas come
// back as a copy by kPadCopyFormulas (calculator/calcboard_messages.h); the
// toolbar's item 3 and status cell change by the toolbar's own messages.
// Every one of those waits for the GUI thread. The GUI thread only opens,
// places and closes the keyboard through the functions below, which touch
// the keyboard's window, never its records. One keyboard thread at a time.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "calculator/core/keyboard_layout.h"
#include "calculator/main_form_record.h"
#include "framework/form.h"
#include "framework/standard_controls.h"

namespace cb {

// Control id of Form3's list of units.
inline constexpr int kKeyboardList1Id = 102;

// The form object: the Form and its list, then the keyboard's own state, all
// touched by the keyboard's thread only.
struct KeyboardForm {
  Form form;
  ListBox List1;

  int HoverKey = 0;                   // the key under the mouse (KeyboardHitTest), 0 for none
  int PressFlags = 0;                 // the key-state flags of the last mouse-down or -move; 0 after an up or a leave
  bool Tracking = false;              // a WM_MOUSELEAVE is asked for
  bool Dragging = false;              // the window follows the mouse until the button is released
  POINT DragGrip{};                   // the grip point, relative to the window's top-left corner
  std::vector<std::string> Formulas;  // the GUI thread's copy of the user formulas
  FormulaPageView FormulaView;        // page 2's rows in view: all of them while they fit the work area
  int WheelRemainder = 0;             // a wheel turn short of a notch
  // The main window, its Picture1 and its QMbunGroup1, as the opener gave
  // them: windows of the GUI thread, reached only by messages.
  HWND Main = nullptr;
  HWND Pad = nullptr;
  HWND Toolbar = nullptr;
};

// The process's keyboard.
extern KeyboardForm Form3;

// Opens the keyboard from the GUI thread: when its window exists, raises it
// without activating it and returns it; when a keyboard thread is still
// starting or ending, returns 0 and starts none. Otherwise starts the
// keyboard's thread (detached) and, pumping this thread's messages, waits up
// to 100 x 10 ms for its window: returns it, or 0 when the thread could not
// make one or did not answer in time (a window made later still opens,
// places itself and works). The keyboard types into `main`'s pad and marks
// its toolbar; `modal` is not used; `param` goes to the keyboard's handlers.
// Never throws.
HWND OpenKeyboard(KeyboardForm& self, MainForm& main, int modal, LPARAM param);

// The keyboard's window while it exists, else 0. Any thread.
HWND KeyboardWindow();

// Moves the keyboard beside the main window `main` by 键盘位置 (GUI thread): right of it, left
// of it by the keyboard's fixed width, below it, or below the pad caret,
// kept inside the work area as PlaceKeyboardPage says; a width or height
// above 0 also sizes it (pixels). Nothing without a keyboard.
void PlaceKeyboard(HWND main, int width, int height);

// True from the start of a keyboard thread until the thread has ended (its
// window may already be gone): OpenKeyboard starts no second one meanwhile.
bool KeyboardThreadRunning();

// Asks the keyboard to close (posts WM_CLOSE); nothing when it is closed.
void CloseKeyboard();

// The wheel turned over the keyboard reaches the window with the keyboard
// focus (the pad), since the keyboard never takes it: when the point of a
// WM_MOUSEWHEEL (screen coordinates in lParam) lies on the keyboard, posts
// the message on to it and returns true. Any thread.
bool ForwardWheelToKeyboard(WPARAM wParam, LPARAM lParam);

// The page shown (0 keys, 1 functions, 2 user formulas, 3 units); it
// survives closing, so the keyboard reopens on the last page used.
int KeyboardPage();

// Test seam: the keyboard's thread waits `ms` before it makes its window.
void DelayKeyboardCreation(DWORD ms);

// Test seam: the page the next opening shows, as at program start (0);
// while the keyboard is closed.
void SetKeyboardPageForTesting(int page);

}  // namespace cb
