// Form2, the argument prompt: the small modal window that asks for the
// arguments of a function whose name ends a pad line, one argument a line,
// and hands back "(" + the arguments joined by "," + ")".
//
// The exchange with the pad goes through two Tag texts (ParamPrompt): the
// Tag of the owner's record (Form1) carries the request, the upper-cased
// name, "," and the required count; the Tag of the pad control's record
// (Picture1) carries a pre-fill in and the answer out, written only when the
// user confirms. Escape in the text box cancels, like 取消.
// GUI thread of the caller only (the prompt's modal loop runs there).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "framework/control.h"
#include "framework/form.h"
#include "framework/label_frame.h"
#include "framework/standard_controls.h"

namespace cb {

// Control ids of Form2.
inline constexpr int kParamLabel1Id = 102;
inline constexpr int kParamLabel2Id = 103;
inline constexpr int kParamText1Id = 104;
inline constexpr int kParamCommand1Id = 105;
inline constexpr int kParamCommand2Id = 106;

// Id of the pad control Picture1 among Form1's children.
inline constexpr int kPadControlId = 106;

// The form object: the Form followed by its controls, then the prompt's state.
struct ParamForm {
  Form form;
  Label Label1;     // the function and its required count
  Label Label2;     // the count of typed arguments and the hint
  TextBox Text1;    // one argument a line
  Button Command1;  // 确定
  Button Command2;  // 取消

  // The window whose record's Tag carries pre-fill and answer; null: the
  // owner's child with id kPadControlId.
  HWND PadWindow = nullptr;
  // The required count n and the typed count k; kept after the window is gone.
  int RequiredArgCount = 0;
  int EnteredArgCount = 0;
};

// The process's argument prompt.
extern ParamForm Form2;

// Creates Form2 with its top-left corner at `point` (screen pixels; moved
// back inside its monitor's work area where it would hang off) over `owner`, which stays disabled while it is up, and with
// `modal` non-zero runs the modal loop until the window is gone, returning
// the framework's modal result (0). With `modal` 0 returns the window. When
// the window already exists it is brought forward and its handle returned;
// when it cannot be made, 0 and both Tags untouched. A null point places it
// at 0, 0. Never throws.
INT_PTR ShowParamForm(ParamForm& self, HWND owner, int modal, const POINT* point);

// The pad's whole ParamPrompt exchange: clears the Tags of `form1` and
// `pad`, writes `request` into Form1's Tag, shows Form2 modally at `point`
// and returns the pad's Tag afterwards: the answer "(" ... ")", or empty when
// the user cancelled or the prompt could not be shown. Never throws.
std::wstring AskParamArguments(ParamForm& self, HWND form1, HWND pad, std::wstring_view request, POINT point);

}  // namespace cb
