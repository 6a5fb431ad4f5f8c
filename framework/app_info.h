// The application record of the running module and the 96-DPI conversions.
// AppInfo itself (fields, the path split, the version data) is window-free in
// framework/core/app_record.h; this file fills it from Windows.
#pragma once

#include <windows.h>

#include <string>

#include "framework/core/app_record.h"

namespace cb {

// Fills AppInfo for the module this code is linked into: in calcboard.exe the
// program, in Careline.dll the library itself (found from the address of its
// own code). Called once at start-up (the DLL: on process attach). Never throws.
void InitAppInfo(const VersionData& version);

// The module this framework code is linked into (exe or DLL).
HMODULE CurrentModule();

// AppInfo.hInstance as the module handle; before InitAppInfo, the module
// this code is linked into.
inline HINSTANCE AppInstance() {
  return AppInfo.hInstance ? static_cast<HINSTANCE>(AppInfo.hInstance) : CurrentModule();
}

// The full path of a module, however long: the buffer grows until the path
// fits. "" when the module has no path.
std::wstring ModuleFileName(HMODULE module);

// 96-DPI units -> pixels (ScaleX, ScaleY) and back (UnscaleX, UnscaleY). Each
// axis' ratio is the screen's LOGPIXELSX/LOGPIXELSY over 96, read at first use
// and kept for the process. Results are single-precision floats.
float ScaleX(float units);
float ScaleY(float units);
float UnscaleX(float pixels);
float UnscaleY(float pixels);
// Rounded (ties to even) forms, for everything the framework stores as an integer.
int ScaleXi(float units);
int ScaleYi(float units);
int UnscaleXi(float pixels);
int UnscaleYi(float pixels);

// The ratios in use (reading them fixes them if they were not read yet).
float DpiRatioX();
float DpiRatioY();

// Test seam: replaces the kept ratios (a ratio of 0 or below restores the
// screen's on next use). Tests that scale run on one thread and put 1.0 back.
void OverrideDpiRatio(float ratioX, float ratioY);

}  // namespace cb
