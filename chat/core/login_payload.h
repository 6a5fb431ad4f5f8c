// The account data the server sends when it accepts a login ("<qm><dr>"),
// and the user notices that keep the user table current ("<sc>" online,
// "<xx>" offline, "<gj>"/"<gs>" background). Each parser takes the body, the
// bytes from offset 8 on (after "<qm>" and the tag). Window-free, never throws.
//
// Login payload: CompressText of items joined by 0x01: own name (UTF-8),
// points, member credits, admin level, mute-until, guest flag, then in any
// order user items ("<yh>" + admin level, name, points, program id,
// mute-until, guest flag, background flag joined by 0x02) and conversation
// names (any other item, code page 936; the first is conversation 0).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/conversations.h"
#include "chat/core/users.h"

namespace cb {

struct LoginPayload {
  UserRecord Own;                  // ProgramId is the host's, Background 0
  std::vector<UserRecord> Others;  // in the order the server sent them
  std::vector<std::string> ConversationNames;  // UTF-8 (code page 936 on the wire)
};

// Empty when the body does not inflate or has fewer than six items. User
// items with other than seven fields are skipped.
std::optional<LoginPayload> ParseLoginPayload(std::string_view body, std::int32_t own_program_id);

// The same for a body already inflated (the server message reader inflates
// it once); empty for fewer than six items, so also for "".
std::optional<LoginPayload> ParseLoginPayloadText(std::string_view text, std::int32_t own_program_id);

// Rebuilds both tables from the payload: Users = own account then the others,
// Conversations = one new entry per name with its shield flag from
// `read_shield(index)` (the "shield<n>" key of "setup.ini").
void ApplyLoginPayload(const LoginPayload& payload, Users& users, Conversations& conversations,
                       const std::function<std::int32_t(int)>& read_shield);

// "<sc>": admin level, name, points, mute-until, program id, guest flag,
// joined by 0x01. Empty unless there are exactly six fields.
std::optional<UserRecord> ParseUserOnline(std::string_view body);

// "<xx>", "<gj>", "<gs>": name 0x01 program id; without a 0x01 the whole body
// is the name and the program id is 0.
struct UserNotice {
  std::wstring Name;
  std::int32_t ProgramId = 0;
};
UserNotice ParseUserNotice(std::string_view body);

}  // namespace cb
