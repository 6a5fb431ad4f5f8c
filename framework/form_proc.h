// What every form needs of the framework: the create routine's record
// helpers, and one shell for the form procedure and the control procedure
// around the form's own handlers.
//
// The form pattern (one form per .h/.cpp; see tests/support/win/test_form.cpp):
//   create routine  ShowXxxForm(object, owner, modal, param): one call,
//                   ShowDesignedForm(object, kXxxDesign, owner, modal, param,
//                   XxxFormBuild); the build makes each windowed control with
//                   CreateDesignedControl (a table of DesignedControl rows
//                   where there are many), wires each windowless one with
//                   AttachWindowless, runs the Load handler and gives the
//                   first focus.
//   form procedure  XxxFormProc: one line, RunFormProc(kXxxShell, ...). The
//                   shell finds the object, answers the form-ready message,
//                   does the framework's duties (anchors, shadow, paint), asks
//                   the form's table (XxxFormEvents: one line per message),
//                   then its members with a procedure of their own (a caption
//                   bar), runs Unload at WM_DESTROY and leaves the rest to
//                   FormDefaultProc.
//   control proc    XxxControlProc: one line, RunControlProc(XxxControlEvents,
//                   ...); what the table leaves goes to ControlDefaultProc.
// Handlers answer std::optional<LRESULT>: a value ends the message with it,
// empty lets it go on to the next in line.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "common/core/caught_trace.h"
#include "framework/control_record.h"
#include "framework/core/geometry.h"
#include "framework/draw_context.h"
#include "framework/form_messages.h"
#include "framework/modal_loop.h"
#include "framework/shadow_window.h"
#include "framework/window_layer.h"

namespace cb {

class Control;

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
  Box rect;  // 96-DPI units, in the form's client area
  ColorValue foreColor = kDefaultColorValue;
  ColorValue backColor = kDefaultColorValue;
  std::string_view font{};                            // FontSpec; empty = none set
  int anchor = 0;                                     // 0-13
  std::uint32_t flags = kFlagEnabled | kFlagVisible;  // windowless records
};

// Registers a windowed control's record (Index -1), sets its font through
// the cached font, stores the designed colours and rectangle and the anchor
// distances measured against the form's current client size.
ControlRecord* AddControlRecord(HWND control, HWND form, const ControlDesign& design);

// Links a windowless control's record at the end of the form's chain.
ControlRecord* AddWindowlessRecord(HWND form, const ControlDesign& design);

// A windowed control as designed: CreateControl (WS_CHILD | WS_VISIBLE |
// `style`, the design's id, caption and rectangle, `subclassProc`), then
// AddControlRecord. 0 when the control cannot be made.
HWND CreateDesignedControl(std::string_view keyword, HWND form, const ControlDesign& design, DWORD style, DWORD exStyle,
                           WNDPROC subclassProc);

// Attaches a windowless control to its form as designed: its record at the
// end of the form's chain, then the control's id and its form (SetOwner for
// the controls that have an owner, SetParentHwnd for the drawn ones).
// Returns the record.
template <class C>
ControlRecord* AttachWindowless(C& control, HWND form, const ControlDesign& design) {
  ControlRecord* record = AddWindowlessRecord(form, design);
  if constexpr (requires { control.SetParentHwnd(form); }) {
    control.SetId(design.id);
    control.SetParentHwnd(form);
  } else {
    control.SetOwner(form);
    control.SetId(design.id);
  }
  return record;
}

// One row of a form's designer table of windowed controls.
struct DesignedControl {
  Control& control;
  std::string_view keyword;
  ControlDesign design;
  DWORD style = 0;
  DWORD exStyle = 0;
};

// CreateDesignedControl for each row, attaching each row's control to the
// window made (or to none).
void CreateDesignedControls(HWND form, std::span<const DesignedControl> controls, WNDPROC subclassProc);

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

// The object a form window carries, as its type: during creation from the
// create parameters, afterwards from the window. nullptr before WM_NCCREATE.
template <class T>
T* FormObjectOf(HWND form, UINT message, LPARAM lParam) {
  WindowObject* object = WindowObjectFromMessage(form, message, lParam);
  return object ? static_cast<T*>(object->FormObject) : nullptr;
}

// The object of an existing form window; nullptr for any other window.
template <class T>
T* FormObjectOf(HWND form) {
  WindowObject* object = form ? FindWindowObject(form) : nullptr;
  return object ? static_cast<T*>(object->FormObject) : nullptr;
}

// A form window as designed.
struct FormDesign {
  std::wstring_view className = {};  // empty: a generated class name
  std::wstring_view caption = {};
  WNDPROC proc = nullptr;
  UINT classStyle = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  DWORD style = WS_OVERLAPPEDWINDOW;
  DWORD exStyle = 0;
  Box rect = {};       // 96-DPI units; left and top only count when not centred
  bool centre = true;  // over the owner, or the work area without one
  std::string_view recordName = {};
  int minWidth = 0, minHeight = 0;  // 96-DPI units; 0: none
  bool bringForward = true;         // a single-instance form already open is activated instead
  std::string_view createRoutine = {};  // names the create routine in the trace of what it caught
};

// Creates the window of `design` over `owner`, carrying `formObject`, and
// registers its record under the design's record name with its minimum
// size. Null when the window cannot be made.
WindowObject* CreateDesignedForm(const FormDesign& design, HWND owner, void* formObject);

// The whole create routine of a form: an open window of a single-instance
// form (design.bringForward) is activated and returned; otherwise the window
// is made as designed, `build(self, form, param)` makes its controls, the
// form-ready message is posted with `param` and the form is shown, modal
// (the loop runs; the answer is the modal result) or not (the answer is the
// window). `shown`, when given, tells whether a window was there to show
// (made, or brought forward).
// 0 when the window cannot be made. Never throws: a build that throws
// leaves no half-made window behind, and the answer is 0 after the trace
// line under design.createRoutine (the record name when it has none).
template <class T, class Build>
INT_PTR ShowDesignedForm(T& self, const FormDesign& design, HWND owner, bool modal, LPARAM param, Build&& build,
                         bool* shown = nullptr) noexcept {
  if (shown) *shown = false;
  HWND hwnd = nullptr;
  try {
    if (design.bringForward && !self.form.GetMultiInstance() && IsWindow(self.form.GetHwnd())) {
      if (shown) *shown = true;
      self.form.Activate();
      return reinterpret_cast<INT_PTR>(self.form.GetHwnd());
    }
    WindowObject* object = CreateDesignedForm(design, owner, &self);
    if (!object) return 0;
    hwnd = object->Hwnd;
    if (shown) *shown = true;
    self.form.SetHwnd(hwnd);
    build(self, hwnd, param);
    PostFormReady(hwnd, param);
    return ShowForm(object, modal ? -1 : 0, hwnd, owner, SW_SHOWNORMAL, 0);
  } catch (...) {
    TraceCaught(design.createRoutine.empty() ? design.recordName : design.createRoutine);
    // The window would otherwise stay hidden, and the next call would bring
    // it forward instead of making a new one.
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
    if (shown) *shown = false;
    return 0;
  }
}

// The form's window while it exists, else nullptr.
template <class T>
HWND OpenFormWindow(const T& self) {
  HWND hwnd = self.form.GetHwnd();
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// The framework's duties before the form's handlers see a message: the
// anchors on WM_SIZE (not minimised) and the shadow's duties (none without
// a shadow).
void FormDuties(HWND form, UINT message, WPARAM wParam, LPARAM lParam);

template <class T>
using FormHandler = std::optional<LRESULT> (*)(T& self, HWND form, UINT message, WPARAM wParam, LPARAM lParam);

// What a form gives the shell. Every entry may be left empty.
template <class T>
struct FormShell {
  FormHandler<T> events = nullptr;                            // the form's table, one line per message
  FormHandler<T> members = nullptr;                           // members with a procedure of their own, after the table
  void (*shown)(T& self, HWND form, LPARAM param) = nullptr;  // form ready, before the repaint
  void (*paint)(T& self, HWND form, DrawContext& context) = nullptr;  // windowless controls
  void (*unload)(T& self, HWND form) = nullptr;                       // WM_DESTROY, last of the form's
  bool shadow = false;                                                // casts a shadow once shown
  bool (*shadowWhen)(const T& self) = nullptr;  // or, decided per object: casts one when this says so
};

// The whole form procedure. Messages before WM_NCCREATE go to
// DefWindowProcW; WM_PAINT paints the form and its windowless controls and
// answers 0. Never throws: an exception ends the message with 0 after its
// trace line.
template <class T>
LRESULT RunFormProc(const FormShell<T>& shell, HWND form, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    T* self = FormObjectOf<T>(form, message, lParam);
    if (!self) return DefWindowProcW(form, message, wParam, lParam);
    if (IsFormReady(message, wParam)) {
      AnswerFormReady(form);
      if (shell.shown) shell.shown(*self, form, lParam);
      RefreshForm(form);
      if (shell.shadow || (shell.shadowWhen && shell.shadowWhen(*self))) CreateShadow(form);
      return 0;
    }
    FormDuties(form, message, wParam, lParam);
    if (message == WM_PAINT) {
      PaintForm(form, [&](DrawContext& context) {
        if (shell.paint) shell.paint(*self, form, context);
      });
      return 0;
    }
    if (shell.events) {
      if (const std::optional<LRESULT> answer = shell.events(*self, form, message, wParam, lParam)) return *answer;
    }
    if (shell.members) {
      if (const std::optional<LRESULT> answer = shell.members(*self, form, message, wParam, lParam)) return *answer;
    }
    if (message == WM_DESTROY && shell.unload) shell.unload(*self, form);
    return FormDefaultProc(form, message, wParam, lParam);
  } catch (...) {
    TraceCaught("form procedure");
    return 0;
  }
}

template <class T>
using ControlHandler = std::optional<LRESULT> (*)(T& self, HWND control, int id, UINT message, WPARAM wParam,
                                                  LPARAM lParam);

// The whole control subclass procedure: the form's table for its controls
// (by id), then ControlDefaultProc. Never throws.
template <class T>
LRESULT RunControlProc(ControlHandler<T> events, HWND control, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    T* self = FormObjectOf<T>(GetParent(control));
    if (self && events) {
      if (const std::optional<LRESULT> answer = events(*self, control, GetDlgCtrlID(control), message, wParam, lParam))
        return *answer;
    }
    return ControlDefaultProc(control, message, wParam, lParam);
  } catch (...) {
    TraceCaught("control procedure");
    return 0;
  }
}

}  // namespace cb
