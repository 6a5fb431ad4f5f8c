// Shadow window: a soft drop shadow behind a popup form, drawn
// by a layered, click-through, never-activated popup of class "Shadow_window"
// with per-pixel alpha. The form finds it in its window property
// "FCP_SHADOW_HWND"; the form procedure calls ShadowFormDuties for WM_DESTROY,
// WM_MOVE, WM_SIZE, WM_SHOWWINDOW and WM_NCACTIVATE.
//
// The 49 x 49 template is the project's own: made in memory from the profile
// the Part gives (MakeShadowTemplate, framework/core/control_flags.h), never
// a copied image. It is made under a lock, so the two threads that may paint
// first never race, and freed at the last GDI+ stop (made again after a new
// start), so that it never outlives the GDI+ it belongs to.
#pragma once

#include <windows.h>

namespace cb {

inline constexpr wchar_t kShadowProperty[] = L"FCP_SHADOW_HWND";
inline constexpr int kShadowWidth = 12;  // 96-DPI units, every call the framework makes

// Makes the shadow, stores it in the form's property and starts
// ShowShadowThread for the form on a detached worker. Returns the shadow.
HWND CreateShadow(HWND form);
// Draws and places the shadow for the form's current rectangle; `alpha` is
// the constant alpha over the template's per-pixel alpha.
void PaintShadow(HWND shadow, HWND form, int shadowWidth, BYTE alpha);
// The form procedure's shadow duties; does nothing without the property.
void ShadowFormDuties(HWND form, UINT message, WPARAM wParam, LPARAM lParam);
// The start delay: 50 ms for major version 5 or below, else 250 ms for a
// minor version below 2, else 150 ms.
DWORD ShadowStartDelay();
// Whether the template exists now (made by the first paint, freed at the
// last GDI+ stop).
bool ShadowTemplateMade();
// Test seam: the platform's UpdateLayeredWindow, through which every paint
// of the shadow goes; nullptr restores it. Returns the previous function.
using LayeredUpdateFunction = BOOL(WINAPI*)(HWND window, HDC screen, POINT* position, SIZE* size, HDC source,
                                            POINT* sourcePosition, COLORREF key, BLENDFUNCTION* blend, DWORD flags);
LayeredUpdateFunction SetLayeredUpdateFunction(LayeredUpdateFunction update);
// The shadow's window procedure.
LRESULT CALLBACK ShadowWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace cb
