// The one line an edge writes when it swallows an exception, so that a
// fault caught at an export, a thread entry or a window procedure can still
// be found: "<where>: caught <text>". Window-free: the line goes to a sink
// the Windows side points at the debug output (InitAppInfo); until then, and
// in native builds, to stderr.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// The text of the exception being handled: what() of a std::exception,
// "unknown exception" for anything else, "" outside a handler. Never throws.
std::string CaughtExceptionText() noexcept;

// Writes "<where>: caught <CaughtExceptionText()>" as one line to the sink.
// Call it inside a catch block. Never throws.
void TraceCaught(std::string_view where) noexcept;

// Writes `line` and a line end to the sink: a note of something the program
// passed over on purpose that may still need explaining. Never throws.
void TraceLine(std::string_view line) noexcept;

// Where the lines go: a function taking one line (UTF-8, ending in "\n").
// Null restores stderr. Any thread.
using TraceSink = void (*)(const char* line);
void SetTraceSink(TraceSink sink) noexcept;

}  // namespace cb
