#include "tests/common/win/component_test_folder.h"

#include <shellapi.h>

#include "common/core/code_page.h"
#include "framework/app_info.h"
#include "tests/support/build_paths.h"

namespace cb::testing {

std::wstring FixturePath(const wchar_t* fixture) {
  // Drive Z: is the Linux root in every Wine prefix.
  std::wstring path = L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"/fixtures/" + fixture;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

ProgramFolder::ProgramFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id separates test programs running at once and the counter separates folders
  // within one: the second folder of process 1234 is cb_components_1234_2.
  static int counter = 0;
  path_ = std::wstring(temp) + L"cb_components_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
          std::to_wstring(++counter) + L"\\";
  CreateDirectoryW(path_.c_str(), nullptr);
  saved_app_path_ = AppInfo.AppPath;
  saved_product_ = AppInfo.ProductName;
  AppInfo.AppPath = path_;
  AppInfo.ProductName = L"calcboard";
}

ProgramFolder::~ProgramFolder() {
  AppInfo.AppPath = saved_app_path_;
  AppInfo.ProductName = saved_product_;
  // Remove the folder with everything in it (double-NUL-terminated list).
  std::wstring from = path_.substr(0, path_.size() - 1);
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_NO_UI;
  SHFileOperationW(&operation);
}

bool ProgramFolder::Install(const wchar_t* fixture, const std::wstring& name) const {
  const std::wstring target = path_ + name;
  const DWORD attributes = GetFileAttributesW(target.c_str());
  // CopyFileW refuses to overwrite a read-only or hidden file, so the target's attributes are
  // reset first.
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  return CopyFileW(FixturePath(fixture).c_str(), target.c_str(), FALSE) != 0;
}

bool ProgramFolder::Exists(const std::wstring& name) const {
  // True for a folder of that name as well as for a file.
  return GetFileAttributesW((path_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ProgramFolder::Read(const std::wstring& name) const {
  HANDLE file = CreateFileW((path_ + name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

}  // namespace cb::testing
