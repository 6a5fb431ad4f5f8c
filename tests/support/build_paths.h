#pragma once

#include <string>

namespace cb::test {

// The checkout and the build folder of this build. Only build_paths.cpp is
// compiled with them, so no other test file's compile line names a folder and
// the compiler cache serves every checkout alike.
const std::string& SourceDir();
const std::string& BuildDir();

}  // namespace cb::test
