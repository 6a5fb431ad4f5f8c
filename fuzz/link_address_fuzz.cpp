// Link addresses from a hostile page: whatever the address, a picture name
// stays one plain file name with a picture extension and a key or message id
// stays digits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chat/core/link_address.h"
#include "common/core/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring address = cb::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
  const cb::LinkAction action = cb::ParseLinkAddress(address);
  switch (action.kind) {
    case cb::LinkKind::ShowPicture:
      if (!cb::IsPlainFileName(action.argument) || !cb::IsPictureFileName(action.argument)) __builtin_trap();
      break;
    case cb::LinkKind::Recall:
    case cb::LinkKind::Report:
    case cb::LinkKind::SaveFile:
      if (!cb::IsDigitText(action.argument)) __builtin_trap();
      break;
    case cb::LinkKind::WebPage: {
      // Only a web address, in any letter case, reaches the browser.
      std::wstring lower = action.argument.substr(0, 8);
      for (wchar_t& c : lower) c = static_cast<wchar_t>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
      const bool web = lower.starts_with(L"http://") || lower.starts_with(L"https://");
      if (!web || action.argument != address) __builtin_trap();
      break;
    }
    default: break;
  }
  return 0;
}
