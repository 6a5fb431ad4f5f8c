/*
 * Checks the texts of the prompt for a function's arguments, from the request to the answer. A
 * request such as "WDA,3" is parsed into name and count and then captioned, a prefilled argument
 * list is spread over lines, and the text box's content is counted, captioned and joined into a
 * bracketed list. The functions take and return plain values, so no window is needed and the
 * tables can be run in any order.
 */
#include "calculator/core/param_prompt_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/core/code_page.h"

namespace {

// The caption is built from the parsed request, so a row checks both steps. "SIN, 7" gives the
// count 7, and because that is above 5 the caption asks for 2 to 7 arguments instead of an exact
// number. The name ends at the first comma: "SIN,2,3" leaves "2,3" to be read as the count, which
// stops at 2.
TEST(ParamPrompt, RequestAndItsCaption) {
  struct Case {
    std::wstring request;
    std::wstring name;
    int count;
    std::wstring caption;
  };
  const std::vector<Case> cases = {
      {L"SIN,1", L"SIN", 1, L"【SIN】需要 1 个参数"},
      {L"WDA,3", L"WDA", 3, L"【WDA】需要 3 个参数"},
      {L"SSA,5", L"SSA", 5, L"【SSA】需要 5 个参数"},  // the last exact count
      {L"DDF,6", L"DDF", 6, L"【DDF】需要 2 至 6 个参数"},
      {L"PJS,10000", L"PJS", 10000, L"【PJS】需要 2 至 10000 个参数"},
      {L"面积,2", L"面积", 2, L"【面积】需要 2 个参数"},
      {L"SIN,", L"SIN", 0, L"【SIN】需要 0 个参数"},  // no number: 0, Enter confirms at once
      {L"SIN,x2", L"SIN", 0, L"【SIN】需要 0 个参数"},
      {L"SIN,2,3", L"SIN", 2, L"【SIN】需要 2 个参数"},      // read as far as it is a number
      {L"SIN,2.5", L"SIN", 2, L"【SIN】需要 2 个参数"},      // halves to even
      {L"SIN, 7", L"SIN", 7, L"【SIN】需要 2 至 7 个参数"},  // leading blank skipped
      {L"X,99999999999", L"X", INT_MAX, L"【X】需要 2 至 2147483647 个参数"},
      {L"4", L"", 4, L"【】需要 4 个参数"},  // no comma: all of it is the count
      {L"", L"", 0, L"【】需要 0 个参数"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(c.request));
    const cb::ParamRequest request = cb::ParseParamRequest(c.request);
    EXPECT_EQ(request.Name, c.name);
    EXPECT_EQ(request.Count, c.count);
    EXPECT_EQ(cb::ParamRequestCaption(request), c.caption);
  }
}

// Inner brackets go as well as the outer pair, so "sin(30),2" becomes the lines "sin30" and "2".
// Blanks are kept, as in the second line of the last row.
TEST(ParamPrompt, PrefillDropsBracketsAndBreaksAtCommas) {
  struct Case {
    std::wstring prefill;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {L"", L""},
      {L"(3,4)", L"3\r\n4"},
      {L"((1,2)", L"1\r\n2"},
      {L"(1),(2))", L"1\r\n2"},
      {L"sin(30),2", L"sin30\r\n2"},
      {L",", L"\r\n"},
      {L"(一, 二)", L"一\r\n 二"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(c.prefill));
    EXPECT_EQ(cb::ParamPrefillText(c.prefill), c.text);
  }
}

// An argument is a piece between CR LF pairs that is not empty; blanks alone make a piece. Commas
// do not split, so "1,2" counts as one argument although the answer reads "(1,2)". The caption of
// an empty box has blanks around its 0, while a box with nothing but line breaks gets the form
// without them.
TEST(ParamPrompt, CountCaptionAndAnswerOfTheTextBox) {
  struct Case {
    const char* name;
    std::wstring text;
    int count;
    std::wstring caption;
    std::wstring answer;
  };
  const std::vector<Case> cases = {
      {"empty", L"", 0, L"现有 0 个参数,按回车,1行1个参数", L"()"},
      {"line breaks only", L"\r\n\r\n", 0, L"现有0个参数,按回车,1行1个参数", L"()"},
      {"one line", L"30", 1, L"现有1个参数,按回车,1行1个参数", L"(30)"},
      {"final line break", L"30\r\n", 1, L"现有1个参数,按回车,1行1个参数", L"(30)"},
      {"blank line is an argument", L"1\r\n  \r\n2", 3, L"现有3个参数,按回车,1行1个参数", L"(1,  ,2)"},
      {"empty lines dropped", L"1\r\n\r\n2", 2, L"现有2个参数,按回车,1行1个参数", L"(1,2)"},
      {"commas in one line", L"1,2", 1, L"现有1个参数,按回车,1行1个参数", L"(1,2)"},
      {"leading empty line", L"\r\n5", 1, L"现有1个参数,按回车,1行1个参数", L"(5)"},
      {"lone CR and LF stay in the piece", L"1\r2\n3", 1, L"现有1个参数,按回车,1行1个参数", L"(1\r2\n3)"},
      {"chinese", L"三\r\n四", 2, L"现有2个参数,按回车,1行1个参数", L"(三,四)"},
      // Kept as typed: the answer is not narrowed to code page 936 on the way.
      {"outside code page 936", L"\u00E9\r\n\u20A9", 2, L"现有2个参数,按回车,1行1个参数", L"(\u00E9,\u20A9)"},
  };
  // Count, caption and answer are taken from the same text, so a change to the splitting in one of
  // them shows up as a disagreement within the row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cb::CountParamArguments(c.text), c.count);
    EXPECT_EQ(cb::ParamCountCaption(c.text), c.caption);
    EXPECT_EQ(cb::JoinParamArguments(c.text), c.answer);
  }
}

}  // namespace
