// calcboard's export OPENCOLORDIALOG@8 (calcboard.def) is the colour dialog's
// function in the calculator library. A static library member joins the
// program only when something refers to it, and the .def file alone does
// not: this table is that reference.
#include "calculator/colour_dialog_form.h"

namespace {

[[gnu::used]] const void* const kColorDialogExports[] = {
    reinterpret_cast<const void*>(&OPENCOLORDIALOG),
};

}  // namespace
