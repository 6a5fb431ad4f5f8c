/*
 * Looks up the tag of a program id by binary search in a fixed table.
 */
#include "chat/core/product_tags.h"

#include <algorithm>
#include <array>

#include "chat/core/utf8_literal.h"

namespace cb {
namespace {

// Rows must stay in ascending order of id, and the array size must match their number: a size too
// large would add rows with id 0 at the end and break the order.
constexpr std::array<ProductTagRow, 27> kProductTags{{
    {1, u8"(官网)"},      {2, u8"(手机版)"},    {10, u8"(记事本)"}, {11, u8"(便签)"},   {12, u8"(日历)"},
    {13, u8"(闹钟)"},     {14, u8"(截图)"},     {15, u8"(取色器)"}, {16, u8"(录屏)"},   {17, u8"(看图)"},
    {18, u8"(压缩)"},     {19, u8"(文件管理)"}, {20, u8"(剪贴板)"}, {21, u8"(输入法)"}, {22, u8"(翻译)"},
    {23, u8"(词典)"},     {30, u8"(密码箱)"},   {31, u8"(记账)"},   {32, u8"(课程表)"}, {33, u8"(单位换算)"},
    {34, u8"(汇率)"},     {35, u8"(房贷)"},     {36, u8"(个税)"},   {40, u8"(计算器)"}, {41, u8"(科学计算)"},
    {42, u8"(大写金额)"}, {50, u8"(工具箱)"},
}};

}  // namespace

std::span<const ProductTagRow> ProductTagTable() { return kProductTags; }

std::string_view FindProductTag(int program_id) {
  const auto row = std::lower_bound(kProductTags.begin(), kProductTags.end(), program_id,
                                    [](const ProductTagRow& r, int id) { return r.program_id < id; });
  // lower_bound gives the first id not below the one sought: 24 lands on row 30, so the id is
  // compared again.
  if (row == kProductTags.end() || row->program_id != program_id) return {};
  return Utf8Literal(row->tag);
}

}  // namespace cb
