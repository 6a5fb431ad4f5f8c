// calcboard's start and end: the single-instance test, the icon font, the
// log-on delay, and the run of the main window between GDI+ start and stop.
#pragma once

#include <windows.h>

#include <string>

#include "calculator/main_form_record.h"

namespace cb {

// The process's exit code when the main window could not be created.
inline constexpr int kExitNoMainWindow = 1;

// 0 when the start goes on; -1 when another copy runs (its main window was
// restored and flashed, and this copy is to end). Registers the icon font
// "FONT_ICONFONT" privately and sleeps 2000 ms when `commandLine` is "1".
int AppStartup(HINSTANCE instance, const std::wstring& commandLine);

// The modal loop's application filter: calcboard consumes nothing.
bool FilterAppMessage(MSG& message);

// The arguments after the program name joined by single blanks.
std::wstring CommandLineText();

// The whole program after AppInfo is filled: GDI+, AppStartup, `main` shown
// modally (folded at a screen edge when the command line is "1"), GDI+
// stopped. Returns the exit code: 0, also when another copy runs;
// kExitNoMainWindow when the main window could not be created.
int RunCalcboard(HINSTANCE instance, MainForm& main);

}  // namespace cb
