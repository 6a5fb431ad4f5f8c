// The pad's window side: the PadHost over the main window (Picture1, the scroll bars,
// the toolbar's status cell, the clipboard, sounds, the caret), the process's
// one pad model, and Picture1's message hook and paint. GUI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "calculator/core/pad_model.h"
#include "calculator/core/undo_ring.h"
#include "calculator/main_form_record.h"

namespace cb {

// Slides a main window folded at a screen edge back (calculator/window_life.h).
using EdgeUnfold = void (*)(Form& form);

// Makes the pad model of the process over TheCalculatorState and the main
// window `form`, once: the main form calls it as it builds its window, before
// anything asks for ThePad. A pointer at the pad's edge unfolds the window
// through `unfold`. Later calls do nothing.
void MakePad(MainForm& form, EdgeUnfold unfold);

// The pad model MakePad made, and its undo ring (there from the start).
PadModel& ThePad();
UndoRing& TheUndoRing();

// Picture1's messages, all in one table: mouse, paint, focus, cursor,
// background, dialog code, keys and characters. A value ends the message;
// empty lets the control's own procedure run.
// `form` is the main window the pad belongs to: its paint sets form's
// horizontal scroll range.
std::optional<LRESULT> PadMessage(MainForm& form, HWND pad, UINT message, WPARAM wParam, LPARAM lParam);

// Picture1's paint: hides the caret, paints the pad double-buffered, places
// and shows the caret. Returns the horizontal scroll range of what was
// painted; empty when there was no buffer to paint into.
std::optional<int> PadPaint(HWND pad);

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
