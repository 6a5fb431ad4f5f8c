/*
 * Turns the build's CB_ROOT_DIR and CB_BINARY_DIR macros into strings, each made on first use.
 */
#include "tests/support/build_paths.h"

namespace cb::test {

const std::string& SourceDir() {
  static const std::string dir = CB_ROOT_DIR;
  return dir;
}

const std::string& BuildDir() {
  static const std::string dir = CB_BINARY_DIR;
  return dir;
}

}  // namespace cb::test
