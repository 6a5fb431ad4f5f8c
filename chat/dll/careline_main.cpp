// Careline's module entry: loading the library fills its application record
// and nothing else; GDI+ starts at the first export call, outside the loader lock.
#include <windows.h>

#include "common/core/app_record.h"
#include "common/core/catch_at_edge.h"
#include "common/win/app_info.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    cb::CatchAtEdge("DllMain", [] { cb::InitAppInfo(cb::kCarelineVersion); });
  }
  return TRUE;
}
