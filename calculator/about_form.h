// The About window: calcboard's icon, name and version, three lines of
// information, and the tip board (the latest tips for this program and the
// ranking of its largest tippers). Its buttons open the customer-service
// chat (联系澄禾), the program's page (官网), the maker's site (澄禾网站, out
// of view) and the member login (打赏), whose answer replaces the board.
//
// The board is fetched once per run on a detached thread ("DSLB" request,
// no window) while TipBoardText is empty; a failed fetch is tried again at
// the next opening. Modeless, at most one window. GUI thread only, but for
// the fetch thread, which only publishes the text and invalidates the window.
#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/caption_bar.h"
#include "framework/form.h"
#include "framework/standard_controls.h"

namespace cb {

// Ids of the About window's members.
inline constexpr int kAboutMyDrawWin1Id = 102;
inline constexpr int kAboutCommand5Id = 103;  // 联系澄禾
inline constexpr int kAboutCommand2Id = 104;  // 澄禾网站, below the lower edge
inline constexpr int kAboutText1Id = 105;
inline constexpr int kAboutCommand3Id = 106;  // 打赏; its UserData slot 0 holds the program id
inline constexpr int kAboutCommand1Id = 107;  // 确定, below the lower edge
inline constexpr int kAboutCommand4Id = 108;  // 官网

// The host of the program's page: "/soft-" + program id + ".htm" on it.
inline constexpr char kProductPageHost[] = "http://soft.calcboard.invalid";

// The form object: the Form followed by its members.
struct AboutForm {
  Form form;
  CaptionBar MyDrawWin1;
  Button Command5;
  Button Command2;
  TextBox Text1;
  Button Command3;
  Button Command1;
  Button Command4;
};

// The process's About window.
extern AboutForm About;

// Opens the About window over `owner` (centred over it, kept in the work
// area) with `programId` as the program the board and the buttons are for,
// and starts the board's fetch when no board has arrived yet. When the window
// exists it is only brought forward. Returns the window (modal 0), the
// framework's modal result (modal non-zero), or 0 when it cannot be made.
// Never throws.
INT_PTR ShowAboutForm(AboutForm& self, HWND owner, int modal, std::int32_t programId);

// Test seam: the port of the board's request (0 puts the servers' 5252 back).
void SetTipBoardPortForTesting(std::uint16_t port);

}  // namespace cb
