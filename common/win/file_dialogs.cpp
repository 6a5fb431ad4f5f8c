/*
 * Both entry points differ only in the platform call they hand to one shared routine. That routine
 * turns the text arguments into the record the platform wants, runs the modal call and converts
 * the name buffer into the returned text. When centring is asked for, the platform calls the hook
 * back while the dialog is still open, before the result exists.
 */
#include "common/win/file_dialogs.h"

#include <commdlg.h>

#include "common/core/file_dialog_text.h"
#include "common/core/window_centring.h"

namespace cb {

namespace {

using DialogCall = BOOL(WINAPI*)(LPOPENFILENAMEW);

std::wstring CurrentFolder() {
  // With no buffer the platform answers the size including the terminating null; the second call
  // answers the length without it, so the resize also drops the terminator.
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return L"";
  std::wstring folder(size, L'\0');
  folder.resize(GetCurrentDirectoryW(size, folder.data()));
  return folder;
}

std::wstring RunFileDialog(DialogCall call, HWND owner, const std::wstring& title, const std::wstring& fileName,
                           const std::wstring& folder, const std::wstring& filter, const std::wstring& defaultExtension,
                           DWORD flags, bool centre) {
  // The record holds bare pointers into these local strings, so they must stay alive and
  // unmodified until the dialog call returns.
  const std::wstring filterUnits = DialogFilterUnits(filter);
  const std::wstring initialFolder = WithoutTrailingBackslash(folder.empty() ? CurrentFolder() : folder);
  // The default is put in before the buffer is made, because the buffer's size depends on the
  // final flags.
  if (flags == 0) flags = OFN_EXPLORER | OFN_ENABLESIZING;
  std::wstring buffer = DialogFileBuffer(fileName, (flags & OFN_ALLOWMULTISELECT) != 0);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filterUnits.empty() ? nullptr : filterUnits.c_str();
  dialog.nFilterIndex = 1;
  // The buffer is both input and output: it carries the suggested name in and the chosen path or
  // paths out.
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(DialogFileCapacity(buffer));
  dialog.lpstrInitialDir = initialFolder.c_str();
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
  dialog.Flags = flags;
  if (centre) {
    dialog.Flags |= OFN_ENABLEHOOK;
    dialog.lpfnHook = &FileDialogCentringHook;
  }
  if (!call(&dialog)) return L"";
  return DialogResultText(buffer);
}

}  // namespace

std::wstring OpenFileDialog(HWND owner, const std::wstring& title, const std::wstring& fileName,
                            const std::wstring& folder, const std::wstring& filter,
                            const std::wstring& defaultExtension, DWORD flags, bool centre) {
  return RunFileDialog(&GetOpenFileNameW, owner, title, fileName, folder, filter, defaultExtension, flags, centre);
}

std::wstring SaveFileDialog(HWND owner, const std::wstring& title, const std::wstring& fileName,
                            const std::wstring& folder, const std::wstring& filter,
                            const std::wstring& defaultExtension, DWORD flags, bool centre) {
  return RunFileDialog(&GetSaveFileNameW, owner, title, fileName, folder, filter, defaultExtension, flags, centre);
}

UINT_PTR CALLBACK FileDialogCentringHook(HWND hookWindow, UINT message, WPARAM, LPARAM lParam) {
  // lParam points to an NMHDR only for WM_NOTIFY, so the message test must stay first.
  if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_INITDONE) return 0;
  HWND frame = GetParent(hookWindow);
  RECT box;
  // Without a frame or its rectangle there is nothing to centre; the notification still counts as
  // handled.
  if (frame == nullptr || !GetWindowRect(frame, &box)) return 1;
  const int x = CentredStart(0, GetSystemMetrics(SM_CXSCREEN), box.left, box.right);
  const int y = CentredStart(0, GetSystemMetrics(SM_CYSCREEN), box.top, box.bottom);
  SetWindowPos(frame, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  return 1;
}

}  // namespace cb
