// The Win32 side of the application record: fills AppInfo (common/core/app_record.h)
// with the handle and path of the module this code is linked into.
#pragma once

#include <windows.h>

#include <string>

#include "common/core/app_record.h"

namespace cb {

// Fills AppInfo for the module this code is linked into: in calcboard.exe the
// program, in Careline.dll the library itself (found from the address of its
// own code), and sends the trace lines of caught exceptions to the debug
// output. Called once at start-up (the DLL: on process attach). Never throws.
void InitAppInfo(const VersionData& version);

// The module this code is linked into (exe or DLL).
HMODULE CurrentModule();

// AppInfo.hInstance as the module handle; before InitAppInfo, the module
// this code is linked into.
inline HINSTANCE AppInstance() {
  return AppInfo.hInstance ? static_cast<HINSTANCE>(AppInfo.hInstance) : CurrentModule();
}

// The full path of a module, however long: the buffer grows until the path
// fits. "" when the module has no path.
std::wstring ModuleFileName(HMODULE module);

}  // namespace cb
