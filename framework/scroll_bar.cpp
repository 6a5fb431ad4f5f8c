/*
 * Gives a SCROLLBAR window a logical range by converting to and from the native range and page
 * that the window stores. The steps and the page setting live in the control record, so range
 * calls combine the window's values with PageSize through the functions of scroll_rules.h and
 * write the result back. OnScroll handles a scroll message, lets ScrollStep choose the position
 * and moves the thumb.
 */
#include "framework/scroll_bar.h"

#include <cstdint>
#include <cstring>

#include "framework/core/scroll_rules.h"

namespace cb {

namespace {

// The ScrollSteps record: SmallChange, LargeChange, PageSize, 12 bytes unused.
struct ScrollSteps {
  std::int32_t SmallChange;
  std::int32_t LargeChange;
  std::int32_t PageSize;
  std::int32_t Unused[3];
};
// ReadSteps and WriteSteps copy the struct byte for byte, so its layout is also the storage
// format.
static_assert(sizeof(ScrollSteps) == 24);

// ClassData shorter than a record is replaced by zeros, so a fresh control reads 0 for every step
// and even a getter may write to the record.
ScrollSteps ReadSteps(ControlRecord& record) {
  if (record.ClassData.size() < sizeof(ScrollSteps)) record.ClassData.assign(sizeof(ScrollSteps), '\0');
  ScrollSteps steps;
  std::memcpy(&steps, record.ClassData.data(), sizeof steps);
  return steps;
}

void WriteSteps(ControlRecord& record, const ScrollSteps& steps) {
  record.ClassData.assign(reinterpret_cast<const char*>(&steps), sizeof steps);
}

ScrollWindowRange ReadRange(HWND bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(bar, SB_CTL, &info);
  return {info.nMin, info.nMax, static_cast<int>(info.nPage)};
}

// SIF_POS is left out, so the thumb keeps its position unless Windows must clamp it to the new
// range.
void WriteRange(HWND bar, const ScrollWindowRange& range) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = range.Min;
  info.nMax = range.Max;
  info.nPage = static_cast<UINT>(range.Page);
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

}  // namespace

int ScrollBar::GetValue() const { return Valid() ? GetScrollPos(hwnd_, SB_CTL) : 0; }

int ScrollBar::SetValue(int position) {
  ControlRecord* record = ValidRecord();
  if (!record) return 0;
  const int page = ReadSteps(*record).PageSize;
  return SetScrollPos(hwnd_, SB_CTL, ScrollBoundValue(ReadRange(hwnd_), page, position), TRUE);
}

int ScrollBar::GetMax() const {
  ControlRecord* record = ValidRecord();
  if (!record) return 0;
  return LogicalScrollMax(ReadRange(hwnd_), ReadSteps(*record).PageSize);
}

void ScrollBar::SetMax(int max) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  WriteRange(hwnd_, ScrollSetMax(ReadRange(hwnd_), ReadSteps(*record).PageSize, max));
}

// The minimum comes straight from the window; unlike the maximum it needs no page conversion.
int ScrollBar::GetMin() const {
  if (!Valid()) return 0;
  int min = 0, max = 0;
  GetScrollRange(hwnd_, SB_CTL, &min, &max);
  return min;
}

void ScrollBar::SetMin(int min) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  WriteRange(hwnd_, ScrollSetMin(ReadRange(hwnd_), ReadSteps(*record).PageSize, min));
}

int ScrollBar::GetPageSize() const {
  ControlRecord* record = ValidRecord();
  return record ? ReadSteps(*record).PageSize : 0;
}

void ScrollBar::SetPageSize(int size) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  ScrollSteps steps = ReadSteps(*record);
  int stored = 0;
  // The old setting is needed to interpret the current range, and the new one comes back in
  // stored. Both the record and the window must then be written, or later range calls would mix
  // two page settings.
  const ScrollWindowRange range = ScrollSetPageSize(ReadRange(hwnd_), steps.PageSize, size, stored);
  steps.PageSize = stored;
  WriteSteps(*record, steps);
  WriteRange(hwnd_, range);
}

int ScrollBar::GetSmallChange() const {
  ControlRecord* record = ValidRecord();
  return record ? ReadSteps(*record).SmallChange : 0;
}

void ScrollBar::SetSmallChange(int step) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  ScrollSteps steps = ReadSteps(*record);
  steps.SmallChange = step;
  WriteSteps(*record, steps);
}

int ScrollBar::GetLargeChange() const {
  ControlRecord* record = ValidRecord();
  return record ? ReadSteps(*record).LargeChange : 0;
}

void ScrollBar::SetLargeChange(int step) {
  ControlRecord* record = ValidRecord();
  if (!record) return;
  ScrollSteps steps = ReadSteps(*record);
  steps.LargeChange = step;
  WriteSteps(*record, steps);
}

// Finds the record through the message's handle rather than hwnd_, and returns 0 when there is no
// record or live window.
int ScrollBar::OnScroll(HWND bar, int code, int track16) {
  ControlRecord* record = FindControlData(bar);
  if (!record || !IsWindow(bar)) return 0;
  const ScrollSteps steps = ReadSteps(*record);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  GetScrollInfo(bar, SB_CTL, &info);
  const ScrollWindowRange range{info.nMin, info.nMax, static_cast<int>(info.nPage)};
  // During a drag the message's high word is the low word of the 32-bit track
  // position: trust the window's value when they agree. A message made by
  // hand (no drag running) carries its own 16-bit position.
  int track = info.nTrackPos;
  // A true track of 70000 has the low word 4464: a message carrying 4464 keeps 70000, one carrying
  // 100 gives 100. The signed cast turns 0xFFFF into -1.
  if (static_cast<std::uint16_t>(track) != static_cast<std::uint16_t>(track16))
    track = static_cast<std::int16_t>(track16);
  int position = info.nPos;
  if (ScrollStep(code, info.nPos, info.nMin, LogicalScrollMax(range, steps.PageSize), steps.SmallChange,
                 steps.LargeChange, track, position)) {
    SetScrollPos(bar, SB_CTL, position, TRUE);
  }
  return position;
}

}  // namespace cb
