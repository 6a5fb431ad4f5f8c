#include "engine/character_lists.h"

#include "engine/user_formula.h"

namespace cb {
namespace {

constexpr std::string_view kBuiltinFunctionTable =
    "SIN,COS,TAN,LOG,ABS,ATN,EXP,FIX,INT,SGN,SQR,WDA,DAD,DDF,PJS,MXS,MIS,RSD,HEX,HEF,OCT,OCF,BYT,BYF,";
constexpr std::size_t kMaxFormulas = 200;

}  // namespace

bool InOperatorList(int c) {
  switch (c) {
    case kNoCharacter: case '+': case '-': case '*': case '/': case '(': case ')': case '^':
      return true;
    default:
      return false;
  }
}

bool InOperandList(int c) {
  return c == kNoCharacter || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '(';
}

int CharacterBefore(std::string_view text, std::size_t p) {
  if (p <= 1) return '+';
  return static_cast<unsigned char>(text[p - 2]);
}

int CharacterAfter(std::string_view text, std::size_t p, std::size_t n) {
  if (p + 1 > text.size()) return '+';
  std::size_t index = p + n - 1;  // 0-based position of byte p + n
  if (index >= text.size()) return kNoCharacter;
  return static_cast<unsigned char>(text[index]);
}

std::string BuildNameList(FormulaTexts formulas) {
  std::string list(kBuiltinFunctionTable);
  for (std::size_t i = 0; i < formulas.size() && i < kMaxFormulas; ++i) {
    const std::string& entry = formulas[i];
    if (entry.empty()) break;
    // Split as the expansion of user formulas splits it, so that both agree
    // on every name.
    FormulaEntry fields = ReadFormulaEntry(entry);
    if (!fields.valid) continue;
    for (char c : fields.name) {
      list.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    list.push_back(',');
  }
  return list;
}

bool ThreeBytesInNameList(std::string_view text, std::size_t p, std::string_view nameList) {
  if (p < 1 || p + 2 > text.size()) return false;
  std::string key(text.substr(p - 1, 3));
  key.push_back(',');
  return nameList.find(key) != std::string_view::npos;
}

}  // namespace cb
