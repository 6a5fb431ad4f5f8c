// What a form's unload does with its windowed controls.
#pragma once

#include <initializer_list>

#include "framework/control.h"

namespace cb {

// Destructs each control and lets go of its window, so that the form object,
// which outlives the window, reaches nothing of it until its next creation
// attaches the controls anew.
void ReleaseControls(std::initializer_list<Control*> controls);

}  // namespace cb
