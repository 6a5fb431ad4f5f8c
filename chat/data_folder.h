// Careline's data folder: "APPDATA" + "\ChengHe\CustomerService\", with the
// library's own folder standing in when "APPDATA" is unset or cannot hold it.
#pragma once

#include <windows.h>

#include <string>

namespace cb {

// Finds or makes the data folder and its "img" and "up" folders, keeps it in
// ChatState.DataFolder (which holds the failed path after a failure) and
// reads "BackgroundDisable" from its "setup.ini". -1 when the folder exists;
// 0 when it cannot be made, after "无法创建数据文件夹！" with the path in a
// message box over `owner` (none without an owner).
int InitDataFolder(HWND owner);

// The folder's "setup.ini".
std::wstring SetupIniPath();

}  // namespace cb
