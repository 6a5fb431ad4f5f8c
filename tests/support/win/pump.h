// Test helpers: the one message pump of the window tests. A test thread that
// owns windows must dispatch their messages while it waits for them.
#pragma once

#include <windows.h>

#include <functional>

namespace cb::test {

// Translates and dispatches every message waiting for this thread, until the
// queue is empty. With `form`, its accelerator table is applied first, as the
// product's message loop does.
void PumpUntilIdle(HWND form = nullptr);

// Pumps for `ms` milliseconds (at least one round), resting 5 ms between rounds.
void PumpFor(int ms, HWND form = nullptr);

// Pumps until `done` holds or `deadlineMs` passed; true when `done` came true.
// `done` is checked after each round, so a condition already met returns at once.
bool WaitFor(const std::function<bool()>& done, int deadlineMs = 10000, HWND form = nullptr);

}  // namespace cb::test
