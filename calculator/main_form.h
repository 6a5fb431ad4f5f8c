// Form1, calcboard's main window: the expression pad Picture1 over the
// toolbar QMbunGroup1, the two hover scroll bars, the tray icon, the popup
// menu and the caption bar. Its create routine, window procedure and control
// procedure follow the generated form pattern (framework/form_proc.h).
#pragma once

#include <windows.h>

#include "calculator/calcboard_messages.h"
#include "framework/button_group.h"
#include "framework/caption_bar.h"
#include "framework/control.h"
#include "framework/form.h"
#include "framework/popup_menu.h"
#include "framework/scroll_bar.h"
#include "framework/tray_icon.h"

namespace cb {

// Control ids of Form1.
enum MainFormId : int {
  kQMbunGroup1 = 102,
  kHScroll1 = 103,
  kVScroll1 = 104,
  kTrayIco1 = 105,
  kPicture1 = 106,
  kPopupMenu1 = 128,
  kMyDrawWin1 = 129,
};

// Item 4 of the toolbar: the status cell.
inline constexpr int kStatusItem = 4;
// Form1's window class; a second copy of calcboard looks for it.
inline constexpr const wchar_t* kMainWindowClass = L"Calcboard";
// calcboard's program id towards the chat component and the servers.
inline constexpr int kProgramId = 40;

// The form object: the Form followed by its controls, in creation order.
struct MainForm {
  Form form;
  ButtonGroup QMbunGroup1;
  ScrollBar HScroll1;
  ScrollBar VScroll1;
  TrayIcon TrayIco1;
  Control Picture1;
  PopupMenu PopupMenu1;
  CaptionBar MyDrawWin1;
};

// The process's one main form; the pad and the tool windows reach the main
// window through it.
extern MainForm Form1;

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
