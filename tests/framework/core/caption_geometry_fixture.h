// Internal to the caption bar's tests: Form1's bar at 96 DPI on a 400 x 300
// sizable window with every box.
#pragma once

#include "framework/core/caption_bar_rules.h"

namespace cb {

inline CaptionGeometry Form1Like() {
  CaptionGeometry g;
  g.WindowWidth = 400;
  g.WindowHeight = 300;
  g.Sizable = true;
  g.HasMaxBox = true;
  g.HasMinBox = true;
  g.ShowMenuButton = true;
  g.ShowPinButton = true;
  g.UserGlyphs = {0xE601, 0xE602, 0, 0xE603};
  g.SideBorder = 3;
  g.BottomBorder = 3;
  g.CaptionHeight = 24;
  g.CornerSize = 10;
  g.DlgFrame = 6;
  return g;
}

}  // namespace cb
