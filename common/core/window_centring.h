// Where a window goes when it is centred: the arithmetic of the file dialogs'
// centring hook and of the message-box hook, window-free. Coordinates are
// edges as in a RECT (start inclusive, end exclusive) along one axis.
#pragma once

namespace cb {

// The new start of a window [windowStart, windowEnd) centred on the area
// [areaStart, areaEnd): (areaStart + areaEnd - windowEnd + windowStart) / 2,
// rounded to nearest, halves to even.
int CentredStart(int areaStart, int areaEnd, int windowStart, int windowEnd);

// The start of a window of `size` centred over [ownerStart, ownerEnd), then
// moved back inside [workStart, workEnd) where it would stick out (its start
// edge wins when it is larger than the work area).
int CentredStartInWorkArea(int ownerStart, int ownerEnd, int size, int workStart, int workEnd);

}  // namespace cb
