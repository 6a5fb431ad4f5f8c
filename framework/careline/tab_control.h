// TabControl: the framework's control over a "SysTabControl32" window
// (keyword "TABCONTROL") that can keep one page window per tab. The page
// handles sit in the control record's class data block, 4 bytes a tab in tab
// order (framework/careline/core/handle_slots.h). The page windows belong to
// whoever made them: the control only shows, hides and places them, and closes
// them (WM_CLOSE, posted) when their tab is removed. Without a window every
// operation does nothing and returns 0 ("" for texts). GUI thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "framework/control.h"

namespace cb {

class TabControl : public Control {
 public:
  // Empties the page block, then the Control destructor runs.
  ~TabControl();

  // The new tab's index; -1 when the handle is not a window.
  int AddTab(const std::wstring& caption, LPARAM data, int image);
  int InsertTab(int index, const std::wstring& caption, LPARAM data, int image);
  // Deletes the tab; on success posts WM_CLOSE to its page (when a window)
  // and removes its slot, so later tabs' pages move down one index.
  bool RemoveTab(int index);
  // Posts WM_CLOSE to every page that is a window, deletes every tab and
  // empties the page block.
  bool RemoveAllTabs();
  int GetTabCount() const;
  std::wstring GetTabText(int index) const;
  bool SetTabText(int index, const std::wstring& caption);
  LPARAM GetTabData(int index) const;
  bool SetTabData(int index, LPARAM data);
  int GetTabImage(int index) const;
  bool SetTabImage(int index, int image);
  // -1 when none.
  int GetSelectedTab() const;
  // Hides the selected tab's page, selects the tab, shows its page.
  void SelectTab(int index);
  int GetFocusedTab() const;
  void SetFocusedTab(int index);
  HIMAGELIST GetImageList() const;
  HIMAGELIST SetImageList(HIMAGELIST list);
  // Sizes in 96-DPI units, scaled; SetTabSize then lays the pages out.
  void SetTabSize(int width, int height);
  void SetPadding(int horizontal, int vertical);
  // The tab's page, 0 for a negative index or a tab without one.
  HWND GetPage(int index) const;
  // Records the page of an existing tab (0 to count - 1) and returns it; for
  // any other index records nothing and returns the tab count.
  LONG_PTR SetPage(int index, HWND page);
  // Places every page in the display area, one pixel lower; nothing without tabs.
  void LayoutPages();

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
};

}  // namespace cb
