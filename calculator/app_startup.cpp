#include "calculator/app_startup.h"

#include <shellapi.h>

#include "calculator/main_form.h"
#include "common/win/resource_data.h"
#include "common/win/window_ops.h"
#include "framework/gdiplus_session.h"
#include "framework/modal_loop.h"

namespace cb {

int AppStartup(HINSTANCE instance, const std::wstring& commandLine) {
  if (HWND running = FindWindowW(kMainWindowClass, nullptr)) {
    RestoreAndFlashWindow(running);
    return -1;
  }
  // Private to the process and kept until it ends: every glyph of the menus,
  // toolbar and caption bar comes from it. A missing font is not reported.
  std::string font = LoadResourceData("FONT_ICONFONT", instance);
  if (!font.empty()) {
    DWORD installed = 0;
    AddFontMemResourceEx(font.data(), static_cast<DWORD>(font.size()), nullptr, &installed);
  }
  if (commandLine == L"1") Sleep(2000);
  return 0;
}

bool FilterAppMessage(MSG&) { return false; }

std::wstring CommandLineText() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring text;
  for (int i = 1; i < count; ++i) text += (i > 1 ? L" " : L"") + std::wstring(arguments[i]);
  if (arguments) LocalFree(arguments);
  return text;
}

int RunCalcboard(HINSTANCE instance, MainForm& main) {
  StartGdiplus();
  const std::wstring commandLine = CommandLineText();
  if (AppStartup(instance, commandLine) != 0) return 0;
  SetAppMessageFilter(FilterAppMessage);
  // The program lives as long as its main window: closed while a box of the
  // chat window runs its own loop, the quit ends that loop too (each loop
  // passes it on), and the chat window ends with the process.
  MainFormGone = [] { PostQuitMessage(0); };
  bool created = false;
  ShowMainForm(main, nullptr, true, commandLine == L"1" ? kStartFolded : 0, &created);
  MainFormGone = nullptr;
  StopGdiplus();
  return created ? 0 : kExitNoMainWindow;
}

}  // namespace cb
