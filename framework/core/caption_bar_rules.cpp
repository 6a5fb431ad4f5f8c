/*
 * Turns a mouse position into a hit code, successive hit codes into hover and press state, and a
 * finished press into a click with its notification and default action. CaptionHitTest places the
 * buttons in the sequence CaptionButtonOrder gives. The interaction functions share one
 * CaptionInteraction: a move sets the hot code and arms the timer, a press marks it, and a release
 * counts as a click when it brings the same code. The colour and region functions do not touch
 * that state.
 */
#include "framework/core/caption_bar_rules.h"

#include <algorithm>

#include "framework/core/dpi_math.h"

namespace cb {

bool IsFixedCaptionButton(int hit) {
  return hit == kHitClose || hit == kHitMaxButton || hit == kHitMinButton || hit == kHitMenuButton ||
         hit == kHitPinButton || hit == kHitSkinButton;
}

bool IsUserCaptionButton(int hit) { return hit >= kHitUserButton0 && hit <= kHitUserButton0 + 9; }

// Entry 0 is always close, which lets CaptionHitTest place that button itself and start its loop
// at 1. A hidden button leaves no gap, since positions follow from the index alone.
std::vector<int> CaptionButtonOrder(const CaptionGeometry& g) {
  std::vector<int> order{kHitClose};
  if (g.HasMaxBox) order.push_back(kHitMaxButton);
  if (g.HasMinBox) order.push_back(kHitMinButton);
  if (g.ShowMenuButton) order.push_back(kHitMenuButton);
  if (g.ShowPinButton) order.push_back(kHitPinButton);
  if (g.ShowSkinButton) order.push_back(kHitSkinButton);
  for (int i = 0; i < 10 && g.UserGlyphs[i] != 0; ++i) order.push_back(kHitUserButton0 + i);
  return order;
}

int CaptionHitTest(const CaptionGeometry& g, int x, int y) {
  const int W = g.WindowWidth, H = g.WindowHeight;
  const int d = g.Maximized ? g.DlgFrame : 0;
  const int corner = g.CornerSize, side = g.SideBorder, bottom = g.BottomBorder;

  // Corners go first: their squares may reach beyond the border strips tested below, which would
  // otherwise claim those points as a plain side or bottom.
  if (g.Sizable && x <= corner) {
    if (y <= corner) return kHitTopLeft;
    if (y >= H - corner) return kHitBottomLeft;
  }
  if (g.Sizable && x >= W - corner) {
    if (y <= corner) return kHitTopRight;
    if (y >= H - corner) return kHitBottomRight;
  }
  if (x <= side) {
    if (!g.Sizable) return kHitBorder;
    if (y <= bottom) return kHitTopLeft;
    if (y >= H - bottom) return kHitBottomLeft;
    return kHitLeft;
  }
  if (x >= W - side) {
    if (!g.Sizable) return kHitBorder;
    if (y <= bottom) return kHitTopRight;
    if (y >= H - bottom) return kHitBottomRight;
    return kHitRight;
  }
  if (y >= H - bottom) return g.Sizable ? kHitBottom : kHitBorder;
  if (y > g.CaptionHeight) return kHitClient;
  if (g.Sizable && y <= bottom) return kHitTop;

  // Buttons from the right; B (the button width) stays unrounded.
  const float b = 24.0f * g.RatioX;
  int m = RoundHalfEvenInt(static_cast<float>(W) - 23.0f * g.RatioX - static_cast<float>(side) - static_cast<float>(d));
  if (m <= x && x < m + b) return kHitClose;
  const std::vector<int> order = CaptionButtonOrder(g);
  for (std::size_t i = 1; i < order.size(); ++i) {
    // Each step starts from the rounded edge of the button before. With W 200, ratio 1, side 4 and
    // d 0, close starts at 173 and the next button at 149; the strict comparison leaves column 149
    // to the caption, so that button answers for 150 to 172.
    m = RoundHalfEvenInt(static_cast<float>(m) - b);
    if (m < x && x < m + b) return order[i];
  }

  if (x < d + side + 16.0f * g.RatioX && y < d + bottom + 16.0f * g.RatioY) return kHitMenu;
  return kHitCaption;
}

bool CaptionOnHitTest(CaptionInteraction& s, int code) {
  // Handles leaving a fixed button for something that is no button; a change from one button to
  // another waits for CaptionOnMouseMove.
  if (IsFixedCaptionButton(s.HotHit) && !IsFixedCaptionButton(code) &&
      !(code >= kHitUserButton0 && code <= kHitUserButton0 + 10)) {
    s.HotHit = code;
    return true;
  }
  return false;
}

bool CaptionOnMouseMove(CaptionInteraction& s, int code, bool leftDown, bool& startTimer) {
  startTimer = false;
  if (s.HoverTimerOn == 0) {
    s.HoverTimerOn = 1;
    startTimer = true;
  }
  int pressed = 0;
  int hot = code;
  if (leftDown) {
    pressed = 1;
    // With the mouse button held, sliding from close (20) to maximise (9) keeps 20 hot, so a
    // release over maximise finds unequal codes and clicks nothing.
    if (IsFixedCaptionButton(code)) hot = s.HotHit;
  }
  if (hot != s.HotHit || pressed != s.HitPressed) {
    s.HotHit = hot;
    s.HitPressed = pressed;
    return true;
  }
  return false;
}

bool CaptionOnButtonDown(CaptionInteraction& s, int code, long& result) {
  result = IsFixedCaptionButton(code) ? -1 : 0;
  if (s.HotHit != code || s.HitPressed == 0) {
    s.HotHit = code;
    s.HitPressed = 1;
    return true;
  }
  return false;
}

int CaptionOnButtonUp(CaptionInteraction& s, int code) {
  const int click = (code == s.HotHit) ? code : 0;
  s.HitPressed = 0;
  s.HotHit = 0;
  return CaptionClickFor(click).Valid ? click : 0;
}

bool CaptionOnHoverTick(CaptionInteraction& s, bool cursorInCaption, bool& repaint) {
  repaint = false;
  if (cursorInCaption) return false;
  // Clearing the flag lets the next mouse move ask for the timer again.
  s.HoverTimerOn = 0;
  if (s.HotHit != 0) {
    s.HotHit = 0;
    s.HitPressed = 0;
    repaint = true;
  }
  return true;
}

CaptionClick CaptionClickFor(int hit) {
  CaptionClick c;
  c.Valid = true;
  switch (hit) {
    case kHitClose:
      c.NotifyCode = 104;
      c.Action = CaptionDefault::PostClose;
      break;
    case kHitMaxButton:
      c.NotifyCode = 102;
      c.Action = CaptionDefault::PostMaxOrRestore;
      break;
    case kHitMinButton:
      c.NotifyCode = 103;
      c.Action = CaptionDefault::PostMinimize;
      break;
    case kHitSkinButton: c.NotifyCode = 105; break;
    case kHitMenuButton: c.NotifyCode = 106; break;
    case kHitPinButton:
      c.NotifyCode = 101;
      c.Action = CaptionDefault::ToggleTopMost;
      break;
    default:
      if (IsUserCaptionButton(hit)) {
        c.UserIndex = hit - kHitUserButton0;
        c.NotifyCode = c.UserIndex;
        c.Action = CaptionDefault::PostUserCommand;
      } else {
        c = CaptionClick{};
      }
  }
  return c;
}

std::uint32_t CaptionTitleColor(std::uint32_t k) {
  const int r = k & 0xFF, g = (k >> 8) & 0xFF, b = (k >> 16) & 0xFF;
  // All five limits must hold: grey 160 gives R + G = 320 and a white title, grey 161 gives 322
  // and a black one.
  const bool white = r + b < 451 && g < 211 && r + g + b < 531 && r + g < 321 && g + b < 401;
  return white ? 0xFFFFFFu : 0u;
}

std::uint32_t CaptionDarkFrameArgb(std::uint32_t k) {
  auto dim = [](int v) { return static_cast<std::uint32_t>(std::min(255, RoundHalfEvenInt(v * 0.7))); };
  const std::uint32_t r = dim(k & 0xFF), g = dim((k >> 8) & 0xFF), b = dim((k >> 16) & 0xFF);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

RegionSize CaptionRegionSize(int sideBorder, int bottomBorder, int captionHeight, int w, int h) {
  if (w <= 0 || h <= 0) return {};
  // The caption height takes the place of a top border: a 300 x 200 client with borders of 4 and a
  // caption of 30 gives 309 x 235.
  return {2 * sideBorder + w + 1, bottomBorder + h + captionHeight + 1};
}

}  // namespace cb
