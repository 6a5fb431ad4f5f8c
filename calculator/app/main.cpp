// calcboard's entry point: the application record, then the program.
#include <windows.h>

#include "calculator/app_startup.h"
#include "calculator/main_form.h"
#include "common/core/catch_at_edge.h"
#include "framework/app_info.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return cb::CatchAtEdge("wWinMain", cb::kExitNoMainWindow, [&] {
    cb::InitAppInfo(cb::kCalcboardVersion);
    return cb::RunCalcboard(instance, cb::Form1);
  });
}
