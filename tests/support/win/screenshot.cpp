#include "tests/support/win/screenshot.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "common/core/code_page.h"
#include "tests/support/build_paths.h"

namespace cb::test {
namespace {

bool IsCompletePng(const std::wstring& path) {
  std::FILE* f = _wfopen(path.c_str(), L"rb");
  if (f == nullptr) return false;
  unsigned char head[4] = {};
  unsigned char tail[8] = {};
  bool ok = std::fread(head, 1, 4, f) == 4 && std::fseek(f, -8, SEEK_END) == 0 && std::fread(tail, 1, 8, f) == 8;
  std::fclose(f);
  return ok && head[1] == 'P' && head[2] == 'N' && head[3] == 'G' && tail[0] == 'I' && tail[1] == 'E' &&
         tail[2] == 'N' && tail[3] == 'D';
}

}  // namespace

bool SaveScreenshot(const std::string& pngPath) {
  // Wine's start.exe runs a Linux program given by its Unix path and waits for it.
  std::string script = cb::test::SourceDir() + "/tools/wine/screenshot.sh";
  // start.exe takes the Unix path unquoted: the paths must hold no blanks.
  std::wstring command = L"start.exe /wait /unix " + Utf8ToWide(script) + L" " + Utf8ToWide(pngPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // start.exe does not wait for a Unix child: poll until a whole PNG (its
  // IEND chunk last) is there. Drive Z: is the Linux root in every prefix.
  std::wstring windowsPath = L"Z:" + Utf8ToWide(pngPath);
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (IsCompletePng(windowsPath)) return true;
    Sleep(100);
  }
  return false;
}

}  // namespace cb::test
