// The date functions of the engine: WDA (weekday of a date), DAD (the date a
// number of days later) and DDF (days between two dates). Each takes the
// argument list as the function pass reads it ("2024,1,15,10") and returns a
// result text or its error text ("Wda 参数错误", "Dad 参数错误",
// "Ddf 参数错误"): a missing field, a digit run beyond 32 bits, or a date
// whose year falls outside 1..9999.
//
// Texts are 8-bit (code page 936). Never throws; keeps no state.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// "year,month,day" -> the weekday number, Monday "1" to Sunday "7". The day
// field is the whole rest (further commas included); an empty one is refused.
std::string FuncWda(std::string_view arguments);

// "year,month,day,days" -> the date that many days later, "yyyy年mm月dd日".
// days is read as a number and truncated towards zero; empty counts as 0.
std::string FuncDad(std::string_view arguments);

// "year,month,day,year,month,day" -> second date minus first date in days.
std::string FuncDdf(std::string_view arguments);

}  // namespace cb
