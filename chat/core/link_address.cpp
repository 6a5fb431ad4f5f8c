/*
 * Turns the address of a clicked link into an action: a kind with up to two texts. The first seven
 * characters choose the branch, and the rest must pass that branch's check. An address that fails
 * its check or matches no branch gives a default LinkAction. Web addresses are tried last and
 * passed on whole.
 */
#include "chat/core/link_address.h"

#include <algorithm>

namespace cb {
namespace {

wchar_t LowerAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// `prefix` must already be lower case, as only `text` is folded.
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](wchar_t p, wchar_t c) { return p == LowerAscii(c); });
}

LinkAction Action(LinkKind kind, std::wstring_view argument, std::wstring_view file_name = {}) {
  return {kind, std::wstring(argument), std::wstring(file_name)};
}

// Actions on a message need a number as argument; 禁言 and 踢出 take any text that is not empty.
LinkAction AdminAction(std::wstring_view action, std::wstring_view argument) {
  if (action == L"撤回" || action == L"撤销")
    return IsDigitText(argument) ? Action(LinkKind::Recall, argument) : LinkAction{};
  if (action == L"举报") return IsDigitText(argument) ? Action(LinkKind::Report, argument) : LinkAction{};
  if (argument.empty()) return {};
  if (action == L"禁言") return Action(LinkKind::Mute, argument);
  if (action == L"踢出") return Action(LinkKind::Kick, argument);
  return {};
}

LinkAction SaveFileAction(std::wstring_view rest) {
  // Splits at the first bar: "12|a.txt" gives the number 12 and the name a.txt. Without a bar
  // there is no action.
  const std::size_t bar = rest.find(L'|');
  if (bar == std::wstring_view::npos || !IsDigitText(rest.substr(0, bar))) return {};
  return Action(LinkKind::SaveFile, rest.substr(0, bar), rest.substr(bar + 1));
}

}  // namespace

bool IsDigitText(std::wstring_view text) {
  // Eighteen digits at most keep the number within a signed 64-bit integer.
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool IsPlainFileName(std::wstring_view name) {
  if (name.empty() || name.size() > 200) return false;
  // Names made only of dots are refused, since "." and ".." stand for folders; ".a" passes.
  if (name.find_first_not_of(L'.') == std::wstring_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](wchar_t c) {
    return c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos;
  });
}

bool IsPictureFileName(std::wstring_view name) {
  // The last dot decides: "a.JPG" is a picture, "a.png.exe" is not.
  const std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring_view::npos || !IsPlainFileName(name)) return false;
  std::wstring extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(), LowerAscii);
  for (const std::wstring_view picture : {L"jpg", L"jpeg", L"png", L"gif", L"bmp"}) {
    if (extension == picture) return true;
  }
  return false;
}

// The paths must match exactly, letter case included, and an empty awaited path matches nothing.
// The picture check gets only the part after the last backslash, because a name containing one
// would be refused.
bool OpensOnArrival(std::wstring_view written_path, std::wstring_view awaited_path) {
  const std::size_t slash = written_path.rfind(L'\\');
  return !awaited_path.empty() && written_path == awaited_path &&
         IsPictureFileName(written_path.substr(slash == std::wstring_view::npos ? 0 : slash + 1));
}

LinkAction ParseLinkAddress(std::wstring_view address) {
  // The std::min matters for addresses under seven characters, where substr would throw for a
  // start past the end.
  const std::wstring_view prefix = address.substr(0, 7),
                          rest = address.substr(std::min<std::size_t>(7, address.size()));
  if (prefix == L"about:@") return rest.empty() ? LinkAction{} : Action(LinkKind::Reply, rest);
  // The first two characters name the action: "about:#禁言x" gives action 禁言 with argument x.
  if (prefix == L"about:#") return rest.size() < 2 ? LinkAction{} : AdminAction(rest.substr(0, 2), rest.substr(2));
  if (prefix == L"about:!") return IsPictureFileName(rest) ? Action(LinkKind::ShowPicture, rest) : LinkAction{};
  if (prefix == L"about:&") return SaveFileAction(rest);
  if (prefix == L"about:%") return IsDigitText(rest) ? Action(LinkKind::SendAgain, rest) : LinkAction{};
  if (prefix == L"about:^") return IsDigitText(rest) ? Action(LinkKind::Dismiss, rest) : LinkAction{};
  if (StartsWithNoCase(address, L"http://") || StartsWithNoCase(address, L"https://")) {
    return Action(LinkKind::WebPage, address);
  }
  return {};
}

}  // namespace cb
