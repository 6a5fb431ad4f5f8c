// Form3 of the chat, the emoji window: a sheet of 91 emoji just above the
// mouse cursor. Hovering names the emoji in the caption; a click puts its
// markup into the chat window's input box at the caret and closes the window;
// losing activation closes it too.
#pragma once

#include <windows.h>

#include "framework/form.h"

namespace cb {

inline constexpr wchar_t kEmojiWindowClass[] = L"澄禾软件客服用户端_Form3";

struct EmojiForm {
  Form form;
  // The sheet scaled to the window, made at the first paint (user-data slot
  // 3 tells it is there) and copied at every paint; freed with the window.
  HBITMAP sheet = nullptr;
};

// The emoji window's one form object.
extern EmojiForm EmojiWindow;

// Creates and shows the window over `owner` (modeless unless `modal`), or
// activates the existing one; its handle, null when it cannot be made.
HWND CreateEmojiForm(EmojiForm& self, HWND owner, bool modal, LPARAM param);

// The toolbar's 表情: CreateEmojiForm of EmojiWindow, modeless.
HWND OpenEmojiWindow(HWND owner);

}  // namespace cb
