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

// The fallback when no timer can be had: the same waits against a deadline.
void SleepUntilTick(ULONGLONG deadline) {
  for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
    const DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, kLongestWait));
    const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, kWakeMask);
    if (!PumpMessages() || result == WAIT_FAILED) return;
  }
}

}  // namespace

bool PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    if (!IsDialogMessageW(GetActiveWindow(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

void SleepPumping(int milliseconds) {
  const int ms = std::max(milliseconds, 1);
  HANDLE timer = CreateSleepTimer();
  LARGE_INTEGER due;
  due.QuadPart = -10000LL * ms;  // relative, in 100-ns units
  if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    if (timer != nullptr) CloseHandle(timer);
    SleepUntilTick(GetTickCount64() + static_cast<ULONGLONG>(ms));
    return;
  }
  for (;;) {
    const DWORD result = MsgWaitForMultipleObjects(1, &timer, FALSE, kLongestWait, kWakeMask);
    if (!PumpMessages() || result == WAIT_OBJECT_0 || result == WAIT_FAILED) break;
  }
  CloseHandle(timer);
}

TimerNumberSource SetTimerNumberSource(TimerNumberSource source) {
  return timerNumberSource.exchange(source ? source : &RandomNumber);
}

}  // namespace cb
