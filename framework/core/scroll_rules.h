// Window-free core of the scroll bar: the automatic page, the
// logical maximum versus the window's maximum, the setters' bounds and the
// scroll-code steps. framework/scroll_bar.cpp reads and writes SCROLLINFO.
#pragma once

namespace cb {

// What the window holds (SB_CTL's SCROLLINFO range and page).
struct ScrollWindowRange {
  int Min = 0;
  int Max = 0;   // the window's maximum
  int Page = 0;  // the window's page
};

// The automatic page of a range: the integer nearest to (max - min) / 5.0,
// halves to even, at least 1.
int AutoScrollPage(int min, int logicalMax);

// The logical maximum shown by GetMax: window maximum - window page when
// `pageSize` is 0 (automatic), else the window maximum.
int LogicalScrollMax(const ScrollWindowRange& w, int pageSize);

// The window range for a logical range and `pageSize` (0 = automatic).
ScrollWindowRange ScrollWindowFor(int min, int logicalMax, int pageSize);

// The setters' rules on the current window range; each returns the new one.
// SetMax: raised to the minimum when below it.
ScrollWindowRange ScrollSetMax(const ScrollWindowRange& w, int pageSize, int max);
// SetMin: lowered to the logical maximum when above it.
ScrollWindowRange ScrollSetMin(const ScrollWindowRange& w, int pageSize, int min);
// SetPageSize: lowered to logical max - min + 1; `storedPage` receives it.
ScrollWindowRange ScrollSetPageSize(const ScrollWindowRange& w, int pageSize, int newPage, int& storedPage);
// SetValue: bounded to min ... logical maximum.
int ScrollBoundValue(const ScrollWindowRange& w, int pageSize, int value);

// OnScroll's step for `code` (compared as a 16-bit signed value). Returns
// true and the new position for codes 0, 1, 2, 3 and 5; false for the others
// (nothing is set, the position stays). `track` is the 32-bit track position.
bool ScrollStep(int code, int position, int min, int logicalMax, int smallChange, int largeChange, int track,
                int& newPosition);

}  // namespace cb
