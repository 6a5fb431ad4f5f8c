// evalline: evaluates one expression per line, as the pad does.
//
// Reads UTF-8 lines from standard input (or from the file named by the only
// argument), converts each to code page 936, evaluates it with EvalExpression
// and the default user-formula table, and writes one UTF-8 line per input
// line. CR and LF inside a result are written as the two-character escapes
// "\r" and "\n"; an empty input line gives an empty output line. A line may
// end in LF or CR LF. Output lines end in LF on every platform.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "engine/default_formulas.h"
#include "common/core/code_page.h"
#include "engine/eval_expression.h"

namespace {

// The formulas every line is evaluated with: the calculator's ten defaults.
const cb::UserFormulaTable& Formulas() {
  static const cb::UserFormulaTable table = cb::DefaultUserFormulaTable();
  return table;
}

// ASCII reads the same in UTF-8 and in code page 936: such lines (most of
// them) skip the conversions.
bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string ToAnsi(const std::string& utf8) { return IsAscii(utf8) ? utf8 : cb::Utf8ToAnsi(utf8); }
std::string ToUtf8(const std::string& ansi) { return IsAscii(ansi) ? ansi : cb::AnsiToUtf8(ansi); }

std::string EscapeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

int Run(std::istream& in) {
  std::string line;
  std::string output;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) {
      cb::EvalResult result = cb::EvalExpression(ToAnsi(line), Formulas());
      output += EscapeLineBreaks(ToUtf8(result.text));
    }
    output += '\n';
    if (output.size() >= 1 << 16) {
      std::fwrite(output.data(), 1, output.size(), stdout);
      output.clear();
    }
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Bytes in and out exactly as given: no CR LF translation.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  if (argc > 2) {
    std::fprintf(stderr, "usage: evalline [file]  (lines from standard input without a file)\n");
    return 2;
  }
  if (argc == 2) {
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "evalline: cannot open %s\n", argv[1]);
      return 2;
    }
    return Run(file);
  }
  return Run(std::cin);
}
