/*
 * Finds or creates the client's data folder, publishes its path in ChatState and loads the
 * BackgroundDisable setting from it. InitDataFolder must succeed before SetupIniPath is used,
 * since that joins the file name straight onto the stored path and relies on its final backslash.
 */
#include "chat/data_folder.h"

#include <cwchar>
#include <string>

#include "chat/chat_prompts.h"
#include "chat/chat_state.h"
#include "common/core/app_record.h"
#include "common/win/ini_file.h"

namespace cb {
namespace {

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeFolder(const std::wstring& path) {
  if (!FolderExists(path)) CreateDirectoryW(path.c_str(), nullptr);
  // Checking again, not trusting CreateDirectoryW's result, also accepts a folder another process
  // made in the meantime.
  return FolderExists(path);
}

std::wstring EnvironmentText(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return L"";
  std::wstring value(size, L'\0');
  const DWORD written = GetEnvironmentVariableW(name, value.data(), size);
  // The first size counts the terminating null, the second result does not. If the variable grew
  // between the calls, written is not below size and the text becomes empty.
  value.resize(written < size ? written : 0);
  return value;
}

std::wstring WithSeparator(std::wstring path) {
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return path;
}

// Gives 0 for failure, against -1 for success. A null owner suppresses the message box.
int Fail(HWND owner, const std::wstring& path) {
  ChatState.DataFolder.Set(path);
  if (owner != nullptr) ShowChatMessage(owner, L"无法创建数据文件夹！\r\n" + path, MB_ICONERROR);
  return 0;
}

}  // namespace

int InitDataFolder(HWND owner) {
  std::wstring base = EnvironmentText(L"APPDATA");
  if (base.empty()) base = AppInfo.AppPath;
  std::wstring folder = WithSeparator(base) + L"ChengHe";
  // CreateDirectoryW makes one level at a time, so the parent comes first. Only this level falls
  // back to the program's folder.
  if (!MakeFolder(folder)) {
    folder = WithSeparator(AppInfo.AppPath) + L"ChengHe";
    if (!MakeFolder(folder)) return Fail(owner, folder);
  }
  folder += L"\\CustomerService";
  if (!MakeFolder(folder)) return Fail(owner, folder);
  folder += L'\\';
  // The results are ignored, so a missing subfolder does not fail the start.
  MakeFolder(folder + L"img");
  MakeFolder(folder + L"up");
  ChatState.DataFolder.Set(folder);
  const std::wstring disable = IniRead(folder + L"setup.ini", L"group", L"BackgroundDisable", L"0");
  ChatState.BackgroundDisable = std::wcstol(disable.c_str(), nullptr, 10) != 0;
  return -1;
}

std::wstring SetupIniPath() { return ChatState.DataFolder.Get() + L"setup.ini"; }

}  // namespace cb
