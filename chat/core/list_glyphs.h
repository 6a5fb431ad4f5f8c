// What the conversation list, the user list and the conversation picture
// draw, decided without a window: the icon-font glyphs of a row and their
// colours, the unread badge and the own account's mute countdown.
//
// Glyphs are code points of the chat client's icon font "servicefont"; 0
// means "draw no glyph" (a row or level past its table). Colours are
// COLORREF values (0x00BBGGRR). Texts are UTF-8. Window-free; never throws.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "chat/core/users.h"

namespace cb {

inline constexpr std::uint32_t ListRgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red | (green << 8) | (blue << 16);
}

struct ListGlyph {
  wchar_t code = 0;  // 0: none
  std::uint32_t color = 0;
};

// The glyph of conversation row `row` (0 the private channel, 1 and up the
// groups). The table has 8 entries: 0 for any other row.
wchar_t ConversationGlyph(int row);

// The user's role mark, first rule that applies: muted (a usable mute-until
// other than 0; an unusable one is not a mute), administrator, level above
// 0, anyone else. The background flag swaps the glyph and keeps the colour.
ListGlyph UserRoleGlyph(const UserRecord& user);

// The level mark: hearts for 0-6, diamonds for 7-12, crowns for 13-18,
// coloured by level group; a level outside 0-18 has no glyph and is grey.
ListGlyph UserLevelGlyph(int level);

// The text of the unread badge: "" for 0 or less, at most "99".
std::string UnreadBadgeText(int unread);

// "你已经被禁言，将在 " + the mute end "yyyy-mm-dd hh:mm:ss" + " 解除禁言，还有:"
// + the whole seconds left + "秒".
std::string MuteCountdownText(double mute_until, double now);

// The account panel's three lines for the own account: "账号：" + name,
// "澜珠：" + member credits, "积分：" + points.
std::array<std::wstring, 3> AccountPanelLines(const UserRecord& own);

}  // namespace cb
