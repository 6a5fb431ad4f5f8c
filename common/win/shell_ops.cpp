/*
 * Hands work to the Windows shell: shortcut files go through the COM shell link object, files and
 * addresses through ShellExecute. The two functions that open something first ask a file-wide
 * Locked slot for a replacement, filled by the setters at the end, and call the shell only when
 * the slot is empty. Shortcut creation has no such slot; it needs COM on the calling thread, which
 * a scope object holds for the length of the call.
 */
#include "common/win/shell_ops.h"

#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>
#include <string>
#include <utility>

#include "common/core/code_page.h"
#include "common/core/hotkey_text.h"
#include "common/core/locked.h"
#include "common/core/path_text.h"
#include "common/win/message_pump.h"
#include "common/core/app_record.h"

namespace cb {

namespace {

Locked<OpenUrlFunction> open_url_override;
Locked<ExecuteFileFunction> execute_file_override;

// COM for the calling thread for as long as one call needs it.
class ComScope {
 public:
  // S_FALSE, meaning COM was already set up on this thread, counts as success too and needs its
  // own CoUninitialize. In a thread of the multithreaded apartment the call fails, and then there
  // is nothing to balance.
  ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

// "C:\x\app.exe,2" -> path and index; no comma (or no number after it) gives index 0.
void SplitIconLocation(const std::wstring& location, std::wstring& path, int& index) {
  // The last comma splits, so "C:\a,b\app.exe,2" gives "C:\a,b\app.exe" and 2.
  const std::size_t comma = location.rfind(L',');
  path = location.substr(0, comma);
  index = 0;
  if (comma == std::wstring::npos) return;
  index = static_cast<int>(std::wcstol(location.c_str() + comma + 1, nullptr, 10));
}

}  // namespace

void CreateShortcut(std::string_view linkFile, std::string_view description, std::string_view target, int windowStyle,
                    std::string_view arguments, std::string_view hotkey, std::string_view iconLocation,
                    std::string_view relativePath) {
  // Declared ahead of the interface pointers and destroyed at return, so COM ends only after both
  // have been released.
  ComScope com;
  // The shell link object writes the same .lnk file the script host's shortcut object does.
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return;
  }
  if (!description.empty()) link->SetDescription(AnsiToWide(description).c_str());
  const std::string folder = FolderOfPath(target);
  if (!folder.empty()) link->SetWorkingDirectory(AnsiToWide(folder).c_str());
  if (!arguments.empty()) link->SetArguments(AnsiToWide(arguments).c_str());
  if (const WORD key = ParseHotkeyText(hotkey)) link->SetHotkey(key);
  if (!iconLocation.empty()) {
    std::wstring iconPath;
    int iconIndex = 0;
    SplitIconLocation(AnsiToWide(iconLocation), iconPath, iconIndex);
    link->SetIconLocation(iconPath.c_str(), iconIndex);
  }
  if (!relativePath.empty()) link->SetRelativePath(AnsiToWide(relativePath).c_str(), 0);
  if (!target.empty()) link->SetPath(AnsiToWide(target).c_str());
  if (windowStyle != 0) link->SetShowCmd(windowStyle);
  IPersistFile* file = nullptr;
  // Until here the link exists only in memory; Save writes the properties set so far, so every
  // setter has to come before it.
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    file->Save(AnsiToWide(linkFile).c_str(), TRUE);
    file->Release();
  }
  link->Release();
}

INT_PTR ExecuteFile(const std::wstring& file, const std::wstring& parameters, const std::wstring& verb) {
  const ExecuteFileFunction execute = execute_file_override.Get();
  if (execute) return execute(file, parameters, verb);
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, verb.empty() ? nullptr : verb.c_str(), file.c_str(),
                                                 parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                                                 SW_SHOWNORMAL));
}

void OpenUrl(HWND owner, std::string_view address) {
  // Tests existence, not visibility: an owner that was already hidden is shown at the end as well.
  const bool isWindow = IsWindow(owner) != FALSE;
  if (isWindow) ShowWindow(owner, SW_HIDE);
  const std::string url(address);
  if (const OpenUrlFunction open = open_url_override.Get()) {
    open(owner, url);
  } else {
    const std::string folder = WideToAnsiString(AppInfo.AppPath);
    ShellExecuteA(owner, "Open", url.c_str(), "_blank", folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
  }
  // Messages waiting by now are dispatched while the owner is still hidden.
  PumpMessages();
  if (isWindow) ShowWindow(owner, SW_SHOWNA);
}

void SetExecuteFileFunctionForTesting(ExecuteFileFunction execute) { execute_file_override.Set(std::move(execute)); }

void SetOpenUrlFunctionForTesting(OpenUrlFunction open) { open_url_override.Set(std::move(open)); }

}  // namespace cb
