// The character tests of the evaluator's passes: the operator and operand
// lists, the neighbours of a name or operator, and the list of function names.
// Positions count bytes from 1, as the passes do.
#pragma once

#include <cstddef>
#include <string_view>

namespace cb {

// A missing neighbour (past the end of the text). It belongs to every list.
inline constexpr int kNoCharacter = -1;

// The operator list "+,-,*,/,(,),^,".
bool InOperatorList(int c);

// The operand list "0,1,2,3,4,5,6,7,8,9,-,.,(,".
bool InOperandList(int c);

// The character before a name or operator at position p: "+" when p is 1.
int CharacterBefore(std::string_view text, std::size_t p);

// The character after a name or operator of n bytes at position p: "+" when
// p is past the text's last-but-one byte, kNoCharacter when p + n is beyond
// the text.
int CharacterAfter(std::string_view text, std::size_t p, std::size_t n);

// The built-in function names, each followed by ",": the start of the name
// list (user_formula.h's BuildNameList adds the user formulas' names).
inline constexpr std::string_view kBuiltinFunctionTable =
    "SIN,COS,TAN,LOG,ABS,ATN,EXP,FIX,INT,SGN,SQR,WDA,DAD,DDF,PJS,MXS,MIS,RSD,HEX,HEF,OCT,OCF,BYT,BYF,";

// True when the three bytes of `text` starting at position p, followed by
// ",", occur in `nameList` (a substring search, as the passes do it).
bool ThreeBytesInNameList(std::string_view text, std::size_t p, std::string_view nameList);

}  // namespace cb
