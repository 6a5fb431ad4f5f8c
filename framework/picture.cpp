/*
 * Turns a picture text into an icon by parsing its kind and loading or converting the matching
 * resource, and loads the application icon at a given size. A null module means the application's
 * own instance.
 */
#include "framework/picture.h"

#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "framework/app_info.h"
#include "framework/core/picture_spec.h"
#include "framework/gdiplus_session.h"

namespace cb {
namespace {

HMODULE ModuleOr(HMODULE module) { return module ? module : AppInstance(); }

}  // namespace

HICON IconFromResourceSpec(std::string& spec, HMODULE module) {
  module = ModuleOr(module);
  // Changes the caller's string, so a caller that still needs the tag must pass a copy.
  if (spec.find('|') != std::string::npos) spec = StripPictureTag(spec);
  PictureSpecFields picture = ParsePictureSpec(spec);
  switch (picture.kind) {
    case PictureKind::Bitmap: {
      HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(module, spec.c_str(), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
      if (!bitmap) return nullptr;
      ICONINFO info{};
      info.fIcon = TRUE;
      info.hbmColor = bitmap;
      info.hbmMask = bitmap;
      HICON icon = CreateIconIndirect(&info);
      // CreateIconIndirect copies the bitmaps, so the source is released whether or not the icon
      // was made.
      DeleteObject(bitmap);
      return icon;
    }
    case PictureKind::Icon:
      return static_cast<HICON>(LoadImageA(module, spec.c_str(), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    case PictureKind::Image: {
      std::unique_ptr<Gdiplus::Bitmap> image(LoadResourceImage(module, spec));
      if (!image) return nullptr;
      HICON icon = nullptr;
      // The HICON is separate from the GDI+ image and outlives it.
      if (image->GetHICON(&icon) != Gdiplus::Ok) return nullptr;
      return icon;
    }
    case PictureKind::IconFont:
    case PictureKind::None: break;
  }
  return nullptr;
}

HICON LoadAppIcon(int size, HMODULE module) {
  return static_cast<HICON>(LoadImageW(ModuleOr(module), L"AAAAA_APPICON", IMAGE_ICON, size, size, LR_SHARED));
}

}  // namespace cb
