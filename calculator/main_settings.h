// The main window's files: "zir.ini" read at start-up into the calculator
// state, "zir.TXT" read at start-up and written on close, and the pad's Save
// As and Open commands. GUI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "calculator/core/calculator_state.h"
#include "calculator/core/colour_schemes.h"
#include "calculator/main_form_record.h"

namespace cb {

// The settings file: AppInfo's program folder + "zir.ini" (wide, for the
// platform), and the reader, writer and section reader over it.
std::wstring SettingsFilePath();
SettingsReader SettingsFileReader();
SettingsWriter SettingsFileWriter();
SectionReader SettingsSectionReader();

// LoadSettings: the "设置" keys, the user formulas (writing the defaults and
// "数量" on a first run), FunctionNameList, SeparatorSet, the document file
// (UTF-16 or code page 936), the transparency, the help text on a first run
// without a document, the scroll bars at the stored position, a repaint and
// the update check. `main` is the window they are shown in.
void LoadSettings(MainForm& main);

// WM_CLOSE of the main window `main` (SaveForClose, calculator/core/close_save.h): with
// 关闭时保存 on the document through the atomic save (to a side file when
// start-up could not read zir.TXT whole); the placement to section "Form1"
// and the four pad-position keys in one step; the chat component told.
// Returns 0 when the close goes on, 1 when the user chose after a failed save
// to keep the window open.
LRESULT MainFormClose(MainForm& main, HWND window);

// The file dialogs of Save As and Open: `save` true for the save dialog with
// the proposed name; returns the chosen path or "" when cancelled. Tests
// replace it; an empty function restores the real dialogs.
using DocumentDialog = std::function<std::wstring(bool save, const std::wstring& proposedName)>;
void SetDocumentDialog(DocumentDialog dialog);

// Menu commands 108 and 107 of `main`, whose window owns the dialogs.
void SaveDocumentAsCommand(MainForm& main);
void OpenDocumentCommand(MainForm& main);

}  // namespace cb
