// calcboard's private window messages, with their direction, parameters
// and what the answer means. The framework's own (form ready, the themed
// frame messages) are in framework/form_messages.h; Form1's command ids in
// calculator/core/main_commands.h.
#pragma once

#include <windows.h>

namespace cb {

// HostNotification: posted by the chat component to Form1.
//   wParam  the number of chat messages since the chat window was last opened
//   lParam  the same number (not read)
//   answer  none (posted); Form1 shows the number on the toolbar's chat button.
inline constexpr UINT kHostNotification = 0x505;

// The tray icon's callback: sent by the shell to Form1 for the icon's mouse events.
//   wParam  the icon's id
//   lParam  LOWORD the mouse message (WM_LBUTTONDOWN toggles the form, WM_RBUTTONDOWN opens the menu)
//   answer  0
inline constexpr int kTrayCallback = 400;  // the tray icon's callback number
inline constexpr UINT kTrayMessage = WM_USER + kTrayCallback;

// The on-screen keyboard's keys: sent by the keyboard's thread to Picture1,
// whose procedure runs them on the GUI thread (the pad belongs to it).
//   wParam  the number of inputs
//   lParam  const PadInput* (calculator/core/pad_model.h): the inputs of one
//           key in order, valid for the call (SendMessage only)
//   answer  0; the pad has typed them with spoken results suspended
//           (PadModel::TypeKeyboardKeys).
inline constexpr UINT kPadTypeKeyboardKeys = WM_APP + 16;

// The user formulas as the keyboard's thread may read them: sent by that
// thread to Picture1; the GUI thread copies the live table, which the
// formula editor may reassign at any time.
//   wParam  0
//   lParam  std::vector<std::string>* (SendMessage only), replaced by the
//           entries from entry 0 up to the first empty one (code page 936)
//   answer  1 when the copy was made, 0 (nothing written) otherwise.
inline constexpr UINT kPadCopyFormulas = WM_APP + 17;

// The keyboard's page changed its height: posted by the keyboard's thread to
// Picture1, whose procedure places the keyboard again on the GUI thread
// (PlaceKeyboard), which keeps it inside the work area.
//   wParam, lParam  0
//   answer  0
inline constexpr UINT kPadPlaceKeyboard = WM_APP + 18;

}  // namespace cb
