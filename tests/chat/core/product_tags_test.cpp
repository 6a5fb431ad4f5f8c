/*
 * Checks the tag table and its lookup against each other: ids must rise strictly, each row's id
 * must find that row's tag, and an id outside the table must give empty text.
 */
#include "chat/core/product_tags.h"

#include <gtest/gtest.h>

#include "tests/chat/core/chat_test_text.h"

namespace cb {
namespace {

TEST(ProductTagTable, TwentySevenOrderedRowsInParentheses) {
  const auto rows = ProductTagTable();
  ASSERT_EQ(rows.size(), 27u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].program_id);
    if (i > 0) {
      EXPECT_LT(rows[i - 1].program_id, rows[i].program_id);  // FindProductTag searches by halves
    }
    EXPECT_TRUE(rows[i].tag.starts_with(u8"(") && rows[i].tag.ends_with(u8")"));
    EXPECT_EQ(FindProductTag(rows[i].program_id), U8(rows[i].tag.data()));
  }
}

TEST(FindProductTag, CalcboardAndUnknownIds) {
  EXPECT_EQ(FindProductTag(40), U8(u8"(计算器)"));
  EXPECT_EQ(FindProductTag(0), "");
  // The negative of a known id must miss too.
  EXPECT_EQ(FindProductTag(-40), "");
  EXPECT_EQ(FindProductTag(999), "");
}

}  // namespace
}  // namespace cb
