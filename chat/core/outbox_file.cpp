/*
 * Turns an outbox into the lines of its file and back. Writing collects the inputs, then the texts
 * from newest to oldest, and charges each line to a shared Room, so that the result stays within
 * the limits the reader enforces; what does not fit is handed back to the caller. Reading checks
 * the header, splits each line at its blanks and converts each field strictly, counting a bad line
 * and going on with the next. The entries read carry only conversation, name, time and text;
 * Outbox::Merge sets the rest of a text's state.
 */
#include "chat/core/outbox_file.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "common/core/code_page.h"

namespace cb {
namespace {

constexpr std::string_view kHeader = "CarelineOutbox 1";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kMaxConversation = 99999;

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // A plain char may be negative, and shifting it would index before the digits. As unsigned,
    // byte 0xE9 gives 14 and 9, so "e9".
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Size and even length are checked before memory is reserved, so an overlong field costs nothing.
// `max_bytes` counts decoded bytes: "4a" is one, 4 * 16 + 10 = 74.
std::optional<std::string> Unhex(std::string_view hex, std::size_t max_bytes) {
  if (hex.size() % 2 != 0 || hex.size() / 2 > max_bytes) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// "-" alone is the empty text (a field is never empty, so blanks split it).
std::string HexField(std::string_view bytes) { return bytes.empty() ? "-" : Hex(bytes); }

std::optional<std::string> ReadHexField(std::string_view field, std::size_t max_bytes) {
  if (field == "-") return std::string();
  // Two blanks in a row produce an empty field; the writer puts "-" for an empty text, so this is
  // a damaged line.
  if (field.empty()) return std::nullopt;
  return Unhex(field, max_bytes);
}

std::optional<int> ReadConversation(std::string_view field) {
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The number must use up the whole field: "12x" parses as 12 but stops early and is refused. -1
  // is valid, for an entry whose conversation was not in the table.
  if (error != std::errc() || end != field.data() + field.size() || value < -1 || value > kMaxConversation) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> ReadTime(std::string_view field) {
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // from_chars also accepts "inf" and "nan", which are no usable time.
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // `<=` lets a line ending in a blank yield a last empty field: "I 3 " gives "I", "3" and "".
  // Empty fields are kept so that a stray blank changes the field count or fails a field check
  // instead of going unnoticed. The views point into `line` and live no longer than its bytes.
  while (start <= line.size()) {
    const std::size_t blank = line.find(' ', start);
    if (blank == std::string_view::npos) {
      fields.push_back(line.substr(start));
      break;
    }
    fields.push_back(line.substr(start, blank - start));
    start = blank + 1;
  }
  return fields;
}

// One entry line into `content`; false when it is not one.
bool ReadEntry(std::string_view line, OutboxFileContent& content) {
  // Every field is converted before anything is added, so a line that fails leaves `content` as it
  // was. The field count must match exactly, and an entry without text is refused.
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.empty()) return false;
  if (fields[0] == "M" && fields.size() == 5) {
    const std::optional<int> conversation = ReadConversation(fields[1]);
    const std::optional<std::string> name = ReadHexField(fields[2], kOutboxNameMaxBytes);
    const std::optional<double> time = ReadTime(fields[3]);
    const std::optional<std::string> text = ReadHexField(fields[4], kOutboxTextMaxBytes);
    if (!conversation || !name || !time || !text || text->empty()) return false;
    OwnSend send;
    send.conversation = *conversation;
    send.conversation_name = *name;
    send.record.Time = *time;
    send.record.Text = *text;
    content.texts.push_back(std::move(send));
    return true;
  }
  if (fields[0] == "I" && fields.size() == 4) {
    const std::optional<int> conversation = ReadConversation(fields[1]);
    const std::optional<std::string> name = ReadHexField(fields[2], kOutboxNameMaxBytes);
    const std::optional<std::string> text = ReadHexField(fields[3], kOutboxTextMaxBytes);
    if (!conversation || !name || !text || text->empty()) return false;
    content.inputs.push_back({*conversation, *name, Utf8ToWide(*text)});
    return true;
  }
  return false;
}

// One entry's line; none when a field is longer than the reader takes.
std::optional<std::string> InputLine(const ConversationInput& input) {
  // The limit applies to the UTF-8 bytes, as in the reader, not to the wide characters or the hex
  // digits.
  const std::string text = WideToUtf8(input.text);
  if (text.size() > kOutboxTextMaxBytes || input.conversation_name.size() > kOutboxNameMaxBytes) return std::nullopt;
  return "I " + std::to_string(input.conversation) + " " + HexField(input.conversation_name) + " " + HexField(text) +
         std::string(kLineEnd);
}

std::optional<std::string> TextLine(const OwnSend& send) {
  if (send.record.Text.size() > kOutboxTextMaxBytes || send.conversation_name.size() > kOutboxNameMaxBytes) {
    return std::nullopt;
  }
  char time[32];
  // Without a precision, to_chars writes the shortest form that reads back as the same double, at
  // most 24 characters, so the buffer cannot run out.
  const auto written = std::to_chars(time, time + sizeof time, send.record.Time);
  return "M " + std::to_string(send.conversation) + " " + HexField(send.conversation_name) + " " +
         std::string(time, written.ptr) + " " + HexField(send.record.Text) + std::string(kLineEnd);
}

// Room left in the file as its entries are chosen.
struct Room {
  // 1048576 less 16 for the header and 2 for its line end leaves 1048558 bytes. Hex doubles the
  // size: a text of the full 65536 bytes needs 131072 digits, so seven such lines fit and an
  // eighth does not.
  std::size_t bytes = kOutboxFileMaxBytes - kHeader.size() - kLineEnd.size();
  std::size_t entries = kOutboxFileMaxEntries;
  // A refused line takes nothing from the room, so a shorter one may still fit afterwards.
  bool Take(const std::string& line) {
    if (entries == 0 || line.size() > bytes) return false;
    bytes -= line.size();
    entries -= 1;
    return true;
  }
};

}  // namespace

OutboxFileWriting WriteOutboxFile(const Outbox& outbox, int shown_conversation, const std::string& shown_name,
                                  const std::wstring& shown_input) {
  OutboxFileWriting writing;
  Room room;
  std::vector<ConversationInput> inputs = outbox.Inputs();
  // Added as an entry of its own even if the outbox already holds an input for that conversation;
  // Merge joins the two when both carry the same index and name.
  if (!shown_input.empty()) inputs.push_back({shown_conversation, shown_name, shown_input});
  std::string input_lines;
  for (ConversationInput& input : inputs) {
    if (input.text.empty()) continue;
    const std::optional<std::string> line = InputLine(input);
    if (line && room.Take(*line)) {
      input_lines += *line;
    } else {
      // Only this input stays out; the loop goes on, and a later, shorter one may still be kept.
      writing.inputs_left_out.push_back(std::move(input));
    }
  }
  // The newest texts take the room first: when it runs out, the oldest stay out.
  std::vector<const OwnSend*> texts;
  for (const OwnSend& send : outbox.Sends()) {
    if (send.kind == SendKind::kText && !send.forgotten && !send.record.Text.empty()) texts.push_back(&send);
  }
  std::vector<std::optional<std::string>> text_lines(texts.size());
  for (std::size_t i = texts.size(); i-- > 0;) {
    std::optional<std::string> line = TextLine(*texts[i]);
    // Too long on its own, which says nothing about the room: older texts are still tried.
    if (!line) continue;
    // Stops at the first text without room, even if an older one is short enough, so that no older
    // text is kept in place of a newer one.
    if (!room.Take(*line)) break;
    text_lines[i] = std::move(line);
  }
  std::string file;
  // Chosen from the back but written from the front, so the file lists the texts in the order they
  // were sent, and Merge adds them again in that order.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (text_lines[i]) {
      file += *text_lines[i];
    } else {
      writing.texts_left_out.push_back(*texts[i]);
    }
  }
  file += input_lines;
  if (!file.empty()) writing.bytes = std::string(kHeader) + std::string(kLineEnd) + file;
  return writing;
}

OutboxFileContent ReadOutboxFile(std::string_view bytes) {
  OutboxFileContent content;
  if (bytes.size() > kOutboxFileMaxBytes) {
    bytes = bytes.substr(0, kOutboxFileMaxBytes);
    content.skipped += 1;  // whatever lay beyond
  }
  std::size_t start = 0;
  bool first = true;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A cut can leave a line that still looks whole: "4a4b" cut to "4a" decodes to a shorter text.
    // A missing line end is therefore enough to refuse an entry; the header is only compared and
    // may lack it.
    const bool torn = end == std::string_view::npos;
    if (torn) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    // Lines ending in a bare line feed are read as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      content.recognised = line == kHeader;
      if (!content.recognised) {
        // Under an unknown header no line is interpreted, and the whole file counts as one skipped
        // line. Empty input never gets here: it is not recognised, yet nothing is skipped.
        content.skipped += 1;
        return content;
      }
      continue;
    }
    if (line.empty()) continue;
    // A last line without its end was cut off while it was written.
    if (torn || content.texts.size() + content.inputs.size() >= kOutboxFileMaxEntries || !ReadEntry(line, content)) {
      content.skipped += 1;
    }
  }
  return content;
}

// Account "Ab" gives "unsent_4162.txt" and "ab" gives "unsent_6162.txt", so names that differ only
// in case stay apart even where the file system ignores case.
std::string OutboxFileName(std::string_view account) { return "unsent_" + Hex(account) + ".txt"; }

}  // namespace cb
