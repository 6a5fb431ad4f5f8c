// Test helper: saves what the test display shows as a PNG file.
#pragma once

#include <string>

namespace cb::test {

// Runs ImageMagick's `import -window root` on the harness display (a Linux
// program started from the Windows test through Wine). `pngPath` is a Linux
// path. Returns true when the file was written.
bool SaveScreenshot(const std::string& pngPath);

}  // namespace cb::test
