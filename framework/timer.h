// Timer: a periodic WM_TIMER on the owner form's window, with
// the control id as the timer id. Its settings live in a ControlRecord of the
// owner's windowless chain: Flags bit 0 enabled, bits 16-31 the interval.
//
// Bits 16-31 hold at most 65535 ms, and the chat's keep-alive is 100000 ms. The exact interval is kept in ClassProps slot 0 of the record
// (bits 16-31 then hold 65535), so an interval above 65535 ms never wraps.
#pragma once

#include <windows.h>

#include <string>

#include "framework/control_record.h"

namespace cb {

// Test seam: the platform's SetTimer, which every start goes through;
// nullptr restores it. Returns the previous function.
using TimerStartFunction = UINT_PTR(WINAPI*)(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc);
TimerStartFunction SetTimerStartFunction(TimerStartFunction start);

class Timer {
 public:
  // The record in Owner's chain whose id is Id, or null.
  ControlRecord* FindRecord() const;

  HWND GetOwner() const { return owner_; }
  void SetOwner(HWND owner) { owner_ = owner; }
  int GetId() const { return id_; }
  // A running timer is not restarted under the new id.
  void SetId(int id) { id_ = id; }

  bool GetEnabled() const;
  // Sets the bit (low byte of `flag` non-zero), kills the timer whatever its
  // state, and starts it when enabled with an interval above 0.
  void SetEnabled(int flag);
  // The exact interval in milliseconds; 0 without a record.
  unsigned GetInterval() const;
  // Kills a running timer, stores `ms`, and starts it again when enabled and
  // `ms` is above 0. Any value up to 0xFFFFFFFE is kept exactly.
  void SetInterval(unsigned ms);

  std::wstring GetTag() const;
  void SetTag(const std::wstring& tag);
  // Slots 0-99; outside reads 0 and is not written.
  LONG_PTR GetUserData(int slot) const;
  void SetUserData(int slot, LONG_PTR value);

 private:
  HWND owner_ = nullptr;
  int id_ = 0;
};

// The form procedure's WM_TIMER duty: when `timerId` is a timer of
// the form's chain, the timer is stopped before `handler` runs and started
// again afterwards only while it is still enabled (and the form still exists),
// so a slow handler never queues a second tick and a handler that disables
// its timer is not restarted. Returns the handler's result.
template <typename Handler>
LRESULT DispatchTimerTick(HWND form, UINT_PTR timerId, Handler&& handler);

// Non-template parts of DispatchTimerTick.
bool StopTimerForHandler(HWND form, UINT_PTR timerId);
void RestartTimerAfterHandler(HWND form, UINT_PTR timerId);

template <typename Handler>
LRESULT DispatchTimerTick(HWND form, UINT_PTR timerId, Handler&& handler) {
  const bool ours = StopTimerForHandler(form, timerId);
  const LRESULT result = handler();
  if (ours) RestartTimerAfterHandler(form, timerId);
  return result;
}

}  // namespace cb
