/*
 * Passes text to and from the Windows clipboard in movable global memory blocks. Both writers copy
 * the text into a block of their own and hand it over; the reader copies out of the clipboard's
 * block, which it unlocks but never frees.
 */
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
  // The block is filled before the clipboard is opened, so a failure up to here leaves the old
  // contents in place.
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

bool PutClipboardText(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  bool stored = false;
  // Counted in bytes with the terminator: "abc" takes (3 + 1) * 2 = 8.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes)) {
    if (void* data = GlobalLock(block)) {
      std::memcpy(data, text.c_str(), bytes);
      GlobalUnlock(block);
      stored = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    // Reached with the block still ours, whether the lock or the hand-over failed.
    if (!stored) GlobalFree(block);
  }
  CloseClipboard();
  return stored;
}

std::wstring ReadClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
      // GlobalSize may exceed the size requested, so this is only an upper bound; the terminator
      // marks the real end.
      const std::size_t units = GlobalSize(block) / sizeof(wchar_t);
      std::size_t length = 0;
      while (length < units && data[length] != 0) ++length;  // never past the block
      text.assign(data, length);
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace cb
