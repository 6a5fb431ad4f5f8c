// The framework's 96-DPI conversions, with the application record they are
// used beside (AppInfo: common/core/app_record.h, filled by common/win/app_info.h).
#pragma once

#include "common/win/app_info.h"

namespace cb {

// 96-DPI units -> pixels (ScaleX, ScaleY) and back (UnscaleX, UnscaleY). Each
// axis' ratio is the screen's LOGPIXELSX/LOGPIXELSY over 96, read at first use
// and kept for the process. Results are single-precision floats.
float ScaleX(float units);
float ScaleY(float units);
float UnscaleX(float pixels);
float UnscaleY(float pixels);
// Rounded (ties to even) forms, for everything the framework stores as an integer.
int ScaleXi(float units);
int ScaleYi(float units);
int UnscaleXi(float pixels);
int UnscaleYi(float pixels);

// The ratios in use (reading them fixes them if they were not read yet).
float DpiRatioX();
float DpiRatioY();

// Test seam: replaces the kept ratios (a ratio of 0 or below restores the
// screen's on next use). Tests that scale run on one thread and put 1.0 back.
void OverrideDpiRatio(float ratioX, float ratioY);

}  // namespace cb
