// Listing a folder and finding the shell's special folders.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace cb {

// Fills `found` from index 0 with the record of every entry matching
// `pattern` (a folder and a wildcard, "C:\x\*.ini"), in the platform's order,
// folders included but never "." or "..", and returns their number. No match
// gives 0 and an emptied array.
int FindFiles(const std::wstring& pattern, std::vector<WIN32_FIND_DATAW>& found);

// The current path of a shell folder (a CSIDL number, e.g. CSIDL_STARTUP) as
// an 8-bit text ending in "\"; "" when the shell does not know it.
std::string GetSpecialFolder(int csidl);

}  // namespace cb
