/*
 * Sizes a joined text before building it, and cuts a file name from a path by searching backwards
 * for a separator.
 */
#include "framework/careline/core/path_texts.h"

namespace cb {

std::string JoinTexts(const std::vector<std::string>& texts, std::string_view separator) {
  std::size_t total = 0;
  for (const std::string& text : texts) total += text.size();
  if (!texts.empty()) total += separator.size() * (texts.size() - 1);
  if (total == 0) return {};
  // Two empty texts with this separator have total 3 and give `"",""`, but a single empty text has
  // total 0 and has already returned "" without quotes.
  const bool quoted = separator == "\",\"";
  std::string joined;
  joined.reserve(total + (quoted ? 2 : 0));
  if (quoted) joined.push_back('"');
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined.append(separator);
    joined.append(texts[i]);
  }
  if (quoted) joined.push_back('"');
  return joined;
}

std::string FileNameOfPath(std::string_view path) {
  const std::size_t last = path.find_last_of(":/\\");
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

}  // namespace cb
