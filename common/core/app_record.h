// The application record (`AppInfo`): what the running module knows of itself,
// window-free so that its filling rules run in native tests. The Win32 side
// (common/win/app_info.h) supplies the module handle and path.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cb {

// A deliverable's version data: the texts and numbers of its version resource,
// built into the program.
struct VersionData {
  const wchar_t* Comments;
  const wchar_t* CompanyName;
  const wchar_t* FileDescription;
  const wchar_t* ProductName;
  const wchar_t* LegalCopyright;
  const wchar_t* LegalTrademarks;
  std::array<int, 4> FileVersion;     // major, minor, build, revision
  std::array<int, 4> ProductVersion;  // major, minor, build, revision
};

// calcboard's version data (4.2.2.1114).
extern const VersionData kCalcboardVersion;
// The chat component Careline's version data (1.5.10.755, "澄禾软件客服聊天室").
extern const VersionData kCarelineVersion;

// The modal result as each thread sees it: a field that reads and writes a
// slot of the calling thread. Forms run modal loops on more than one thread
// (the on-screen keyboard runs its own), and a result set for one thread's
// form must never end up as another thread's ShowForm answer.
class ThreadModalResult {
 public:
  operator int() const { return Slot(); }
  ThreadModalResult& operator=(int value) {
    Slot() = value;
    return *this;
  }

 private:
  static int& Slot();
};

struct AppInfoRecord {
  std::wstring Comments;
  std::wstring CompanyName;
  std::wstring ExeName;  // the module's file name (after the last separator)
  std::wstring FileDescription;
  void* hInstance = nullptr;  // the module's handle (HINSTANCE on Windows)
  std::wstring AppPath;       // the module's folder with its trailing separator
  std::wstring ProductName;
  std::wstring LegalCopyright;
  std::wstring LegalTrademarks;
  std::array<int, 4> FileVersion{};
  std::array<int, 4> ProductVersion{};
  // Result of the modal form that is closing on the calling thread; ShowForm
  // returns it and resets it to 0.
  ThreadModalResult ModalResult;
};

// The one application record of the process, filled once at start-up.
extern AppInfoRecord AppInfo;

struct ModulePathParts {
  std::wstring Folder;    // up to and including the last ':', '/' or '\'; "" when none
  std::wstring FileName;  // the rest
};

// Splits a module path at the last of ':', '/' and '\'. Never fails: a bare
// name gives an empty folder and the whole text as the file name.
ModulePathParts SplitModulePath(std::wstring_view path);

// Fills `record` from the version data, the module handle and the module's
// full path; ModalResult is reset to 0. Touches nothing else.
void FillAppInfo(AppInfoRecord& record, const VersionData& version, void* module, std::wstring_view modulePath);

// "4.2.2" for product version 4.2.2.1114: the first `count` (1-4) numbers
// of a version joined by ".". Count outside 1-4 is clamped.
std::wstring VersionText(const std::array<int, 4>& version, int count);

}  // namespace cb
