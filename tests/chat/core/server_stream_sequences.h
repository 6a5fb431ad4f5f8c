// Test helpers: sequences of server messages drawn from the whole grammar,
// sent one message a send and cut into reads with pauses shorter or longer
// than the hold's wait, and the check of what the stream splitter hands on
// against the generator's own list, by class (server_stream.h):
//   - whole: arrives whole, in order, exactly once;
//   - short (a plain body missing separators): arrives as it stands, exactly
//     once, since a pause always follows it;
//   - corrupt: dropped, or handed on as it stands or in pieces, and nothing
//     after it is lost;
//   - stray: its bytes arrive as stray messages.
// The cuts keep to what the splitter promises: the line goes quiet only
// between messages or inside a body that does not wait on a pause
// (compressed, sized, a head, a stray read), no read begins with text that
// reads as a head inside a field before the last, and a block's mark stays in
// the read of its block's end. Used by the property test and the fuzzer.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/core/server_message.h"
#include "chat/core/server_stream.h"
#include "tests/chat/core/chat_wire_bytes.h"

namespace cb::stream_sequences {

enum class Kind { kWhole, kShort, kCorrupt, kStray };

struct Sent {
  Kind kind;
  std::string bytes;
  ServerTag tag = ServerTag::kStray;
  std::string payload = {};
  bool recalled = false;
  // A plain body, and where its fields before the last end (for a short
  // body, its end): reads may not begin with a head before it.
  bool plain = false;
  std::size_t fields_end = 0;
};

// A whole or short plain message, the expected tag and payload as its
// classifier reads them (the bytes are the system's, not the splitter's).
inline Sent Plain(Kind kind, std::string bytes) {
  Sent sent{kind, std::move(bytes)};
  const ServerMessage as_sent = ClassifyServerMessage(sent.bytes);
  sent.tag = as_sent.tag;
  sent.payload = as_sent.payload;
  sent.plain = true;
  sent.fields_end = kServerHeadSize;
  std::size_t fields = PlainFieldsBeforeLast(sent.tag);
  while (fields > 0 && sent.fields_end < sent.bytes.size()) {
    const std::size_t separator = sent.bytes.find('\x01', sent.fields_end);
    sent.fields_end = separator == std::string::npos ? sent.bytes.size() : separator + 1;
    if (separator == std::string::npos) break;
    --fields;
  }
  if (kind == Kind::kShort) sent.fields_end = sent.bytes.size();
  return sent;
}

inline Sent Block(std::string_view text, bool recalled) {
  std::string bytes = "<qm><xi>" + testing_wire::Zlib(text);
  if (recalled) bytes += "<ch>";
  return {Kind::kWhole, std::move(bytes), ServerTag::kMessages, std::string(text), recalled};
}

inline Sent Login(std::string_view text) {
  return {Kind::kWhole, "<qm><dr>" + testing_wire::Zlib(text), ServerTag::kLoginAccepted, std::string(text)};
}

inline Sent Sized(std::string_view payload) {
  return {Kind::kWhole, "<qm><ym>" + std::to_string(payload.size()) + "|" + std::string(payload),
          ServerTag::kLargePayload, std::string(payload)};
}

inline Sent Corrupt(std::string bytes) { return {Kind::kCorrupt, std::move(bytes)}; }
inline Sent Stray(std::string bytes) { return {Kind::kStray, std::move(bytes)}; }

inline std::string Joined(const std::vector<std::string>& fields) {
  std::string body;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) body += '\x01';
    body += fields[i];
  }
  return body;
}

// Draws messages; `below(n)` gives the next choice in [0, n).
class Generator {
 public:
  explicit Generator(std::function<std::size_t(std::size_t)> below) : below_(std::move(below)) {}

  std::size_t Below(std::size_t n) { return below_(n) % n; }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  // A field before the last: anything but 0x01, heads and their starts included.
  std::string Name() {
    static const char* const kParts[] = {"eve", "天", " ",      "<qm><ok>", "<er><tc>", "<dr><gx>", "<qm><xi>",
                                         "<q",  "<",  "<qm><x", "<qm><ch>", "<dr>",     "bob",      "9"};
    return Pick(kParts, 1 + Below(4));
  }
  // A free-text last field: no head and no start of one at its end.
  std::string Text() {
    static const char* const kParts[] = {"hello", "忙", " ", "<b>", "1", "|", "x>", "<p>", "q"};
    return Pick(kParts, Below(5));
  }
  std::string Number() { return std::to_string(static_cast<int>(Below(100000)) - 50); }
  // Bytes for a compressed or sized body: anything, heads and 0x01 included.
  std::string Data() {
    static const char* const kParts[] = {"\x01", "<qm><ok>", "<ch>", "abc", "<er><tc>", "\xff\x7f", "中"};
    return Pick(kParts, Below(8));
  }

  Sent Next() {
    switch (Below(14)) {
      case 0: return Block(Data(), OneIn(3));
      case 1: return OneIn(4) ? Login(Data()) : Block(Data(), OneIn(2));
      case 2: return Sized(Data());
      case 3: {
        std::vector<std::string> fields = {Number(), Name(), Number(), Number(), Number(), Number()};
        if (OneIn(3)) fields.push_back(Number());  // too many: the handler ignores it
        return Plain(Kind::kWhole, "<qm><sc>" + Joined(fields));
      }
      case 4: return Plain(Kind::kWhole, "<qm>" + Tag({"<xx>", "<gj>", "<gs>"}) + Name() + "\x01" + Number());
      case 5: return Plain(Kind::kWhole, "<qm><xj>" + Number() + "\x01" + Number());
      case 6: return Plain(Kind::kWhole, "<qm><ch>" + Joined({Number(), Number(), Text()}));
      case 7: return Plain(Kind::kWhole, "<qm>" + Tag({"<jy>", "<tc>", "<er>", "<zz>"}) + Text());
      case 8: return Plain(Kind::kWhole, "<qm>" + Tag({"<xc>", "<jk>", "<jb>", "<ff>", "<ok>", "<yk>", "<wu>"}));
      case 9: return Plain(Kind::kWhole, Tag({"<dr>", "<er>"}) + Tag({"<gx>", "<ip>", "<tc>", "<zz>"}) + Text());
      case 10: {
        std::vector<std::string> fields = {Number(), Name(), Number(), Number(), Number()};
        fields.resize(1 + Below(5));
        return Plain(Kind::kShort, "<qm><sc>" + Joined(fields));
      }
      case 11: {
        switch (Below(3)) {
          case 0: return Plain(Kind::kShort, "<qm>" + Tag({"<xx>", "<gj>", "<gs>"}) + Name());
          case 1: return Plain(Kind::kShort, "<qm><xj>" + Number());
          default: return Plain(Kind::kShort, "<qm><ch>" + Number() + (OneIn(2) ? "\x01" + Number() : ""));
        }
      }
      case 12: {
        const std::string kinds[] = {"<qm><xi>not a zlib stream", "<qm><ym>12a|abc", "<qm><ym>|x",
                                     "<qm><dr>\x78\x9c\xff\xff\xff\xff"};
        return Corrupt(kinds[Below(4)]);
      }
      default: return Stray("<sj>" + Number());
    }
  }

  std::vector<Sent> Sequence(std::size_t most = 30) {
    std::vector<Sent> sent(1 + Below(most));
    for (Sent& s : sent) s = Next();
    return sent;
  }

 private:
  template <std::size_t N>
  std::string Pick(const char* const (&parts)[N], std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += parts[Below(N)];
    return text;
  }
  std::string Tag(std::initializer_list<const char*> tags) { return *(tags.begin() + Below(tags.size())); }

  std::function<std::size_t(std::size_t)> below_;
};

struct Read {
  std::string bytes;
  bool quiet_after = false;  // a pause longer than the hold's wait follows
};

// The sent messages as one message a send, cut into reads.
inline std::vector<Read> CutIntoReads(const std::vector<Sent>& sent, Generator& random) {
  std::vector<Read> reads(1);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const Sent& s = sent[i];
    if (i > 0) {
      const Sent& before = sent[i - 1];
      // A short or corrupt body and a stray read are followed by a pause; a
      // message without a known head (a stray read, a tag not listed) ends
      // a plain body before it only where the line goes quiet.
      const bool known_head = MatchKnownHead(s.bytes) == HeadMatch::kYes;
      const bool must_pause = before.kind != Kind::kWhole || s.kind == Kind::kStray;
      const bool must_quiet = before.plain && !known_head;
      if (must_quiet || random.OneIn(3)) {
        reads.back().quiet_after = true;
        reads.emplace_back();
      } else if (must_pause || random.OneIn(2)) {
        reads.emplace_back();
      }
    }
    // Segments inside the message.
    std::vector<bool> cut(s.bytes.size() + 1, false);
    for (std::size_t n = random.Below(4); n > 0; --n) cut[1 + random.Below(s.bytes.size())] = true;
    for (std::size_t at = 0; at < s.bytes.size(); ++at) {
      if (at > 0 && cut[at]) {
        const bool head_in_field = s.plain && at >= kServerHeadSize && at < s.fields_end &&
                                   MatchKnownHead(std::string_view(s.bytes).substr(at)) != HeadMatch::kNo;
        const bool at_mark = s.recalled && at == s.bytes.size() - 4;
        const bool in_mark = s.recalled && at > s.bytes.size() - 4;
        const bool in_plain_body = s.plain && at >= kServerHeadSize;
        if (!head_in_field && !at_mark) {
          reads.back().quiet_after = !in_mark && !in_plain_body && random.OneIn(3);
          reads.emplace_back();
        }
      }
      reads.back().bytes += s.bytes[at];
    }
  }
  reads.back().quiet_after = true;  // the connection closes
  return reads;
}

inline std::string Shown(std::string_view bytes) {
  std::string shown;
  for (const unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown;
}

inline std::string Describe(const std::vector<Sent>& sent, const std::vector<Read>& reads) {
  static const char* const kKinds[] = {"whole", "short", "corrupt", "stray"};
  std::string text = "sent:\n";
  for (const Sent& s : sent) text += std::string("  ") + kKinds[static_cast<int>(s.kind)] + " " + Shown(s.bytes) + "\n";
  text += "reads:\n";
  for (const Read& r : reads) text += "  " + Shown(r.bytes) + (r.quiet_after ? "  (quiet)\n" : "\n");
  return text;
}

// Feeds the reads; "" when what comes out matches what was sent, class by
// class, else what went wrong.
inline std::string CheckSentArrive(const std::vector<Sent>& sent, const std::vector<Read>& reads) {
  ServerStreamSplitter splitter;
  std::vector<ServerMessage> out;
  for (const Read& read : reads) {
    splitter.Feed(read.bytes, out);
    if (read.quiet_after) splitter.Flush(out);
  }
  if (splitter.Holding() || splitter.buffered() != 0) return "a message is still held after the close";

  std::size_t at = 0;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const Sent& s = sent[i];
    const std::string where = "message " + std::to_string(i) + " (" + Shown(s.bytes) + "): ";
    switch (s.kind) {
      case Kind::kWhole:
      case Kind::kShort: {
        if (at == out.size()) return where + "lost";
        const ServerMessage& got = out[at++];
        if (got.bytes != s.bytes) return where + "came as " + Shown(got.bytes);
        if (got.tag != s.tag || got.payload != s.payload || got.recalled_mark != s.recalled) {
          return where + "came with another tag, payload or mark";
        }
        break;
      }
      case Kind::kStray: {
        std::string joined;
        while (joined.size() < s.bytes.size() && at < out.size() && out[at].tag == ServerTag::kStray) {
          joined += out[at++].bytes;
        }
        if (joined != s.bytes) return where + "came as " + Shown(joined);
        break;
      }
      case Kind::kCorrupt: {
        // What is left of it: pieces of its bytes, no more than it had.
        std::size_t left = 0;
        while (at < out.size() && !out[at].bytes.empty() && left + out[at].bytes.size() <= s.bytes.size() &&
               s.bytes.find(out[at].bytes) != std::string::npos &&
               (out[at].tag == ServerTag::kStray || out[at].bytes.starts_with("<qm><dr>"))) {
          left += out[at++].bytes.size();
        }
        break;
      }
    }
  }
  if (at != out.size()) return "made up: " + Shown(out[at].bytes);
  return "";
}

}  // namespace cb::stream_sequences
