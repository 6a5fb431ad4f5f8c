// The server's large payloads, hostile: the kind, the data-file path that may
// be written (which must stay a plain name below "img\" or "up\") and the
// information page, both as sent and inflated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chat/core/large_payload.h"
#include "common/core/compressed_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view payload(reinterpret_cast<const char*>(data), size);
  cb::PayloadKindOf(payload);
  if (const auto file = cb::SplitDataFilePayload(payload)) {
    if (const auto path = cb::DataFilePath(file->path)) {
      const bool below = path->rfind(L"img\\", 0) == 0 || path->rfind(L"up\\", 0) == 0;
      const std::wstring_view name = std::wstring_view(*path).substr(path->find(L'\\') + 1);
      if (!below || name.empty() || name.find(L"..") != std::wstring_view::npos ||
          name.find_first_of(L":/\\") != std::wstring_view::npos) {
        std::abort();
      }
    }
  }
  for (const std::string& text : {std::string(payload), cb::UncompressText(payload, 1u << 16)}) {
    if (const auto page = cb::ParseInformationPage(text)) {
      if (page->conversation < 0 || page->tab < 0 || page->html.size() >= text.size()) std::abort();
    }
  }
  return 0;
}
