// InputBox: the small modal window that asks for one line of text. Like the
// other tool windows it has the framework's caption bar (the title, the close
// button) and a shadow. It shows a prompt and an edit line that holds the default text with all of
// it selected, so typing replaces it, beside 确定 and 取消. Enter chooses 确定
// and Escape 取消 (the modal loop's dialog keys). At most MaxLength characters
// can be typed, and the answer never holds more.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace cb {

struct InputBoxRequest {
  std::wstring_view Title;
  std::wstring_view Prompt;
  std::wstring_view DefaultText;
  int MaxLength = 260;
  // The caption bar's colours, those of the asking window's own bar; the
  // system's caption colours where CLR_INVALID.
  COLORREF ActiveColor = CLR_INVALID;
  COLORREF InactiveColor = CLR_INVALID;
};

// Control ids: the caption bar (windowless), the edit line; 确定 is IDOK and
// 取消 IDCANCEL.
inline constexpr int kInputBoxCaptionBarId = 101;
inline constexpr int kInputBoxTextId = 102;
inline constexpr wchar_t kInputBoxClass[] = L"cb_InputBox";

// Shows the box centred over `owner`, inside the work area. `owner` stays
// disabled while the box is up. Runs its own modal loop on the calling thread.
// Returns the typed text after 确定. Returns "" after 取消, Escape or closing
// the window, or when the box cannot be made. Never throws.
std::wstring InputBox(HWND owner, const InputBoxRequest& request);

// Test seam: `ask` answers instead of the window, with the same arguments,
// and its answer is returned as it is. An empty function brings the window back.
using InputBoxFunction = std::function<std::wstring(HWND owner, const InputBoxRequest& request)>;
void SetInputBoxForTesting(InputBoxFunction ask);

}  // namespace cb
