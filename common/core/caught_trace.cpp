#include "common/core/caught_trace.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace cb {
namespace {

constinit std::atomic<TraceSink> Sink{nullptr};

}  // namespace

std::string CaughtExceptionText() noexcept {
  try {
    const std::exception_ptr caught = std::current_exception();
    if (!caught) return {};
    try {
      std::rethrow_exception(caught);
    } catch (const std::exception& error) {
      return error.what();
    } catch (...) {
      return "unknown exception";
    }
  } catch (...) {
    return {};  // no memory for the text
  }
}

void TraceLine(std::string_view text) noexcept {
  try {
    const std::string line = std::string(text) + "\n";
    if (const TraceSink sink = Sink.load()) {
      sink(line.c_str());
    } else {
      std::fputs(line.c_str(), stderr);
    }
  } catch (...) {
    // No memory for the line: the trace is lost, the edge still holds.
  }
}

void TraceCaught(std::string_view where) noexcept {
  try {
    TraceLine(std::string(where) + ": caught " + CaughtExceptionText());
  } catch (...) {
    // No memory for the line: the trace is lost, the edge still holds.
  }
}

void SetTraceSink(TraceSink sink) noexcept { Sink.store(sink); }

}  // namespace cb
