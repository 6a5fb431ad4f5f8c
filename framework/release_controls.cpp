/*
 * Destructs each control first, then detaches it, in list order.
 */
#include "framework/release_controls.h"

namespace cb {

void ReleaseControls(std::initializer_list<Control*> controls) {
  for (Control* control : controls) {
    control->Destruct();
    control->Attach(nullptr);
  }
}

}  // namespace cb
