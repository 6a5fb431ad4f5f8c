// The running Windows version as GetVersionExW reports it (under Wine: the
// prefix's version), for the few rules of the controls that depend on it.
#pragma once

#include <windows.h>

namespace cb {

struct WindowsVersion {
  DWORD Major = 0;
  DWORD Minor = 0;
  DWORD PlatformId = 0;  // VER_PLATFORM_WIN32_NT for every NT system
};

// Never fails: a failed query reads as all zeros.
WindowsVersion ReadWindowsVersion();

// Test seam: where ReadWindowsVersion asks (GetVersionExW by default);
// nullptr restores it. Returns the previous source.
using WindowsVersionSource = WindowsVersion (*)();
WindowsVersionSource SetWindowsVersionSource(WindowsVersionSource source);

}  // namespace cb
