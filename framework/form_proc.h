// What every generated form needs of the framework: the create routine's
// record helpers and the duties of the form procedure and of the control
// subclass procedure around the form's own handlers.
//
// The generated pattern (one form per .h/.cpp; see tests/support/win/test_form.cpp):
//   create routine  ShowXxxForm(object, owner, modal, param): CreateFormWindow,
//                   RegisterFormRecord, CreateControl + AddControlRecord for each
//                   windowed control, AddWindowlessRecord for each windowless one,
//                   the Load handler, PostFormReady, ShowForm.
//   form procedure  XxxFormProc: WindowObjectFromMessage first; WM_SIZE ->
//                   ApplyAnchors (not minimised) then the handler; WM_PAINT ->
//                   PaintForm; IsFormReady -> AnswerFormReady, Shown handler,
//                   RefreshForm; WM_COMMAND/WM_NOTIFY by id; WM_DESTROY detaches the
//                   objects; everything unanswered -> FormDefaultProc.
//   control proc    XxxControlProc: the form's handlers for its controls, then
//                   ControlDefaultProc.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "framework/control_record.h"
#include "framework/core/geometry.h"
#include "framework/draw_context.h"
#include "framework/form_messages.h"

namespace cb {

// Allocates the form's record, registers it under the form window, sets
// ParentHwnd, Name and the designed back colour, loads "AAAAA_APPICON"
// (shared) at 48 and 32 pixels as the big and small icons, stores the window's
// designed rectangle (96-DPI units). Returns the record.
ControlRecord* RegisterFormRecord(HWND form, HWND owner, std::string_view name,
                                  ColorValue backColor = SystemColorValue(COLOR_BTNFACE));

struct ControlDesign {
  int id = 0;
  std::string_view name;
  std::wstring_view caption;
  Box rect;                                     // 96-DPI units, in the form's client area
  ColorValue foreColor = kDefaultColorValue;
  ColorValue backColor = kDefaultColorValue;
  std::string_view font;                        // FontSpec; empty = none set
  int anchor = 0;                               // 0-13
  std::uint32_t flags = kFlagEnabled | kFlagVisible;  // windowless records
};

// Registers a windowed control's record (Index -1), sets its font through
// the cached font, stores the designed colours and rectangle and the anchor
// distances measured against the form's current client size.
ControlRecord* AddControlRecord(HWND control, HWND form, const ControlDesign& design);

// Links a windowless control's record at the end of the form's chain.
ControlRecord* AddWindowlessRecord(HWND form, const ControlDesign& design);

// Posts FormReadyMessage with the user parameter.
void PostFormReady(HWND form, LPARAM param);

// The framework's part of the FormReadyMessage answer: WM_SIZE with the
// client size (anchors and the size handler run once with the final size).
void AnswerFormReady(HWND form);

// Invalidates the whole form with erase and updates it.
void RefreshForm(HWND form);

// The form's WM_PAINT: a DrawContext begun with BeginPaint over the form's
// back colour (its record's, else the system button face); `drawMembers`
// draws the windowless controls; then the context ends.
void PaintForm(HWND form, const std::function<void(DrawContext&)>& drawMembers);

// Everything a form's handlers left unanswered: WM_DESTROY frees the window
// object and the records; WM_SETFOCUS restores the last focused child;
// WM_CLOSE re-enables the owner then destroys; WM_PAINT/WM_ERASEBKGND true;
// WM_SYSCOLORCHANGE/WM_THEMECHANGED new brushes; WM_SETCURSOR from the
// record; WM_GETMINMAXINFO the designed minimum; SC_CLOSE -> WM_CLOSE;
// WM_CTLCOLOR* the control's colours (the replaced brush is deleted); the
// rest DefWindowProcW.
LRESULT FormDefaultProc(HWND form, UINT message, WPARAM wParam, LPARAM lParam);

// The control subclass procedure's own part: WM_SETFOCUS remembers the
// control in its form's record; WM_DESTROY puts "OLDWNDPROC" back and
// releases the record; everything goes on to the previous procedure.
LRESULT ControlDefaultProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace cb
