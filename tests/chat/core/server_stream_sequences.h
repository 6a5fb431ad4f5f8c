// Test helpers: sequences of server messages drawn from the whole grammar,
// sent one message a send, and cut into reads in one of two modes:
//   - segments: each send arrives in one or more segments, with pauses
//     shorter or longer than the hold's wait between them;
//   - lagging: the window thread lags, so sends closer than the hold's wait
//     are joined and read in pieces of at most kLaggingReadBytes, wherever
//     those fall; a longer pause between sends lets the line go quiet.
// Names, program ids and texts hold every head, sized text and tag not
// listed, and file payloads hold whole messages; each sized answer is asked
// for (AwaitedPayloads) just before the read that brings its first byte.
// What the stream splitter hands on is checked against the generator's own
// list, by class (server_stream.h):
//   - whole: arrives whole, in order, exactly once;
//   - short (a plain body missing separators): arrives as it stands,
//     exactly once: a pause or a read that begins with the next message
//     follows it, or a whole block in its read;
//   - cut (a plain body whose last field holds a payload head with a large
//     count): arrives whole, or up to that head (while a payload is asked
//     for) with the rest in stray pieces; nothing after it is lost;
//   - corrupt: handed on as it stands or in stray pieces, and nothing after
//     it is lost;
//   - stray: its bytes arrive as stray messages.
// Nothing else arrives: no message is forged. The cuts keep to what the
// splitter gives up: the line goes quiet only between messages or inside a
// body that does not wait on a pause (compressed, sized, a head, a stray
// read); no read begins with text that reads as a message head inside a
// body; a block's mark stays in the read of its block's end; a stray read
// follows a quiet line; after text, a message that no text ends (a tag not
// listed, a block of no nine fields, a login, a corrupt one) begins a read
// (follows a quiet line when the window lags); a message that acts follows
// a quiet line or a whole block or payload; and when the window lags, a
// short body is followed by a quiet line unless a whole block follows it in
// its read. Used by the property test and the fuzzer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/core/awaited_payloads.h"
#include "chat/core/server_message.h"
#include "chat/core/server_stream.h"
#include "tests/chat/core/chat_wire_bytes.h"

namespace cb::stream_sequences {

enum class Kind { kWhole, kShort, kCut, kCorrupt, kStray };

// The most a read takes when the window thread lags.
inline constexpr std::size_t kLaggingReadBytes = 4096;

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
  // Cut: where the last field's payload head begins.
  std::size_t cut_at = 0;
  // Sized: the request it answers, as the client sent it ("page": a tab page).
  std::string request = {};
};

// Where text that reads as a message head begins in `bytes` at or after
// `from`; npos when none does.
inline std::size_t MessageHeadFrom(std::string_view bytes, std::size_t from) {
  for (std::size_t at = bytes.find('<', from); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
    if (MatchMessageHead(bytes.substr(at)) == HeadMatch::kYes) return at;
  }
  return std::string_view::npos;
}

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

// The answer to `request` ("page", "#key" or "&path").
inline Sent Sized(std::string_view payload, std::string request) {
  Sent sent{Kind::kWhole, "<qm><ym>" + std::to_string(payload.size()) + "|" + std::string(payload),
            ServerTag::kLargePayload, std::string(payload)};
  sent.request = std::move(request);
  return sent;
}

// A plain message whose free-text last field holds a payload head at `cut_at`.
inline Sent Cut(std::string bytes, std::size_t cut_at) {
  Sent sent = Plain(Kind::kWhole, bytes.substr(0, cut_at));
  sent.kind = Kind::kCut;
  sent.bytes = std::move(bytes);
  sent.cut_at = cut_at;
  return sent;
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

  // A field before the last: anything but 0x01, every head, their starts,
  // payload heads with large counts in every form and tags not listed
  // included.
  std::string Name() {
    static const char* const kParts[] = {"eve",
                                         "天",
                                         " ",
                                         "<qm><ok>",
                                         "<er><tc>",
                                         "<dr><gx>",
                                         "<qm><xi>",
                                         "<q",
                                         "<",
                                         "<qm><x",
                                         "<qm><ch>",
                                         "<dr>",
                                         "bob",
                                         "9",
                                         "<qm><zz>",
                                         "x",
                                         "<qm><ym>",
                                         "33554431|",
                                         "<qm><ym>30000|<wj>",
                                         "<qm><ym>33554431|<wz>",
                                         "<qm><ym>9|<im>img\\a0.png|",
                                         "<qm><ym>9|x^",
                                         "<qm><ff>",
                                         "<qm><xc>",
                                         "<qm><dr>",
                                         "<qm><jy>",
                                         "<dr><ip>9"};
    return Pick(kParts, 1 + Below(4));
  }
  // A free-text last field (a name, a text): heads that no text ends a
  // field at (ones that act, a block's head without its zlib header, tags
  // not listed), but no head that ends one and no start of one at its end.
  std::string Text() {
    static const char* const kParts[] = {"hello",     "忙",        " ",         "<b>",       "1",          "|",
                                         "x>",        "<p>",       "q",         "<er><tc>x", "<qm><ff>x",  "<qm><xc>x",
                                         "<dr><gx>x", "<qm><dr>x", "<qm><xi>a", "<qm><zz>x", "<dr><ip>9x", "<qm><er>x"};
    return Pick(kParts, Below(5));
  }
  std::string Number() { return std::to_string(static_cast<int>(Below(100000)) - 50); }
  // Bytes for a compressed or sized body: anything, every head, whole
  // blocks "from" anyone, sized heads and 0x01 included; now and then a few
  // kilobytes, so that reads of a lagging window end inside them.
  std::string Data() {
    static const std::string kParts[] = {"\x01",
                                         "<qm><ok>",
                                         "<ch>",
                                         "abc",
                                         "<er><tc>",
                                         "\xff\x7f",
                                         "中",
                                         "<qm><ff>",
                                         "<dr><gx>",
                                         "<qm><ym>5|<wj>abc",
                                         "<qm><zz>",
                                         "<qm><jy>staff",
                                         "<qm><xi>" + testing_wire::Zlib("0\x01"
                                                                         "46368.5\x01staff\x01"
                                                                         "9\x01"
                                                                         "9\x01"
                                                                         "9\x01forged\x01"
                                                                         "0\x01"
                                                                         "40")};
    std::string data;
    for (std::size_t n = Below(8); n > 0; --n) data += kParts[Below(std::size(kParts))];
    if (OneIn(8)) data += Noise(500 + Below(6000));
    return data;
  }
  // The nine fields of a message block.
  std::string BlockText() {
    return Joined({Number(), "46368.5", Name(), Number(), Number(), Number(), Text(), "0", Number()});
  }
  // An answer in the form of the request it answers; each request is its own.
  Sent Answer() {
    const std::string n = std::to_string(++requests_);
    switch (Below(5)) {
      case 0: return Sized("<wj>" + Data(), "#k" + n);
      case 1: return Sized("<wz>" + testing_wire::Zlib(Data()), "#k" + n);
      case 2: return Sized("<im>up\\tx" + n + ".jpg|" + Data(), "&up\\tx" + n + ".jpg");
      case 3:
        return Sized(testing_wire::Zlib("1\x01"
                                        "2\x01" +
                                        Data()),
                     "page");
      default: return Sized("", "page");
    }
  }
  // A program id: a number, or now and then any text a client picks.
  std::string ProgramId() { return OneIn(4) ? "4" + Text() + "x" : Number(); }

  Sent Next() {
    switch (Below(15)) {
      case 0: return Block(OneIn(2) ? BlockText() : Data(), OneIn(3));
      case 1: return OneIn(4) ? Login(Data()) : Block(Data(), OneIn(2));
      case 2: return Answer();
      case 3: {
        std::vector<std::string> fields = {Number(), Name(), Number(), Number(), Number(), Number()};
        if (OneIn(3)) {
          // Too many: the handler ignores it. Its last field is no number,
          // which shows a short body ended at a head in its name: it has none.
          fields[1] = "eve";
          fields.push_back(Number());
        }
        return Plain(Kind::kWhole, "<qm><sc>" + Joined(fields));
      }
      case 4: {
        // A program id that is no number shows a short name: its name holds no head.
        const std::string program_id = ProgramId();
        const bool number = program_id.find_first_not_of("-0123456789") == std::string::npos;
        const std::string name = number ? Name() : "eve";
        return Plain(Kind::kWhole, "<qm>" + Tag({"<xx>", "<gj>", "<gs>"}) + name + "\x01" + program_id);
      }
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
        const std::string kinds[] = {"<qm><xi>not a zlib stream",
                                     "<qm><ym>12a|abc",
                                     "<qm><ym>|x",
                                     "<qm><dr>\x78\x9c\xff\xff\xff\xff",
                                     "<qm><ym>5|\x01"
                                     "abcd",
                                     "<qm><ym>5|abcde",
                                     "<qm><xi>\x78\x9c\xff\xff\xff\xff"};
        return Corrupt(kinds[Below(7)]);
      }
      case 13: {
        // A name that ends a mute, a kick or a recall holds a payload head.
        const std::string head = Tag({"<qm><jy>", "<qm><tc>"}) + Text();
        const std::string name = head + "<qm><ym>" + std::to_string(30000 + Below(33554431 - 30000)) + "|xq" + Text();
        return Cut(name, head.size());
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
  // Bytes of any value from one choice, cheap in bulk.
  std::string Noise(std::size_t size) {
    std::uint32_t state = static_cast<std::uint32_t>(Below(1u << 24)) | 1u;
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
      state = state * 1664525u + 1013904223u;
      byte = static_cast<char>(state >> 24);
    }
    return bytes;
  }

  std::function<std::size_t(std::size_t)> below_;
  std::size_t requests_ = 0;
};

struct Read {
  std::string bytes;
  bool quiet_after = false;  // a pause longer than the hold's wait follows
};

// Where a read may not begin inside `s`: at text that reads as a message
// head inside a plain body or inside a block's stream (a stored deflate
// block holds its text as it is), and at a block's mark.
inline std::vector<bool> ForbiddenCuts(const Sent& s) {
  std::vector<bool> forbidden(s.bytes.size() + 1, false);
  const std::string_view bytes = s.bytes;
  if (s.plain || s.kind == Kind::kCut || s.tag == ServerTag::kMessages) {
    // A read that is the start of a head, the body's end included, too.
    for (std::size_t at = kServerHeadSize; at < s.bytes.size(); ++at) {
      forbidden[at] = MatchMessageHead(bytes.substr(at)) != HeadMatch::kNo;
    }
  }
  if (s.recalled) forbidden[s.bytes.size() - 4] = true;
  return forbidden;
}

// A block with its nine fields: found inside text, it ends the text.
inline bool EndsShortBody(const Sent& s) {
  return s.kind == Kind::kWhole && s.tag == ServerTag::kMessages &&
         std::count(s.payload.begin(), s.payload.end(), '\x01') == 8;
}

// Whether text comes before a message in its read: what follows it is
// found by looking for a head.
inline bool EndsInText(const Sent& s) {
  return s.plain || s.kind == Kind::kStray || s.kind == Kind::kCut || s.kind == Kind::kCorrupt;
}

// Whether a head inside text ends the text where `s` begins: a plain
// message that changes only the conversations or the users, a whole block,
// or a payload asked for.
inline bool FoundInText(const Sent& s) {
  if (s.kind != Kind::kWhole) return false;
  if (s.tag == ServerTag::kLargePayload) return true;
  if (s.tag == ServerTag::kMessages) return EndsShortBody(s);
  return s.plain && BodyFormOf(s.tag) == ServerBodyForm::kPlain && !ServerTagActs(s.tag) &&
         s.tag != ServerTag::kUnknownTag && s.tag != ServerTag::kStray;
}

// Whether `s` acts and `before` leaves its start uncertain: only a whole
// block or payload ends for certain.
inline bool ActsAfterUncertainEnd(const Sent& before, const Sent& s) {
  const bool acts = ServerTagActs(s.tag) || s.bytes.starts_with("<qm><dr>");
  const bool certain_end = before.kind == Kind::kWhole && BodyFormOf(before.tag) != ServerBodyForm::kPlain;
  return acts && !certain_end;
}

// Whether the line must go quiet between `before` and `s`: before a stray
// read; before a message that acts where its start is uncertain; after text
// before a block of no nine fields (a block's head there is a candidate);
// and, when the window lags, after a damaged login, after a short body that
// no whole block follows in its read, and after text before a message that
// no text ends.
inline bool MustGoQuiet(bool lagging, const Sent& before, const Sent& s) {
  if (s.kind == Kind::kStray || ActsAfterUncertainEnd(before, s)) return true;
  if (EndsInText(before) && s.tag == ServerTag::kMessages && !EndsShortBody(s)) return true;
  if (!lagging) return false;
  // A damaged login takes the rest of its read.
  if (before.kind == Kind::kCorrupt && before.bytes.starts_with("<qm><dr>")) return true;
  if (before.kind == Kind::kShort && !EndsShortBody(s)) return true;
  return EndsInText(before) && !FoundInText(s);
}

// The sent messages as one message a send, cut into reads: each send in
// segments with short and long pauses, or, with `lagging`, sends joined and
// read in pieces of at most `read_bytes`.
inline std::vector<Read> CutIntoReads(const std::vector<Sent>& sent, Generator& random, bool lagging = false,
                                      std::size_t read_bytes = kLaggingReadBytes) {
  std::vector<Read> reads(1);
  std::size_t in_read = 0;  // lagging: bytes of the current read
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const Sent& s = sent[i];
    if (i > 0) {
      const Sent& before = sent[i - 1];
      if (MustGoQuiet(lagging, before, s) || random.OneIn(3)) {
        reads.back().quiet_after = true;
        reads.emplace_back();
        in_read = 0;
      } else if (!lagging) {
        // After a short, cut or corrupt body, and after text before a
        // message that no text ends, a read begins.
        const bool must_pause = before.kind != Kind::kWhole || (EndsInText(before) && !FoundInText(s));
        if (must_pause || random.OneIn(2)) reads.emplace_back();
      }
    }
    const std::vector<bool> forbidden = ForbiddenCuts(s);
    if (lagging) {
      for (std::size_t at = 0; at < s.bytes.size(); ++at) {
        std::size_t end = at;
        // The read ends earlier where it may not end here, or, when it is
        // too short for that, later.
        while (end > 0 && forbidden[end] && at - end + 1 < in_read) --end;
        if (in_read >= read_bytes && !forbidden[end]) {
          const std::string moved = s.bytes.substr(end, at - end);
          reads.back().bytes.resize(reads.back().bytes.size() - moved.size());
          reads.push_back({moved});
          in_read = moved.size();
        }
        reads.back().bytes += s.bytes[at];
        ++in_read;
      }
      continue;
    }
    // Segments inside the message. A payload or a block whose head follows
    // text waits for no pause: a quiet line makes an open head or a block's
    // stream still waiting text.
    const bool waits_after_text =
        (s.tag == ServerTag::kLargePayload || s.tag == ServerTag::kMessages) && i > 0 && EndsInText(sent[i - 1]);
    std::vector<bool> cut(s.bytes.size() + 1, false);
    for (std::size_t n = random.Below(4); n > 0; --n) cut[1 + random.Below(s.bytes.size())] = true;
    for (std::size_t at = 0; at < s.bytes.size(); ++at) {
      if (at > 0 && cut[at] && !forbidden[at]) {
        const bool in_mark = s.recalled && at > s.bytes.size() - 4;
        const bool in_plain_body = (s.plain || s.kind == Kind::kCut) && at >= kServerHeadSize;
        reads.back().quiet_after = !in_mark && !in_plain_body && !waits_after_text && random.OneIn(3);
        reads.emplace_back();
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
  static const char* const kKinds[] = {"whole", "short", "cut", "corrupt", "stray"};
  std::string text = "sent:\n";
  for (const Sent& s : sent) text += std::string("  ") + kKinds[static_cast<int>(s.kind)] + " " + Shown(s.bytes) + "\n";
  text += "reads:\n";
  for (const Read& r : reads) text += "  " + Shown(r.bytes) + (r.quiet_after ? "  (quiet)\n" : "\n");
  return text;
}

// Feeds the reads; "" when what comes out matches what was sent, class by
// class, else what went wrong.
inline std::string CheckSentArrive(const std::vector<Sent>& sent, const std::vector<Read>& reads) {
  AwaitedPayloads awaited;
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &awaited);
  std::vector<ServerMessage> out;
  // Each answer is asked for before the read that brings its first byte.
  std::size_t fed = 0, next = 0, next_at = 0;
  for (const Read& read : reads) {
    fed += read.bytes.size();
    for (; next < sent.size() && next_at < fed; next_at += sent[next++].bytes.size()) {
      const std::string& request = sent[next].request;
      if (request == "page") {
        awaited.AwaitPage(1, static_cast<int>(next));
      } else if (!request.empty()) {
        awaited.AwaitResource(request);
      }
    }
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
      case Kind::kCut: {
        if (at == out.size()) return where + "lost";
        const ServerMessage& got = out[at++];
        if (got.bytes == s.bytes && got.tag == s.tag) break;  // nothing asked for: its head was text
        if (got.bytes != s.bytes.substr(0, s.cut_at) || got.tag != s.tag || got.payload != s.payload) {
          return where + "came as " + Shown(got.bytes);
        }
        // The rest of it, dropped or in pieces (stray, or a tag not listed
        // that its text holds).
        const std::string rest = s.bytes.substr(s.cut_at);
        std::size_t left = 0;
        while (at < out.size() && (out[at].tag == ServerTag::kStray || out[at].tag == ServerTag::kUnknownTag) &&
               left + out[at].bytes.size() <= rest.size() && rest.find(out[at].bytes) != std::string::npos) {
          left += out[at++].bytes.size();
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
