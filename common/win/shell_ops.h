// Handing files, addresses and shortcuts to the shell.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace cb {

// Creates (or overwrites) the shortcut file `linkFile` to `target`, with the
// target's folder (FolderOfPath) as its working folder. All texts are code
// page 936; an empty text leaves its item unset, as does a window style of 0.
// `hotkey` is written as "CTRL+ALT+F9" (ParseHotkeyText); `iconLocation` as
// "path,index". Failures are not reported.
void CreateShortcut(std::string_view linkFile, std::string_view description, std::string_view target, int windowStyle,
                    std::string_view arguments, std::string_view hotkey, std::string_view iconLocation,
                    std::string_view relativePath);

// ShellExecuteW with no owner and no working folder, shown normally; empty
// parameters or verb are passed as none. Greater than 32 on success.
INT_PTR ExecuteFile(const std::wstring& file, const std::wstring& parameters, const std::wstring& verb);

// Test seam: while set, ExecuteFile hands its arguments to `execute` in place
// of the shell and returns its answer; an empty function puts the shell back.
using ExecuteFileFunction =
    std::function<INT_PTR(const std::wstring& file, const std::wstring& parameters, const std::wstring& verb)>;
void SetExecuteFileFunctionForTesting(ExecuteFileFunction execute);

// Opens `address` (8-bit) with the shell's "Open" verb, parameters "_blank"
// and the program folder as working folder. The owner window, when it is one,
// is hidden meanwhile, messages are pumped, and it is shown again without
// being activated.
void OpenUrl(HWND owner, std::string_view address);

// Test seam: while set, OpenUrl hands the owner and address to `open` in
// place of the shell (the owner is still hidden around the call); an empty
// function puts the shell back.
using OpenUrlFunction = std::function<void(HWND owner, const std::string& address)>;
void SetOpenUrlFunctionForTesting(OpenUrlFunction open);

}  // namespace cb
