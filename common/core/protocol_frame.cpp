/*
 * Builds and reads length-prefixed frames. On the way out, BuildPlainBody joins a nonce and fields
 * and adds a checksum, and BuildProtocolFrame optionally compresses that body and puts magic,
 * total length and command before it. On the way in, FrameReader gathers bytes until a frame is
 * whole, Take hands out its parts, and ParsePlainBody checks and splits a plain body. Take returns
 * the body as it arrived, so a compressed one has to be expanded before it is parsed.
 */
#include "common/core/protocol_frame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "common/core/compressed_text.h"

namespace cb {

namespace {

// Needs at least four bytes. The casts to unsigned char keep bytes from 0x80 up from being
// sign-extended into the higher ones.
std::uint32_t ReadLittleEndian32(std::string_view bytes) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

// The magic and the length word: what decides whether a frame can be read.
constexpr std::size_t kLengthEnd = 8;

void AppendLittleEndian32(std::uint32_t value, std::string& out) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

std::string FrameNumberText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.16g", value);
  return text;
}

std::string MakeNonceText() {
  // Seeded from the clock before each request, as the servers expect a fresh
  // value every time; this is no security measure.
  std::mt19937_64 generator(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return FrameNumberText(std::uniform_real_distribution<double>(0.0, 1.0)(generator));
}

std::string BuildPlainBody(std::string_view nonce, const std::vector<std::string>& fields) {
  std::string body(nonce);
  for (const std::string& field : fields) {
    body.push_back(kFieldSeparator);
    body.append(field);
  }
  // Covers the nonce, the fields and the separators between them, but not the separator added
  // next; ParsePlainBody computes it over the same range.
  const std::uint32_t checksum = ChecksumText(body);
  body.push_back(kFieldSeparator);
  body.append(std::to_string(checksum));
  return body;
}

std::string BuildProtocolFrame(std::string_view magic, std::string_view command, std::string_view plain_body,
                               bool compress) {
  if (magic.size() != 4 || command.size() != 4) return {};
  const std::string body = compress ? CompressText(plain_body) : std::string(plain_body);
  // The length word counts the header as well, so the body must leave room for it within 32 bits.
  // An empty body, compressed or plain, gives no frame.
  if (body.empty() || body.size() > 0xFFFFFFFFu - kFrameHeaderSize) return {};
  std::string frame(magic);
  AppendLittleEndian32(static_cast<std::uint32_t>(body.size() + kFrameHeaderSize), frame);
  frame.append(command);
  frame.append(body);
  return frame;
}

std::string BuildTipBoardRequest(int program_id, double now_serial, std::string_view nonce) {
  return BuildProtocolFrame(kCalcboardMagic, "DSLB",
                            BuildPlainBody(nonce, {std::to_string(program_id), FrameNumberText(now_serial)}));
}

bool ParsePlainBody(std::string_view plain_body, std::string& nonce, std::vector<std::string>& fields) {
  fields.clear();
  nonce.clear();
  const std::size_t last = plain_body.rfind(kFieldSeparator);
  if (last == std::string_view::npos) return false;
  const std::string_view checked = plain_body.substr(0, last);
  const std::string_view checksum = plain_body.substr(last + 1);
  // Compared as text, so the checksum must be written just as std::to_string writes it; a leading
  // zero fails. Both outputs are already empty at this point.
  if (checksum != std::to_string(ChecksumText(checked))) return false;

  std::size_t start = 0;
  bool first = true;
  for (;;) {
    const std::size_t end = checked.find(kFieldSeparator, start);
    const std::string_view piece =
        checked.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (first) {
      nonce.assign(piece);
      first = false;
    } else {
      // Two separators in a row give an empty field, while a body of nonce and checksum alone
      // leaves the list empty.
      fields.emplace_back(piece);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

FrameReader::FrameReader(std::string_view magic, std::size_t max_frame) : magic_(magic), max_frame_(max_frame) {}

FrameStatus FrameReader::Feed(std::string_view bytes) {
  // A bad magic or length is final until Reset, because later bytes could no longer be matched to
  // a frame's start.
  if (status_ == FrameStatus::kBadMagic || status_ == FrameStatus::kBadLength) return status_;
  // The header first: a wrong magic or length is found before any byte
  // behind it is stored.
  if (pending_.size() < kLengthEnd) {
    const std::size_t header = std::min(bytes.size(), kLengthEnd - pending_.size());
    pending_.append(bytes.substr(0, header));
    bytes.remove_prefix(header);
    status_ = Evaluate();
    if (status_ == FrameStatus::kBadMagic || status_ == FrameStatus::kBadLength) return status_;
  }
  pending_.append(bytes);
  status_ = Evaluate();
  return status_;
}

FrameStatus FrameReader::Evaluate() {
  // Compares as much of the magic as has arrived: a wrong first byte is refused at once, a correct
  // beginning waits for more.
  const std::size_t magic_bytes = std::min(pending_.size(), magic_.size());
  if (std::string_view(pending_).substr(0, magic_bytes) != std::string_view(magic_).substr(0, magic_bytes)) {
    return FrameStatus::kBadMagic;
  }
  if (pending_.size() < kLengthEnd) return FrameStatus::kNeedMore;
  const std::uint32_t length = ReadLittleEndian32(std::string_view(pending_).substr(4, 4));
  // A length below the header size would make the body length in Take wrap around.
  if (length < kFrameHeaderSize || length > max_frame_) return FrameStatus::kBadLength;
  return pending_.size() >= length ? FrameStatus::kComplete : FrameStatus::kNeedMore;
}

FrameParts FrameReader::Take() {
  FrameParts parts;
  if (status_ != FrameStatus::kComplete) return parts;
  const std::uint32_t length = ReadLittleEndian32(std::string_view(pending_).substr(4, 4));
  parts.magic = pending_.substr(0, 4);
  parts.command = pending_.substr(8, 4);
  parts.body = pending_.substr(kFrameHeaderSize, length - kFrameHeaderSize);
  // Removes this frame alone. Bytes behind it stay and are evaluated at once, so a second frame
  // that is already whole can be taken without another Feed.
  pending_.erase(0, length);
  status_ = Evaluate();
  return parts;
}

void FrameReader::Reset() {
  pending_.clear();
  status_ = FrameStatus::kNeedMore;
}

// Bytes behind the first frame do not make it fail; they are dropped with the local reader. On
// failure parts is left as it was.
bool ReadProtocolFrame(std::string_view bytes, std::string_view magic, FrameParts& parts, std::size_t max_frame) {
  FrameReader reader(magic, max_frame);
  if (reader.Feed(bytes) != FrameStatus::kComplete) return false;
  parts = reader.Take();
  return true;
}

}  // namespace cb
