#include "common/win/component_loader.h"

#include <mutex>

#include "common/core/catch_at_edge.h"
#include "common/core/locked.h"
#include "common/core/pe_image.h"
#include "common/win/file_io.h"
#include "common/win/message_boxes.h"
#include "common/win/window_ops.h"
#include "common/win/app_info.h"

namespace cb {

namespace {

// One record per component. Handles are process-wide: the exports run on the
// GUI thread, but a lock costs nothing and keeps a stray caller safe.
struct Component {
  const wchar_t* library;  // file name of the library
  HMODULE module = nullptr;
};

Component careline{L"Careline.dll"};
Component rosterbay{L"Rosterbay.dll"};
std::recursive_mutex components_lock;

Locked<ComponentMessageFunction> message_function;

const wchar_t kCarelineOutdated[] =
    L"\x5ba2\x670d\x7ec4\x4ef6\x5df2\x7ecf\x65e7\x4e86\xff0c\x9700\x8981\x66f4\x65b0\xff01\r\n"
    L"\x91cd\x65b0\x5f00\x542f\x4e3b\x8f6f\x4ef6\x540e\x4f1a\x66f4\x65b0\xff0c\x8bf7\x91cd\x542f"
    L"\x8f6f\x4ef6\x3002";  // 客服组件已经旧了，需要更新！ 重新开启主软件后会更新，请重启软件。
const wchar_t kRosterbayOutdated[] =
    L"\x7528\x6237\x64cd\x4f5c\x7ec4\x4ef6\x5df2\x7ecf\x65e7\x4e86\xff0c\x9700\x8981\x66f4\x65b0"
    L"\xff01\r\n\x91cd\x65b0\x5f00\x542f\x4e3b\x8f6f\x4ef6\x540e\x4f1a\x66f4\x65b0\xff0c\x8bf7"
    L"\x91cd\x542f\x8f6f\x4ef6\x3002";  // 用户操作组件已经旧了，需要更新！…
const wchar_t kRosterbayMissing[] =
    L"\x4e22\x5931 \x7528\x6237"
    L"dll.dll \x6587\x4ef6\xff0c\x8bf7\x91cd\x65b0\x5b89\x88c5"
    L"\x8f6f\x4ef6\x3002";  // 丢失 用户dll.dll 文件，请重新安装软件。
const wchar_t kRosterbayBroken[] =
    L"\x8fd9\x4e2a Rosterbay.dll \x9519\x8bef\xff0c\x8bf7\x91cd\x65b0\x5b89\x88c5\x8f6f\x4ef6"
    L"\x3002";  // 这个 Rosterbay.dll 错误，请重新安装软件。
const wchar_t kErrorCaption[] = L"\x53d1\x751f\x9519\x8bef\xff01";  // 发生错误！

constexpr UINT kWarningTopmost = 0x40030;
constexpr UINT kErrorTopmost = 0x40010;

int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  const ComponentMessageFunction show = message_function.Get();
  if (show) return show(owner, text, caption, type);
  return ShowMessageBox(owner, text, caption, type);
}

// ShowProductMessage's caption, through the test seam.
int ShowOutdatedMessage(HWND owner, const std::wstring& text) {
  return ShowMessage(owner, text, AppInfo.ProductName, kWarningTopmost);
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring LibraryPath(const Component& component) { return ComponentFolder() + component.library; }
std::wstring UpdatePath(const Component& component) { return LibraryPath(component) + L".up"; }

// The library replaced by an update, kept until the update has loaded once.
std::wstring BackupPath(const Component& component) { return LibraryPath(component) + L".bak"; }
// Where an update that cannot be used goes, so that it is neither applied
// again at every start nor lost to whoever looks into why.
std::wstring RejectedPath(const Component& component) { return UpdatePath(component) + L".rejected"; }

bool Move(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// A download cut short or a library built for another machine would replace
// a working component with one that never loads.
bool IsLoadableLibrary(const std::wstring& path) {
  if (CheckDllImage(LoadFileText(path), OwnMachine()) != PeImageCheck::kDllForMachine) return false;
  HMODULE image = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
  if (image == nullptr) return false;
  FreeLibrary(image);
  return true;
}

// Puts the pending update in place of the library, keeping the old library
// as the backup; when a step fails the old library stays and the update
// stays pending. An update that is no library of this machine is moved aside.
void ApplyUpdate(const Component& component) {
  const std::wstring update = UpdatePath(component);
  if (!IsLoadableLibrary(update)) {
    Move(update, RejectedPath(component));
    return;
  }
  const std::wstring library = LibraryPath(component);
  const std::wstring backup = BackupPath(component);
  if (IsFile(library) && !Move(library, backup)) return;
  if (!Move(update, library) && IsFile(backup)) Move(backup, library);
}

HMODULE LoadByPath(const Component& component) {
  return LoadLibraryExW(LibraryPath(component).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Loads by full path, never by bare name, so that no other folder of the
// search order can plant a library of that name. After an update the backup
// goes once the new library has loaded; a new library that does not load is
// moved aside and the backup put back and loaded.
HMODULE Load(Component& component) {
  if (component.module != nullptr) return component.module;
  component.module = LoadByPath(component);
  const std::wstring backup = BackupPath(component);
  if (!IsFile(backup)) return component.module;
  if (component.module != nullptr) {
    DeleteFileW(backup.c_str());
    return component.module;
  }
  Move(LibraryPath(component), RejectedPath(component));
  if (Move(backup, LibraryPath(component))) component.module = LoadByPath(component);
  return component.module;
}

template <typename Function>
Function Bind(const Component& component, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(BindComponentExport(component.module, name)));
}

}  // namespace

std::wstring ComponentFolder() {
  std::wstring folder = AppInfo.AppPath;
  if (AppInfo.ProductName == L"Tidewright") folder += L"bin\\";
  return folder;
}

FARPROC BindComponentExport(HMODULE module, std::string_view name) {
  if (module == nullptr) return nullptr;
  std::string text(name);
  if (FARPROC found = GetProcAddress(module, text.c_str())) return found;
  if (text.find('@') != std::string::npos) return nullptr;
  for (int bytes = 0; bytes <= 252; bytes += 4) {
    const std::string decorated = text + "@" + std::to_string(bytes);
    if (FARPROC found = GetProcAddress(module, decorated.c_str())) return found;
  }
  return nullptr;
}

std::string OpenRosterbay(HWND owner, INT32 value, INT32 value2, std::string_view text) {
  try {
    std::lock_guard<std::recursive_mutex> hold(components_lock);
    if (IsFile(UpdatePath(rosterbay))) {
      if (rosterbay.module != nullptr) {
        ShowOutdatedMessage(owner, kRosterbayOutdated);
        return {};
      }
      ApplyUpdate(rosterbay);
    }
    if (Load(rosterbay) == nullptr) {
      ShowMessage(owner, kRosterbayMissing, kErrorCaption, kErrorTopmost);
      return {};
    }
    const auto input = Bind<InputRosterbayExport>(rosterbay, "INPUTROSTERBAY");
    if (input == nullptr) {
      ShowMessage(owner, kRosterbayBroken, kErrorCaption, kErrorTopmost);
      return {};
    }
    std::string lent(text);
    const BoundaryText argument = LendBoundaryText(lent);
    return std::string(BoundaryTextView(input(owner, value, value2, &argument)));
  } catch (...) {
    TraceCaught("OpenRosterbay");
    return {};
  }
}

void SetComponentMessageFunctionForTesting(ComponentMessageFunction show) { message_function.Set(std::move(show)); }

void UnloadComponentsForTesting() {
  std::lock_guard<std::recursive_mutex> hold(components_lock);
  for (Component* component : {&careline, &rosterbay}) {
    if (component->module != nullptr) FreeLibrary(component->module);
    component->module = nullptr;
  }
}

bool IsCarelineLoaded() {
  std::lock_guard<std::recursive_mutex> hold(components_lock);
  return careline.module != nullptr;
}

}  // namespace cb

using cb::careline;

extern "C" HWND WINAPI OPENCARELINE(HWND owner, const cb::BoundaryText* user, const cb::BoundaryText* password,
                                    INT32 program_id) {
  return cb::CatchAtEdge("OPENCARELINE", HWND{}, [&]() -> HWND {
    std::lock_guard<std::recursive_mutex> hold(cb::components_lock);
    if (cb::IsFile(cb::UpdatePath(careline))) {
      if (careline.module != nullptr) {
        cb::ShowOutdatedMessage(owner, cb::kCarelineOutdated);
        return nullptr;
      }
      cb::ApplyUpdate(careline);
    }
    cb::Load(careline);
    const auto open = cb::Bind<cb::OpenCarelineExport>(careline, cb::kOpenCarelineExportName);
    return open != nullptr ? open(owner, user, password, program_id) : nullptr;
  });
}

extern "C" void WINAPI BACKCARELINE(HWND host, UINT32 message, const cb::BoundaryText* user,
                                    const cb::BoundaryText* password, INT32 program_id) {
  cb::CatchAtEdge("BACKCARELINE", [&] {
    std::lock_guard<std::recursive_mutex> hold(cb::components_lock);
    // Freeing a loaded Careline here would pull its code from under its poll
    // thread, windows and timers: a loaded library keeps the update pending
    // for the next start, when the library is not loaded yet.
    if (careline.module == nullptr && cb::IsFile(cb::UpdatePath(careline))) cb::ApplyUpdate(careline);
    cb::Load(careline);
    if (const auto back = cb::Bind<cb::BackCarelineExport>(careline, cb::kBackCarelineExportName)) {
      back(host, message, user, password, program_id);
    }
  });
}

extern "C" void WINAPI CLOSECARELINE(HWND window) {
  cb::CatchAtEdge("CLOSECARELINE", [&] {
    cb::ShowWindowIfValid(window, SW_HIDE);
    std::lock_guard<std::recursive_mutex> hold(cb::components_lock);
    if (cb::IsFile(cb::UpdatePath(careline))) return;  // the chat client is not told
    cb::Load(careline);
    if (const auto close = cb::Bind<cb::CloseCarelineExport>(careline, cb::kCloseCarelineExportName)) close();
  });
}
