// The result of one evaluation: its text and which kind of result it is, so
// that callers never have to guess from the text (the base conversion "101"
// looks like a number but is not one).
#pragma once

#include <string>

namespace cb {

enum class EvalKind {
  Number,    // a NumberText with at most 200 fraction digits ("-0.5", "1024")
  Overflow,  // a power too large for plain digits, in E notation with "e+" ("1e+020")
  Text,      // a named function's text (a date, base digits, the solver's list)
             // or anything the passes leave unreduced ("ABC", "3)"); also ""
  Error,     // an error text: exactly the results that contain "错误" (an
             // unreduced text in which the user typed "错误" included)
};

struct EvalResult {
  std::string text;  // code page 936
  EvalKind kind = EvalKind::Text;
};

}  // namespace cb
