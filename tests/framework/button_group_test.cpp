// The button group on a real form under Wine: item messages, hover, press and
// click with the parent's WM_NOTIFY, and the bounds kept on texts and indexes.
#include "framework/button_group.h"

#include <gtest/gtest.h>

#include "tests/framework/controls_form.h"

namespace cb::test {
namespace {

// Centre of item `index` in client pixels (96 DPI: units are pixels).
POINT ItemCentre(const ButtonGroup& group, int index) {
  // The rectangle is what the last layout stored in the item, so the form must have been laid out
  // first. The index is not checked here.
  const ButtonGroupItem& item = group.Items()[static_cast<std::size_t>(index)];
  return {item.Left + item.Width / 2, item.Top + item.Height / 2};
}

// The message is queued, not handled at once, so a test has to pump before it looks at the result.
void PostMouse(HWND hwnd, UINT message, WPARAM keys, POINT p) {
  PostMessageW(hwnd, message, keys, MAKELPARAM(p.x, p.y));
}

using ButtonGroupWine = ControlsFormTest;

// Items run from the left with a margin and gaps of 5 pixels. The far-end item is placed from the
// other side and ends 5 pixels before the client edge.
TEST_F(ButtonGroupWine, LayoutPaintsItemsAndFarEndItemAtTheRight) {
  Open();
  const auto& items = self.Group1.Items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].Left, 5);
  EXPECT_GT(items[0].Width, 16 + 4);  // glyph and text
  EXPECT_EQ(items[1].Left, items[0].Left + items[0].Width + 5);
  RECT client{};
  GetClientRect(self.Group1.GetHwnd(), &client);
  EXPECT_EQ(items[4].Left + items[4].Width, client.right - 5);  // the far-end status cell
  EXPECT_EQ(self.Group1.GetHotItem(), -1);
}

// A click is a press and a release on the same item. The group then asks the parent with a
// notification whose code is the item's index, and the answer decides whether the state changes.
TEST_F(ButtonGroupWine, HoverPressAndClickNotifyTheParentAndToggle) {
  Open();
  HWND group = self.Group1.GetHwnd();
  const POINT p = ItemCentre(self.Group1, 0);
  PostMouse(group, WM_MOUSEMOVE, 0, p);
  PumpMessages(hwnd, 30);
  EXPECT_EQ(self.Group1.GetHotItem(), 0);
  EXPECT_FALSE(self.Group1.GetPressed());
  PostMouse(group, WM_LBUTTONDOWN, MK_LBUTTON, p);
  PumpMessages(hwnd, 30);
  EXPECT_TRUE(self.Group1.GetPressed());
  int stateSeen = -1;
  // This handler runs while the group is still waiting for the answer, so it records the state as
  // it was before any toggle.
  self.onNotify = [&](ControlsForm& f, int id, int code) {
    if (id == kGroup1 && code == 0) stateSeen = f.Group1.Items()[0].State;
  };
  PostMouse(group, WM_LBUTTONUP, 0, p);
  PumpMessages(hwnd, 30);
  EXPECT_NE(ControlsEventText(self).find("Notify 102 0"), std::string::npos) << ControlsEventText(self);
  EXPECT_EQ(stateSeen, 1);                     // the parent sees the old state
  EXPECT_EQ(self.Group1.GetItemState(0), 11);  // toggled on the 0 answer
  // The click also ends the hover. The item becomes hot again with the next mouse message over it.
  EXPECT_EQ(self.Group1.GetHotItem(), -1);

  // A non-zero answer leaves the item as it is.
  self.notifyAnswers[{kGroup1, 0}] = 1;
  PostMouse(group, WM_LBUTTONDOWN, MK_LBUTTON, p);
  PostMouse(group, WM_LBUTTONUP, 0, p);
  PumpMessages(hwnd, 30);
  EXPECT_EQ(self.Group1.GetItemState(0), 11);

  // State 0, 2 and 10 never toggle.
  const POINT p1 = ItemCentre(self.Group1, 1);
  // No mouse move comes first: the press itself finds the item under the pointer.
  PostMouse(group, WM_LBUTTONDOWN, MK_LBUTTON, p1);
  PostMouse(group, WM_LBUTTONUP, 0, p1);
  PumpMessages(hwnd, 30);
  // An item that does not toggle is still reported to the parent.
  EXPECT_NE(ControlsEventText(self).find("Notify 102 1"), std::string::npos);
  EXPECT_EQ(self.Group1.GetItemState(1), 0);

  PostMessageW(group, WM_MOUSELEAVE, 0, 0);
  PumpMessages(hwnd, 20);
  EXPECT_EQ(self.Group1.GetHotItem(), -1);
}

// The release is compared with the item pressed, not with the one under the mouse. On a mismatch
// the parent hears nothing, and the hover passes to the item now under the pointer.
TEST_F(ButtonGroupWine, PressOnOneReleaseOnAnotherReportsNothing) {
  Open();
  HWND group = self.Group1.GetHwnd();
  PostMouse(group, WM_LBUTTONDOWN, MK_LBUTTON, ItemCentre(self.Group1, 0));
  PostMouse(group, WM_MOUSEMOVE, MK_LBUTTON, ItemCentre(self.Group1, 1));
  PumpMessages(hwnd, 30);
  EXPECT_EQ(self.Group1.GetHotItem(), 0);  // dragging keeps the pressed item hot
  PostMouse(group, WM_LBUTTONUP, 0, ItemCentre(self.Group1, 1));
  PumpMessages(hwnd, 30);
  EXPECT_EQ(ControlsEventText(self).find("Notify 102"), std::string::npos) << ControlsEventText(self);
  EXPECT_EQ(self.Group1.GetHotItem(), 1);
  // Separators are never hit.
  const POINT sep{self.Group1.Items()[2].Left, 14};
  // HitTest answers 0 where there is no item, while GetHotItem uses -1 for the same thing.
  EXPECT_EQ(self.Group1.HitTest(sep.x, sep.y), 0);
}

// The parent empties the group from inside the notification, while the group is still handling the
// release. Afterwards the group must not use the index or a reference it took before asking, since
// item 3 no longer exists.
TEST_F(ButtonGroupWine, ParentRemovingItemsInItsHandlerIsSafe) {
  Open();
  self.onNotify = [](ControlsForm& f, int id, int) {
    if (id == kGroup1) {
      while (f.Group1.GetItemCount() > 0) f.Group1.RemoveItem(0);
    }
  };
  HWND group = self.Group1.GetHwnd();
  // The point is a copy taken while the item exists, so it stays usable after the removal.
  const POINT p = ItemCentre(self.Group1, 3);
  PostMouse(group, WM_LBUTTONDOWN, MK_LBUTTON, p);
  PostMouse(group, WM_LBUTTONUP, 0, p);
  PumpMessages(hwnd, 40);
  EXPECT_EQ(self.Group1.GetItemCount(), 0);
  EXPECT_NE(ControlsEventText(self).find("Notify 102 3"), std::string::npos);
}

// The return values follow two conventions. Adding and inserting give the new index, and the
// simple setters give 0, with -1 for failure. RemoveItem and SetItemStyle are the other way round:
// -1 is success and 0 means that no such item was found.
TEST_F(ButtonGroupWine, ItemMessagesOneHundredToOneHundredFifteen) {
  Open();
  HWND group = self.Group1.GetHwnd();
  ButtonGroup& g = self.Group1;
  // +100/+101 with lParam 0 give -1; insert above the count appends.
  EXPECT_EQ(SendMessageW(group, kBgAddItem, 0, 0), -1);
  EXPECT_EQ(SendMessageW(group, kBgInsertItem, 0, 0), -1);
  EXPECT_EQ(g.InsertItem(99, L"末", L"", 0, nullptr, 0, 0), 5);
  // Inserting at the front moves the others up by one, so the former first item is read at index 1
  // below.
  EXPECT_EQ(g.InsertItem(0, L"首", L"提示", 0x41, nullptr, 0, 0), 0);
  EXPECT_EQ(g.GetItemText(0), L"首");
  EXPECT_EQ(g.GetItemText(1), L"选项");
  EXPECT_EQ(g.GetItemToolTip(0), L"提示");
  EXPECT_EQ(g.GetItemGlyph(0), 0x41);
  EXPECT_EQ(g.SetItemGlyph(0, 0x42), 0);
  EXPECT_EQ(g.GetItemGlyph(0), 0x42);
  HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
  EXPECT_EQ(g.SetItemIcon(0, icon), 0);
  EXPECT_EQ(g.GetItemIcon(0), icon);
  EXPECT_EQ(g.SetItemText(0, L"新"), 0);
  EXPECT_EQ(g.GetItemText(0), L"新");
  EXPECT_EQ(g.SetItemState(0, 10), 0);
  EXPECT_EQ(g.GetItemState(0), 10);
  EXPECT_EQ(g.SetItemFarEnd(0, 1), 0);
  EXPECT_EQ(g.GetItemFarEnd(0), 1);
  EXPECT_EQ(g.SetItemToolTip(0, L"新提示"), 0);
  EXPECT_EQ(g.GetItemToolTip(0), L"新提示");
  EXPECT_EQ(g.SetItemStyle(0, 0xFFFFFF, 0xDE985A, -1, -1, -1, 60, 22, 1, 4), -1);
  EXPECT_EQ(g.Items()[0].ItemBackColor, 0xDE985A);
  EXPECT_EQ(g.Items()[0].WidthOverride, 60);
  // The override is stored at once, but the measured width and height follow with the next layout,
  // which needs the pump.
  PumpMessages(hwnd, 20);
  EXPECT_EQ(g.Items()[0].Width, 60);
  EXPECT_EQ(g.Items()[0].Height, 22);
  EXPECT_EQ(g.RemoveItem(0), -1);
  EXPECT_EQ(g.GetItemCount(), 6);

  // Bad indexes: getters 0 (buffers untouched), setters -1.
  const int bad = 50;
  EXPECT_EQ(g.SetItemState(bad, 1), -1);
  EXPECT_EQ(g.GetItemState(bad), 0);
  EXPECT_EQ(g.SetItemText(bad, L"x"), -1);
  EXPECT_EQ(g.GetItemText(bad), L"");
  EXPECT_EQ(SendMessageW(group, kBgGetText, static_cast<WPARAM>(-1), 0), 0);  // negative = huge
  EXPECT_EQ(g.RemoveItem(bad), 0);
  EXPECT_EQ(g.SetItemStyle(bad, -1, -1, -1, -1, -1, -1, -1, -1, -1), 0);
}

// Every way in has to cut for itself: a raw record, the text and tip messages, and the font
// setter. The limits are 128 characters for a text, 1024 for a tip and 30 for the font face, not
// counting the terminator.
TEST_F(ButtonGroupWine, TextsAreCutToTheirBuffersInEveryHandler) {
  Open();
  HWND group = self.Group1.GetHwnd();
  // An item record sent directly with texts longer than the buffers.
  ButtonGroupItem raw;
  raw.Text.assign(300, L'字');
  raw.TipText.assign(3000, L'提');
  const LRESULT index = SendMessageW(group, kBgAddItem, 0, reinterpret_cast<LPARAM>(&raw));
  ASSERT_GE(index, 0);
  EXPECT_EQ(self.Group1.GetItemText(static_cast<int>(index)).size(), 128u);
  EXPECT_EQ(self.Group1.GetItemToolTip(static_cast<int>(index)).size(), 1024u);
  // The message getters fill exactly-sized buffers without overrunning them.
  std::vector<wchar_t> buffer(129 + 8, L'#');
  // The message carries no buffer length, so the caller has to provide room for the longest text.
  SendMessageW(group, kBgGetText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  EXPECT_EQ(buffer[128], L'\0');
  EXPECT_EQ(buffer[129], L'#');
  const std::wstring longText(500, L'a');
  SendMessageW(group, kBgSetText, 0, reinterpret_cast<LPARAM>(longText.c_str()));
  EXPECT_EQ(self.Group1.GetItemText(0).size(), 128u);
  const std::wstring longTip(5000, L'b');
  SendMessageW(group, kBgSetTip, 0, reinterpret_cast<LPARAM>(longTip.c_str()));
  EXPECT_EQ(self.Group1.GetItemToolTip(0).size(), 1024u);
  self.Group1.SetIconFontFace(std::wstring(64, L'f'));
  EXPECT_EQ(self.Group1.GetIconFontFace().size(), 30u);
}

// The control has one tooltip record, which follows the hot item. Moving to an item without a tip
// clears the text and removes the tooltip window as well.
TEST_F(ButtonGroupWine, HoverShowsTheItemsToolTipText) {
  Open();
  HWND group = self.Group1.GetHwnd();
  PostMouse(group, WM_MOUSEMOVE, 0, ItemCentre(self.Group1, 0));
  PumpMessages(hwnd, 30);
  // The pointer is used again after the second move, so the record has to stay in place while the
  // window lives.
  ControlRecord* record = FindControlData(group);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->ToolTip, L"选项窗口");
  EXPECT_TRUE(record->ToolTipHwnd && IsWindow(record->ToolTipHwnd));
  PostMouse(group, WM_MOUSEMOVE, 0, ItemCentre(self.Group1, 1));
  PumpMessages(hwnd, 30);
  EXPECT_EQ(record->ToolTip, L"");
  EXPECT_EQ(record->ToolTipHwnd, nullptr);
}

TEST_F(ButtonGroupWine, CheckedAndPlainItemsPaintTheirColors) {
  Open();
  HWND group = self.Group1.GetHwnd();
  // Item 3 is checked (state 10): filled with the selected colour.
  const ButtonGroupItem& checked = self.Group1.Items()[3];
  HDC dc = GetDC(group);
  // Two pixels inside the left edge and at half height, to read the fill and not the text. The
  // other probe, at (1,1), lies before the first item, which starts at 5.
  const COLORREF inside = GetPixel(dc, checked.Left + 2, checked.Top + checked.Height / 2);
  const COLORREF outside = GetPixel(dc, 1, 1);
  ReleaseDC(group, dc);
  // A COLORREF holds blue, green, red from the high byte down, so this is blue B8, green 56 and
  // red 00.
  EXPECT_EQ(inside, 0x00B85600u);
  EXPECT_EQ(outside, 0x00F0E0D0u);  // the record's back colour
  // ApplyColorScheme for the whole group, then one item.
  EXPECT_EQ(self.Group1.ApplyColorScheme(-1, 1, 0), -1);
  EXPECT_EQ(self.Group1.GetSelectedColor(), 0xDE985Au);
  EXPECT_EQ(self.Group1.GetHoverColor(), 0xFFE6D1u);
  EXPECT_EQ(self.Group1.GetCornerRadius(), 3);
  EXPECT_EQ(self.Group1.ApplyColorScheme(1, 4, 1), -1);
  EXPECT_EQ(self.Group1.Items()[1].ItemTextColor, 0x1D7BF3);
  EXPECT_EQ(self.Group1.Items()[1].FrameStyleOverride, 1);
}

TEST_F(ButtonGroupWine, CheckedItemUnderTheMouseShowsTheMixAndPressedTheSelectedColor) {
  Open();
  HWND group = self.Group1.GetHwnd();
  const ButtonGroupItem& checked = self.Group1.Items()[3];  // state 10
  const POINT p = ItemCentre(self.Group1, 3);
  const int probeX = checked.Left + 2, probeY = checked.Top + checked.Height / 2;
  // Takes a fresh device context for each reading and gives it back, so none is held while the
  // group paints.
  auto pixel = [&] {
    HDC dc = GetDC(group);
    const COLORREF c = GetPixel(dc, probeX, probeY);
    ReleaseDC(group, dc);
    return c;
  };
  // The message is sent and the pixel read with no pump between, so the new colour has to be on
  // the screen when the handler returns.
  SendMessageW(group, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  ASSERT_EQ(self.Group1.GetHotItem(), 3);
  // With these shares blue rises from 184 to about 198, green from 86 to about 120 and red from 0
  // to 51.
  EXPECT_EQ(pixel(), MixCheckedHover(0x00B85600, 0xFFFFFF));  // 80 % selected back, 20 % selected text
  SendMessageW(group, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(pixel(), 0x00B85600u);  // pressed: the plain selected colour
  // The mouse leaves while the button is still down, which ends the hover but leaves the item
  // checked.
  SendMessageW(group, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(pixel(), 0x00B85600u);  // checked, not hot
}

// The group object outlives its window: the window's end takes the items
// and the hover with it, so the form made again starts with its own items only.
TEST_F(ButtonGroupWine, DestroyedWindowTakesItsItemsWithIt) {
  Open();
  PostMouse(self.Group1.GetHwnd(), WM_MOUSEMOVE, 0, ItemCentre(self.Group1, 0));
  PumpMessages(hwnd, 30);
  ASSERT_EQ(self.Group1.GetHotItem(), 0);
  // DestroyWindow returns after the window's last messages, so the group can be examined without
  // pumping.
  DestroyWindow(hwnd);
  EXPECT_TRUE(self.Group1.Items().empty());
  EXPECT_EQ(self.Group1.GetHotItem(), -1);

  self.events.clear();
  Open();
  // Ten items here would mean that those of the first window had survived.
  ASSERT_EQ(self.Group1.GetItemCount(), 5);
  EXPECT_EQ(self.Group1.GetItemText(4), L"状态：就绪");
}

// Adding fails with -1, but SetItemState gives 0 although no item exists, so that 0 is no proof of
// success without a window. Plain properties live in the object and can be set before the window
// is made.
TEST_F(ButtonGroupWine, OperationsWithoutAWindow) {
  ButtonGroup lonely;
  EXPECT_EQ(lonely.AddItem(L"x", L"", 0, nullptr, 0, 0), -1);
  EXPECT_EQ(lonely.InsertItem(0, L"x", L"", 0, nullptr, 0, 0), -1);
  EXPECT_EQ(lonely.SetItemState(0, 10), 0);
  EXPECT_EQ(lonely.GetItemText(0), L"");
  EXPECT_EQ(lonely.HitTest(1, 1), 0);
  lonely.SetSpacing(7);  // setters store without a window
  EXPECT_EQ(lonely.GetSpacing(), 7);
}

}  // namespace
}  // namespace cb::test
