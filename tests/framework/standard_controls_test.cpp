// The standard windowed controls under Wine with their property tables.
#include "framework/standard_controls.h"

#include <gtest/gtest.h>

#include "framework/window_layer.h"
#include "tests/framework/controls_form.h"

namespace cb::test {
namespace {

using StandardControlsWine = ControlsFormTest;

// Covers line access, margins, selection and the flags of one multi-line text box. The steps build
// on each other: the selection calls need the text set at the top, and each selection check starts
// from the range the previous call left.
TEST_F(StandardControlsWine, TextBoxProperties) {
  Open();
  TextBox& t = self.Text1;
  t.SetText(L"第一行\r\n\r\n第三行");
  EXPECT_EQ(t.GetText(), L"第一行\r\n\r\n第三行");
  // Length counts UTF-16 units with the line breaks included: 3 + 4 for the two CR LF pairs + 3 =
  // 10.
  EXPECT_EQ(t.GetTextLength(), 10);
  EXPECT_EQ(t.GetLineCount(), 3);
  EXPECT_EQ(t.GetLine(0), L"第一行");
  EXPECT_EQ(t.GetLine(1), L"");  // an empty line
  EXPECT_EQ(t.GetLine(2), L"第三行");
  EXPECT_EQ(t.GetLine(7), L"");  // beyond the end
  t.SetMaxLength(20);
  EXPECT_EQ(t.GetMaxLength(), 20);
  t.SetLeftMargin(3);
  t.SetRightMargin(8);
  EXPECT_EQ(t.GetRightMargin(), 8);
  EXPECT_EQ(t.GetLeftMargin(), 3);  // the right margin left it as it was
  t.SetSel(1, 3);
  EXPECT_EQ(t.GetSelStart(), 1);
  EXPECT_EQ(t.GetSelEnd(), 3);
  // Moving one end must keep the other: the range goes from 1..3 to 2..3 here, then to 2..4 with
  // SetSelEnd.
  t.SetSelStart(2);
  EXPECT_EQ(t.GetSelStart(), 2);
  EXPECT_EQ(t.GetSelEnd(), 3);
  t.SetSelEnd(4);
  EXPECT_EQ(t.GetSelEnd(), 4);
  EXPECT_EQ(t.GetSelStart(), 2);
  // The range 2..4 covers 行 and the carriage return after it, so 改 lands at index 2, right after
  // 第一.
  t.ReplaceSelection(L"改");
  EXPECT_EQ(t.GetText().substr(0, 3), L"第一改");
  t.SetModified(false);
  EXPECT_FALSE(t.GetModified());
  t.SetModified(true);
  EXPECT_TRUE(t.GetModified());
  t.SetReadOnly(true);
  EXPECT_TRUE(t.GetReadOnly());
  t.SetReadOnly(false);
  EXPECT_FALSE(t.GetReadOnly());
  // Start 0 with end -1 selects the whole text, so the text must end up empty even if Clear
  // deletes no more than the selection.
  t.SetSel(0, -1);
  t.Clear();
  EXPECT_EQ(t.GetText(), L"");
}

TEST_F(StandardControlsWine, PasswordCharOfASingleLineTextBox) {
  Open();
  // A password character needs a single-line edit.
  HWND edit = CreateControl("TEXTBOX", hwnd, 140, L"", 20, 160, 100, 22, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, nullptr);
  ASSERT_NE(edit, nullptr);
  TextBox t;
  // The object is bound to a window the test made itself, so the test also destroys that window; t
  // is still in scope when it goes.
  t.Attach(edit);
  // Just the first character of the string counts: "*x" reads back as "*". An empty string takes
  // the masking character away again.
  t.SetPasswordChar(L"*x");
  EXPECT_EQ(t.GetPasswordChar(), L"*");
  t.SetPasswordChar(L"");
  EXPECT_EQ(t.GetPasswordChar(), L"");
  DestroyWindow(edit);
}

TEST_F(StandardControlsWine, ButtonClickRunsTheHandlerAndPictureIsReplaced) {
  Open();
  self.Command1.SetCaption(L"计算");
  EXPECT_EQ(self.Command1.GetCaption(), L"计算");
  // Nothing is pumped between the click and the check, so the handler must have run by the time
  // Click returns.
  self.Command1.Click();
  EXPECT_NE(ControlsEventText(self).find("Command 112"), std::string::npos) << ControlsEventText(self);
  // SetPicture with a spec that names nothing clears BS_ICON; an empty spec too.
  self.Command1.SetPicture("RCDATA_NONE");
  EXPECT_FALSE(GetWindowLongW(self.Command1.GetHwnd(), GWL_STYLE) & BS_ICON);
  self.Command1.SetPicture("");
  EXPECT_EQ(SendMessageW(self.Command1.GetHwnd(), BM_GETIMAGE, IMAGE_ICON, 0), 0);
}

using ButtonPictureWine = CalcboardResourcesTest;

// Follows icon handles through four SetPicture calls: a first icon, the same name again, an empty
// name, and a captioned button. Each replaced handle is probed afterwards to see whether it was
// destroyed.
TEST_F(ButtonPictureWine, IconOnlyWhenUncaptionedAndTheReplacedIconIsDestroyed) {
  Open();
  Button& b = self.Command1;
  HWND button = b.GetHwnd();
  // Asks the window, not the Button object, so the checks see the handle the control really holds.
  auto image = [&] { return reinterpret_cast<HICON>(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0)); };
  auto alive = [](HICON icon) {
    // GetIconInfo fails for a destroyed handle, which makes it a probe for life. On success it
    // hands out two new bitmaps that the caller must delete, or every probe would leak them.
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
  };
  b.SetCaption(L"");
  b.SetPicture("AAAAA_APPICON");
  EXPECT_TRUE(GetWindowLongW(button, GWL_STYLE) & BS_ICON);  // uncaptioned: an icon-only button
  const HICON first = image();
  ASSERT_NE(first, nullptr);
  // The same name still loads a new icon. The handles must differ for the next checks to mean
  // anything: one value could not be both dead as first and alive as second.
  b.SetPicture("AAAAA_APPICON");
  const HICON second = image();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(alive(first));  // the icon it replaced is destroyed, not leaked
  EXPECT_TRUE(alive(second));
  b.SetPicture("");
  EXPECT_FALSE(GetWindowLongW(button, GWL_STYLE) & BS_ICON);
  EXPECT_FALSE(alive(second));
  // A captioned button gets BS_ICON cleared (icon beside the text with the
  // version-6 common controls; the test program's plain button takes none).
  b.SetCaption(L"确定");
  b.SetPicture("AAAAA_APPICON");
  EXPECT_FALSE(GetWindowLongW(button, GWL_STYLE) & BS_ICON);
  // An icon that no button holds is never kept alive by the object.
  const HICON shown = image();
  // Whether a captioned button holds an icon depends on the common controls in use, so a null
  // handle is accepted here and a non-null one must be alive.
  if (shown) {
    EXPECT_TRUE(alive(shown));
  }
}

// Runs on the three items the form adds at load, with 11 and 22 as the data of the first two.
// Later index checks depend on the insert at 0 being undone by the remove.
TEST_F(StandardControlsWine, ListBoxKeepsDataAndSelectionAcrossSetItemText) {
  Open();
  ListBox& l = self.List1;
  EXPECT_EQ(l.GetCount(), 3);
  EXPECT_EQ(l.GetItemData(0), 11);
  EXPECT_EQ(l.GetItemData(2), 0);  // data 0 is not set: the platform's default
  EXPECT_EQ(l.GetText(), L"");     // no selection
  EXPECT_EQ(l.GetListIndex(), -1);
  l.SetListIndex(1);
  // A Win32 list box has no message to change an item's text, so the item has to be deleted and
  // inserted again. That drops its selection and data unless both are put back: item 1 must still
  // be selected and still carry 22.
  l.SetItemText(1, L"改过的第二项");
  EXPECT_EQ(l.GetListIndex(), 1);
  EXPECT_EQ(l.GetItemData(1), 22);
  EXPECT_EQ(l.GetText(), L"改过的第二项");
  // Start index -1 searches from the top. FindItem is content with the beginning of an item's
  // text, while FindItemExact needs all of it.
  EXPECT_EQ(l.FindItem(-1, L"第三"), 2);
  EXPECT_EQ(l.FindItemExact(-1, L"第一项"), 0);
  EXPECT_EQ(l.InsertItem(0, L"零"), 0);
  EXPECT_EQ(l.GetItemText(0), L"零");
  EXPECT_EQ(l.GetItemText(99), L"");
  l.RemoveItem(0);
  EXPECT_EQ(l.GetCount(), 3);
  // Windows offers no message to read the redraw state back, so GetRedraw has to answer from a
  // flag kept beside the control.
  l.SetRedraw(false);
  EXPECT_FALSE(l.GetRedraw());
  l.SetRedraw(true);
  EXPECT_TRUE(l.GetRedraw());
  l.SetItemHeight(20);
  EXPECT_EQ(l.GetItemHeight(), 20);
  l.Clear();
  EXPECT_EQ(l.GetCount(), 0);
}

TEST_F(StandardControlsWine, ComboBoxTable) {
  Open();
  ComboBox& c = self.Combo1;
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c.GetListIndex(), 0);
  EXPECT_EQ(c.GetText(), L"甲");
  EXPECT_EQ(c.GetItemData(1), 2);
  c.SetListIndex(1);
  // As with the list box, replacing the text must not lose the selection or the item data, here 2.
  c.SetItemText(1, L"丙");
  EXPECT_EQ(c.GetListIndex(), 1);
  EXPECT_EQ(c.GetItemData(1), 2);
  EXPECT_EQ(c.GetItemText(1), L"丙");
  c.SetMaxLength(5);
  EXPECT_EQ(c.GetMaxLength(), 5);
  c.SetRedraw(true);
  EXPECT_FALSE(c.GetRedraw());  // the combo box keeps no redraw flag
  EXPECT_EQ(c.FindItemExact(-1, L"甲"), 0);
  // This text is no item of the list, so it can be read back only from a combo box with an edit
  // field.
  c.SetText(L"自由文字");
  EXPECT_EQ(c.GetText(), L"自由文字");
  EXPECT_GT(c.GetEditHeight(), 0);
  c.RemoveItem(0);
  EXPECT_EQ(c.GetCount(), 1);
  HWND combo = c.GetHwnd();
  DestroyWindow(combo);
  EXPECT_EQ(c.GetItemText(0), L"");  // destroyed control: empty
}

TEST_F(StandardControlsWine, CheckBoxAndOptionButtonStyles) {
  Open();
  CheckBox& box = self.Check1;
  EXPECT_TRUE(box.GetValue());
  box.SetValue(false);
  EXPECT_FALSE(box.GetValue());
  box.SetAlignment(4);
  EXPECT_EQ(box.GetAlignment(), 4);
  // The values 4 and 8 are taken as alignments; 9 is ignored and leaves the earlier 4 in place,
  // with no fallback to a default.
  box.SetAlignment(9);  // nothing changes
  EXPECT_EQ(box.GetAlignment(), 4);
  box.SetAlignment(8);
  EXPECT_EQ(box.GetAlignment(), 8);
  // Push-like is a number, not a truth value: -1 does not switch it on, 1 does.
  box.SetPushLike(-1);
  EXPECT_EQ(box.GetPushLike(), 0);
  box.SetPushLike(1);
  EXPECT_EQ(box.GetPushLike(), 1);
  box.SetPushLike(0);
  EXPECT_EQ(box.GetPushLike(), 0);
  box.SetLeftText(1);
  EXPECT_EQ(box.GetLeftText(), 1);
  box.SetMultiLine(true);
  EXPECT_TRUE(box.GetMultiLine());
  OptionButton& option = self.Option1;
  option.SetCaption(L"选我");
  EXPECT_EQ(option.GetCaption(), L"选我");
  option.SetValue(true);
  EXPECT_TRUE(option.GetValue());
  option.SetAlignment(0);
  EXPECT_EQ(option.GetAlignment(), 0);
}

TEST_F(StandardControlsWine, PictureIconsAndImages) {
  Open();
  Picture& p = self.Picture1;
  EXPECT_NE(p.GetIcon(), nullptr);  // set (posted) at load
  // LoadIconW with a null instance returns a shared system icon, which must not be destroyed. The
  // copy gives the picture a handle of its own.
  HICON icon = CopyIcon(LoadIconW(nullptr, IDI_WARNING));
  p.SetIcon(icon);
  // Gives posted messages time to run before the handle is compared. ClearIcon below is checked
  // without any pumping, so it must take effect at once.
  PumpMessages(hwnd, 20);
  EXPECT_EQ(p.GetIcon(), icon);
  p.ClearIcon();
  EXPECT_EQ(p.GetIcon(), nullptr);
}

// Open is not called, so these objects have no window behind them. Getters must give empty or zero
// values and setters must return quietly.
TEST_F(StandardControlsWine, ControlsWithoutAWindowAreInert) {
  TextBox t;
  EXPECT_EQ(t.GetText(), L"");
  EXPECT_EQ(t.GetLine(0), L"");
  t.SetPasswordChar(L"*");
  ListBox l;
  EXPECT_EQ(l.GetItemText(0), L"");
  // The result without a window is 0, which is also the index of a first item, so a caller cannot
  // detect the missing window from it.
  EXPECT_EQ(l.AddItem(L"x"), 0);
  CheckBox c;
  EXPECT_EQ(c.GetAlignment(), 0);
  EXPECT_FALSE(c.GetValue());
}

}  // namespace
}  // namespace cb::test
