// The small window layer under the framework: a window object per form that
// registers its class and creates the window in 96-DPI units, control
// creation by class keyword with the form's subclass procedure, and centring.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace cb {

// One per form window. Its pointer sits in the window's first extra slot
// from WM_NCCREATE to WM_DESTROY; the form procedure frees it on WM_DESTROY
// (FormDefaultProc).
struct WindowObject {
  HWND Hwnd = nullptr;
  std::wstring ClassName;
  HACCEL Accelerators = nullptr;  // translated by ShowForm's loop; destroyed with the object
  void* FormObject = nullptr;     // the generated form object (Form + its controls)
};

struct FormWindowSpec {
  std::wstring className;  // empty: a generated "TDWWindowClass<n>"
  std::wstring caption;
  WNDPROC proc = nullptr;
  UINT classStyle = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  DWORD style = WS_OVERLAPPEDWINDOW;
  DWORD exStyle = 0;
  int left = 0, top = 0, width = 0, height = 0;  // 96-DPI units
  HWND owner = nullptr;
  bool centre = true;  // centred over the owner, or the work area without one
  void* formObject = nullptr;
};

// Registers the class when needed (cbWndExtra holds the object pointer) and
// creates the window; the creation parameter is the new WindowObject, which
// the form procedure stores with WindowObjectFromMessage. Null when the window
// cannot be made (the object is freed).
WindowObject* CreateFormWindow(const FormWindowSpec& spec);

// The window object of a form window, or null.
WindowObject* FindWindowObject(HWND hwnd);

// For the first line of every form procedure: on WM_NCCREATE stores the
// creation parameter's window object in the window; returns the window
// object (null before WM_NCCREATE and after WM_DESTROY).
WindowObject* WindowObjectFromMessage(HWND hwnd, UINT message, LPARAM lParam);

// Frees the form's window object with its accelerator table and clears the
// slot (on WM_DESTROY).
void FreeWindowObject(HWND hwnd);

// What a control keyword names: the Windows class and the type bits (the
// style bits under `TypeMask`) that the control gets when the caller's style
// has none of them.
struct ControlKind {
  std::wstring ClassName;
  DWORD TypeMask = 0;
  DWORD DefaultType = 0;
};

// "TEXTBOX" Edit, "BUTTON" a push button, "CHECKBOX" an automatic check box,
// "OPTION" an automatic radio button, "LABEL" Static, "LISTBOX", "COMBOBOX",
// "LISTVIEW", "TABCONTROL", "PROGRESSBAR", "SCROLLBAR", "HSCROLLBAR" and
// "VSCROLLBAR" a horizontal or vertical ScrollBar, "TRACKBAR"; any other text
// is taken as a class name itself, with no type bits.
ControlKind ControlKindForKeyword(std::string_view keyword);
std::wstring ControlClassForKeyword(std::string_view keyword);

// Creates a control (always WS_CHILD) by keyword in 96-DPI units (scaled and
// rounded), with the keyword's type bits when `style` has none of them, and
// installs `subclassProc`, keeping the previous procedure in the
// window property "OLDWNDPROC". 0 on failure.
HWND CreateControl(std::string_view keyword, HWND parent, int id, std::wstring_view text, int left, int top, int width,
                   int height, DWORD style, DWORD exStyle, WNDPROC subclassProc);

// The procedure a subclassed control had before ("OLDWNDPROC").
WNDPROC OldWindowProc(HWND control);

// Centres `window` on `reference`'s rectangle, or on the work area when
// `reference` is 0, keeps it inside the work area and moves it (no resize,
// no z-order change). A child window is placed in its parent's client
// coordinates.
void CenterWindow(HWND window, HWND reference);

}  // namespace cb
