/*
 * Picks the glyph and colour for a list row, and builds the badge, mute countdown and account
 * panel texts. The functions share no mutable state, so they can be called in any order. A row or
 * level is checked against its constant table before it indexes it, and one outside gives code 0.
 */
#include "chat/core/list_glyphs.h"

#include <algorithm>
#include <array>
#include <optional>

#include "chat/core/chat_time.h"
#include "chat/core/utf8_literal.h"

namespace cb {
namespace {

constexpr std::array<wchar_t, 8> kConversationGlyphs = {0xE888, 0xE61A, 0xE641, 0xE600, 0xE67C, 0xE604, 0xE642, 0xE601};

// Indexed by level. Levels 0 and 1 share 0xE620, so only the colour tells them apart: grey for 0,
// red for 1.
constexpr std::array<wchar_t, 19> kLevelGlyphs = {
    0xE620, 0xE620, 0xE61E, 0xE622, 0xE623, 0xE621, 0xE624,  // hearts
    0xE628, 0xE627, 0xE62A, 0xE62C, 0xE626, 0xE62B,          // diamonds
    0xE630, 0xE62D, 0xE631, 0xE632, 0xE62E, 0xE633,          // crowns
};

constexpr wchar_t kMutedGlyph = 0xE62F;
constexpr wchar_t kAdminGlyph = 0xE6D0;
constexpr wchar_t kUserGlyph = 0xE6A1;
constexpr wchar_t kBackgroundGlyph = 0xE70F;

}  // namespace

wchar_t ConversationGlyph(int row) {
  if (row < 0 || row >= static_cast<int>(kConversationGlyphs.size())) return 0;
  return kConversationGlyphs[static_cast<std::size_t>(row)];
}

ListGlyph UserRoleGlyph(const UserRecord& user) {
  ListGlyph glyph;
  if (user.MuteUntil != 0 && IsUsableDateSerial(user.MuteUntil)) {
    glyph = {kMutedGlyph, ListRgb(178, 0, 89)};
  } else if (user.AdminLevel != 0) {
    glyph = {kAdminGlyph, ListRgb(0, 153, 0)};
  } else if (user.Level != 0) {
    glyph = {kUserGlyph, ListRgb(51, 51, 255)};
  } else {
    glyph = {kUserGlyph, ListRgb(165, 165, 165)};
  }
  if (user.Background != 0) glyph.code = kBackgroundGlyph;
  return glyph;
}

ListGlyph UserLevelGlyph(int level) {
  if (level < 0 || level >= static_cast<int>(kLevelGlyphs.size())) return {0, ListRgb(128, 128, 128)};
  const wchar_t code = kLevelGlyphs[static_cast<std::size_t>(level)];
  // The highest bound is tested first, and 13 and 7 match where the table's groups start: level 12
  // fails the first test, passes the second and is blue. Regrouping the table means moving these
  // bounds too.
  if (level >= 13) return {code, ListRgb(148, 0, 211)};
  if (level >= 7) return {code, ListRgb(0, 0, 255)};
  if (level >= 1) return {code, ListRgb(174, 0, 0)};
  return {code, ListRgb(128, 128, 128)};
}

std::string UnreadBadgeText(int unread) {
  if (unread <= 0) return {};
  return std::to_string(std::min(unread, 99));
}

std::string MuteCountdownText(double mute_until, double now) {
  const std::optional<std::int64_t> end = DateSerialSeconds(mute_until);
  const std::optional<std::int64_t> at = DateSerialSeconds(now);
  // Either serial may have no seconds value; the count is then 0 and neither empty optional is
  // read.
  const std::int64_t left = end && at ? *end - *at : 0;
  std::string text(Utf8Literal(u8"你已经被禁言，将在 "));
  text.append(FormatDateSerial(mute_until));
  text.append(Utf8Literal(u8" 解除禁言，还有:"));
  text.append(std::to_string(left));
  text.append(Utf8Literal(u8"秒"));
  return text;
}

std::array<std::wstring, 3> AccountPanelLines(const UserRecord& own) {
  return {L"账号：" + own.Name, L"澜珠：" + std::to_wstring(own.Credits), L"积分：" + std::to_wstring(own.Points)};
}

}  // namespace cb
