// Form1's whole command table under Wine: every id of the menu range by
// WM_COMMAND with its effect, the toolbar's items by real clicks with the
// Careline stand-in watching the chat calls, the popup menu's 21 items as
// built, and the tray icon's right button opening the menu.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calculator/about_form.h"
#include "calculator/colour_set_form.h"
#include "calculator/keyboard_form.h"
#include "calculator/options_form.h"
#include "common/win/clipboard.h"
#include "common/win/file_io.h"
#include "tests/calculator/form1_rig.h"
#include "tests/common/win/fixtures/stand_in_state.h"

namespace cb {
namespace {

using test::PumpFor;
using test::WaitFor;

// WM_COMMAND ids posted to Form1, as its thread's queue hands them out.
std::vector<int> posted;
// RecordPosted keeps only commands for this window, so a WM_COMMAND posted to another window of
// the thread is not counted.
HWND watched = nullptr;

// A WH_GETMESSAGE hook sees only what is taken from the queue. Command() uses SendMessageW, which
// bypasses the queue, so its ids do not show up in posted; toolbar clicks and the tray menu do,
// because they post.
LRESULT CALLBACK RecordPosted(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  // A message looked at with PM_NOREMOVE passes the hook again when it is removed, so without the
  // PM_REMOVE test one post could be recorded twice.
  if (code == HC_ACTION && wParam == PM_REMOVE && message->hwnd == watched && message->message == WM_COMMAND)
    posted.push_back(LOWORD(message->wParam));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class MainCommandsTest : public test::Form1Rig {
 protected:
  void SetUp() override {
    Form1Rig::SetUp();
    ASSERT_TRUE(folder_->Install(L"careline_plain.dll", L"Careline.dll"));
    ShowForm1();
    watched = main_;
    // posted is a global that outlives a test, so ids left by the previous one are dropped before
    // the hook starts.
    posted.clear();
    // The hook covers the calling thread alone, which works because Form1 is shown from this
    // thread and its queue is pumped here.
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, RecordPosted, nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook_);
    CloseToolWindows();
    Form1Rig::TearDown();
  }

  // The handler has finished when SendMessageW returns; the 50 ms pump then lets messages it
  // posted take effect before the caller checks.
  void Command(int id) {
    SendMessageW(main_, WM_COMMAND, static_cast<WPARAM>(id), 0);
    PumpFor(50);
  }
  // Posts WM_CLOSE and then waits, since the windows go only once the queue is pumped and the
  // keyboard runs on a thread of its own. A form that was never opened passes, as IsWindow is
  // false for its handle.
  void CloseToolWindows() {
    for (HWND w : {ColorSetForm.form.GetHwnd(), About.form.GetHwnd(), Form4.form.GetHwnd()}) {
      if (IsWindow(w)) PostMessageW(w, WM_CLOSE, 0, 0);
    }
    CloseKeyboard();
    EXPECT_TRUE(WaitFor([] {
      return !IsWindow(ColorSetForm.form.GetHwnd()) && !IsWindow(About.form.GetHwnd()) &&
             !IsWindow(Form4.form.GetHwnd()) && !KeyboardThreadRunning();
    }));
  }
  testing::StandInState& Careline() {
    HMODULE careline = GetModuleHandleW((folder_->path() + L"Careline.dll").c_str());
    const auto state = reinterpret_cast<testing::StandInStateExport>(
        reinterpret_cast<void*>(BindComponentExport(careline, "STANDIN_STATE")));
    EXPECT_NE(state, nullptr);
    static testing::StandInState none;
    return state ? *state() : none;
  }
  PadDocument& Doc() { return TheCalculatorState.Document; }
  // A small document with the caret on line 1 and nothing selected.
  void Arrange() {
    Doc().Lines = {};
    Doc().Line(1) = L"1+2";
    Doc().Line(2) = L"abc";
    Doc().CaretLine = 1;
    // Columns count from 1, so 4 is just behind the three characters of "1+2"; the paste case
    // relies on this to get "1+2ab".
    Doc().CaretColumn = 4;
    Doc().ClearSelection();
  }
  // The end column is exclusive: on "abc", 2 to 4 selects "bc" and 1 to 3 selects "ab".
  void SelectOnLine2(int from, int to) {
    Doc().SelStartLine = Doc().SelEndLine = 2;
    Doc().SelStartColumn = from;
    Doc().SelEndColumn = to;
  }

  HHOOK hook_ = nullptr;
};

// Every id from 107 to 128, and 0, arriving as WM_COMMAND: each does its
// job once, the tool windows open once (a second call brings the same
// window forward; the keyboard's second call closes it), and the
// separators, 128 and 0 change nothing.
TEST_F(MainCommandsTest, EveryCommandIdDoesItsJob) {
  const std::wstring opened = folder_->path() + L"opened.TXT", saved = folder_->path() + L"saved.TXT";
  ASSERT_EQ(SaveFileBytes(opened, "7*6"), kSaveOk);
  // Answers the file dialog with a fixed path for each direction, so no modal dialog stops the
  // test.
  SetDocumentDialog([&](bool save, const std::wstring&) { return save ? saved : opened; });
  // Chat calls are checked as a difference from this count, not as an absolute number.
  const int chatCalls = Careline().open_calls;

  struct Case {
    int id;
    const char* does;
    std::function<void()> arrange;
    std::function<void()> check;
  };
  // The loop below runs Arrange(), the case's own arrange, the command and then check. Id 127 is
  // not in the table because it closes Form1, which the remaining cases need.
  const std::vector<Case> cases = {
      {107, "open", [] {}, [&] { EXPECT_EQ(Doc().Line(1), L"7*6"); }},
      {108, "save as", [] {}, [&] { EXPECT_FALSE(LoadFileText(saved).empty()); }},
      {110, "undo",
       [&] {
         PostMessageW(pad_, WM_CHAR, VK_RETURN, 1);
         PumpFor(100);
         ASSERT_EQ(Doc().Line(1), L"1+2=3");
       },
       [&] { EXPECT_EQ(Doc().Line(1), L"1+2"); }},
      {111, "redo",
       [&] {
         PostMessageW(pad_, WM_CHAR, VK_RETURN, 1);
         PumpFor(100);
         // Enter makes "1+2=3" and this undo takes it back to "1+2", which leaves redo one step to
         // repeat.
         Command(kCommandUndo);
       },
       [&] { EXPECT_EQ(Doc().Line(1), L"1+2=3"); }},
      {113, "cut", [&] { SelectOnLine2(2, 4); },
       [&] {
         EXPECT_EQ(Doc().Line(2), L"a");
         EXPECT_EQ(ReadClipboardText(), L"bc");
       }},
      {114, "copy", [&] { SelectOnLine2(1, 3); }, [&] { EXPECT_EQ(ReadClipboardText(), L"ab"); }},
      {115, "paste",
       [&] {
         SelectOnLine2(1, 3);
         Command(kCommandCopy);
         Doc().ClearSelection();
       },
       [&] { EXPECT_EQ(Doc().Line(1), L"1+2ab"); }},
      {117, "select all", [] {},
       [&] {
         EXPECT_EQ(Doc().SelStartLine, 1);
         EXPECT_EQ(Doc().SelEndLine, 2);
       }},
      {118, "clear", [] {},
       [&] {
         EXPECT_EQ(Doc().Line(1), L"");
         EXPECT_EQ(Doc().Line(2), L"");
       }},
      {120, "keyboard", [] {},
       [&] {
         // The window appears on the keyboard's thread some time after the command returns; the
         // second command must wait for it, or it would not find an open keyboard to close.
         ASSERT_TRUE(WaitFor([] { return KeyboardWindow() != nullptr; }));
         Command(kCommandKeyboard);
         EXPECT_TRUE(WaitFor([] { return !KeyboardThreadRunning(); })) << "the second call closes it";
       }},
      {121, "colour schemes", [] {},
       [&] {
         // The same handle together with a class count of 1 shows that the second command reused
         // the window, and neither opened another nor replaced the first.
         const HWND first = ColorSetForm.form.GetHwnd();
         EXPECT_EQ(test::WindowsOfClass(kColorSetFormClass), 1);
         Command(kCommandColorSchemes);
         EXPECT_EQ(ColorSetForm.form.GetHwnd(), first);
         EXPECT_EQ(test::WindowsOfClass(kColorSetFormClass), 1);
       }},
      {122, "options", [] {},
       [&] {
         const HWND first = Form4.form.GetHwnd();
         EXPECT_EQ(test::WindowsOfClass(kSettingsFormClass), 1);
         Command(kCommandOptions);
         EXPECT_EQ(Form4.form.GetHwnd(), first);
         EXPECT_EQ(test::WindowsOfClass(kSettingsFormClass), 1);
       }},
      {123, "help", [] {}, [&] { EXPECT_EQ(Doc().Line(1), L"澄禾_云珠盘，演草屏表达式zir软件"); }},
      {124, "chat", [] {},
       [&] {
         EXPECT_EQ(Careline().open_calls, chatCalls + 1);
         EXPECT_EQ(Careline().owner, nullptr);
         EXPECT_EQ(Careline().program_id, 40);
       }},
      {125, "about", [] {},
       [&] {
         const HWND first = About.form.GetHwnd();
         EXPECT_EQ(test::WindowsOfClass(L"calcboard_About"), 1);
         Command(kCommandAbout);
         EXPECT_EQ(About.form.GetHwnd(), first);
         EXPECT_EQ(test::WindowsOfClass(L"calcboard_About"), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.does);
    Arrange();
    c.arrange();
    Command(c.id);
    c.check();
    // Each case starts with no tool window open; one left over would spoil the window counts of
    // the checks that follow.
    CloseToolWindows();
  }

  // The separators, the menu's own id and a dismissed menu's 0.
  for (int id : {109, 112, 116, 119, 126, 128, 0}) {
    SCOPED_TRACE(id);
    Arrange();
    // A full copy, so that the lines and the caret can be compared after the command.
    const PadDocument before = Doc();
    const int calls = Careline().open_calls;
    Command(id);
    EXPECT_EQ(Doc().Lines, before.Lines);
    EXPECT_EQ(Doc().CaretLine, before.CaretLine);
    EXPECT_EQ(Doc().CaretColumn, before.CaretColumn);
    EXPECT_FALSE(Doc().HasAnySelectionField());
    EXPECT_EQ(Careline().open_calls, calls);
    EXPECT_EQ(test::WindowsOfClass(kColorSetFormClass) + test::WindowsOfClass(L"calcboard_About"), 0);
    EXPECT_EQ(KeyboardWindow(), nullptr);
    EXPECT_TRUE(IsWindow(main_));
  }

  // Has to come last, as it destroys the window that all the other commands are sent to.
  Command(kCommandClose);
  EXPECT_TRUE(WaitFor([this] { return !IsWindow(main_); }));
}

// Real clicks on the toolbar: 消息 opens the chat owned by Form1, 设置, 配色
// and 键盘 post 122, 121 and 120, the status cell does nothing. The menu's
// 客服 opens the chat without an owner; both calls carry the program id 40.
TEST_F(MainCommandsTest, ToolbarItemsByRealClicks) {
  const int chatCalls = Careline().open_calls;
  test::RealClick(ToolbarItemCentre(0));
  // A real click reaches the form through the input queue, so its effect is waited for, while the
  // sent command below can be checked at once.
  ASSERT_TRUE(WaitFor([&] { return Careline().open_calls == chatCalls + 1; }));
  EXPECT_EQ(Careline().owner, main_);
  EXPECT_EQ(Careline().program_id, 40);
  Command(kCommandChat);
  EXPECT_EQ(Careline().open_calls, chatCalls + 2);
  EXPECT_EQ(Careline().owner, nullptr);
  EXPECT_EQ(Careline().program_id, 40);

  struct Case {
    int item;
    // The id expected in posted, or -1 when the click must post nothing.
    int posts;
    std::function<bool()> opened;
  };
  const Case cases[] = {
      {1, kCommandOptions, [] { return IsWindowVisible(Form4.form.GetHwnd()) != FALSE; }},
      {2, kCommandColorSchemes, [] { return IsWindowVisible(ColorSetForm.form.GetHwnd()) != FALSE; }},
      {3, kCommandKeyboard, [] { return KeyboardWindow() != nullptr; }},
      {4, -1, [] { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Closing the previous tool window can leave another window in front, and a real click goes to
    // whatever lies under the cursor.
    SetForegroundWindow(main_);
    PumpFor(100);
    posted.clear();
    test::RealClick(ToolbarItemCentre(c.item));
    if (c.posts > 0) {
      EXPECT_TRUE(WaitFor([&] { return !posted.empty(); }));
      // Comparing the whole list also catches a double post: {122, 122} would fail where {122}
      // passes.
      EXPECT_EQ(posted, std::vector<int>{c.posts});
    } else {
      // The absence of a post cannot be waited for, so a stray one gets 300 ms to arrive.
      PumpFor(300);
      EXPECT_TRUE(posted.empty());
    }
    EXPECT_TRUE(WaitFor(c.opened));
    CloseToolWindows();
  }
  // Still the two calls from the start of the test: none of items 1 to 4 opened the chat.
  EXPECT_EQ(Careline().open_calls, chatCalls + 2);
}

// The popup menu as built: 21 items in order with their ids and captions;
// every item but the separators has its glyph picture and a bitmap.
TEST_F(MainCommandsTest, MenuHoldsTheTwentyOneItems) {
  struct Item {
    int id;
    const wchar_t* caption;
    const char* picture;
  };
  const Item items[] = {
      {107, L"打开", "iconfont|iconfont|&H0|&HE601"},
      {108, L"保存", "iconfont|iconfont|&H0|&HE652"},
      {109, L"-", ""},
      {110, L"撤消", "iconfont|iconfont|&H0|&HE7CB"},
      {111, L"重做", "iconfont|iconfont|&H0|&HE749"},
      {112, L"-", ""},
      {113, L"剪切", "iconfont|iconfont|&H0|&HE649"},
      {114, L"复制", "iconfont|iconfont|&H0|&HE62E"},
      {115, L"粘贴", "iconfont|iconfont|&H0|&HE62C"},
      {116, L"-", ""},
      {117, L"全选", "iconfont|iconfont|&H0|&HE61D"},
      {118, L"清空", "iconfont|iconfont|&H0|&HE604"},
      {119, L"-", ""},
      {120, L"键盘", "iconfont|iconfont|&H0|&HE609"},
      {121, L"配色", "iconfont|iconfont|&H0|&HE600"},
      {122, L"选项", "iconfont|iconfont|&H0|&HE603"},
      {123, L"帮助", "iconfont|iconfont|&H0|&HE9A7"},
      {124, L"客服", "iconfont|iconfont|&H0|&HE61A"},
      {125, L"关于", "iconfont|iconfont|&H0|&HE64A"},
      {126, L"-", ""},
      {127, L"关闭", "iconfont|iconfont|&H0|&HE606"},
  };
  HMENU menu = Form1.PopupMenu1.GetHandle();
  ASSERT_EQ(GetMenuItemCount(menu), 21);
  const MenuItemNode* node = Form1.PopupMenu1.FirstNode();
  // Walks the form's own node list and the Windows menu in step, so both must agree with the table
  // at each position.
  for (int i = 0; i < 21; ++i) {
    const Item& item = items[i];
    SCOPED_TRACE(item.id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->CommandId, item.id);
    EXPECT_STREQ(node->ItemCaption, item.caption);
    EXPECT_STREQ(node->ItemPicture, item.picture);
    EXPECT_TRUE(node->ItemEnabled);
    EXPECT_FALSE(node->ItemChecked);
    EXPECT_FALSE(node->ItemOwnerDraw);
    EXPECT_STREQ(node->ItemShortcut, "");

    wchar_t caption[32] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_CHECKMARKS;
    info.dwTypeData = caption;
    info.cch = 32;
    // TRUE makes i a position; with FALSE it would be taken as a command id, and 0 to 20 are not
    // ids of this menu.
    ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
    // An empty picture marks a separator in the table. Its "-" caption is checked on the node
    // only, not in the Windows menu.
    const bool separator = item.picture[0] == '\0';
    EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, separator);
    EXPECT_EQ(info.wID, static_cast<UINT>(item.id));
    if (!separator) {
      EXPECT_STREQ(caption, item.caption);
      EXPECT_EQ(info.fState & (MFS_DISABLED | MFS_CHECKED), 0u);
      EXPECT_NE(info.hbmpUnchecked, nullptr) << "the glyph's bitmap";
    }
    node = node->NextNode;
  }
  // The list ends after exactly 21 nodes; a 22nd would leave node non-null.
  EXPECT_EQ(node, nullptr);
}

// The tray icon's right button opens the popup menu at the cursor; dismissed,
// it posts command 0.
TEST_F(MainCommandsTest, TrayRightButtonOpensTheMenu) {
  // Static, so that the callbacks below can reach it: a lambda with captures does not convert to a
  // Windows callback pointer.
  static int menus;
  menus = 0;
  // The open menu runs its own message loop inside the handler, and the test gets no control back
  // until it ends. That loop still dispatches timers, so this one counts the visible menu windows
  // (class #32768) and then dismisses the menu.
  SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EnumWindows(
        [](HWND w, LPARAM) -> BOOL {
          wchar_t name[16] = {};
          GetClassNameW(w, name, 16);
          if (std::wstring(name) == L"#32768" && IsWindowVisible(w)) ++menus;
          return TRUE;
        },
        0);
    EndMenu();
  });
  SetCursorPos(300, 300);
  posted.clear();
  // Imitates the tray's notification, with the icon's id in wParam and the mouse message in
  // lParam. It is posted, so the menu opens while WaitFor pumps.
  PostMessageW(main_, kTrayMessage, kTrayIco1, WM_RBUTTONDOWN);
  EXPECT_TRUE(WaitFor([] { return !posted.empty(); }));
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(posted, std::vector<int>{0});
}

}  // namespace
}  // namespace cb
