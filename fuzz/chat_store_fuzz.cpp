// The chat client's stored and received message data, fed hostile bytes: the
// message store file (piece reader, loader, recalls, the removal of one
// conversation) and the bodies of the login payload ("<dr>"), a user coming
// online ("<sc>") and going offline ("<xx>"), applied to live tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chat/core/conversations.h"
#include "chat/core/login_payload.h"
#include "chat/core/message_blocks.h"
#include "chat/core/message_store.h"
#include "chat/core/users.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void FuzzStore(std::string_view bytes, std::int32_t own_admin_level) {
  // The pieces cover the bytes exactly, in order.
  std::string joined;
  for (const cb::StorePiece& piece : cb::ReadStoreBlocks(bytes)) {
    if (piece.Marked) joined.append(cb::kBlockMarker);
    joined.append(piece.Bytes);
  }
  Check(joined == bytes);

  cb::Conversations conversations(3);
  const cb::StoreLoadResult result = cb::LoadMessageStore(bytes, conversations, own_admin_level);
  for (const cb::Conversation& conversation : conversations) {
    Check(conversation.MessageCount >= 0 &&
          static_cast<std::size_t>(conversation.MessageCount) <= conversation.Records.size());
  }
  if (result.TrimDue) {
    // The trimmed file loads the same records again.
    cb::Conversations again(3);
    const cb::StoreLoadResult reload = cb::LoadMessageStore(bytes.substr(result.TrimOffset), again, own_admin_level);
    Check(reload.RecordsAppended == result.RecordsAppended);
  }

  // Removing a conversation no block names keeps every byte; removing one
  // that some block names never grows the file.
  Check(cb::RemoveConversationBlocks(bytes, 2147483647) == bytes);
  Check(cb::RemoveConversationBlocks(bytes, 0).size() <= bytes.size());

  if (const auto recall = cb::ParseRecallBody(bytes)) {
    cb::ApplyRecall(conversations, *recall, own_admin_level);
  }
}

void FuzzUserBodies(std::string_view bytes) {
  cb::Users users;
  cb::Conversations conversations;
  // The chat window gets the body already inflated; ParseLoginPayload inflates it itself.
  auto payload = cb::ParseLoginPayloadText(bytes, 40);
  if (!payload) payload = cb::ParseLoginPayload(bytes, 40);
  if (payload) {
    cb::ApplyLoginPayload(*payload, users, conversations, [](int index) { return index % 2; });
    Check(!users.empty());
  }
  int selected = users.empty() ? -1 : static_cast<int>(users.size()) - 1;
  if (const auto user = cb::ParseUserOnline(bytes)) {
    selected = cb::AddOnlineUser(users, *user, selected);
    if (users.empty()) Check(selected == -1);
  }
  const cb::UserNotice notice = cb::ParseUserNotice(bytes);
  const std::size_t before = users.size();
  const cb::UserRemoval removal = cb::RemoveOnlineUser(users, notice.Name, notice.ProgramId, selected);
  Check(removal.RemovedIndex != 0);
  Check(users.size() == before - (removal.RemovedIndex > 0 ? 1 : 0));
  Check(removal.Selected >= -1 && removal.Selected < static_cast<int>(users.size()));
  cb::SetUserBackground(users, notice.Name, notice.ProgramId, 1);
  (void)cb::OnlineCountsText(users);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader's own admin level (ordinary or not).
  const std::int32_t own_admin_level = data[0] & 1 ? 3 : 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  FuzzStore(bytes, own_admin_level);
  FuzzUserBodies(bytes);
  return 0;
}
