// The argument prompt's texts without a window: what it reads from the
// ParamPrompt request and the pre-fill, what its two labels say, how many
// arguments its text box holds and the answer it hands back to the pad.
// Texts are the prompt's UTF-16 texts; a line break is CR LF, as the edit
// control keeps it. Pure functions; never throw but for allocation.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// Label2's hint after the count.
inline constexpr wchar_t kParamCountHint[] = L"个参数,按回车,1行1个参数";

// A request as the pad writes it into Form1's Tag: the upper-cased name, ","
// and the required count.
struct ParamRequest {
  std::wstring Name;  // the text before the first ","; empty when there is none
  int Count = 0;      // the text after it read as an integer (numeric prefix, rounded
                      // half to even, clamped to 32 bits); 0 when it holds no number
};

// Splits the request at its first ",". Without a comma the name is empty
// and the whole text is read as the count.
ParamRequest ParseParamRequest(std::wstring_view request);

// Label1: "【" + name + "】需要 " + count + " 个参数", or for a count above 5
// the range wording "【" + name + "】需要 2 至 " + count + " 个参数".
std::wstring ParamRequestCaption(const ParamRequest& request);

// The text box's first text from Picture1's Tag: every "(" and ")" dropped
// wherever it stands, then every "," turned into CR LF.
std::wstring ParamPrefillText(std::wstring_view prefill);

// The number of arguments in the text box: its pieces between CR LFs (the
// piece after the last one included) that are not empty; a piece of blanks
// counts. 0 for an empty text.
int CountParamArguments(std::wstring_view text);

// Label2: for an empty text "现有 0 个参数,按回车,1行1个参数"; otherwise "现有"
// + the count + the hint, no blanks around the number (so a text of line
// breaks only reads "现有0个参数,按回车,1行1个参数").
std::wstring ParamCountCaption(std::wstring_view text);

// The answer for Picture1's Tag: "(" + the non-empty pieces joined by "," +
// ")"; "()" for a text without any. Pieces are passed on unchanged, blanks
// and commas included.
std::wstring JoinParamArguments(std::wstring_view text);

}  // namespace cb
