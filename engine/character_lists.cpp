/*
 * Classifies the bytes around a name or operator; the neighbour lookups return values that the two
 * list tests accept directly.
 */
#include "engine/character_lists.h"

#include <string>

namespace cb {

bool InOperatorList(int c) {
  switch (c) {
    case kNoCharacter:
    case '+':
    case '-':
    case '*':
    case '/':
    case '(':
    case ')':
    case '^': return true;
    default: return false;
  }
}

bool InOperandList(int c) { return c == kNoCharacter || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '('; }

int CharacterBefore(std::string_view text, std::size_t p) {
  if (p <= 1) return '+';
  // Byte p is text[p - 2 + 1], so p may be at most size + 1. The unsigned cast keeps byte 0xFF
  // distinct from kNoCharacter (-1).
  return static_cast<unsigned char>(text[p - 2]);
}

int CharacterAfter(std::string_view text, std::size_t p, std::size_t n) {
  // With p on the last byte the result is '+', which InOperandList rejects, whereas kNoCharacter
  // would pass.
  if (p + 1 > text.size()) return '+';
  std::size_t index = p + n - 1;  // 0-based position of byte p + n
  if (index >= text.size()) return kNoCharacter;
  return static_cast<unsigned char>(text[index]);
}

bool ThreeBytesInNameList(std::string_view text, std::size_t p, std::string_view nameList) {
  if (p < 1 || p + 2 > text.size()) return false;
  std::string key(text.substr(p - 1, 3));
  // The comma forces the match to end where a list entry ends.
  key.push_back(',');
  return nameList.find(key) != std::string_view::npos;
}

}  // namespace cb
