// The main window's form object and its control ids, for the code the main
// form hands itself to (the pad, the tool windows, the settings): they take
// a MainForm& and never the process's global. Header only.
#pragma once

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

}  // namespace cb
