// CaptionBar: draws a form's whole non-client area itself (frame,
// caption, icon, title and caption buttons) and takes over its hit testing,
// so that a borderless-looking form with rounded corners can still be moved,
// sized, minimised, maximised and closed. A click on a caption button is
// first reported to the form by WM_NOTIFY (idFrom = Id, code per button);
// only a 0 answer lets the bar carry out the default action.
//
// The form procedure passes each message that its own handlers left to
// CaptionBarProc (a member of its FormShell); a value ends the message. The bar is windowless:
// its record (TypeCode 105) hangs in the form's chain.
//
// The hover timer 9999 is killed when the form is destroyed, so no tick
// reaches a form that is gone.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "framework/control_record.h"

namespace cb {

inline constexpr int kCaptionBarTypeCode = 105;
inline constexpr UINT_PTR kCaptionHoverTimer = 9999;

struct CaptionBar {
  HWND Owner = nullptr;
  int Id = 0;
  int HoverTimerOn = 0;
  int HotHit = 0;
  int HitPressed = 0;
  COLORREF ActiveColor = 0;
  COLORREF InactiveColor = 0;
  int ShowMenuButton = 0;
  int ShowPinButton = 0;
  int ShowSkinButton = 0;
  std::array<int, 10> UserGlyphs{};
  std::array<int, 10> UserCommands{};
  int SideBorder = 0;     // pixels
  int BottomBorder = 0;   // pixels
  int CaptionHeight = 0;  // pixels
  int CornerSize = 0;

  HWND GetOwner() const { return Owner; }
  void SetOwner(HWND owner) { Owner = owner; }
  int GetId() const { return Id; }
  void SetId(int id) { Id = id; }
  // The owner's record, then along the chain to the record whose Id is the bar's.
  ControlRecord* FindRecord() const;
  bool GetEnabled() const;
  void SetEnabled(bool enabled);
  std::wstring GetTag() const;
  void SetTag(const std::wstring& tag);
  LONG_PTR GetUserData(int slot) const;
  void SetUserData(int slot, LONG_PTR value);
};

// Starts `bar` afresh as the form's caption bar: its windowless record `id`
// ("MyDrawWin1", type kCaptionBarTypeCode) at the end of the form's chain,
// its owner and its id, 24 units high with 3-unit borders and 10-unit
// corners. The caller sets its colours and buttons.
void AttachCaptionBar(CaptionBar& bar, HWND form, int id);

// AttachCaptionBar with a tool window's looks: the close button only, in
// the two colours.
void AttachToolCaptionBar(CaptionBar& bar, HWND form, int id, COLORREF activeColor, COLORREF inactiveColor);

// The message handler; empty = not handled. Nothing while the window is not a
// window or is minimised.
std::optional<LRESULT> CaptionBarProc(CaptionBar& bar, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Hit code of a screen point.
int CaptionBarHitTest(const CaptionBar& bar, HWND hwnd, POINT screenPoint);
// Paints the whole non-client area.
void PaintCaptionBar(CaptionBar& bar, HWND hwnd, bool active);

}  // namespace cb
