#include "common/win/clipboard.h"

#include <windows.h>

#include <cstring>

namespace cb {

namespace {

// Pause between the clipboard steps: clipboard viewers of the time needed it.
constexpr DWORD kClipboardPause = 15;

}  // namespace

int SetClipboardText(std::string_view text) {
  if (text.empty()) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, text.size() + 1);
  if (block == nullptr) return 0;
  Sleep(kClipboardPause);
  void* bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return 0;
  }
  std::memcpy(bytes, text.data(), text.size());
  static_cast<char*>(bytes)[text.size()] = '\0';
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return 0;
  }
  Sleep(kClipboardPause);
  EmptyClipboard();
  Sleep(kClipboardPause);
  const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
  if (!set) GlobalFree(block);  // the clipboard owns the block only once it took it
  Sleep(kClipboardPause);
  CloseClipboard();
  return set ? -1 : 0;
}

}  // namespace cb
