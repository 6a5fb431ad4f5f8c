#include "tests/support/win/pump.h"

#include "framework/window_layer.h"

namespace cb::test {

namespace {

HACCEL FormAccelerators(HWND form) {
  if (!form || !IsWindow(form)) return nullptr;
  const WindowObject* object = FindWindowObject(form);
  return object ? object->Accelerators : nullptr;
}

// Signed distance to the deadline, correct across the tick counter's wrap.
bool Before(DWORD deadline) { return static_cast<LONG>(deadline - GetTickCount()) > 0; }

}  // namespace

void PumpUntilIdle(HWND form) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    const HACCEL accelerators = FormAccelerators(form);
    if (accelerators && TranslateAcceleratorW(form, accelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void PumpFor(int ms, HWND form) {
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(ms);
  do {
    PumpUntilIdle(form);
    Sleep(5);
  } while (Before(deadline));
}

bool WaitFor(const std::function<bool()>& done, int deadlineMs, HWND form) {
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(deadlineMs);
  for (;;) {
    PumpUntilIdle(form);
    if (done()) return true;
    if (!Before(deadline)) return false;
    // Woken by a message as the program's own loops are: another thread's
    // SendMessage (each network read) does not wait out a sleep.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

}  // namespace cb::test
