// calcboard's exports OPENCARELINE@16, BACKCARELINE@20 and CLOSECARELINE@4
// (calcboard.def) are the component loader's functions in the common library.
// A static library member joins the program only when something refers to
// it, and the .def file alone does not: this table is that reference.
#include "common/win/component_loader.h"

namespace {

[[gnu::used]] const void* const kCarelineExports[] = {
    reinterpret_cast<const void*>(&OPENCARELINE),
    reinterpret_cast<const void*>(&BACKCARELINE),
    reinterpret_cast<const void*>(&CLOSECARELINE),
};

}  // namespace
