/*
 * Pins the memory layout of the text record and the rules for reading it: a masked length, empty
 * text for null, and lending without a copy.
 */
#include "common/core/boundary_text.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace cb {
namespace {

// The offsets are 0, 4, 8 in a 32-bit build and 0, 8, 16 in a 64-bit one.
TEST(BoundaryText, ThreeMachineWordsInOrder) {
  EXPECT_EQ(offsetof(BoundaryText, data), 0u);
  EXPECT_EQ(offsetof(BoundaryText, length), sizeof(void*));
  EXPECT_EQ(offsetof(BoundaryText, capacity), 2 * sizeof(void*));
}

TEST(BoundaryText, ViewReadsTheLow31BitsOfTheLength) {
  char bytes[] = "abcdef";
  BoundaryText text{bytes, 3, 7};
  EXPECT_EQ(BoundaryTextView(&text), "abc");
  text.length = 0x80000002u;  // the top bit of a 32-bit length is not part of it
  EXPECT_EQ(BoundaryTextView(&text), "ab");
}

TEST(BoundaryText, NullRecordsReadEmpty) {
  EXPECT_EQ(BoundaryTextView(nullptr), "");
  BoundaryText empty;
  EXPECT_EQ(BoundaryTextView(&empty), "");
}

// The lent record points into the string, so the string must outlive it unchanged.
TEST(BoundaryText, LendPointsAtTheCallersBytes) {
  std::string user = "\xd3\xc3\xbb\xa7";
  const BoundaryText lent = LendBoundaryText(user);
  EXPECT_EQ(lent.data, user.data());
  EXPECT_EQ(BoundaryTextView(&lent), user);
  EXPECT_GE(lent.capacity, lent.length);
}

}  // namespace
}  // namespace cb
