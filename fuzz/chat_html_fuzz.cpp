// The message view's HTML from hostile records: every quote, "<" and ">" in
// the output must come from the rendering's own tags, never from the input.
// The output is walked by a strict reader that knows only the tags and
// attributes the rendering writes; any other markup, a quote or ">" outside a
// tag, or an attribute value holding "<" or ">" (other than the "<br>" of a
// line break in a mention's address) stops the run. Resource
// requests must stay inside the image folders.
//
// Input: byte 0 chooses the admin levels, the guest flag and which files
// exist; the rest is sender, 0x00, text (no 0x00: the text alone).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chat/core/message_html.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  for (const std::string_view w : words) {
    if (word == w) return true;
  }
  return false;
}

std::string_view ReadName(std::string_view html, std::size_t& at) {
  const std::size_t from = at;
  while (at < html.size() && ((html[at] >= 'a' && html[at] <= 'z') || html[at] == '-')) ++at;
  return html.substr(from, at - from);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    const char c = text[k] >= 'A' && text[k] <= 'Z' ? static_cast<char>(text[k] - 'A' + 'a') : text[k];
    if (c != prefix[k]) return false;
  }
  return true;
}

// A line break inside an @-mention is written into its address as "<br>";
// any other "<" or ">" in an attribute value came from the input.
bool HasMarkupOtherThanBreaks(std::string_view value) {
  for (std::size_t at = value.find_first_of("<>"); at != std::string_view::npos;
       at = value.find_first_of("<>", at + 4)) {
    if (value.substr(at, 4) != "<br>") return true;
  }
  return false;
}

// Reads one tag starting at the "<" at `at`; leaves `at` after its ">".
void ReadTag(std::string_view html, std::size_t& at) {
  ++at;
  const bool closing = at < html.size() && html[at] == '/';
  if (closing) ++at;
  const std::string_view name = ReadName(html, at);
  if (closing) {
    if (!IsOneOf(name, {"a", "div", "font"}) || at >= html.size() || html[at] != '>') Fail();
    ++at;
    return;
  }
  if (!IsOneOf(name, {"a", "br", "div", "font", "img"})) Fail();
  for (;;) {
    while (at < html.size() && html[at] == ' ') ++at;
    if (at >= html.size()) Fail();
    if (html[at] == '>') {
      ++at;
      return;
    }
    const std::string_view attribute = ReadName(html, at);
    if (!IsOneOf(attribute, {"href", "target", "id", "class", "color", "style", "src", "border"})) Fail();
    if (html.substr(at, 2) != "=\"") Fail();
    at += 2;
    const std::size_t end = html.find('"', at);
    if (end == std::string_view::npos) Fail();
    const std::string_view value = html.substr(at, end - at);
    if (HasMarkupOtherThanBreaks(value)) Fail();
    if (attribute == "href" && !StartsWithNoCase(value, "about:") && !StartsWithNoCase(value, "http://") &&
        !StartsWithNoCase(value, "https://")) {
      Fail();
    }
    if (attribute == "target" && value != "_blank") Fail();
    at = end + 1;
  }
}

void CheckMarkup(std::string_view html) {
  std::size_t at = 0;
  while (at < html.size()) {
    const char c = html[at];
    if (c == '"' || c == '>') Fail();
    if (c == '<') {
      ReadTag(html, at);
    } else {
      ++at;
    }
  }
}

void CheckRequest(const std::string& path) {
  std::string_view name = path;
  if (name.starts_with("&img\\") || name.starts_with("&up\\")) {
    name.remove_prefix(name.find('\\') + 1);
  } else {
    Fail();
  }
  // Without a separator the name cannot leave its folder ("a..gif" is a file name).
  if (name.find_first_of("\\/:") != std::string_view::npos) Fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned flags = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = rest.find('\0');

  cb::RenderHost host;
  host.data_folder = "C:\\Data\\";
  host.server = "chat.example.invalid";
  host.own_name = "me";
  host.own_admin_level = static_cast<int>(flags & 3u);
  host.file_exists = [flags](const std::string&) { return (flags & 0x80u) != 0; };
  host.request_resource = CheckRequest;

  cb::MessageRecord message;
  message.MessageId = static_cast<std::uint32_t>(size) * 2654435761u;
  message.Time = flags & 0x40u ? 1e308 : 46000.5;
  message.Sender = split == std::string_view::npos ? "bob" : std::string(rest.substr(0, split));
  message.Text = std::string(split == std::string_view::npos ? rest : rest.substr(split + 1));
  message.AdminLevel = static_cast<int>((flags >> 2) & 3u) * 5;
  message.Guest = static_cast<int>((flags >> 4) & 1u);
  message.Level = static_cast<int>(flags % 19);
  message.ProgramId = flags & 0x20u ? 40 : 7;

  CheckMarkup(cb::MessageToHtml(message, host));
  CheckMarkup(cb::TextToHtml(message.Text, cb::FolderAddress(host.data_folder), host));
  CheckMarkup(cb::SenderRecallLineHtml(message.Sender));
  // The notice lines put the sender (UTF-8, or code page 936 in the local
  // mute and kick notices) between their own tags.
  for (const char8_t* notice : {u8"##[撤销]##", u8"##[撤回]##", u8"##[不在]##", u8"##[禁言]##", u8"##[踢出]##"}) {
    message.Text = reinterpret_cast<const char*>(notice);
    CheckMarkup(cb::MessageToHtml(message, host));
  }
  return 0;
}
