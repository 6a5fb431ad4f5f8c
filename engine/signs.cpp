#include "engine/signs.h"

namespace cb {

bool IsSignAt(std::string_view text, std::size_t index) {
  return index < text.size() && text[index] == '-' && SignMayFollow(text.substr(0, index));
}

bool SignMayFollow(std::string_view text) {
  const std::size_t index = text.size();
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
    default: break;
  }
  // After a function's name the "-" opens its argument; after a constant it
  // is an operator ("E-2", "PI--3").
  std::size_t run = index;
  while (run > 0 && text[run - 1] >= 'A' && text[run - 1] <= 'Z') --run;
  const std::string_view name = text.substr(run, index - run);
  return !name.empty() && name != "E" && name != "PI";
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
