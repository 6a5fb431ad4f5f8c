// A screenshot of the controls' form: caption bar, button group, frame,
// label, standard controls and scroll bars, with Chinese captions.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/core/code_page.h"
#include "framework/button_group.h"
#include "framework/control_record.h"
#include "tests/framework/controls_form.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"

namespace cb::test {
namespace {

using ControlsScreenshot = ControlsFormTest;

TEST_F(ControlsScreenshot, FormWithEveryControl) {
  self.options.withShadow = true;
  Open();
  SetWindowPos(hwnd, HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  self.Text1.SetText(L"中文文本");
  self.Group1.SetItemState(1, 10);
  PostMessageW(self.Group1.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(self.Group1.Items()[0].Left + 3, 12));
  PumpMessages(hwnd, 600);  // the shadow shows after its start delay
  const std::string path = cb::test::BuildDir() + "/controls_form.png";
  // SaveScreenshot waits for a complete PNG at the path: an old one must go first.
  DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
  EXPECT_TRUE(SaveScreenshot(path)) << path;

  // What the picture shows: the checked item in the selected colour on the
  // group's back colour, and the label's back colour inside its border.
  const ButtonGroupItem& checked = self.Group1.Items()[1];
  HWND group = self.Group1.GetHwnd();
  HDC dc = GetDC(group);
  const COLORREF checkedFill = GetPixel(dc, checked.Left + 2, checked.Top + checked.Height / 2);
  const COLORREF groupBack = GetPixel(dc, 1, 1);
  ReleaseDC(group, dc);
  EXPECT_EQ(checkedFill, 0x00B85600u);
  EXPECT_EQ(groupBack, 0x00F0E0D0u);
  const ControlRecord* label = self.Label1.Record();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(RenderedForm(self, hwnd).Pixel(label->RectLeft + 2, label->RectTop + 2), 0x00C0F0FFu);
}

}  // namespace
}  // namespace cb::test
