// Waiting without freezing the windows of the calling thread: both functions
// dispatch that thread's messages, so its window procedures run inside them.
#pragma once

namespace cb {

// Dispatches every waiting message of the calling thread (each first offered
// to IsDialogMessageW for the window active at that moment), then returns.
// A WM_QUIT it removes is posted again and ends the pumping, so that the
// modal loop that waits for it still ends. Returns false when it met WM_QUIT.
bool PumpMessages();

// Waits `milliseconds` (0 or less counts as 1) on a waitable timer of its own
// (never one that another wait holds under the same name), dispatching
// messages as PumpMessages does after every wake-up. Without a timer it
// waits for a tick-count deadline instead; it returns early only when a wait
// fails. A WM_QUIT ends the dispatching but not the wait, and is posted
// again when the wait returns, so that a caller waiting in a loop neither
// spins nor loses the quit.
void SleepPumping(int milliseconds);

// Test seam: the random number in the timer's name (rand() by default);
// nullptr restores it. Returns the previous source.
using TimerNumberSource = unsigned (*)();
TimerNumberSource SetTimerNumberSource(TimerNumberSource source);

}  // namespace cb
