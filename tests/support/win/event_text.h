// Test helper: a form's recorded events as one line, for failure messages.
#pragma once

#include <string>
#include <vector>

namespace cb::test {

inline std::string JoinEvents(const std::vector<std::string>& events) {
  std::string text;
  for (const std::string& e : events) text += (text.empty() ? "" : ", ") + e;
  return text;
}

}  // namespace cb::test
