#include "engine/signs.h"

namespace cb {

bool IsSignAt(std::string_view text, std::size_t index) {
  if (index >= text.size() || text[index] != '-') return false;
  if (index == 0) return true;
  const char before = text[index - 1];
  switch (before) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '(':
    case ',': return true;
    default: return before >= 'A' && before <= 'Z';
  }
}

bool SignsMeet(std::string_view before, std::string_view value) {
  return !before.empty() && !value.empty() && value.front() == '-' && IsSignAt(before, before.size() - 1);
}

void FoldSigns(std::string& text) {
  if (text.find("--") == std::string::npos) return;
  // One forward copy: `kept` bytes are final, and a pair is judged on them.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-' && kept > 0 && text[kept - 1] == '-' && IsSignAt(std::string_view(text.data(), kept), kept - 1)) {
      --kept;
      continue;
    }
    text[kept++] = text[i];
  }
  text.resize(kept);
}

}  // namespace cb
