/*
 * Decodes the login payload and the user notices into records, and rebuilds the user and
 * conversation tables from a decoded payload. A login body is inflated, split into items and
 * parsed into a LoginPayload, which ApplyLoginPayload then copies into both tables. Parsing
 * touches neither table, so a refused payload leaves them as they were. The notice parsers work on
 * the raw body, with no inflating, and return a record or a name with its program id.
 */
#include "chat/core/login_payload.h"

#include <utility>

#include "chat/core/field_text.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/core/protocol_frame.h"

namespace cb {
namespace {

constexpr std::string_view kUserItemTag = "<yh>";
constexpr char kUserFieldSeparator = '\x02';

// A user from the fields that the login payload's user items and the online
// notice share, which they send in different orders.
UserRecord MakeUser(std::string_view admin_level, std::string_view name, std::string_view points,
                    std::string_view program_id, std::string_view mute_until, std::string_view guest) {
  // Level is worked out from the points, as it is not among the fields sent. Background keeps its
  // default here; the login parser sets it afterwards, because only its items carry that flag.
  UserRecord user;
  user.AdminLevel = FieldInt(admin_level);
  user.Name = Utf8ToWide(name);
  user.Points = FieldInt(points);
  user.Level = PointsToLevel(user.Points);
  user.ProgramId = FieldInt(program_id);
  user.MuteUntil = FieldDouble(mute_until);
  user.Guest = FieldInt(guest);
  return user;
}

}  // namespace

std::optional<LoginPayload> ParseLoginPayload(std::string_view body, std::int32_t own_program_id) {
  return ParseLoginPayloadText(UncompressText(body), own_program_id);
}

std::optional<LoginPayload> ParseLoginPayloadText(std::string_view text, std::int32_t own_program_id) {
  if (text.empty()) return std::nullopt;
  const std::vector<std::string_view> items = SplitFields(text, kFieldSeparator);
  // The six reads below index items directly, so this check must come before them.
  if (items.size() < 6) return std::nullopt;

  LoginPayload payload;
  UserRecord& own = payload.Own;
  own.Name = Utf8ToWide(items[0]);
  own.Points = FieldInt(items[1]);
  own.Level = PointsToLevel(own.Points);
  own.Credits = FieldInt(items[2]);
  own.AdminLevel = FieldInt(items[3]);
  own.MuteUntil = FieldDouble(items[4]);
  own.Guest = FieldInt(items[5]);
  own.ProgramId = own_program_id;

  // Only names take a conversation index: for name, user item, name, the two names become
  // conversations 0 and 1. An item shorter than the tag cannot equal it and counts as a name.
  for (std::size_t i = 6; i < items.size(); ++i) {
    const std::string_view item = items[i];
    if (item.substr(0, kUserItemTag.size()) != kUserItemTag) {
      payload.ConversationNames.push_back(AnsiToUtf8(item));
      continue;
    }
    const std::vector<std::string_view> fields = SplitFields(item.substr(kUserItemTag.size()), kUserFieldSeparator);
    if (fields.size() != 7) continue;
    UserRecord user = MakeUser(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    user.Background = FieldInt(fields[6]);
    payload.Others.push_back(std::move(user));
  }
  return payload;
}

void ApplyLoginPayload(const LoginPayload& payload, Users& users, Conversations& conversations,
                       const std::function<std::int32_t(int)>& read_shield) {
  users.clear();
  users.reserve(payload.Others.size() + 1);
  // The own account goes in first and so sits at index 0 of the table.
  users.push_back(payload.Own);
  users.insert(users.end(), payload.Others.begin(), payload.Others.end());

  conversations.clear();
  conversations.reserve(payload.ConversationNames.size());
  for (const std::string& name : payload.ConversationNames) {
    Conversation& conversation = conversations.emplace_back();
    conversation.Name = name;
    // The entry is already appended, so size minus one is its own index: 0 for the first name.
    // Without a callback the flag is 0.
    conversation.Shield = read_shield ? read_shield(static_cast<int>(conversations.size() - 1)) : 0;
  }
}

std::optional<UserRecord> ParseUserOnline(std::string_view body) {
  const std::vector<std::string_view> fields = SplitFields(body, kFieldSeparator);
  if (fields.size() != 6) return std::nullopt;
  // Fields 3 and 4 are swapped on purpose: the notice sends mute-until before the program id,
  // while MakeUser takes the program id first.
  return MakeUser(fields[0], fields[1], fields[2], fields[4], fields[3], fields[5]);
}

UserNotice ParseUserNotice(std::string_view body) {
  const std::size_t at = body.find(kFieldSeparator);
  if (at == std::string_view::npos) return {Utf8ToWide(body), 0};
  return {Utf8ToWide(body.substr(0, at)), FieldInt(body.substr(at + 1))};
}

}  // namespace cb
