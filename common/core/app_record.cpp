/*
 * Holds the two constant sets of version data and the process-wide record, and fills that record
 * from one set plus a module handle and path. FillAppInfo leaves the cutting of the path to
 * SplitModulePath, while VersionText formats stored numbers on demand.
 */
#include "common/core/app_record.h"

namespace cb {

// The texts of the deliverables' version resources. The maker's web address is
// left out of the copyright and trademark texts.
const VersionData kCalcboardVersion = {
    L"演草屏表达式计算器", L"澄禾软件开发小组", L"澄禾zir计算器", L"澄禾zir计算器", L"Copyright (C) 澄禾软件开发小组",
    L"澄禾软件",           {4, 2, 2, 1114},     {4, 2, 2, 1114},
};

const VersionData kCarelineVersion = {
    L"澄禾软件客服用户端",
    L"澄禾软件开发小组",
    L"澄禾软件客服用户端",
    L"澄禾软件客服聊天室",
    L"Copyright (C) 澄禾软件开发小组",
    L"澄禾软件",
    {1, 5, 10, 755},
    {1, 5, 10, 755},
};

AppInfoRecord AppInfo;

ModulePathParts SplitModulePath(std::wstring_view path) {
  // The separator stays with the folder, so both parts joined give the path back: "C:\a\b.exe" is
  // cut at index 4 into "C:\a\" and "b.exe".
  std::size_t cut = path.find_last_of(L":/\\");
  if (cut == std::wstring_view::npos) return {std::wstring(), std::wstring(path)};
  return {std::wstring(path.substr(0, cut + 1)), std::wstring(path.substr(cut + 1))};
}

void FillAppInfo(AppInfoRecord& record, const VersionData& version, void* module, std::wstring_view modulePath) {
  // A std::wstring must not be built from a null pointer, so a null text becomes an empty one.
  auto text = [](const wchar_t* t) { return t ? std::wstring(t) : std::wstring(); };
  record.hInstance = module;
  record.Comments = text(version.Comments);
  record.CompanyName = text(version.CompanyName);
  record.FileDescription = text(version.FileDescription);
  record.ProductName = text(version.ProductName);
  record.LegalCopyright = text(version.LegalCopyright);
  record.LegalTrademarks = text(version.LegalTrademarks);
  record.FileVersion = version.FileVersion;
  record.ProductVersion = version.ProductVersion;
  ModulePathParts parts = SplitModulePath(modulePath);
  record.AppPath = std::move(parts.Folder);
  record.ExeName = std::move(parts.FileName);
  // Clears the calling thread's slot only.
  record.ModalResult = 0;
}

int& ThreadModalResult::Slot() {
  // One value per thread, starting at 0, shared by all ThreadModalResult objects because it
  // belongs to the function.
  thread_local int value = 0;
  return value;
}

std::wstring VersionText(const std::array<int, 4>& version, int count) {
  if (count < 1) count = 1;
  if (count > 4) count = 4;
  std::wstring text;
  for (int i = 0; i < count; ++i) {
    if (i) text += L'.';
    text += std::to_wstring(version[static_cast<std::size_t>(i)]);
  }
  return text;
}

}  // namespace cb
