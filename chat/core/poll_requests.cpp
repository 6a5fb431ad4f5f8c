/*
 * Builds what the background poll sends and sorts what comes back. PollUrl and BuildPollBody give
 * the address and the compressed request. ClassifyPollReply then splits a reply into its kind and
 * the bytes after the head, which go to TakePolledBlocks for messages or to InflateUpdateImage for
 * an update.
 */
#include "chat/core/poll_requests.h"

#include "chat/core/account.h"
#include "chat/core/message_blocks.h"
#include "common/core/compressed_text.h"
#include "framework/careline/core/md5.h"

namespace cb {

std::string PollUrl(std::string_view server, std::uint16_t port) {
  std::string url = "http://";
  url.append(server);
  url += ':';
  url += std::to_string(port);
  url.append(kPollPath);
  return url;
}

std::string PollRequestText(const PollAccount& account, std::int32_t unix_time, std::string_view version) {
  const std::string time = std::to_string(unix_time);
  const std::string user = WireUserName(account);
  // The signed text joins the same three strings that the request carries, but without commas and
  // with the salt at the end.
  std::string signed_text = user + account.password_hash + time;
  signed_text.append(kPollSalt);
  std::string text = user;
  text += ',';
  text += account.password_hash;
  text += ',';
  text += time;
  text += ",,";
  text += std::to_string(account.program_id);
  text += ',';
  text += Md5TextVariant(signed_text, 2);
  text += ',';
  text.append(version);
  return text;
}

std::string BuildPollBody(const PollAccount& account, std::int32_t unix_time, std::string_view version) {
  return CompressText(PollRequestText(account, unix_time, version));
}

std::string BuildUpdateRequestBody(std::int32_t unix_time, std::string_view version) {
  // The empty fields come from the defaults of PollAccount, so a changed default there changes
  // this request.
  return BuildPollBody(PollAccount{}, unix_time, version);
}

PollReply ClassifyPollReply(std::string_view reply) {
  PollReply result;
  if (reply.size() < kMessagesReply.size()) return result;
  const std::string_view head = reply.substr(0, kMessagesReply.size());
  // Both heads are eight bytes long, so one cut serves either. `rest` is a view into `reply`,
  // which must outlive the result.
  result.rest = reply.substr(kMessagesReply.size());
  if (head == kMessagesReply && !result.rest.empty()) {
    result.kind = PollReplyKind::kMessages;
  } else if (head == kUpdateReply) {
    result.kind = PollReplyKind::kUpdate;
  } else {
    result.rest = {};
  }
  return result;
}

PolledBlocks TakePolledBlocks(std::string_view blocks) {
  PolledBlocks polled;
  for (const StorePiece& piece : ReadStoreBlocks(blocks)) {
    if (!piece.Marked) continue;
    if (ParseStorePiece(piece)) {
      // The mark is put back before each block because the piece is handed over without it. The
      // cut at BlockSize drops whatever follows the block.
      polled.StoreBytes.append(kChatMagic).append(piece.Bytes.substr(0, piece.BlockSize));
      ++polled.Messages;
    } else if (piece.Bytes.starts_with(kRecallTag) && ParseRecallBody(piece.Bytes.substr(kRecallTag.size()))) {
      polled.StoreBytes.append(kChatMagic).append(piece.Bytes);
    }
  }
  return polled;
}

int CountMessageBlocks(std::string_view blocks) { return static_cast<int>(TakePolledBlocks(blocks).Messages); }

std::string InflateUpdateImage(std::string_view compressed) {
  std::string image = UncompressText(compressed, kMaxUpdateImageBytes);
  if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z') return {};
  return image;
}

}  // namespace cb
