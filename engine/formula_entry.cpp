/*
 * Splits a formula text at its first two bars and looks formulas up by upper-cased name. The
 * fields are views into the given text, so they last only as long as it does.
 */
#include "engine/formula_entry.h"

namespace cb {
namespace {

bool IsLeadByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x81 && u <= 0xFE;
}

std::size_t FindBar(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '|') return i;
    // Steps over the trail byte, which may equal "|". A lead byte at the very end just ends the
    // loop.
    if (IsLeadByte(text[i])) ++i;
  }
  return std::string_view::npos;
}

}  // namespace

FormulaEntry ReadFormulaEntry(std::string_view text) {
  FormulaEntry entry;
  const std::size_t first = FindBar(text, 0);
  if (first == std::string_view::npos) return entry;
  entry.valid = true;
  entry.name = text.substr(0, first);
  // For "F|" the search starts at the text's end and finds nothing, leaving a valid entry with an
  // empty expression.
  const std::size_t second = FindBar(text, first + 1);
  if (second == std::string_view::npos) {
    entry.expression = text.substr(first + 1);
  } else {
    entry.hasDescription = true;
    entry.expression = text.substr(first + 1, second - first - 1);
    entry.description = text.substr(second + 1);
  }
  return entry;
}

std::string UppercaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UppercaseAsciiByte(c);
  return out;
}

int FindUserFormula(FormulaTexts formulas, std::string_view upperName) {
  int found = -1;
  ForEachFormulaEntry(formulas, [&](std::size_t index, const FormulaEntry& entry) {
    // True moves on to the next entry and false stops, so the earliest of duplicate names wins.
    // `upperName` must already be upper-cased.
    if (UppercaseAscii(entry.name) != upperName) return true;
    found = static_cast<int>(index);
    return false;
  });
  return found;
}

}  // namespace cb
