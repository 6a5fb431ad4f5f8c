// The open and save file dialogs. Results: the chosen path; for a multiple
// selection the folder and then each file name, all separated by "|"; "" when
// the user cancels or the dialog fails.
#pragma once

#include <windows.h>

#include <string>

namespace cb {

// `filter`: description and pattern pairs separated by "|" (the first pair is
// preselected; "" shows no filter). `folder`: the initial folder, the current
// folder when empty, a trailing "\" dropped. `flags`: OFN_ flags, 0 meaning
// OFN_EXPLORER | OFN_ENABLESIZING; OFN_ALLOWMULTISELECT gives the large name
// buffer. A too long `fileName` is cut to fit the buffer. With `centre`, the
// dialog is centred on the screen and made topmost once it is laid out.
std::wstring OpenFileDialog(HWND owner, const std::wstring& title, const std::wstring& fileName,
                            const std::wstring& folder, const std::wstring& filter,
                            const std::wstring& defaultExtension, DWORD flags, bool centre);

std::wstring SaveFileDialog(HWND owner, const std::wstring& title, const std::wstring& fileName,
                            const std::wstring& folder, const std::wstring& filter,
                            const std::wstring& defaultExtension, DWORD flags, bool centre);

// The centring hook of both dialogs: on CDN_INITDONE it moves the dialog
// frame (the hook window's parent) to the centre of the screen, topmost,
// neither resized nor activated, and answers non-zero; everything else 0.
UINT_PTR CALLBACK FileDialogCentringHook(HWND hookWindow, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace cb
