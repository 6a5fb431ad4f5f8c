// calcboard's entry point: the application record, then the program.
#include <windows.h>

#include "calculator/app_startup.h"
#include "framework/app_info.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  try {
    cb::InitAppInfo(cb::kCalcboardVersion);
    return cb::RunCalcboard(instance);
  } catch (...) {
    return cb::kExitNoMainWindow;
  }
}
