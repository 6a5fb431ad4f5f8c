// The pad's window side: the PadHost over Form1 (Picture1, the scroll bars,
// the toolbar's status cell, the clipboard, sounds, the caret), the process's
// one pad model, and Picture1's message hook and paint. GUI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "calculator/core/pad_model.h"
#include "calculator/core/undo_ring.h"

namespace cb {

// The pad model of the process over TheCalculatorState and Form1, made at
// first use.
PadModel& ThePad();
UndoRing& TheUndoRing();

// Picture1's messages, all in one table: mouse, paint, focus, cursor,
// background, dialog code, keys and characters. A value ends the message;
// empty lets the control's own procedure run.
std::optional<LRESULT> PadMessage(HWND form, HWND pad, UINT message, WPARAM wParam, LPARAM lParam);

// Picture1's WM_PAINT: hides the caret, paints the pad double-buffered, sets
// the horizontal scroll range, places and shows the caret. Returns -1.
LRESULT PadPaint(HWND parent, HWND pad);

// Rebuilds the status cell (toolbar item 4) from the document.
void UpdateStatusText();

// The pad font for the current FontName and FontSize, kept until they change.
HFONT CurrentPadFont();

// A stand-in for the argument prompt Form2 in tests: given the request
// ("SIN,1") and the screen point below the caret, returns the answer ("(...)"
// or "" when cancelled). An empty function restores Form2.
using ArgumentPrompt = std::function<std::wstring(const std::wstring& request, POINT screen)>;
void SetArgumentPrompt(ArgumentPrompt prompt);

}  // namespace cb
