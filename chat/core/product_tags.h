// ProductTagTable: the program id a user chats from -> the short product tag
// shown after the user's name in the message view and the user list.
// Window-free; nothing here throws.
#pragma once

#include <span>
#include <string_view>

namespace cb {

struct ProductTagRow {
  int program_id;
  std::u8string_view tag;  // UTF-8, in ASCII parentheses: "(计算器)"
};

// The 27 rows, ordered by program id; calcboard is 40.
std::span<const ProductTagRow> ProductTagTable();

// The tag of a program id as UTF-8 bytes; "" when the id is not in the table.
std::string_view FindProductTag(int program_id);

}  // namespace cb
