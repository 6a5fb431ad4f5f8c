// Sending a screenshot, a picture or a file to the selected conversation in
// one upload frame (TUPI): the checks of a text message, a JPEG thumbnail
// when the content is a picture, the transfer progress window while the
// server stores it. The screenshot "截图.jpg" and the thumbnail "截图2.jpg"
// are written in the library's folder and deleted after sending.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "chat/chat_form.h"
#include "chat/core/chat_session.h"

namespace cb {

// An empty path sends a screenshot of the whole screen, any other path that
// file, after the session's checks (ChatSession::CheckUpload): nothing
// happens without a connection, and an administrator in the private channel
// with no user selected takes no screenshot. A file GDI+
// reads as a picture whose bitmap gives no size is refused as an invalid
// image. A screenshot or thumbnail that cannot be written and read back, or
// a file that cannot be read, stops with an error and nothing is sent.
// Message boxes go over `owner`.
void SendAttachment(ChatForm& self, ChatSession& session, HWND owner, const std::wstring& path);

// What reading a file as a picture gave.
struct LoadedPicture {
  bool loaded = false;       // GDI+ read the file as a picture
  HBITMAP bitmap = nullptr;  // its bitmap (the receiver deletes it); may be unusable
};

// Test seam: how a file is read as a picture (GDI+ by default); an empty
// function restores it.
using PictureFileLoader = std::function<LoadedPicture(const std::wstring& path)>;
void SetPictureFileLoader(PictureFileLoader loader);

}  // namespace cb
