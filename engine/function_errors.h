// The error text of a built-in function whose argument is refused: its name
// as users write it ("Wda", "Hex", "Log"), a blank and "参数错误". Every such
// text contains "错误", the substring callers test. Code page 936.
#pragma once

#include <string>
#include <string_view>

namespace cb {

inline std::string FunctionArgumentError(std::string_view name) {
  return std::string(name) + " \xB2\xCE\xCA\xFD\xB4\xED\xCE\xF3";  // " 参数错误"
}

}  // namespace cb
