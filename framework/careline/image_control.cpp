/*
 * Keeps an image control's settings in its record and draws the picture from them. The size mode,
 * dimming and grey share one flag word: the getters unpack it, and the setters build a new word
 * and pass it to SetFlags, which stores it and repaints the parent. Draw chooses a loader from the
 * form of the caption, then PlaceImage turns the picture's size and the control's area into the
 * target box. Without a record, the getters return zero, false or empty and the setters do
 * nothing.
 */
#include "framework/careline/image_control.h"

#include <objidl.h>
#include <gdiplus.h>

#include <optional>

#include "common/core/code_page.h"
#include "framework/app_info.h"
#include "framework/careline/core/image_placement.h"
#include "framework/draw_context.h"

namespace cb {
namespace {

constexpr std::size_t kPictureChars = 260;

// A text shorter than the prefix is compared whole and so doesn't match.
bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The drawn size of an icon: its mask's width and, for a colour icon, height.
SIZE IconSize(HICON icon) {
  ICONINFO info{};
  SIZE size{};
  // GetIconInfo makes new bitmaps for the caller, which is why both are deleted below.
  if (!GetIconInfo(icon, &info)) return size;
  BITMAP mask{};
  if (info.hbmMask && GetObjectW(info.hbmMask, sizeof(mask), &mask)) {
    size.cx = mask.bmWidth;
    // An icon without a colour bitmap stacks two masks in one, so a mask of 32 x 64 means an icon
    // of 32 x 32.
    size.cy = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
  }
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return size;
}

}  // namespace

std::uint32_t ImageControl::GetSizeMode() const {
  const ControlRecord* record = Record();
  return record ? ImageSizeMode(record->Flags) : 0;
}

void ImageControl::SetFlags(std::uint32_t flags) {
  if (ControlRecord* record = Record()) {
    record->Flags = flags;
    RepaintParent();
  }
}

void ImageControl::SetSizeMode(std::uint32_t mode) {
  // The new word starts from the current flags, so the settings packed beside the mode are kept.
  if (const ControlRecord* record = Record()) SetFlags(SetImageSizeMode(record->Flags, mode));
}

std::uint32_t ImageControl::GetDimPercent() const {
  const ControlRecord* record = Record();
  return record ? ImageDimPercent(record->Flags) : 0;
}

void ImageControl::SetDimPercent(std::uint32_t value) {
  if (const ControlRecord* record = Record()) SetFlags(SetImageDimPercent(record->Flags, value));
}

bool ImageControl::GetGrey() const {
  const ControlRecord* record = Record();
  return record && (record->Flags & kImageGreyFlag);
}

void ImageControl::SetGrey(bool grey) {
  if (const ControlRecord* record = Record()) {
    SetFlags(grey ? (record->Flags | kImageGreyFlag) : (record->Flags & ~kImageGreyFlag));
  }
}

std::wstring ImageControl::GetPicture() const {
  const ControlRecord* record = Record();
  return record ? record->Caption : std::wstring();
}

void ImageControl::SetPicture(const std::wstring& picture) {
  if (ControlRecord* record = Record()) {
    // Only the name is stored; the picture itself is loaded in each Draw, so a wrong name shows up
    // there and not here.
    record->Caption = picture;
    RepaintParent();
  }
}

void ImageControl::Draw(DrawContext& context, HWND parent, COLORREF back) {
  // The parent is stored before the early return, so a hidden or empty control gets it too.
  SetParentHwnd(parent);
  const ControlRecord* record = Record();
  if (!record || !(record->Flags & kFlagVisible) || record->Caption.empty()) return;
  const std::wstring picture = record->Caption.substr(0, kPictureChars);
  const std::uint32_t flags = record->Flags;
  const bool grey = (flags & kImageGreyFlag) != 0;
  const Box area = record->Rect96();
  HMODULE module = AppInstance();

  // Only a path with a drive letter, such as "D:\a.png", counts as a file. Other captions go on to
  // the resource branches, where the prefix decides and the last branch takes whatever is left.
  if (picture.size() > 1 && picture[1] == L':') {
    context.LoadImageFile(picture, static_cast<int>(ImageDimPercent(flags)), grey, back);
  } else if (StartsWith(picture, L"BITMAP_")) {
    context.LoadResourceBitmap(module, picture, static_cast<int>(ImageDimPercent(flags)), grey);
  } else if (StartsWith(picture, L"ICON_") || picture == L"AAAAA_APPICON") {
    // With zero sizes, LR_DEFAULTSIZE gives the system's icon size. The icon isn't loaded as
    // shared, so it must be destroyed after drawing.
    auto icon = static_cast<HICON>(LoadImageW(module, picture.c_str(), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    if (!icon) return;
    const SIZE size = IconSize(icon);
    if (const std::optional<Box> box = PlaceImage(area, size.cx, size.cy, ImageSizeMode(flags))) {
      // DrawIconEx works in device pixels, so the box is scaled here; StretchImage and
      // GdipDrawImage scale their targets themselves and get it unscaled.
      DrawIconEx(context.GetBufferDC(), context.PixelX(static_cast<float>(box->left)),
                 context.PixelY(static_cast<float>(box->top)), icon, context.PixelX(static_cast<float>(box->width)),
                 context.PixelY(static_cast<float>(box->height)), 0, nullptr, DI_NORMAL);
    }
    DestroyIcon(icon);
    return;
  } else {
    // The image stays with the context, which deletes it at the next load, so it isn't deleted
    // here.
    Gdiplus::Image* image = context.LoadResourceImage(module, WideToAnsiString(picture));
    if (!image) return;
    const int w = static_cast<int>(image->GetWidth()), h = static_cast<int>(image->GetHeight());
    if (const std::optional<Box> box = PlaceImage(area, w, h, ImageSizeMode(flags))) {
      context.GdipDrawImage(static_cast<float>(box->left), static_cast<float>(box->top), static_cast<float>(box->width),
                            static_cast<float>(box->height), 0, 0, static_cast<float>(w), static_cast<float>(h));
    }
    return;
  }
  // A bitmap from a file or a resource; a failed load left the size 0 x 0.
  const int w = context.GetImageWidth(), h = context.GetImageHeight();
  // The load left the bitmap in the context, and StretchImage copies the whole of it, from 0, 0 to
  // `w`, `h`, into the box.
  if (const std::optional<Box> box = PlaceImage(area, w, h, ImageSizeMode(flags))) {
    context.StretchImage(box->left, box->top, box->width, box->height, 0, 0, w, h, SRCCOPY);
  }
}

}  // namespace cb
