/*
 * Turns a bracketed, comma-separated argument list into one argument per line for editing and back
 * again, and words the labels shown around it. Counting and joining both split the text through
 * the same helper and both skip empty pieces, so the number shown agrees with the arguments handed
 * back. Nothing is stored between calls.
 */
#include "calculator/core/param_prompt_text.h"

#include <vector>

#include "common/core/code_page.h"
#include "common/core/number_text.h"

namespace cb {

namespace {

constexpr std::wstring_view kLineBreak = L"\r\n";

// The pieces of `text` between CR LFs, the last one after the final CR LF
// included (so "1\r\n" gives "1" and "").
std::vector<std::wstring_view> LinePieces(std::wstring_view text) {
  // The pieces are views into the caller's text, so they must not outlive it.
  std::vector<std::wstring_view> pieces;
  std::size_t start = 0;
  for (std::size_t at = text.find(kLineBreak); at != std::wstring_view::npos; at = text.find(kLineBreak, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + kLineBreak.size();
  }
  // After a final break, start equals the text's size, which substr accepts and answers with an
  // empty piece; an empty text likewise gives one empty piece.
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace

ParamRequest ParseParamRequest(std::wstring_view request) {
  ParamRequest result;
  std::wstring_view countText = request;
  if (const std::size_t comma = request.find(L','); comma != std::wstring_view::npos) {
    result.Name.assign(request.substr(0, comma));
    countText = request.substr(comma + 1);
  }
  result.Count = ReadIntegerPrefix(WideToAnsiString(countText));
  return result;
}

std::wstring ParamRequestCaption(const ParamRequest& request) {
  std::wstring caption = L"【" + request.Name;
  // A count of 5 still reads as an exact number, while 6 reads as "2 至 6".
  caption += request.Count > 5 ? L"】需要 2 至 " : L"】需要 ";
  caption += std::to_wstring(request.Count);
  caption += L" 个参数";
  return caption;
}

std::wstring ParamPrefillText(std::wstring_view prefill) {
  std::wstring text;
  text.reserve(prefill.size());
  for (const wchar_t c : prefill) {
    if (c == L'(' || c == L')') continue;
    if (c == L',') text += kLineBreak;
    else text += c;
  }
  return text;
}

int CountParamArguments(std::wstring_view text) {
  if (text.empty()) return 0;
  int count = 0;
  for (const std::wstring_view piece : LinePieces(text))
    if (!piece.empty()) ++count;
  return count;
}

std::wstring ParamCountCaption(std::wstring_view text) {
  if (text.empty()) return L"现有 0 个参数,按回车,1行1个参数";
  return L"现有" + std::to_wstring(CountParamArguments(text)) + kParamCountHint;
}

std::wstring JoinParamArguments(std::wstring_view text) {
  std::wstring joined;
  for (const std::wstring_view piece : LinePieces(text)) {
    if (piece.empty()) continue;
    // Since empty pieces are skipped first, joined is empty only before the first argument: "1", a
    // blank line and "2" give "(1,2)".
    if (!joined.empty()) joined += L',';
    joined += piece;
  }
  return L"(" + joined + L")";
}

}  // namespace cb
