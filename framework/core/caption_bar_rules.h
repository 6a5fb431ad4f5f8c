// Window-free core of the caption bar: the non-client hit test,
// the order of the caption buttons, the hover/press/click state machine, the
// click notifications with their default actions, and the title colour.
// framework/caption_bar.cpp reads the window and calls these.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace cb {

// Hit codes (Win32 values and the bar's own).
enum CaptionHit : int {
  kHitNowhere = 0,
  kHitClient = 1,
  kHitCaption = 2,
  kHitMenu = 5,  // the icon
  kHitMinButton = 8,
  kHitMaxButton = 9,
  kHitLeft = 10,
  kHitRight = 11,
  kHitTop = 12,
  kHitTopLeft = 13,
  kHitTopRight = 14,
  kHitBottom = 15,
  kHitBottomLeft = 16,
  kHitBottomRight = 17,
  kHitBorder = 18,
  kHitClose = 20,
  kHitPinButton = 101,
  kHitSkinButton = 102,
  kHitMenuButton = 103,
  kHitUserButton0 = 110,  // 110 + i for user button i (0-9)
};

// The six fixed buttons: close, maximise, minimise, menu, pin, skin.
bool IsFixedCaptionButton(int hit);
// A user button's code (110-119); 110-120 counts for WM_NCHITTEST's rule.
bool IsUserCaptionButton(int hit);

// What the hit test and the painter need of the bar and its window.
struct CaptionGeometry {
  int WindowWidth = 0, WindowHeight = 0;  // W, H in pixels
  bool Maximized = false;
  int DlgFrame = 0;        // SM_CXDLGFRAME + SM_CYDLGFRAME (d when maximised)
  bool Sizable = false;    // WS_THICKFRAME
  bool HasMaxBox = false;  // WS_MAXIMIZEBOX
  bool HasMinBox = false;  // WS_MINIMIZEBOX
  bool ShowMenuButton = false, ShowPinButton = false, ShowSkinButton = false;
  std::array<int, 10> UserGlyphs{};                                         // the first 0 ends the list
  int SideBorder = 0, BottomBorder = 0, CaptionHeight = 0, CornerSize = 0;  // pixels
  float RatioX = 1.0f, RatioY = 1.0f;                                       // ScaleX(1), ScaleY(1)
};

// The shown caption buttons, from the right: close, maximise, minimise, menu,
// pin, skin, then user buttons 0.. while their glyph is not 0.
std::vector<int> CaptionButtonOrder(const CaptionGeometry& g);

// The hit test; x and y are relative to the window's top-left, pixels.
int CaptionHitTest(const CaptionGeometry& g, int x, int y);

// Hover and press state: idle (0, 0), hovering (code, 0), pressing (code, 1).
struct CaptionInteraction {
  int HotHit = 0;
  int HitPressed = 0;
  int HoverTimerOn = 0;
};

// WM_NCHITTEST: when HotHit is a fixed button and `code` is neither one nor in
// 110-120, HotHit becomes `code`. Returns true when the bar must repaint.
bool CaptionOnHitTest(CaptionInteraction& s, int code);
// WM_NCMOUSEMOVE with wParam `code`; `leftDown` from GetKeyState(VK_LBUTTON).
// `startTimer` is set when timer 9999 must be started. Returns repaint.
bool CaptionOnMouseMove(CaptionInteraction& s, int code, bool leftDown, bool& startTimer);
// WM_NCLBUTTONDOWN: returns repaint; `result` receives the message result
// (-1 for a fixed button, else 0).
bool CaptionOnButtonDown(CaptionInteraction& s, int code, long& result);
// WM_NCLBUTTONUP: returns the hit code to click (0 = none); the state goes idle.
int CaptionOnButtonUp(CaptionInteraction& s, int code);
// Timer 9999 tick: `cursorInCaption` from PtInRect over the caption band.
// Returns true when the timer must be killed; `repaint` when HotHit was cleared.
bool CaptionOnHoverTick(CaptionInteraction& s, bool cursorInCaption, bool& repaint);

// What a click on a button does.
enum class CaptionDefault {
  None,
  PostClose,         // WM_SYSCOMMAND SC_CLOSE
  PostMaxOrRestore,  // SC_RESTORE when maximised, else SC_MAXIMIZE
  PostMinimize,      // SC_MINIMIZE
  ToggleTopMost,
  PostUserCommand,  // WM_COMMAND with UserCommands[i] when that is not 0
};
struct CaptionClick {
  bool Valid = false;  // false: the code is no button
  int NotifyCode = 0;  // NMHDR code sent to the form
  CaptionDefault Action = CaptionDefault::None;
  int UserIndex = -1;  // for user buttons
};
CaptionClick CaptionClickFor(int hit);

// The title colour on caption colour K (COLORREF): white when R + B < 451,
// G < 211, R + G + B < 531, R + G < 321 and G + B < 401, else black.
std::uint32_t CaptionTitleColor(std::uint32_t k);

// K with red, green and blue each multiplied by 0.7 and rounded, as opaque ARGB.
std::uint32_t CaptionDarkFrameArgb(std::uint32_t k);

// The window region's size for a client of w x h (WM_SIZE); the maximised
// correction round(w + ScaleX(10)) is the caller's. {0, 0} when w or h <= 0.
struct RegionSize {
  int Right = 0, Bottom = 0;
};
RegionSize CaptionRegionSize(int sideBorder, int bottomBorder, int captionHeight, int w, int h);

}  // namespace cb
