// Form1's command ids: the popup menu's items, the toolbar's buttons and the
// pad post them to Form1 as WM_COMMAND (wParam = the id, lParam 0). The
// numbers are kept: other windows and earlier copies post them.
#pragma once

namespace cb {

enum MainCommand : int {
  kCommandOpen = 107,
  kCommandSaveAs = 108,
  kCommandUndo = 110,
  kCommandRedo = 111,
  kCommandCut = 113,
  kCommandCopy = 114,
  kCommandPaste = 115,
  kCommandSelectAll = 117,
  kCommandClearPad = 118,
  kCommandKeyboard = 120,
  kCommandColorSchemes = 121,
  kCommandOptions = 122,
  kCommandHelp = 123,
  kCommandChat = 124,
  kCommandAbout = 125,
  kCommandClose = 127,
};

// 109, 112, 116, 119 and 126 are the menu's separators; 128 is the menu's own id.
inline constexpr int kFirstMenuCommand = 107;
inline constexpr int kLastMenuCommand = 128;

inline constexpr bool IsMenuCommand(int id) { return id >= kFirstMenuCommand && id <= kLastMenuCommand; }

}  // namespace cb
