/*
 * Checks SetClipboardText against the real system clipboard, read back both as CF_TEXT bytes and
 * as CF_UNICODETEXT. The two readers open and close the clipboard themselves, so a program holding
 * it open at that moment makes them return the "<not opened>" marker and the comparison fails.
 */
#include "common/win/clipboard.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace {

// What the clipboard holds in `format`, up to the block's size.
std::string ClipboardBytes(UINT format) {
  std::string bytes;
  if (!OpenClipboard(nullptr)) return "<not opened>";
  if (HANDLE data = GetClipboardData(format)) {
    const char* locked = static_cast<const char*>(GlobalLock(data));
    // GlobalSize may be larger than the text, since the allocator can round the block up. Callers
    // therefore compare a prefix or stop at the first NUL.
    if (locked) bytes.assign(locked, GlobalSize(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return bytes;
}

std::wstring ClipboardWideText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"<not opened>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

TEST(SetClipboardText, PutsTheTextAndItsNul) {
  EXPECT_EQ(cb::SetClipboardText("12.5"), -1);
  EXPECT_EQ(ClipboardBytes(CF_TEXT).substr(0, 5), std::string("12.5\0", 5));
  EXPECT_EQ(ClipboardWideText(), L"12.5");
}

TEST(SetClipboardText, ChineseTextRoundTrips) {
  EXPECT_EQ(cb::SetClipboardText(cb::Utf8ToAnsi("计算=3")), -1);
  EXPECT_EQ(ClipboardWideText(), L"计算=3");
  EXPECT_EQ(std::string(ClipboardBytes(CF_TEXT).c_str()), cb::Utf8ToAnsi("计算=3"));
}

TEST(SetClipboardText, EmptyTextLeavesTheClipboardAlone) {
  ASSERT_EQ(cb::SetClipboardText("keep"), -1);
  EXPECT_EQ(cb::SetClipboardText(""), 0);
  EXPECT_EQ(ClipboardWideText(), L"keep");
}

}  // namespace
