#include "common/win/message_pump.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "common/core/code_page.h"
#include "common/core/app_record.h"

namespace cb {

namespace {

// Every input and sent-message kind (QS_KEY up to QS_HOTKEY).
constexpr DWORD kWakeMask = 0xFF;
constexpr DWORD kLongestWait = 65535;

unsigned RandomNumber() { return static_cast<unsigned>(std::rand()); }

std::atomic<TimerNumberSource> timerNumberSource{&RandomNumber};

// Each wait has its own timer: waits on several threads never share one. The
// random numbers repeat (each thread's rand() starts from the same seed), so
// a name that already belongs to another wait is not opened but passed over
// for an unnamed timer; re-arming a shared timer would cut the other wait short.
HANDLE CreateSleepTimer() {
  std::string name = WideToAnsiString(AppInfo.ExeName) + "Timer" + std::to_string(timerNumberSource.load()());
  if (name.size() > 255) name.resize(255);
  HANDLE timer = CreateWaitableTimerA(nullptr, TRUE, name.c_str());
  if (timer == nullptr || GetLastError() != ERROR_ALREADY_EXISTS) return timer;
  CloseHandle(timer);
  return CreateWaitableTimerA(nullptr, TRUE, nullptr);
}

// Dispatches what is waiting; a WM_QUIT is taken out of the queue (its code
// kept in `quitCode`) and ends the dispatching with false.
bool DispatchWaiting(WPARAM& quitCode) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quitCode = message.wParam;
      return false;
    }
    if (!IsDialogMessageW(GetActiveWindow(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

// The fallback when no timer can be had: the same waits against a deadline.
// After a quit nothing is dispatched any more; the rest of the time is slept.
bool SleepUntilTick(ULONGLONG deadline, WPARAM& quitCode) {
  bool quit = false;
  for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
    const DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, kLongestWait));
    if (quit) {
      Sleep(wait);
      continue;
    }
    const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, kWakeMask);
    quit = !DispatchWaiting(quitCode);
    if (result == WAIT_FAILED) break;
  }
  return quit;
}

// True when a WM_QUIT was taken out of the queue during the wait.
bool WaitPumping(int milliseconds, WPARAM& quitCode) {
  const int ms = std::max(milliseconds, 1);
  HANDLE timer = CreateSleepTimer();
  LARGE_INTEGER due;
  due.QuadPart = -10000LL * ms;  // relative, in 100-ns units
  if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    if (timer != nullptr) CloseHandle(timer);
    return SleepUntilTick(GetTickCount64() + static_cast<ULONGLONG>(ms), quitCode);
  }
  bool quit = false;
  for (;;) {
    // Once the quit is out of the queue nothing wakes the wait but the timer:
    // a wait that returned at once would let its caller's loop spin.
    const DWORD result = quit ? WaitForSingleObject(timer, kLongestWait)
                              : MsgWaitForMultipleObjects(1, &timer, FALSE, kLongestWait, kWakeMask);
    if (result == WAIT_OBJECT_0 || result == WAIT_FAILED) break;
    if (!quit) quit = !DispatchWaiting(quitCode);
  }
  CloseHandle(timer);
  return quit;
}

}  // namespace

bool PumpMessages() {
  WPARAM quitCode = 0;
  if (DispatchWaiting(quitCode)) return true;
  PostQuitMessage(static_cast<int>(quitCode));
  return false;
}

void SleepPumping(int milliseconds) {
  WPARAM quitCode = 0;
  if (WaitPumping(milliseconds, quitCode)) PostQuitMessage(static_cast<int>(quitCode));
}

TimerNumberSource SetTimerNumberSource(TimerNumberSource source) {
  return timerNumberSource.exchange(source ? source : &RandomNumber);
}

}  // namespace cb
