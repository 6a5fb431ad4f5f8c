#include "chat/core/large_payload.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "common/core/code_page.h"

namespace cb {
namespace {

constexpr std::size_t kKindSize = 4;

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

std::string_view WithoutTrailing(std::string_view text, std::string_view chars) {
  return text.substr(0, text.find_last_not_of(chars) + 1);
}

// The name as Windows resolves it names a device, whatever follows its first
// dot: Windows drops the dots and blanks that end the name, then the blanks
// that end the stem before the dot ("CON .png" is CON). The devices are CON,
// PRN, AUX, NUL, CONIN$, CONOUT$, and COM or LPT with a digit 1 to 9 or a
// superscript digit one to three (UTF-8 here).
bool IsDeviceName(std::string_view name) {
  const std::string_view whole = WithoutTrailing(name, ". ");
  const std::string_view stem = WithoutTrailing(whole.substr(0, whole.find('.')), " ");
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : kDevices) {
    if (SameLetters(stem, device)) return true;
  }
  if (stem.size() < 4 || !(SameLetters(stem.substr(0, 3), "COM") || SameLetters(stem.substr(0, 3), "LPT"))) {
    return false;
  }
  const std::string_view number = stem.substr(3);
  static constexpr std::array<std::string_view, 3> kSuperscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') ||
         std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  if (name.find("..") != std::string_view::npos || IsDeviceName(name)) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
  });
}

std::optional<int> Digits(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

PayloadKind PayloadKindOf(std::string_view payload) {
  const std::string_view kind = payload.substr(0, kKindSize);
  if (kind == "<wz>") return PayloadKind::kDownloadCompressed;
  if (kind == "<wj>") return PayloadKind::kDownload;
  if (kind == "<im>") return PayloadKind::kDataFile;
  return PayloadKind::kPage;
}

std::string_view PayloadBody(std::string_view payload) { return payload.substr(std::min(kKindSize, payload.size())); }

std::optional<DataFilePayload> SplitDataFilePayload(std::string_view payload) {
  const std::string_view body = PayloadBody(payload);
  const std::size_t bar = body.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  return DataFilePayload{std::string(body.substr(0, bar)), body.substr(bar + 1)};
}

std::optional<std::wstring> DataFilePath(std::string_view path_utf8) {
  std::string path(path_utf8);
  std::replace(path.begin(), path.end(), '/', '\\');
  const std::size_t slash = path.find('\\');
  if (slash == std::string::npos) return std::nullopt;
  const std::string folder = path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  if ((folder != "img" && folder != "up") || !IsPlainFileName(name)) return std::nullopt;
  const std::wstring wide = Utf8ToWide(path);
  // Bytes that are not UTF-8 come back changed: the file would be written
  // under another name than the one asked for.
  if (WideToUtf8(wide) != path) return std::nullopt;
  return wide;
}

std::optional<InformationPage> ParseInformationPage(std::string_view text) {
  const std::size_t first = text.find('\x01');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find('\x01', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<int> conversation = Digits(text.substr(0, first));
  const std::optional<int> tab = Digits(text.substr(first + 1, second - first - 1));
  if (!conversation || !tab) return std::nullopt;
  return InformationPage{*conversation, *tab, std::string(text.substr(second + 1))};
}

}  // namespace cb
