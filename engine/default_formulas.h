// The ten default user formulas and the 200-entry table they fill, where the
// engine's tools, tests and fuzz targets and the calculator all reach them.
// Every text here is 8-bit, code page 936.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/formula_entry.h"

namespace cb {

// Entry i is one text "name|expression|description" (index 0 to 199). An empty
// entry ends the table for every reader that walks it (engine, pad, keyboard).
using UserFormulaTable = std::array<std::string, kMaxUserFormulas>;

// The ten default formulas, keys "0" to "9" of section "公式", in code page 936
// (written as byte escapes so that they do not depend on the source charset;
// the UTF-8 text is in the comment above each).
inline constexpr std::array<std::string_view, 10> kDefaultUserFormulas = {
    // Ssa|a*b/2|计算三角形面积，Ssa(底,高)
    "Ssa|a*b/2|\xBC\xC6\xCB\xE3\xC8\xFD\xBD\xC7\xD0\xCE\xC3\xE6\xBB\xFD\xA3\xACSsa(\xB5\xD7,\xB8\xDF)",
    // Ssb|a*b*Sin(c)/2|计算三角形面积，Ssb(底,斜边,角)   (the angle in degrees, as Sin takes it)
    "Ssb|a*b*Sin(c)/"
    "2|\xBC\xC6\xCB\xE3\xC8\xFD\xBD\xC7\xD0\xCE\xC3\xE6\xBB\xFD\xA3\xACSsb(\xB5\xD7,\xD0\xB1\xB1\xDF,\xBD\xC7)",
    // Spx|a*b|计算平行四边形面积，Spx(底,高)
    "Spx|a*b|\xBC\xC6\xCB\xE3\xC6\xBD\xD0\xD0\xCB\xC4\xB1\xDF\xD0\xCE\xC3\xE6\xBB\xFD\xA3\xACSpx(\xB5\xD7,\xB8\xDF)",
    // Sla|a*b/2|计算菱形面积，Sla(对角,对角)
    "Sla|a*b/2|\xBC\xC6\xCB\xE3\xC1\xE2\xD0\xCE\xC3\xE6\xBB\xFD\xA3\xACSla(\xB6\xD4\xBD\xC7,\xB6\xD4\xBD\xC7)",
    // Slb|a*b|计算菱形面积，Slb(边,高)
    "Slb|a*b|\xBC\xC6\xCB\xE3\xC1\xE2\xD0\xCE\xC3\xE6\xBB\xFD\xA3\xACSlb(\xB1\xDF,\xB8\xDF)",
    // Stx|(a+b)*c/2|计算梯形面积，Stx(边,边,高)
    "Stx|(a+b)*c/2|\xBC\xC6\xCB\xE3\xCC\xDD\xD0\xCE\xC3\xE6\xBB\xFD\xA3\xACStx(\xB1\xDF,\xB1\xDF,\xB8\xDF)",
    // Cyc|2*pi*a|计算圆周长，Cyc(半径)
    "Cyc|2*pi*a|\xBC\xC6\xCB\xE3\xD4\xB2\xD6\xDC\xB3\xA4\xA3\xAC"
    "Cyc(\xB0\xEB\xBE\xB6)",
    // Lhc|a*pi*b/180|计算弧长，Lhc(角,半径)
    "Lhc|a*pi*b/180|\xBC\xC6\xCB\xE3\xBB\xA1\xB3\xA4\xA3\xACLhc(\xBD\xC7,\xB0\xEB\xBE\xB6)",
    // Ssx|a*pi*b^2/360|计算扇形面积，Ssx(角,半径)
    "Ssx|a*pi*b^2/360|\xBC\xC6\xCB\xE3\xC9\xC8\xD0\xCE\xC3\xE6\xBB\xFD\xA3\xACSsx(\xBD\xC7,\xB0\xEB\xBE\xB6)",
    // Syx|pi*a^2|计算圆形面积，Ssa(半径)   (the shipped help text names Ssa)
    "Syx|pi*a^2|\xBC\xC6\xCB\xE3\xD4\xB2\xD0\xCE\xC3\xE6\xBB\xFD\xA3\xACSsa(\xB0\xEB\xBE\xB6)",
};

// A table holding the ten defaults in entries 0 to 9, the rest empty.
inline UserFormulaTable DefaultUserFormulaTable() {
  UserFormulaTable table;
  for (std::size_t i = 0; i < kDefaultUserFormulas.size(); ++i) table[i] = std::string(kDefaultUserFormulas[i]);
  return table;
}

}  // namespace cb
