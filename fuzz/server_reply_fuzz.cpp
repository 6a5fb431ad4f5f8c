// Everything calcboard reads from a server, fed hostile bytes: the frame
// reader (whole and split), plain-body checks, UncompressText, the tip-board
// reply check, the Base64 decoders and the scrambled-text decoders.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/base64.h"
#include "common/core/compressed_text.h"
#include "common/core/protocol_frame.h"
#include "common/core/scrambled_text.h"
#include "common/core/server_request_rules.h"

namespace {

// Small enough that the fuzzer explores the cap instead of allocating it.
constexpr std::size_t kFuzzFrameCap = 1u << 16;
constexpr std::size_t kFuzzInflateCap = 1u << 20;

// Feeds the bytes to one reader in pieces of split bytes, 0 meaning all at once, and puts each
// completed frame through inflation and the plain-body parser. Stops at the first bad magic or
// length.
void ReadFrames(std::string_view bytes, std::string_view magic, std::size_t split) {
  cb::FrameReader reader(magic, kFuzzFrameCap);
  std::string_view rest = bytes;
  std::size_t step = split == 0 ? bytes.size() : split;
  while (!rest.empty()) {
    const std::string_view piece = rest.substr(0, step);
    // The last piece may be shorter than step: 10 bytes with step 4 go as 4, 4 and 2. Removing
    // step itself would run past the end.
    rest.remove_prefix(piece.size());
    cb::FrameStatus status = reader.Feed(piece);
    // One piece can complete several frames, so the status is read again after each Take and the
    // reader drained before more is fed.
    while (status == cb::FrameStatus::kComplete) {
      const cb::FrameParts parts = reader.Take();
      if (parts.magic.size() != 4 || parts.command.size() != 4) __builtin_trap();
      const std::string plain = cb::UncompressText(parts.body, kFuzzInflateCap);
      std::string nonce;
      std::vector<std::string> fields;
      cb::ParsePlainBody(plain, nonce, fields);
      status = reader.status();
    }
    if (status == cb::FrameStatus::kBadMagic || status == cb::FrameStatus::kBadLength) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // 0 to 16, from a byte that is also part of the frame: input starting with "q" (113) is fed 11
  // bytes at a time.
  const std::size_t split = size > 0 ? data[0] % 17 : 0;

  ReadFrames(bytes, cb::kCalcboardMagic, split);
  ReadFrames(bytes, cb::kChatMagic, split);

  cb::FrameParts parts;
  cb::ReadProtocolFrame(bytes, "qmtx", parts, kFuzzFrameCap);

  const std::string inflated = cb::UncompressText(bytes, kFuzzInflateCap);
  if (inflated.size() > kFuzzInflateCap) __builtin_trap();

  std::string text;
  cb::ReadTipBoardReply(bytes, text);

  std::string nonce;
  std::vector<std::string> fields;
  cb::ParsePlainBody(bytes, nonce, fields);

  if (cb::Base64Decode(bytes, cb::kStandardBase64Alphabet).size() > size) __builtin_trap();
  // The same byte gives a key of 0 to 8 bytes, cut to the input's size because substr throws when
  // its start lies past the end.
  const std::size_t key_length = size > 0 ? std::min<std::size_t>(data[0] % 9, size) : 0;
  const std::string_view key = bytes.substr(0, key_length);
  const std::string alphabet = cb::Base64KeyedAlphabet(key);
  if (alphabet.size() != 65) __builtin_trap();
  cb::Base64DecodeKeyed(bytes.substr(key_length), key);
  // Here the input's own first bytes serve as the alphabet, at most 56 of them, so the decoder
  // meets one shorter than 64 digits.
  cb::Base64Decode(bytes.substr(key_length), bytes.substr(0, key_length * 7));

  cb::UnscrambleText(bytes);
  cb::UnscrambleLiteral(std::span<const unsigned char>(data, size));

  cb::ApplyPortRule(bytes);
  cb::HostOfAddress(bytes);
  return 0;
}
