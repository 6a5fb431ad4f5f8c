// Anchoring of a control to its form's edges: a pure function of the record's
// anchor values and the sizes, all in 96-DPI units.
#pragma once

#include "framework/core/geometry.h"

namespace cb {

// The anchor values of a record: mode 0-13, its designed left and top, and the
// distances kept from the right and bottom edges and from the centre.
struct AnchorValues {
  int mode = 0;
  int left = 0, top = 0;         // RectLeft, RectTop
  int right = 0, bottom = 0;     // AnchorRight, AnchorBottom
  int centreX = 0, centreY = 0;  // AnchorCentreX, AnchorCentreY
};

// The rectangle of an anchored control in a parent client area of
// parentWidth x parentHeight, the control being width x height now:
//   mode 0, 1  left, top kept; width stretches with the right edge
//   mode 2     keeps its distance from the right edge
//   mode 3     horizontal centre + centreX
//   mode 4     height stretches with the bottom edge
//   mode 5     both stretch
//   mode 6     right edge kept, height stretches
//   mode 7-10  bottom edge kept (7 left, 8 stretching width, 9 right, 10 centred)
//   mode 11,12 vertically centred (11 left, 12 right), no vertical offset
//   mode 13    centred both ways with both offsets
// Halves truncate towards zero; a stretched size never goes below 0. A mode
// outside 0-13 gives a rectangle of zeros. Never fails.
Box ComputeAnchorRect(const AnchorValues& anchor, int parentWidth, int parentHeight, int width, int height);

// The distances a record keeps, computed once at creation from its designed
// rectangle and the parent's client size: right = PW - width - left,
// bottom = PH - height - top, centreX = left - PW/2, centreY = top - PH/2.
AnchorValues AnchorFromDesign(int mode, const Box& designed, int parentWidth, int parentHeight);

}  // namespace cb
