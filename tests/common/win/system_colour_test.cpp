// The colour models' system colours come from the platform by default.
#include <windows.h>
#include <gtest/gtest.h>

#include "common/core/colour_model.h"

namespace {

TEST(ModelSystemColor, DefaultSourceIsGetSysColor) {
  for (int index : {COLOR_WINDOW, COLOR_BTNFACE, COLOR_HIGHLIGHT, COLOR_WINDOWTEXT}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(cb::HsbToRgb(cb::kHsbSystemFlag | static_cast<unsigned>(index)), GetSysColor(index));
    EXPECT_EQ(cb::ContrastHsb(cb::kHsbSystemFlag | static_cast<unsigned>(index)), cb::ContrastRgb(GetSysColor(index)));
  }
}

}  // namespace
