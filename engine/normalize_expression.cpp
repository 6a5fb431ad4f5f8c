#include "engine/normalize_expression.h"

#include <initializer_list>

#include "engine/formula_entry.h"
#include "engine/signs.h"


namespace cb {
namespace {

struct Row {
  std::initializer_list<std::string_view> finds;
  std::string_view replacement;
};

// Applied in this order, row by row and within a row find text by find text,
// each replacing every occurrence in the whole text. Code page 936 bytes are
// written as escapes; the characters are in the comment beside each row.
// A find text matches where a character begins, never across two characters:
// in "。八" (A1 A3 B0 CB) the bytes A3 B0 are no full-width zero.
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

// The number of bytes of the character that begins at `index`: two for a
// lead byte (81 to FE) with a trail byte (40 to 7E or 80 to FE) after it.
std::size_t CharacterLength(std::string_view text, std::size_t index) {
  const auto lead = static_cast<unsigned char>(text[index]);
  if (lead < 0x81 || lead == 0xFF || index + 1 >= text.size()) return 1;
  const auto trail = static_cast<unsigned char>(text[index + 1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE) ? 2 : 1;
}

// Replaces every occurrence of `find` that begins a character, left to
// right without overlaps.
void ReplaceOnCharacters(std::string& text, std::string_view find, std::string_view replacement) {
  std::size_t match = text.find(find);
  if (match == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;  // bytes of the text already in `out`
  std::size_t at = 0;      // a character's first byte, at or before the match
  while (match != std::string::npos) {
    while (at < match) at += CharacterLength(text, at);
    if (at == match) {
      out.append(text, copied, match - copied);
      out += replacement;
      at = copied = match + find.size();
      match = text.find(find, at);
    } else {
      match = text.find(find, match + 1);  // it began inside a character
    }
  }
  if (copied == 0) return;
  out.append(text, copied, std::string::npos);
  text.swap(out);
}

constexpr std::string_view kNegativeWord = "\xB8\xBA";  // 负

// Where only an operator may stand: after a number, a bracket, a percent or
// a constant.
bool OperatorMustFollow(char before) {
  return (before >= '0' && before <= '9') || before == '.' || before == ')' || before == '%' ||
         (before >= 'A' && before <= 'Z');
}

// Whether a user formula's name begins `text`: the run of bytes up to the
// first byte that ends a name, upper-cased, is a formula's name.
bool BeginsFormulaName(std::string_view text, const std::vector<UserFormula>& formulas) {
  const std::size_t end = text.find_first_of("()+-*/^0123456789. ,");
  const std::string run = UppercaseAscii(text.substr(0, end));
  for (const UserFormula& formula : formulas) {
    if (UppercaseAscii(formula.name) == run) return true;
  }
  return false;
}

}  // namespace

void NormalizeExpression(std::string& text) {
  if (!MayNeedNormalizing(text)) return;
  for (const Row& row : kRows) {
    for (std::string_view find : row.finds) ReplaceOnCharacters(text, find, row.replacement);
  }
}

bool HoldsNegativeWord(std::string_view text) { return text.find(kNegativeWord) != std::string_view::npos; }

bool TakeNegativeWords(std::string& text, const std::vector<UserFormula>& formulas) {
  if (!HoldsNegativeWord(text)) return true;
  std::string out;
  out.reserve(text.size());
  bool afterWord = false;  // the character before has two bytes
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharacterLength(text, i);
    if (text.compare(i, length, kNegativeWord) != 0) {
      out.append(text, i, length);
      afterWord = length == 2;
      i += length;
      continue;
    }
    if (afterWord || (!SignMayFollow(out) && !OperatorMustFollow(out.back())) ||
        BeginsFormulaName(std::string_view(text).substr(i), formulas)) {
      out += kNegativeWord;  // inside a word, as in a formula's name
      afterWord = true;
    } else if (SignMayFollow(out)) {
      out += '-';
      afterWord = false;
    } else {
      return false;
    }
    i += length;
  }
  text.swap(out);
  return true;
}

}  // namespace cb
