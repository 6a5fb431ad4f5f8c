// The packet frame that both deliverables send to their servers, and a reader
// for frames that come back.
//
//   offset 0  4 bytes  magic: "qmtx" (calcboard) or "<qm>" (the chat client)
//   offset 4  4 bytes  total frame length, unsigned little-endian: body + 12
//   offset 8  4 bytes  command, four ASCII capitals ("DSLB" for the tip board)
//   offset 12 rest     body: CompressText of the plain body (the chat's
//                      upload command sends it uncompressed)
//
// Plain body: the nonce, then each field preceded by byte 0x01, then 0x01 and
// the decimal ChecksumText of every byte before that last 0x01.
//
// Nothing here throws or touches a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

inline constexpr std::string_view kCalcboardMagic = "qmtx";
inline constexpr std::string_view kChatMagic = "<qm>";
inline constexpr std::size_t kFrameHeaderSize = 12;
inline constexpr char kFieldSeparator = '\x01';

// A decimal text with up to 16 significant digits ("%.16g"): nonces, date
// serials and other numbers of frame fields.
std::string FrameNumberText(double value);

// A pseudo-random nonce text in [0, 1), from a generator seeded by the clock.
std::string MakeNonceText();

// nonce 0x01 field1 0x01 field2 ... 0x01 checksum.
std::string BuildPlainBody(std::string_view nonce, const std::vector<std::string>& fields);

// magic + length + command + body. `magic` and `command` must be 4 bytes.
// With `compress` the body is CompressText(plain_body); "" when that fails
// or when the plain body is empty.
std::string BuildProtocolFrame(std::string_view magic, std::string_view command, std::string_view plain_body,
                               bool compress = true);

// The tip-board request: magic "qmtx", command "DSLB", fields program id and
// the local time as a date serial.
std::string BuildTipBoardRequest(int program_id, double now_serial, std::string_view nonce);

// Splits a plain body into nonce and fields after checking its checksum.
// False (and `fields` emptied) when there is no separator or the last field
// is not the decimal checksum of what precedes its separator.
bool ParsePlainBody(std::string_view plain_body, std::string& nonce, std::vector<std::string>& fields);

// The parts of one frame.
struct FrameParts {
  std::string magic;
  std::string command;
  std::string body;  // as sent (compressed unless the command says otherwise)
};

enum class FrameStatus {
  kNeedMore,   // the frame is not complete yet
  kComplete,   // a frame is ready: Take() it
  kBadMagic,   // the first four bytes are not the expected magic
  kBadLength,  // declared length below 12 or above the cap
};

// Reads frames from a byte stream that may arrive in pieces of any size.
// The magic and the declared length are checked (the length against
// `max_frame`) before any byte behind them is stored; after an error the
// reader stays in it until Reset().
class FrameReader {
 public:
  explicit FrameReader(std::string_view magic, std::size_t max_frame = 8u << 20);

  // Takes bytes; returns the state after them. Bytes past a complete frame
  // wait in the reader for the next Take().
  FrameStatus Feed(std::string_view bytes);
  FrameStatus status() const { return status_; }
  // Bytes held and not taken yet (after an error, at most the header).
  std::size_t buffered() const { return pending_.size(); }

  // The completed frame; the reader moves on to bytes already fed after it.
  FrameParts Take();
  void Reset();

 private:
  FrameStatus Evaluate();

  std::string magic_;
  std::size_t max_frame_;
  std::string pending_;
  FrameStatus status_ = FrameStatus::kNeedMore;
};

// Decodes one complete frame held in `bytes` (exactly, or with trailing
// bytes ignored). False for a short, oversized or mis-labelled frame.
bool ReadProtocolFrame(std::string_view bytes, std::string_view magic, FrameParts& parts,
                       std::size_t max_frame = 8u << 20);

}  // namespace cb
