/*
 * Runs a form's periodic timer from settings kept in a ControlRecord. The record is looked up by
 * owner and id on each call rather than held, so without one the setters change nothing and the
 * getters return zero, false or empty. Both SetEnabled and SetInterval write the record and then
 * pass it to StartIfRunnable, the shared gate to the replaceable start function. A tick handler
 * runs between StopTimerForHandler and RestartTimerAfterHandler, and the second rereads the record
 * so that the handler's own changes count.
 */
#include "framework/timer.h"

#include <atomic>

#include "framework/core/control_flags.h"

namespace cb {

namespace {

std::atomic<TimerStartFunction> timerStart{&::SetTimer};

// The exact interval's slot in ClassProps (see the header).
constexpr int kExactIntervalSlot = 0;

// Below 65535 the flag bits are the answer; at 65535 the slot decides. With 100000 in the slot the
// result is 100000, while a slot at or below 65535 gives 65535.
unsigned IntervalOf(const ControlRecord& record) {
  const unsigned bits = TimerIntervalBits(record.Flags);
  if (bits < 0xFFFF) return bits;
  const LONG_PTR exact = record.ClassProps[kExactIntervalSlot];
  return exact > 0xFFFF ? static_cast<unsigned>(exact) : bits;
}

void StartIfRunnable(HWND owner, int id, const ControlRecord& record) {
  const unsigned interval = IntervalOf(record);
  if (TimerEnabledBit(record.Flags) && interval > 0)
    timerStart.load()(owner, static_cast<UINT_PTR>(id), interval, nullptr);
}

}  // namespace

TimerStartFunction SetTimerStartFunction(TimerStartFunction start) {
  return timerStart.exchange(start ? start : &::SetTimer);
}

ControlRecord* Timer::FindRecord() const { return owner_ ? FindWindowlessRecord(owner_, id_) : nullptr; }

bool Timer::GetEnabled() const {
  const ControlRecord* record = FindRecord();
  return record && TimerEnabledBit(record->Flags);
}

void Timer::SetEnabled(int flag) {
  ControlRecord* record = FindRecord();
  if (!record) return;
  record->Flags = SetTimerEnabledBit(record->Flags, (flag & 0xFF) != 0);
  // Killed even when already enabled, so a repeated SetEnabled(1) begins a full new interval.
  KillTimer(owner_, static_cast<UINT_PTR>(id_));
  StartIfRunnable(owner_, id_, *record);
}

unsigned Timer::GetInterval() const {
  const ControlRecord* record = FindRecord();
  return record ? IntervalOf(*record) : 0;
}

void Timer::SetInterval(unsigned ms) {
  ControlRecord* record = FindRecord();
  if (!record) return;
  // Judged before the record changes, because the old bit and interval tell whether a timer is
  // running.
  if (TimerEnabledBit(record->Flags) && IntervalOf(*record) > 0) KillTimer(owner_, static_cast<UINT_PTR>(id_));
  record->Flags = SetTimerIntervalBits(record->Flags, ms);
  record->ClassProps[kExactIntervalSlot] = static_cast<LONG_PTR>(ms);
  StartIfRunnable(owner_, id_, *record);
}

std::wstring Timer::GetTag() const {
  const ControlRecord* record = FindRecord();
  return record ? record->Tag : std::wstring();
}

void Timer::SetTag(const std::wstring& tag) {
  if (ControlRecord* record = FindRecord()) record->Tag = tag;
}

LONG_PTR Timer::GetUserData(int slot) const {
  const ControlRecord* record = FindRecord();
  return (record && slot >= 0 && slot < 100) ? record->UserData[slot] : 0;
}

void Timer::SetUserData(int slot, LONG_PTR value) {
  ControlRecord* record = FindRecord();
  if (record && slot >= 0 && slot < 100) record->UserData[slot] = value;
}

bool StopTimerForHandler(HWND form, UINT_PTR timerId) {
  // Only ids that fit a control id can be chain members; the id 0 would find
  // the form's own record.
  if (timerId == 0 || timerId > 0x7FFFFFFF) return false;
  if (!FindWindowlessRecord(form, static_cast<int>(timerId))) return false;
  KillTimer(form, timerId);
  return true;
}

void RestartTimerAfterHandler(HWND form, UINT_PTR timerId) {
  // The handler may have closed the form or changed the record, so both are checked afresh.
  if (!IsWindow(form)) return;
  const ControlRecord* record = FindWindowlessRecord(form, static_cast<int>(timerId));
  if (record) StartIfRunnable(form, static_cast<int>(timerId), *record);
}

}  // namespace cb
