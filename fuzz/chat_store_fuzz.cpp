// The chat client's stored and received message data, fed hostile bytes: the
// message store file (piece reader, loader, recalls, the removal of one
// conversation; a file read from its end in regions, with junk around its
// blocks or blocks planted in a message's text, and the rewrites of a login
// and of appends past its cap) and the bodies of the login payload ("<dr>"), a user coming
// online ("<sc>") and going offline ("<xx>"), applied to live tables.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "chat/core/conversations.h"
#include "chat/core/login_payload.h"
#include "chat/core/message_blocks.h"
#include "chat/core/message_store.h"
#include "chat/core/message_store_file.h"
#include "chat/core/users.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void FuzzStore(std::string_view bytes, std::int32_t own_admin_level) {
  // The pieces cover the bytes exactly, in order.
  std::string joined;
  for (const cb::StorePiece& piece : cb::ReadStoreBlocks(bytes)) {
    if (piece.Marked) joined.append(cb::kChatMagic);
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

// A store file held in `content`; `replaces`, when given, counts the rewrites.
cb::MessageStoreFile MemoryStoreFile(std::string& content, int* replaces = nullptr) {
  cb::MessageStoreFile file;
  file.ReadRange = [&content](std::uint64_t offset, std::size_t max_bytes) {
    const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(offset, content.size()));
    return std::optional<cb::StoreRead>(cb::StoreRead{content.substr(start, max_bytes), content.size()});
  };
  file.Append = [&content](std::string_view more) {
    content.append(more);
    return true;
  };
  file.Replace = [&content, replaces](std::string_view whole) {
    if (replaces) ++*replaces;
    content.assign(whole);
    return true;
  };
  return file;
}

// The bytes as a store file read in regions from `read_bytes` on, whose cap
// is twice that.
void FuzzStoreFile(std::string_view bytes, std::size_t read_bytes, std::int32_t own_admin_level) {
  std::string content(bytes);
  cb::MessageStoreFile file = MemoryStoreFile(content);
  file.ReadBytes = read_bytes;
  file.CapBytes = 2 * read_bytes;

  cb::Conversations conversations(3);
  const cb::StoreFileLoad load = cb::LoadMessageStoreFile(file, conversations, own_admin_level);
  Check(content.size() <= bytes.size());
  Check(load.KeptBytes <= cb::KeepBytes(file));
  if (load.Trimmed) {
    // What is left is the window: it loads the same records again, and is
    // not rewritten again.
    Check(content.size() == load.KeptBytes);
    cb::Conversations again(3);
    const cb::StoreFileLoad reload = cb::LoadMessageStoreFile(file, again, own_admin_level);
    Check(reload.Load.RecordsAppended == load.Load.RecordsAppended);
    Check(reload.KeptBytes == content.size() && !reload.Trimmed);
  }

  // Appends keep the file bounded whatever they hold.
  for (int i = 0; i < 3; ++i) {
    cb::AppendMessageStore(file, bytes.substr(0, std::min<std::size_t>(bytes.size(), read_bytes)));
    Check(content.size() <= file.CapBytes || content.size() <= bytes.size() + read_bytes);
  }
}

// The bytes between two runs of zeros, as torn disk writes leave. Read in
// one region, the login finds the blocks of the bytes alone (unless they
// begin with a block without "<qm>", which the zeros hide), and its rewrite,
// due once what it leaves out passes half the window, leaves the zeros out; read in small regions, it stays within its bounds.
void FuzzJunk(std::string_view bytes, std::size_t junk, std::int32_t own_admin_level) {
  const std::string content = std::string(junk, '\0') + std::string(bytes) + std::string(junk, '\0');
  std::string file_bytes = content;
  cb::MessageStoreFile file = MemoryStoreFile(file_bytes);
  file.ReadBytes = content.size();
  file.CapBytes = 4 * content.size() + 8;

  std::string alone(bytes);
  cb::MessageStoreFile alone_file = MemoryStoreFile(alone);
  alone_file.CapBytes = file.CapBytes;
  cb::Conversations expected(3);
  const cb::StoreFileLoad reference = cb::LoadMessageStoreFile(alone_file, expected, own_admin_level);

  cb::Conversations conversations(3);
  const cb::StoreFileLoad load = cb::LoadMessageStoreFile(file, conversations, own_admin_level);
  if (bytes.starts_with(cb::kChatMagic)) {
    Check(load.Load.RecordsAppended == reference.Load.RecordsAppended);
    Check(load.KeptBytes == reference.KeptBytes);
    // What the window leaves out goes once it passes half the window, and
    // refused blocks at once.
    Check(load.Trimmed == (load.KeptBytes != 0 && (content.size() - load.KeptBytes > load.KeptBytes / 2 ||
                                                   load.RefusedRead)));
  }

  file_bytes = content;
  file.ReadBytes = std::max<std::size_t>(junk / 8, 1);
  file.CapBytes = 2 * junk;
  cb::Conversations small(3);
  const cb::StoreFileLoad stepped = cb::LoadMessageStoreFile(file, small, own_admin_level);
  Check(stepped.KeptBytes <= cb::KeepBytes(file));
  Check(file_bytes.size() == (stepped.Trimmed ? stepped.KeptBytes : content.size()));
}

// The bytes as the text of a message whose zlib stream keeps them as they
// are (blocks planted in a text), with exactly 1,000 newer blocks after it,
// read from its end in regions of any size: wherever a region begins inside
// the message, the message itself is loaded, and nothing planted in it.
void FuzzPlanted(std::string_view bytes, std::size_t read_bytes) {
  static const std::string newer = [] {
    std::string blocks;
    for (std::uint32_t id = 2; id <= 1001; ++id) {
      cb::MessageRecord record;
      record.MessageId = id;
      record.Sender = "b";
      record.Text = "m" + std::to_string(id);
      blocks += cb::MakeMessageBlock(record, 0);
    }
    return blocks;
  }();
  std::string text(bytes.substr(0, 60000));
  std::replace(text.begin(), text.end(), '\x01', '\x02');
  const std::string plain = "0\x01" "1\x01" "a\x01" "0\x01" "0\x01" "1\x01" + text + "\x01" "0\x01" "0";
  uLongf packed_size = compressBound(static_cast<uLong>(plain.size()));
  std::string packed(packed_size, '\0');
  Check(compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(plain.data()),
                  static_cast<uLong>(plain.size()), 0) == Z_OK);
  packed.resize(packed_size);
  std::string content = "<qm><xi>" + packed + newer;
  cb::MessageStoreFile file = MemoryStoreFile(content);
  file.ReadBytes = read_bytes;
  cb::Conversations conversations(1);
  cb::LoadMessageStoreFile(file, conversations, 0);
  Check(conversations[0].MessageCount == 1001);
  Check(conversations[0].Records[0].MessageId == 1 && conversations[0].Records[0].Text == text);
  Check(conversations[0].Records[1000].MessageId == 1001);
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
  // The rest of the first byte picks how much of the file a login reads.
  FuzzStoreFile(bytes, 64 + static_cast<std::size_t>(data[0] >> 1) * 64, own_admin_level);
  FuzzJunk(bytes, 64 + static_cast<std::size_t>(data[0] >> 1) * 256, own_admin_level);
  FuzzPlanted(bytes, 16 + static_cast<std::size_t>(data[0] >> 1) * 997);
  FuzzUserBodies(bytes);
  return 0;
}
