/*
 * Links emoji numbers, their names and markup, and positions on the sheet. Numbers start at 1, so
 * 0 or an empty text can mean no emoji. The hit test finds a grid line for each axis separately
 * and then joins the two into a number.
 */
#include "chat/core/emoji_grid.h"

#include <array>
#include <cmath>

#include "chat/core/utf8_literal.h"

namespace cb {
namespace {

// In order: emoji 1 to 91.
constexpr std::array<std::u8string_view, kEmojiCount> kEmojiNames = {
    u8"微笑",  u8"瘪嘴", u8"色",   u8"发呆", u8"得意", u8"流泪", u8"害羞", u8"闭嘴", u8"睡",   u8"大哭", u8"尴尬",
    u8"发怒",  u8"调皮", u8"呲牙", u8"惊讶", u8"难过", u8"酷",   u8"冷汗", u8"抓狂", u8"吐",   u8"偷笑", u8"可爱",
    u8"白眼j", u8"傲慢", u8"饥饿", u8"困",   u8"惊恐", u8"流汗", u8"憨笑", u8"悠协", u8"奋斗", u8"祖骂", u8"疑问",
    u8"嘘",    u8"晕",   u8"折磨", u8"哀",   u8"骷髅", u8"敲打", u8"再见", u8"擦汗", u8"抠鼻", u8"鼓掌", u8"糗大",
    u8"坏笑",  u8"左哼", u8"右哼", u8"哈欠", u8"鄙视", u8"委屈", u8"快哭", u8"阴险", u8"亲亲", u8"惊吓", u8"可怜",
    u8"菜刀",  u8"啤酒", u8"咖啡", u8"米饭", u8"猪头", u8"鲜花", u8"凋谢", u8"吻",   u8"爱心", u8"心碎", u8"蛋糕",
    u8"雷电",  u8"炸弹", u8"刀",   u8"足球", u8"瓢虫", u8"屎",   u8"抱抱", u8"点赞", u8"差评", u8"握手", u8"胜利",
    u8"抱拳",  u8"勾引", u8"拳头", u8"差劲", u8"爱你", u8"不不", u8"好的", u8"跳跳", u8"发抖", u8"呕火", u8"叩头",
    u8"回头",  u8"激动", u8"谢吻"};

// The grid line (column or row) of a pixel position: floor, so that
// positions left of or above the grid give -1; far beyond it, kFarLine.
constexpr int kFarLine = 1 << 20;
int GridLine(int pixels, float scale) {
  const double line = std::floor((pixels - kEmojiGridOrigin * static_cast<double>(scale)) /
                                 (kEmojiCellUnits * static_cast<double>(scale)));
  // The cap keeps the cast defined and lets the row be multiplied by 13 without overflow.
  return line < 0 ? -1 : line >= kFarLine ? kFarLine : static_cast<int>(line);
}

}  // namespace

std::string_view EmojiName(int n) {
  if (n < 1 || n > kEmojiCount) return {};
  return Utf8Literal(kEmojiNames[static_cast<std::size_t>(n - 1)]);
}

std::string EmojiMarkup(int n) {
  if (n < 1 || n > kEmojiCount) return {};
  // Two digits suffice up to 91: 7 is written 07.
  return "[i=" + std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10) +
         std::string(EmojiName(n)) + "]";
}

int EmojiAt(int x, int y, float scale_x, float scale_y) {
  // Written as negations so that a NaN scale is refused too.
  if (!(scale_x > 0) || !(scale_y > 0)) return 0;
  const int column = GridLine(x, scale_x), row = GridLine(y, scale_y);
  if (column < 0 || column >= kEmojiColumns || row < 0) return 0;
  // Row 1, column 2 gives 13 + 2 + 1 = 16.
  const int n = row * kEmojiColumns + column + 1;
  return n <= kEmojiCount ? n : 0;
}

}  // namespace cb
