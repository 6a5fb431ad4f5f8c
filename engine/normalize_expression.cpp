#include "engine/normalize_expression.h"

#include <initializer_list>

#include "common/core/text_ops.h"

namespace cb {
namespace {

struct Row {
  std::initializer_list<std::string_view> finds;
  std::string_view replacement;
};

// Applied in this order, row by row and within a row find text by find text,
// each replacing every occurrence in the whole text. Code page 936 bytes are
// written as escapes; the characters are in the comment beside each row.
// A find text matches wherever its bytes occur, also where its first byte is
// the trail byte of the character before.
const Row kRows[] = {
    {{std::string_view("\0", 1), "\x0D", "\x0A", "\x09", "\x08"}, ""},  // NUL CR LF TAB BS
    {{"\xA3\xA8", "\xA3\xDB", "\xA3\xFB", "[", "{"}, "("},              // （ ［ ｛ [ {
    {{"\xA3\xA9", "\xA3\xDD", "\xA3\xFD", "]", "}"}, ")"},              // ） ］ ｝ ] }
    {{"\xBC\xD3", "\xA3\xAB"}, "+"},                                    // 加 ＋
    {{"\xBC\xF5", "\xA3\xAD", "_"}, "-"},                               // 减 － _
    {{"\xB3\xCB", "\xA3\xAA", "\xA1\xC1"}, "*"},                        // 乘 ＊ ×
    {{"\xB3\xFD", "\xA3\xAF", "\\", "\xA1\xC2"}, "/"},                  // 除 ／ \ ÷
    {{"\xA3\xDE"}, "^"},                                                // ＾
    {{"\xC1\xE3", "\xA3\xB0"}, "0"},                                    // 零 ０
    {{"\xD2\xBB", "\xA3\xB1", "\xD2\xBC"}, "1"},                        // 一 １ 壹
    {{"\xB6\xFE", "\xA3\xB2", "\xB7\xA1"}, "2"},                        // 二 ２ 贰
    {{"\xC8\xFD", "\xA3\xB3", "\xC8\xFE"}, "3"},                        // 三 ３ 叁
    {{"\xCB\xC4", "\xA3\xB4", "\xCB\xC1"}, "4"},                        // 四 ４ 肆
    {{"\xCE\xE5", "\xA3\xB5", "\xCE\xE9"}, "5"},                        // 五 ５ 伍
    {{"\xC1\xF9", "\xA3\xB6", "\xC2\xBD"}, "6"},                        // 六 ６ 陆
    {{"\xC6\xDF", "\xA3\xB7", "\xC6\xE2"}, "7"},                        // 七 ７ 柒
    {{"\xB0\xCB", "\xA3\xB8", "\xB0\xC6"}, "8"},                        // 八 ８ 捌
    {{"\xBE\xC5", "\xBE\xC1", "\xA3\xB9"}, "9"},                        // 九 玖 ９
    {{"\xB5\xE3", "\xA1\xA2", "\xA1\xA3", "\xA3\xAE"}, "."},            // 点 、 。 ．
    {{"\xA3\xAC"}, ","},                                                // ，
    {{"\xA1\xB0", "\xA1\xB1"}, "'"},                                    // “ ”
    // After the digits, so that a full-width zero before X is caught; before
    // the blanks go, so that "0 X" is not.
    {{"&H", "0X"}, "HEF"},
    {{"\xA3\xA5"}, "%"},  // ％
    {{" "}, ""},
};

// Whether the text may hold a find text: every one begins with a byte of
// 0x80 or above (a two-byte character) or with one of these ASCII bytes,
// and "0X" needs its X. One look at each byte spares a long line of digits
// the search for every find text.
struct FirstBytes {
  bool byte[256] = {};
  constexpr FirstBytes() {
    for (int c = 0x80; c < 256; ++c) byte[c] = true;
    for (char c : std::string_view("\0\r\n\t\b[{]}_\\& X", 14)) byte[static_cast<unsigned char>(c)] = true;
  }
};
constexpr FirstBytes kFirstBytes;

bool MayNeedNormalizing(std::string_view text) {
  for (char c : text) {
    if (kFirstBytes.byte[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

}  // namespace

void NormalizeExpression(std::string& text) {
  if (!MayNeedNormalizing(text)) return;
  for (const Row& row : kRows) {
    for (std::string_view find : row.finds) {
      // Most lines hold none of the forms: skip the copy StrReplaceAll makes.
      if (text.find(find) == std::string::npos) continue;
      text = StrReplaceAll(text, find, row.replacement);
    }
  }
}

}  // namespace cb
