// Timers firing on their owner form under Wine.
#include "framework/timer.h"

#include <gtest/gtest.h>

#include "tests/framework/controls_form.h"

namespace cb::test {
namespace {

using TimerWine = ControlsFormTest;

// Ticks arrive as messages, so none is counted unless the test pumps.
TEST_F(TimerWine, FiresOnItsOwnerWhileEnabled) {
  self.options.startTimer = true;
  self.options.timerInterval = 30;
  Open();
  EXPECT_TRUE(self.Timer1.GetEnabled());
  EXPECT_EQ(self.Timer1.GetInterval(), 30u);
  PumpUntil(hwnd, [this] { return self.timerTicks >= 4; });
  EXPECT_GE(self.timerTicks, 4);
  self.Timer1.SetEnabled(0);
  // Lets anything still under way settle before the count is taken; the 200 ms after it would hold
  // six intervals of 30 ms if the timer still ran.
  PumpMessages(hwnd, 50);
  const int ticks = self.timerTicks;
  PumpMessages(hwnd, 200);
  EXPECT_EQ(self.timerTicks, ticks);
}

TEST_F(TimerWine, ZeroIntervalStartsNothingUntilAnIntervalIsSet) {
  self.options.startTimer = true;
  self.options.timerInterval = 0;
  Open();
  PumpMessages(hwnd, 150);
  EXPECT_EQ(self.timerTicks, 0);
  // The timer stayed enabled although interval 0 started nothing, so setting an interval is enough
  // to start it, with no second SetEnabled.
  self.Timer1.SetInterval(40);
  PumpUntil(hwnd, [this] { return self.timerTicks >= 3; });
  EXPECT_GE(self.timerTicks, 3);
}

TEST_F(TimerWine, DisablingATimerThatNeverRanIsHarmless) {
  Open();
  self.Timer1.SetEnabled(0);
  // On a disabled timer a new interval is stored without starting it: 120 ms would have room for
  // about six ticks.
  self.Timer1.SetInterval(20);
  PumpMessages(hwnd, 120);
  EXPECT_EQ(self.timerTicks, 0);
  EXPECT_FALSE(self.Timer1.GetEnabled());
}

// What the platform's SetTimer was last given.
UINT startedInterval = 0;
// Notes the interval and passes the call on, so the timer really runs while it is being watched.
UINT_PTR WINAPI RecordTimerStart(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
  startedInterval = milliseconds;
  return ::SetTimer(window, id, milliseconds, proc);
}

TEST_F(TimerWine, IntervalsAboveSixteenBitsStayExact) {
  self.options.startTimer = true;
  Open();
  const TimerStartFunction previous = SetTimerStartFunction(&RecordTimerStart);
  // 65535 is the largest 16-bit value. Cut to 16 bits, 65536 would become 0 and 100000 would
  // become 34464.
  for (unsigned ms : {100000u /* the chat's keep-alive */, 65535u, 65536u, 500u}) {
    SCOPED_TRACE(ms);
    // Cleared on each pass, so a match proves that this SetInterval restarted the timer.
    startedInterval = 0;
    self.Timer1.SetInterval(ms);
    EXPECT_EQ(self.Timer1.GetInterval(), ms);
    EXPECT_EQ(startedInterval, ms);  // the running timer got it, not only the record
  }
  SetTimerStartFunction(previous);
}

// The timer is stopped while its handler runs and started again afterwards. That restart must
// respect a disable made inside the handler, or a third tick would follow.
TEST_F(TimerWine, HandlerThatDisablesItsTimerIsNotRestarted) {
  self.options.startTimer = true;
  self.options.timerInterval = 20;
  self.onTimer = [](ControlsForm& f) -> LRESULT {
    if (f.timerTicks == 2) f.Timer1.SetEnabled(0);
    return 0;
  };
  Open();
  PumpUntil(hwnd, [this] { return self.timerTicks >= 2; });
  PumpMessages(hwnd, 200);  // room for a third tick that must not come
  EXPECT_EQ(self.timerTicks, 2);
}

TEST_F(TimerWine, SlowHandlerGetsNoQueuedTick) {
  self.options.startTimer = true;
  self.options.timerInterval = 10;
  bool reentered = false;
  bool inside = false;
  self.onTimer = [&](ControlsForm&) -> LRESULT {
    if (inside) reentered = true;
    // Set before pumping, so a tick delivered inside the pump would find it true and be noted as
    // re-entry. The 60 ms are six times the interval.
    inside = true;
    // While the handler runs the timer is stopped: pumping here sees no tick.
    PumpMessages(nullptr, 60);
    inside = false;
    return 0;
  };
  Open();
  // The second tick shows that the timer starts again once the slow handler has returned.
  PumpUntil(hwnd, [this] { return self.timerTicks >= 2; });
  EXPECT_FALSE(reentered);
  EXPECT_GE(self.timerTicks, 2);
}

TEST_F(TimerWine, TagAndUserDataLiveInTheRecord) {
  Open();
  self.Timer1.SetTag(L"计时");
  EXPECT_EQ(self.Timer1.GetTag(), L"计时");
  self.Timer1.SetUserData(99, 7);
  EXPECT_EQ(self.Timer1.GetUserData(99), 7);
  // Index 99 is stored but 100 is out of range: the write is dropped and reading it gives 0.
  self.Timer1.SetUserData(100, 7);
  EXPECT_EQ(self.Timer1.GetUserData(100), 0);
  Timer orphan;  // no owner: inert
  orphan.SetEnabled(-1);
  EXPECT_FALSE(orphan.GetEnabled());
  EXPECT_EQ(orphan.GetInterval(), 0u);
}

}  // namespace
}  // namespace cb::test
