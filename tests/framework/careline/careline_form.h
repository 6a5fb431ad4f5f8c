// The chat controls' test form: one form of the generated pattern holding a
// list view with check boxes, a tab control with pages, a progress bar, the
// HTML view, a line with arrows, an image and the hook holder, driven by real
// messages in the Wine tests.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/careline/image_control.h"
#include "framework/careline/line_control.h"
#include "framework/careline/list_view.h"
#include "framework/careline/progress_bar.h"
#include "framework/careline/tab_control.h"
#include "framework/careline/web_browser.h"
#include "framework/careline/win_hook.h"
#include "framework/form.h"

#include <gtest/gtest.h>

namespace cb::test {

enum CarelineFormId : int {
  kListView1 = 102,
  kTabControl1 = 107,
  kProgressBar1 = 110,
  kWebBrowser1 = 120,
  kWinHook1 = 123,
  kLine1 = 130,
  kImage1 = 131,
};

struct CarelineForm {
  Form form;
  ListView ListView1;
  TabControl TabControl1;
  ProgressBarControl ProgressBar1;
  WebBrowser WebBrowser1;
  WinHook WinHook1;
  LineControl Line1;
  ImageControl Image1;

  bool checkBoxes = true;                   // the list view's LVS_EX_CHECKBOXES
  std::vector<std::wstring> newWindowUrls;  // what "NewWindow3" saw
};

// Creates and shows the form modeless; returns its window.
HWND ShowCarelineForm(CarelineForm& self, HWND owner);

// Dispatches the thread's messages until `done` holds or the deadline passed.
bool PumpUntil(const std::function<bool()>& done, int deadlineMs = 10000);
// Dispatches what is queued now.
void PumpPending();

// The form's windowless members (line, image) as its paint draws them, into a
// memory bitmap over white.
class RenderedMembers {
 public:
  RenderedMembers(CarelineForm& self, HWND hwnd);
  ~RenderedMembers();
  RenderedMembers(const RenderedMembers&) = delete;
  RenderedMembers& operator=(const RenderedMembers&) = delete;
  COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The form open at 96 DPI with GDI+ running; destroyed after the test.
class CarelineFormTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND Open();
  CarelineForm self;
  HWND hwnd = nullptr;
};

}  // namespace cb::test
