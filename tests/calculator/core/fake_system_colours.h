// System colours for the colour tests: a fixed table in place of the
// platform's, installed for the life of one test and restored after it.
#pragma once

#include <gtest/gtest.h>

#include "common/core/colour_model.h"

namespace cb::test {

// Button face is the classic (212, 208, 200); every other index i is the grey i, i, i.
inline constexpr RgbColor kFakeButtonFace = 0xC8D0D4;

inline RgbColor FakeModelSystemColor(int index) {
  if (index == 15) return kFakeButtonFace;
  const auto grey = static_cast<RgbColor>(index & 0xFF);
  return grey | grey << 8 | grey << 16;
}

class WithFakeSystemColors : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetModelSystemColorSource(&FakeModelSystemColor); }
  void TearDown() override { SetModelSystemColorSource(previous_); }

 private:
  ModelSystemColorSource previous_ = nullptr;
};

}  // namespace cb::test
