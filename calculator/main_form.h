// Form1, calcboard's main window: the expression pad Picture1 over the
// toolbar QMbunGroup1, the two hover scroll bars, the tray icon, the popup
// menu and the caption bar. Its create routine, window procedure and control
// procedure follow the generated form pattern (framework/form_proc.h).
#pragma once

#include <windows.h>

#include "calculator/calcboard_messages.h"
#include "calculator/main_form_record.h"

namespace cb {

// The process's one main form. Only the main form's own files and the
// program's entry name it: everything else is handed the MainForm& it needs.
extern MainForm Form1;

// The create routine's parameter that starts the window folded at a screen
// edge (the program was started at log-on, with the argument "1").
inline constexpr LPARAM kStartFolded = 1;

// Called as Form1's window goes, when set. The program ends every message
// loop of the thread with it: a box still open then (the chat's login box
// runs a loop of its own) would keep the process, and its windows, alive.
extern void (*MainFormGone)();

// Creates Form1's window and controls, runs the create handler and shows it:
// modal (returns when the window is gone, with the modal result; 0 when the
// window could not be made) or modeless (returns the window). Called again
// while the window exists it only brings it forward and returns it.
// `created`, when given, tells whether a window was made or found.
INT_PTR ShowMainForm(MainForm& self, HWND owner, bool modal, LPARAM param, bool* created = nullptr);

// Carries out one command of the popup menu (calculator/core/main_commands.h) (tool windows that do
// not exist yet do nothing).
void MenuCommand(HWND window, int id);

}  // namespace cb
