// GDI+ start-up and shut-down for the process, and images from resources.
#pragma once

#include <windows.h>

#include <string_view>

namespace Gdiplus {
class Bitmap;
}

namespace cb {

// Starts GDI+ once for the process (later calls only count); true when it runs.
bool StartGdiplus();
// Shuts GDI+ down when the last StartGdiplus is matched.
void StopGdiplus();
// Registers `release` (once, however often it is given) to run at every
// last StopGdiplus, before GDI+ shuts down: GDI+ objects kept across calls
// are freed there, never left to dangle into the next start.
void AtLastGdiplusStop(void (*release)());
// Whether GDI+ runs now: GDI+ objects are made only then.
bool GdiplusRunning();

// Decodes the RT_RCDATA resource `name` of `module` (a name beginning "#" is a
// number) with GDI+; null when missing or undecodable. The caller deletes it.
Gdiplus::Bitmap* LoadResourceImage(HMODULE module, std::string_view name);

}  // namespace cb
