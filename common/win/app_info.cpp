#include "common/win/app_info.h"

#include "common/core/caught_trace.h"
#include "common/core/code_page.h"

namespace cb {

HMODULE CurrentModule() {
  HMODULE module = nullptr;
  // The address of this function lies in whichever image this code is linked into.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&CurrentModule), &module)) {
    module = GetModuleHandleW(nullptr);
  }
  return module;
}

std::wstring ModuleFileName(HMODULE module) {
  // A fixed 260-character buffer would cut long paths: grow until it fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= 32768 * 2) return std::wstring();
    path.resize(path.size() * 2);
  }
}

void InitAppInfo(const VersionData& version) {
  HMODULE module = CurrentModule();
  FillAppInfo(AppInfo, version, module, ModuleFileName(module));
  // What an edge swallows is found with a debugger or a debug-output viewer.
  SetTraceSink([](const char* line) { OutputDebugStringW(Utf8ToWide(line).c_str()); });
}

}  // namespace cb
