// Reading one whole section of an ini file from the file's bytes: the part of
// the section reader that needs no file system, so that it runs natively.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// The file's text in code page 936, chosen by its first bytes: EF BB BF means
// UTF-8 (converted), FF FE UTF-16LE (every unit converted, an odd last byte
// dropped); anything else is taken as code page 936 already.
std::string IniFileTextToAnsi(std::string_view fileBytes);

// The key lines of `section` in `fileText` (code page 936), joined by CR LF:
// - lines end at CR LF, LF or CR;
// - the header is the line, trimmed of spaces, equal to "[" section "]" with
//   ASCII letters compared without case;
// - after it, a line starting with "[" and ending with "]" ends the section;
//   a line holding "=" is kept, trimmed of spaces and stripped of every "["
//   and "]"; empty, blank and other lines are skipped.
// "" when the section is missing or holds no line with "=". Never throws.
std::string ExtractIniSection(std::string_view fileText, std::string_view section);

}  // namespace cb
