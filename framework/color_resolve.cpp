#include "framework/color_resolve.h"

#include "common/core/colour_model.h"

namespace cb {

// System colours come from the common library's one replaceable reader, so a
// test that replaces it changes the framework's and the colour models' alike.
void SetSystemColorSource(SystemColorSource source) { SetModelSystemColorSource(source); }

COLORREF SystemColor(int index) { return ModelSystemColor(index); }

COLORREF ResolveColor(ColorValue value, COLORREF defaultColor) {
  return ResolveColorWith(value, defaultColor, &ModelSystemColor);
}

std::uint32_t ResolveColorArgb(ColorValue value, std::uint32_t defaultArgb) {
  return ResolveColorArgbWith(value, defaultArgb, &ModelSystemColor);
}

}  // namespace cb
