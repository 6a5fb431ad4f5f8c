// The waiting panel a window shows while NetCallWithWait waits for a server:
// six turning dots and "联网中", "请稍等哦" and the elapsed time, painted in
// a 120 x 120 square above the centre of the owner's client area.
#pragma once

#include <windows.h>

#include "common/win/server_request.h"

namespace cb {

class DrawContext;

// Starts the panel over `owner`; each call of the returned painter turns the
// dots one step and paints a frame. Pass it to NetCallWithWait.
WaitFramePainter StartWaitPanel(HWND owner);

// Draws one dot of the waiting panel: a circle of diameter 10 around the
// point of SpinnerDotCentre(angle), filled with `color`, in the current pen.
void DrawSpinnerDot(DrawContext& context, float angle, COLORREF color);

}  // namespace cb
