/*
 * Turns a control's designed rectangle into kept distances, and those distances back into a
 * rectangle for the parent's present size. AnchorFromDesign fills every distance whatever the
 * mode, and ComputeAnchorRect picks those its mode needs, so both must keep the same signs and
 * halving.
 */
#include "framework/core/anchor.h"

namespace cb {
namespace {

int Fit(int value) { return value > 0 ? value : 0; }

}  // namespace

Box ComputeAnchorRect(const AnchorValues& a, int pw, int ph, int w, int h) {
  // With pw 300, left 10 and right 20 the width is 270; with pw 25 the difference is -5 and Fit
  // gives 0.
  const int stretchW = Fit(pw - a.left - a.right);
  const int stretchH = Fit(ph - a.top - a.bottom);
  const int rightL = pw - w - a.right;
  const int centreL = pw / 2 + a.centreX;
  const int bottomT = ph - a.bottom - h;
  switch (a.mode) {
    case 0:
    case 1: return {a.left, a.top, stretchW, h};
    case 2: return {rightL, a.top, w, h};
    case 3: return {centreL, a.top, w, h};
    case 4: return {a.left, a.top, w, stretchH};
    case 5: return {a.left, a.top, stretchW, stretchH};
    case 6: return {rightL, a.top, w, stretchH};
    case 7: return {a.left, bottomT, w, h};
    case 8: return {a.left, bottomT, stretchW, h};
    case 9: return {rightL, bottomT, w, h};
    case 10: return {centreL, bottomT, w, h};
    case 11: return {a.left, (ph - h) / 2, w, h};
    case 12: return {rightL, (ph - h) / 2, w, h};
    case 13: return {centreL, ph / 2 + a.centreY, w, h};
    default: return {};
  }
}

AnchorValues AnchorFromDesign(int mode, const Box& d, int pw, int ph) {
  AnchorValues a;
  a.mode = mode;
  a.left = d.left;
  a.top = d.top;
  a.right = pw - d.width - d.left;
  a.bottom = ph - d.height - d.top;
  // Truncates pw / 2 as ComputeAnchorRect does, so the design size gives back d.left: pw 301 and
  // left 100 store -50, and 150 - 50 is 100.
  a.centreX = d.left - pw / 2;
  a.centreY = d.top - ph / 2;
  return a;
}

}  // namespace cb
