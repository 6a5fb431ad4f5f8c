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

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices whatever follows the dot.
bool IsDeviceName(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : kDevices) {
    if (SameLetters(stem, device)) return true;
  }
  return stem.size() == 4 && (SameLetters(stem.substr(0, 3), "COM") || SameLetters(stem.substr(0, 3), "LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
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
