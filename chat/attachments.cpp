#include "chat/attachments.h"

#include <objidl.h>
#include <gdiplus.h>

#include <optional>
#include <utility>
#include <vector>

#include "chat/chat_prompts.h"
#include "chat/chat_window_host.h"
#include "chat/core/attachment_rules.h"
#include "chat/progress_form.h"
#include "common/core/app_record.h"
#include "common/core/code_page.h"
#include "common/win/file_io.h"
#include "common/win/message_pump.h"
#include "framework/careline/core/path_texts.h"

namespace cb {
namespace {

PictureFileLoader& PictureLoader() {
  static PictureFileLoader loader;
  return loader;
}

LoadedPicture LoadPictureFile(const std::wstring& path) {
  if (PictureLoader()) return PictureLoader()(path);
  Gdiplus::Bitmap picture(path.c_str());
  if (picture.GetLastStatus() != Gdiplus::Ok) return {};
  HBITMAP bitmap = nullptr;
  if (picture.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &bitmap) != Gdiplus::Ok) bitmap = nullptr;
  return {true, bitmap};
}

std::optional<CLSID> JpegEncoder() {
  UINT count = 0, bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return std::nullopt;
  std::vector<unsigned char> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return std::nullopt;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType && std::wstring_view(codecs[i].MimeType) == L"image/jpeg") return codecs[i].Clsid;
  }
  return std::nullopt;
}

// Saves the bitmap (selected into no device context) as a JPEG file with the
// encoder's defaults and reads the file back; its bytes, or nothing when it
// could not be written or read.
std::optional<std::string> SaveJpeg(HBITMAP bitmap, const std::wstring& path) {
  const std::optional<CLSID> encoder = JpegEncoder();
  if (!encoder) return std::nullopt;
  {
    Gdiplus::Bitmap picture(bitmap, nullptr);
    if (picture.GetLastStatus() != Gdiplus::Ok || picture.Save(path.c_str(), &*encoder, nullptr) != Gdiplus::Ok) {
      return std::nullopt;
    }
  }
  ByteArray bytes;
  FileReadStatus status = FileReadStatus::Absent;
  if (LoadFileBytes(path, bytes, &status) == 0 || status != FileReadStatus::Read) return std::nullopt;
  return std::string(bytes.begin(), bytes.end());
}

// A `to` copy of the `width` x `height` pixels of `from`: copied as they are
// at the same size, else drawn with StretchBlt in HALFTONE mode. Null when a
// bitmap cannot be made.
HBITMAP CopyPixels(HDC from, int width, int height, ThumbnailSize to) {
  HDC memory = CreateCompatibleDC(from);
  HBITMAP copy = memory ? CreateCompatibleBitmap(from, to.width, to.height) : nullptr;
  if (copy) {
    HGDIOBJ old = SelectObject(memory, copy);
    if (to.width == width && to.height == height) {
      BitBlt(memory, 0, 0, width, height, from, 0, 0, SRCCOPY);
    } else {
      SetStretchBltMode(memory, HALFTONE);
      SetBrushOrgEx(memory, 0, 0, nullptr);
      StretchBlt(memory, 0, 0, to.width, to.height, from, 0, 0, width, height, SRCCOPY);
    }
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  return copy;
}

// Saves `bitmap` as a JPEG; false when it is null or the file fails.
bool SaveBitmapFile(HBITMAP bitmap, const std::wstring& path, std::string& bytes) {
  if (!bitmap) return false;
  std::optional<std::string> saved = SaveJpeg(bitmap, path);
  DeleteObject(bitmap);
  if (!saved) return false;
  bytes = std::move(*saved);
  return true;
}

// The two files this sender writes, deleted when the send is over.
struct AttachmentFiles {
  std::wstring screenshot;
  std::wstring thumbnail;
  ~AttachmentFiles() {
    if (!screenshot.empty()) DeleteFileW(screenshot.c_str());
    if (!thumbnail.empty()) DeleteFileW(thumbnail.c_str());
  }
};

std::wstring ScreenshotPath() { return AppInfo.AppPath + L"截图.jpg"; }
std::wstring ThumbnailPath() { return AppInfo.AppPath + L"截图2.jpg"; }

// The name the server gets: the path's last part.
std::string UploadName(const std::wstring& path) { return FileNameOfPath(WideToUtf8(path)); }

void ShowFileError(HWND owner, const std::wstring& what, const std::wstring& path) {
  ShowChatMessage(owner, what + L"\r\n" + path, kChatErrorBox);
}

// The whole primary screen and its thumbnail, with the chat window hidden
// meanwhile. False after an error message.
bool TakeScreenshot(ChatForm& self, HWND owner, AttachmentFiles& files, UploadFields& upload) {
  self.form.SetVisible(false);
  SleepPumping(300);
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HBITMAP full = CopyPixels(screen, width, height, {width, height});
  HBITMAP small = CopyPixels(screen, width, height, ThumbnailSizeFor(width, height));
  ReleaseDC(nullptr, screen);
  files.screenshot = ScreenshotPath();
  files.thumbnail = ThumbnailPath();
  const bool shot = SaveBitmapFile(full, files.screenshot, upload.file_bytes);
  const bool thumb = SaveBitmapFile(small, files.thumbnail, upload.thumbnail);
  if (IsWindow(self.form.GetHwnd())) self.form.SetVisible(true);
  if (!shot || !thumb) {
    ShowFileError(owner, L"无法保存截图，没有发送。", shot ? files.thumbnail : files.screenshot);
    return false;
  }
  upload.file_name = UploadName(files.screenshot);
  return true;
}

// The thumbnail of a picture file; none for any other file. False after an
// error message.
bool MakeThumbnail(HWND owner, const std::wstring& path, AttachmentFiles& files, UploadFields& upload) {
  const LoadedPicture picture = LoadPictureFile(path);
  if (!picture.loaded) return true;
  BITMAP info{};
  if (!picture.bitmap || GetObjectW(picture.bitmap, sizeof info, &info) == 0) {
    if (picture.bitmap) DeleteObject(picture.bitmap);
    ShowChatMessage(owner, L"文件无效，不是图像文件。\r\n" + path, kChatErrorBox);
    return false;
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, picture.bitmap);
  HBITMAP small = CopyPixels(memory, info.bmWidth, info.bmHeight, ThumbnailSizeFor(info.bmWidth, info.bmHeight));
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(picture.bitmap);
  files.thumbnail = ThumbnailPath();
  if (!SaveBitmapFile(small, files.thumbnail, upload.thumbnail)) {
    ShowFileError(owner, L"无法保存缩略图，没有发送。", files.thumbnail);
    return false;
  }
  return true;
}

bool ReadChosenFile(HWND owner, const std::wstring& path, UploadFields& upload) {
  ByteArray bytes;
  FileReadStatus status = FileReadStatus::Absent;
  LoadFileBytes(path, bytes, &status);
  if (status != FileReadStatus::Read) {
    ShowFileError(owner, L"无法读取文件，没有发送。", path);
    return false;
  }
  upload.file_bytes.assign(bytes.begin(), bytes.end());
  upload.file_name = UploadName(path);
  return true;
}

}  // namespace

void SendAttachment(ChatForm& self, ChatSession& session, HWND owner, const std::wstring& path) {
  ChatWindowHost host(self, session, owner);
  std::optional<ChatSession::UploadTicket> ticket = session.CheckUpload(host);
  if (!ticket) return;
  AttachmentFiles files;
  UploadFields& upload = ticket->fields;
  const bool ready = path.empty() ? TakeScreenshot(self, owner, files, upload)
                                  : MakeThumbnail(owner, path, files, upload) && ReadChosenFile(owner, path, upload);
  // The screenshot's wait dispatches messages: the window may be gone.
  // Only an upload that goes out counts: a failed screenshot or file does not.
  if (!ready || !IsWindow(self.form.GetHwnd())) return;
  ShowProgress(owner, L"发送图片或文件中", 1, 100, true);
  self.Timer4.SetEnabled(-1);
  if (session.SendUpload(host, *ticket)) return;
  // A send that stops short ends the connection (the chat shows it is
  // offline); the progress window says what became of the upload and stays
  // until the user has read it.
  if (!IsWindow(self.form.GetHwnd())) return;
  self.Timer4.SetEnabled(0);
  ShowProgressFailure(owner, L"发送失败：与服务器的连接断开了，图片或文件没有发出去。",
                      L"连接恢复后，请再发送一次。");
}

void SetPictureFileLoader(PictureFileLoader loader) { PictureLoader() = std::move(loader); }

}  // namespace cb
