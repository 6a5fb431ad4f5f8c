// OPENCOLORDIALOG@8: the colour dialog for other programs. Such a program
// loads calcboard.exe as a library, so calcboard's entry point never runs
// there: the export makes the image usable (PrepareLoadedImage), fills the
// application record from its own module, starts GDI+ for the call and
// loads the icon font of the page buttons itself.
#include <windows.h>

#include "calculator/colour_dialog_form.h"
#include "calculator/loaded_image.h"
#include "common/core/catch_at_edge.h"
#include "common/win/resource_data.h"
#include "framework/app_info.h"
#include "framework/gdiplus_session.h"

namespace {

// Set once the export has loaded the icon font into the process (calcboard
// itself loads it at start-up too; a second private copy is harmless).
constinit bool iconFontLoaded = false;

void PrepareForExport() {
  if (!cb::AppInfo.hInstance) cb::InitAppInfo(cb::kCalcboardVersion);
  if (iconFontLoaded) return;
  iconFontLoaded = true;
  std::string font = cb::LoadResourceData("FONT_ICONFONT", static_cast<HMODULE>(cb::AppInstance()));
  DWORD installed = 0;
  if (!font.empty()) AddFontMemResourceEx(font.data(), static_cast<DWORD>(font.size()), nullptr, &installed);
}

}  // namespace

extern "C" INT32 WINAPI OPENCOLORDIALOG(HWND parent, INT32 colorref) {
  if (!cb::PrepareLoadedImage()) return -1;
  return cb::CatchAtEdge("OPENCOLORDIALOG", -1, [&] {
    PrepareForExport();
    const bool gdiplus = cb::StartGdiplus();
    const std::wstring text = cb::OpenColorDialog(parent, cb::kResultColorref, 0, colorref, -1);
    if (gdiplus) cb::StopGdiplus();
    return cb::ColorResultToColorref(text);
  });
}
