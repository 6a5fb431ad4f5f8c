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
// waits for a tick-count deadline instead; it returns early when a wait
// fails or WM_QUIT arrives.
void SleepPumping(int milliseconds);

// Test seam: the random number in the timer's name (rand() by default);
// nullptr restores it. Returns the previous source.
using TimerNumberSource = unsigned (*)();
TimerNumberSource SetTimerNumberSource(TimerNumberSource source);

}  // namespace cb
