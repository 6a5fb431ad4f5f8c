// ControlRecord: the framework's record of every form and control, and how
// records are made, found and released. Records of forms and windowed controls
// are registered in the process ControlMap under their window handle
// (FindControlData); records of windowless controls hang in a chain that
// starts at their form's record (NextRecord).
//
// Threads: ControlMap itself is locked, but a record is touched only by the
// thread that owns its window (the form's window for a windowless record).
// That thread frees the record at WM_DESTROY and walks the windowless chain
// without a lock; another thread holding the record pointer would race both.
// Other threads post or send a message to the window instead. Debug builds
// check the rule where records are found (WindowedObject::Record and
// FindWindowlessRecord).
//
// Pointer-width note: ClassProps and UserData are LONG_PTR-wide slots (the
// classes keep menu handles and pointers there), not 32-bit ones.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "framework/core/color_value.h"
#include "framework/core/control_map.h"
#include "framework/core/geometry.h"

namespace cb {

struct ControlRecord {
  ControlRecord();
  ~ControlRecord();
  ControlRecord(const ControlRecord&) = delete;
  ControlRecord& operator=(const ControlRecord&) = delete;

  HWND ParentHwnd = nullptr;  // forms: the owner; controls: the form window
  std::string Name;           // designer name, code page 936 ("Form2", "Text1")
  int Index = 0;              // control-array index; creation writes -1
  int Id = 0;                 // 0 for a form, the designed id for a control
  HWND FocusHwnd = nullptr;   // forms: last focused child; windowless: the hosted window anchoring moves
  HICON IconBig = nullptr;    // forms: ICON_BIG
  HICON IconSmall = nullptr;  // forms: ICON_SMALL
  bool IconBigOwned = false;  // the record destroys only icons it owns (not LR_SHARED ones)
  bool IconSmallOwned = false;
  std::wstring Caption;                    // the caption as designed (windowless controls draw it)
  int TypeCode = 0;                        // kind of a custom-drawn control; 105 the caption bar
  std::string ClassData;                   // per-class byte buffer
  std::array<LONG_PTR, 100> ClassProps{};  // per-class properties
  std::array<LONG_PTR, 100> UserData{};    // slots 0-99 free for the program
  std::uint32_t Flags = 0;                 // windowless: bit 0 Enabled, bit 1 Visible; bits 2-31 per class
  int Transparency = 0;                    // forms: 0 opaque .. 100 invisible
  ColorValue TransparentColor = kDefaultColorValue;
  int MousePointer = 0;  // cursor code 0-14
  ColorValue ForeColor = kDefaultColorValue;
  ColorValue BackColor = kDefaultColorValue;
  HBRUSH BackBrush = nullptr;  // handed out for WM_CTLCOLOR*; replaced (old one deleted) each time
  std::string Font;            // FontSpec text
  std::wstring Tag;
  std::wstring ToolTip;  // "\r\n" separates a title from the text
  bool ToolTipBalloon = false;
  HWND ToolTipHwnd = nullptr;
  HCURSOR Cursor = nullptr;
  bool CursorOwned = false;                                      // MousePointer cursors are shared and never destroyed
  int RectLeft = 0, RectTop = 0, RectWidth = 0, RectHeight = 0;  // 96-DPI units
  int Anchor = 0;                                                // 0-13, 0 = not anchored
  int AnchorRight = 0, AnchorBottom = 0, AnchorCentreX = 0, AnchorCentreY = 0;
  int MinWidth = 0, MinHeight = 0;      // forms: designed minimum tracking size (96-DPI units), 0 = none
  ControlRecord* NextRecord = nullptr;  // next windowless record of the form's chain

  Box Rect96() const { return {RectLeft, RectTop, RectWidth, RectHeight}; }
  void SetRect96(const Box& box) {
    RectLeft = box.left;
    RectTop = box.top;
    RectWidth = box.width;
    RectHeight = box.height;
  }
};

// How many records exist in the process now (tests check that a closed form
// released all of its own).
int LiveControlRecords();

// Windowless flags.
inline constexpr std::uint32_t kFlagEnabled = 1u << 0;
inline constexpr std::uint32_t kFlagVisible = 1u << 1;

// HWND overloads of the process map (framework/core/control_map.h).
inline ControlRecord* FindControlData(HWND hwnd) { return FindControlData(static_cast<const void*>(hwnd)); }
inline ControlRecord* SetControlData(HWND hwnd, ControlRecord* record) {
  return SetControlData(static_cast<const void*>(hwnd), record);
}
inline void RemoveControlData(HWND hwnd) { RemoveControlData(static_cast<const void*>(hwnd)); }

// Releases what a record owns: its brush, tooltip window, owned cursor and
// owned icons (each once), leaving the handles 0. Does not free the record.
void ReleaseRecordResources(ControlRecord& record);

// Destroys the record's tooltip window (nothing for a null record).
void DestroyRecordToolTip(ControlRecord* record);

// Destroys the record's tooltip window and, when its ToolTip text is not
// empty, makes a new one on `owner` over `area` (owner client pixels; an
// empty area means the whole client area) with the record's balloon flag.
void RemakeRecordToolTip(ControlRecord& record, HWND owner, const RECT& area);

// Puts `cursor` into the record: an owned cursor it replaces is destroyed
// (never the new one); `owned` says whether the record destroys this one.
void SetRecordCursor(ControlRecord& record, HCURSOR cursor, bool owned);

// User-data slots 0-99 of a record: outside the range, or without a record,
// reads 0 and writes nothing.
LONG_PTR ReadUserData(const ControlRecord* record, int index);
void WriteUserData(ControlRecord* record, int index, LONG_PTR value);

// Frees a windowed control's record: RemoveControlData, resources, delete.
void ReleaseControlRecord(HWND control);

// Frees a form's records: the chain from its own record (each record's
// resources, then the record), then RemoveControlData for the form.
void ReleaseFormRecords(HWND form);

// Appends a windowless record to the end of the chain that starts at the
// form's record; the chain takes ownership. Returns the record, or null (and
// deletes it) when the form has no record.
ControlRecord* LinkWindowlessRecord(HWND form, ControlRecord* record);

// Debug builds only: stops when the calling thread does not own `hwnd` (a
// window that no longer exists is not checked). Does nothing otherwise.
void CheckRecordThread(HWND hwnd);

// The record of a windowless control: from the form's record along the
// chain, the first whose Id equals `id` (id 0 finds the form's own record).
ControlRecord* FindWindowlessRecord(HWND parent, int id);

// The form that a control's window belongs to: its parent, or the
// grandparent when the parent is itself a child window.
HWND FormOfControl(HWND control);

}  // namespace cb
