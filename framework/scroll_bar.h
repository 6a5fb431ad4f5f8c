// ScrollBar: a stand-alone SCROLLBAR window with a logical
// range, a page that can follow the range (PageSize 0 = automatic) and the
// arrow and trough steps. The owner form passes WM_HSCROLL/WM_VSCROLL from the
// bar to OnScroll, which moves the thumb and returns the new position.
// The steps live in a ScrollSteps record in the ControlRecord's ClassData.
//
// SB_THUMBTRACK reads the 32-bit track position with GetScrollInfo
// (SIF_TRACKPOS): the high word of wParam holds only 16 bits of it.
#pragma once

#include <windows.h>

#include "framework/control.h"

namespace cb {

class ScrollBar : public Control {
 public:
  int GetValue() const;
  // Bounded to min ... logical max and set; returns the previous position.
  int SetValue(int position);
  int GetMax() const;
  void SetMax(int max);
  int GetMin() const;
  void SetMin(int min);
  int GetPageSize() const;
  void SetPageSize(int size);
  int GetSmallChange() const;
  void SetSmallChange(int step);
  int GetLargeChange() const;
  void SetLargeChange(int step);
  // `bar` is the message's lParam, `code` the low word of wParam and
  // `track16` its high word. For SB_THUMBTRACK the 32-bit track position is
  // read from the window (GetScrollInfo) and used when its low word is
  // `track16`. Returns the new position.
  int OnScroll(HWND bar, int code, int track16);
};

}  // namespace cb
