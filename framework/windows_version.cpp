/*
 * Answers version queries through a replaceable function pointer, which starts out as the
 * GetVersionExW query.
 */
#include "framework/windows_version.h"

#include <atomic>

namespace cb {

namespace {

WindowsVersion SystemWindowsVersion() {
  OSVERSIONINFOW info{};
  // GetVersionExW fails unless the size is set beforehand.
  info.dwOSVersionInfoSize = sizeof info;
  // GetVersionExW is deprecated but it is the call the Parts name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&info)) return {};
#pragma GCC diagnostic pop
  return {info.dwMajorVersion, info.dwMinorVersion, info.dwPlatformId};
}

std::atomic<WindowsVersionSource> versionSource{&SystemWindowsVersion};

}  // namespace

WindowsVersion ReadWindowsVersion() { return versionSource.load()(); }

WindowsVersionSource SetWindowsVersionSource(WindowsVersionSource source) {
  // Null is swapped for the default, so ReadWindowsVersion can call the stored pointer unchecked.
  return versionSource.exchange(source ? source : &SystemWindowsVersion);
}

}  // namespace cb
