// The error texts of the evaluator and the decimal arithmetic, in one table.
// Every error text contains "错误" (the bytes B4 ED CE F3 in code page 936);
// callers recognise an error by that substring alone.
#pragma once

#include <string_view>

namespace cb {

enum class EngineError {
  BracketMismatch,          // 括号错误: a "(" without partner
  PowerOperand,             // 乘方表达式错误: a "^" without an operand on each side
  DivideOperand,            // 除的表达式错误: a "/" without operands, or the percent check
  MultiplyOperand,          // 乘的表达式错误
  AddOperand,               // 加的表达式错误
  SubtractOperand,          // 减的表达式错误
  DivideByZero,             // 错误：除数不能为零
  PowerBaseTooLong,         // 错误：被乘方数太大: a base of more than 100 characters
  PowerExponentTooLong,     // 错误：次方数太大: an exponent of more than 5 characters,
                            // or a power too large for a double (10^400)
  PowerNotANumber,          // 错误：乘方结果不是数: a negative base with a fractional exponent
  BracketsTooDeep,          // 错误：括号嵌套太深: nesting past kMaxBracketDepth
  ExpressionTooLong,        // 错误：表达式太长: a working text past kMaxExpressionBytes
  FormulaExpansionTooDeep,  // 错误：自定函数嵌套太深: user formulas that keep calling formulas
};

// The text of `error` in code page 936.
std::string_view EngineErrorText(EngineError error);

// True when `text` contains "错误": the test every caller applies to a result.
bool IsErrorText(std::string_view text);

}  // namespace cb
