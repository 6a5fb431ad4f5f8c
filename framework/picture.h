// Pictures named by PictureSpec texts, loaded from the module's resources.
#pragma once

#include <windows.h>

#include <string>

namespace cb {

// An icon from a picture text: "BITMAP_" names become icons of their own size,
// "ICON_" names and "AAAAA_APPICON" load at the system's default size, other
// names decode an RT_RCDATA image with GDI+. The caller owns the icon; 0 when
// it cannot be loaded. A tag and its "|" are removed from `spec`.
HICON IconFromResourceSpec(std::string& spec, HMODULE module = nullptr);

// The application icon "AAAAA_APPICON" at a size, shared (LR_SHARED: never destroy it).
HICON LoadAppIcon(int size, HMODULE module = nullptr);

}  // namespace cb
