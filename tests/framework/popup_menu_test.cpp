// The popup menu under Wine: items with pictures and shortcuts, the shortcuts
// extending the form's accelerator table (through ShowForm's loop too), the
// item setters, showing and choosing.
#include "framework/popup_menu.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/window_layer.h"
#include "tests/framework/controls_form.h"

namespace cb::test {
namespace {

using PopupMenuWine = ControlsFormTest;

// Fills popup menus on a live form and compares what PopupMenu reports with what the system menu
// and the form's accelerator table hold. Tests usually call Open, add the fixed set of items, and
// then address them by position in a system menu or by id through the PopupMenu object. Choices
// and shortcuts come back as "Command" lines in the form's event text; since they travel through
// the message queue, the tests pump it before reading the text. The shortcut test for ShowForm's
// loop shows the form itself, and one test uses a menu that belongs to no form.
std::wstring MenuText(HMENU menu, UINT position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
  return text;
}

std::vector<ACCEL> Accelerators(HWND form) {
  WindowObject* object = FindWindowObject(form);
  std::vector<ACCEL> entries;
  if (!object || !object->Accelerators) return entries;
  // Called with a null buffer the function returns only the number of entries; the second call
  // fills the vector. A form without a table gives an empty list.
  entries.resize(static_cast<std::size_t>(CopyAcceleratorTableW(object->Accelerators, nullptr, 0)));
  CopyAcceleratorTableW(object->Accelerators, entries.data(), static_cast<int>(entries.size()));
  return entries;
}

void AddCalculatorItems(PopupMenu& menu) {
  // The first argument is the parent's id, 0 for the root, so 110 lands in a submenu of 109. The
  // first flag enables the item and the second checks it. Four items carry a shortcut, but only
  // three become accelerators: Ctrl+F13 is shown as text and gets no entry.
  menu.AddItem(0, L"复制", 107, "", true, false, false, "Ctrl+C");
  menu.AddItem(0, L"-", 0, "", true, false, false, "");
  menu.AddItem(0, L"粘贴", 108, "iconfont|Arial|&HFF|&H41", true, false, false, "F5");
  menu.AddItem(0, L"更多", 109, "", true, true, false, "");
  menu.AddItem(109, L"子项", 110, "", true, false, false, "Alt+Ctrl+K");
  menu.AddItem(0, L"没有快捷键", 111, "", false, false, false, "Ctrl+F13");
}

void SetControl(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  // Accelerator translation reads the thread's key state, which a posted WM_KEYDOWN does not
  // change. The high bit, 0x80, marks a key as down.
  keys[VK_CONTROL] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

TEST_F(PopupMenuWine, ItemsSeparatorsSubmenusAndNodes) {
  Open();
  PopupMenu& menu = self.PopupMenu1;
  AddCalculatorItems(menu);
  HMENU root = menu.GetHandle();
  ASSERT_NE(root, nullptr);
  // Six items were added, but 110 sits in the submenu and is not counted here.
  EXPECT_EQ(GetMenuItemCount(root), 5);
  EXPECT_EQ(MenuText(root, 0), L"复制\tCtrl+C");
  EXPECT_EQ(GetMenuState(root, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(MenuText(root, 4), L"没有快捷键\tCtrl+F13");  // shown even without an accelerator
  HMENU sub = GetSubMenu(root, 3);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(menu.GetItemMenu(110), sub);
  EXPECT_EQ(MenuText(sub, 0), L"子项\tAlt+Ctrl+K");
  EXPECT_TRUE(GetMenuState(root, 3, MF_BYPOSITION) & MF_CHECKED);  // the checked item stays checked
  // Nodes in the order of adding; positions per parent menu.
  std::vector<int> positions;
  for (MenuItemNode* node = menu.FirstNode(); node; node = node->NextNode) positions.push_back(node->Position);
  // The node list is flat while positions are counted in each menu: 110 starts again at 0 in its
  // submenu, then 111 continues the root at 4.
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 0, 4}));
  EXPECT_EQ(menu.GetSubMenu(109, false), sub);
  EXPECT_EQ(menu.GetSubMenu(999, true), nullptr);
  EXPECT_EQ(menu.GetSubMenu(0, false), root);
}

TEST_F(PopupMenuWine, GlyphPictureBecomesTheItemBitmap) {
  Open();
  PopupMenu& menu = self.PopupMenu1;
  AddCalculatorItems(menu);
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  // The picture is stored as the item's unchecked mark, so it is read with MIIM_CHECKMARKS and not
  // as an ordinary item bitmap.
  info.fMask = MIIM_CHECKMARKS;
  ASSERT_TRUE(GetMenuItemInfoW(menu.GetHandle(), 2, TRUE, &info));
  ASSERT_NE(info.hbmpUnchecked, nullptr);
  EXPECT_EQ(info.hbmpChecked, nullptr);
  // The third node is item 108, the one whose picture is a font glyph; the separator has a node
  // too.
  MenuItemNode* node = menu.FirstNode()->NextNode->NextNode;
  EXPECT_EQ(node->ItemBitmap, info.hbmpUnchecked);
  // The glyph "A" in red on the menu colour.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, info.hbmpUnchecked);
  int red = 0;
  const int cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
  // Only pure red counts. Smoothed edges blend with the background, so the test asks for some red
  // pixels and no exact number.
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x)
      if (GetPixel(dc, x, y) == RGB(255, 0, 0)) ++red;
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_GT(red, 0);
  // An icon made into an item bitmap.
  HBITMAP bitmap = nullptr;
  // The new bitmap is handed back through the last argument, and the test deletes it.
  EXPECT_TRUE(PopupMenu::SetItemIcon(menu.GetHandle(), 0, true, LoadIconW(nullptr, IDI_WARNING), false, &bitmap));
  EXPECT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
}

TEST_F(PopupMenuWine, AcceleratorTableIsDestroyedWithTheForm) {
  Open();
  AddCalculatorItems(self.PopupMenu1);
  WindowObject* object = FindWindowObject(hwnd);
  ASSERT_NE(object, nullptr);
  HACCEL table = object->Accelerators;
  // Shows that the handle works before the form goes, so the 0 afterwards can only mean that the
  // table was destroyed.
  ASSERT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 3);
  DestroyWindow(hwnd);
  PumpMessages(nullptr, 20);
  EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 0);  // the handle is gone
}

TEST_F(PopupMenuWine, ShortcutsExtendTheFormsAcceleratorTable) {
  Open();
  AddCalculatorItems(self.PopupMenu1);
  // Entries follow the order of adding. The separator, the item with no shortcut and Ctrl+F13
  // leave no gap, so 107, 108 and 110 are entries 0, 1 and 2.
  const std::vector<ACCEL> entries = Accelerators(hwnd);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FNOINVERT | FCONTROL);
  EXPECT_EQ(entries[0].key, 'C');
  EXPECT_EQ(entries[0].cmd, 107);
  EXPECT_EQ(entries[1].fVirt, FVIRTKEY | FNOINVERT);
  EXPECT_EQ(entries[1].key, VK_F5);
  EXPECT_EQ(entries[2].fVirt, FVIRTKEY | FNOINVERT | FCONTROL);  // Alt+Ctrl+K: the ALT+ went with CTRL+
  EXPECT_EQ(entries[2].key, 'K');
  EXPECT_EQ(entries[2].cmd, 110);

  // Posted and not sent, because accelerators are translated from messages taken off the queue.
  // The 1 after the id matches the high word of WM_COMMAND for an accelerator; a menu choice has 0
  // there.
  PostMessageW(hwnd, WM_KEYDOWN, VK_F5, 0);
  PumpMessages(hwnd, 40);
  EXPECT_NE(ControlsEventText(self).find("Command 108 1"), std::string::npos) << ControlsEventText(self);
  SetControl(true);
  PostMessageW(hwnd, WM_KEYDOWN, 'C', 0);
  PumpMessages(hwnd, 40);
  // Released only after pumping, since the key state is read when the message is translated and
  // not when it is posted.
  SetControl(false);
  EXPECT_NE(ControlsEventText(self).find("Command 107 1"), std::string::npos) << ControlsEventText(self);
}

TEST_F(PopupMenuWine, ShortcutFiresThroughTheModalLoop) {
  self.onShown = [](ControlsForm& f) {
    f.PopupMenu1.AddItem(0, L"关闭", 120, "", true, false, false, "F6");
    PostMessageW(f.form.GetHwnd(), WM_KEYDOWN, VK_F6, 0);
  };
  self.onCommand = [](ControlsForm& f, int id) {
    // Nothing else closes this form, so ShowControlsForm returns only if F6 got through the loop
    // as a command.
    if (id == 120) PostMessageW(f.form.GetHwnd(), WM_CLOSE, 0, 0);
  };
  ShowControlsForm(self, nullptr, true, 0);  // returns when the form is gone
  EXPECT_NE(ControlsEventText(self).find("Command 120 1"), std::string::npos) << ControlsEventText(self);
  EXPECT_NE(ControlsEventText(self).find("Unload"), std::string::npos);
}

TEST_F(PopupMenuWine, EnabledCheckedAndCaptionSetters) {
  Open();
  PopupMenu& menu = self.PopupMenu1;
  AddCalculatorItems(menu);
  HMENU root = menu.GetHandle();
  EXPECT_TRUE(menu.SetItemChecked(107, true));
  EXPECT_TRUE(menu.SetItemEnabled(107, true));
  EXPECT_TRUE(GetMenuState(root, 0, MF_BYPOSITION) & MF_CHECKED);  // enabling keeps the check mark
  EXPECT_TRUE(menu.SetItemChecked(111, true));
  EXPECT_TRUE(GetMenuState(root, 4, MF_BYPOSITION) & MF_GRAYED);  // checking keeps it disabled
  EXPECT_TRUE(menu.GetItemChecked(111));
  EXPECT_FALSE(menu.GetItemEnabled(111));
  const std::wstring longCaption(80, L'长');
  EXPECT_TRUE(menu.SetItemCaption(107, longCaption));
  EXPECT_EQ(menu.GetItemCaption(107).size(), 50u);  // the node keeps 50
  // The 80 characters also show that the tab and "Ctrl+C" are gone from the menu text.
  EXPECT_EQ(MenuText(root, 0).size(), 80u);         // the menu shows it whole, without the shortcut
  EXPECT_FALSE(menu.SetItemCaption(999, L"x"));
  EXPECT_EQ(menu.GetItemCaption(999), L"");
  // Bounded copies of the fixed fields.
  menu.AddItem(0, std::wstring(70, L'x'), 130, std::string(40, 'p'), true, false, false, std::string(30, 's'));
  MenuItemNode* last = menu.FirstNode();
  while (last->NextNode) last = last->NextNode;
  // The node's texts have fixed lengths: 70 characters are cut to 50, a shortcut of 30 to 15 and a
  // picture of 40 to 30. Reading them as strings relies on the terminator surviving the cut.
  EXPECT_EQ(std::wstring(last->ItemCaption).size(), 50u);
  EXPECT_EQ(std::string(last->ItemShortcut).size(), 15u);
  EXPECT_EQ(std::string(last->ItemPicture).size(), 30u);
  menu.SetUserData(5, 55);
  EXPECT_EQ(menu.GetUserData(5), 55);
  EXPECT_EQ(menu.GetUserData(100), 0);
}

TEST_F(PopupMenuWine, PopupReturnsTheChosenIdAndPostsIt) {
  Open();
  AddCalculatorItems(self.PopupMenu1);
  // Keys for the menu once it is on screen; a menu that never shows or never
  // closes is cancelled, so the test cannot hang in TrackPopupMenu.
  HWND form = hwnd;
  // Popup blocks in the menu's own loop, so the keys have to come from another thread. The
  // sequence is captured by value because the thread outlives this call.
  auto keys = [form](std::vector<WPARAM> sequence) {
    return std::thread([sequence, form] {
      HWND menuWindow = nullptr;
      // Waits up to 250 * 20 ms = 5 s for a visible window of the system's menu class, "#32768".
      for (int i = 0; i < 250 && !(menuWindow && IsWindowVisible(menuWindow)); ++i) {
        Sleep(20);
        menuWindow = FindWindowW(L"#32768", nullptr);
      }
      Sleep(50);
      for (WPARAM key : sequence) {
        if (menuWindow) PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
        Sleep(50);
      }
      // Gives the menu up to 150 * 20 ms = 3 s to close. If it is still visible, WM_CANCELMODE to
      // the form ends the tracking and lets Popup return.
      for (int i = 0; i < 150 && (menuWindow = FindWindowW(L"#32768", nullptr)) && IsWindowVisible(menuWindow); ++i)
        Sleep(20);
      if (menuWindow && IsWindowVisible(menuWindow)) PostMessageW(form, WM_CANCELMODE, 0, 0);
    });
  };
  // Down selects the first item and Return chooses it, which gives 107.
  std::thread chooser = keys({VK_DOWN, VK_RETURN});
  const int chosen = self.PopupMenu1.Popup(nullptr, 100, 100);
  chooser.join();
  EXPECT_EQ(chosen, 107);
  // Escape closes the menu without a choice: the result is 0, and a command with id 0 is still
  // posted.
  std::thread canceller = keys({VK_ESCAPE});
  const int none = self.PopupMenu1.Popup(nullptr, 0, 0);
  canceller.join();
  EXPECT_EQ(none, 0);
  PumpMessages(hwnd, 40);
  const std::string text = ControlsEventText(self);
  EXPECT_NE(text.find("Command 107"), std::string::npos) << text;
  EXPECT_NE(text.find("Command 0"), std::string::npos) << text;
}

using PopupMenuPictureWine = CalcboardResourcesTest;

TEST_F(PopupMenuPictureWine, IconPictureFromTheResourcesBecomesTheItemBitmap) {
  Open();
  PopupMenu& menu = self.PopupMenu1;
  menu.AddItem(0, L"关于", 121, "AAAAA_APPICON", true, false, false, "");
  menu.AddItem(0, L"没有图", 122, "BITMAP_MISSING", true, false, false, "");
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_CHECKMARKS;
  ASSERT_TRUE(GetMenuItemInfoW(menu.GetHandle(), 0, TRUE, &info));
  EXPECT_NE(info.hbmpUnchecked, nullptr);
  EXPECT_EQ(menu.FirstNode()->ItemBitmap, info.hbmpUnchecked);
  ASSERT_TRUE(GetMenuItemInfoW(menu.GetHandle(), 1, TRUE, &info));
  EXPECT_EQ(info.hbmpUnchecked, nullptr);  // a missing resource leaves no picture
}

TEST_F(PopupMenuWine, WithoutRecordEverythingIsInert) {
  PopupMenu orphan;
  // Without a form behind it the menu refuses items and answers with 0, null or false.
  EXPECT_EQ(orphan.AddItem(0, L"x", 1, "", true, false, false, ""), 0);
  EXPECT_EQ(orphan.Popup(nullptr, 0, 0), 0);
  EXPECT_EQ(orphan.GetHandle(), nullptr);
  EXPECT_FALSE(orphan.GetItemEnabled(1));
}

TEST_F(PopupMenuWine, DestroyingTheFormDestroysTheMenu) {
  Open();
  AddCalculatorItems(self.PopupMenu1);
  HMENU root = self.PopupMenu1.GetHandle();
  ASSERT_TRUE(IsMenu(root));
  // Windows frees a menu with its window only when it is attached as the menu bar, so a popup menu
  // has to be destroyed by the framework. No messages are pumped, so this must happen within
  // DestroyWindow itself.
  DestroyWindow(hwnd);
  EXPECT_FALSE(IsMenu(root));
}

}  // namespace
}  // namespace cb::test
