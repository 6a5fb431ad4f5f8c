// The chat window's toolbar, tray icon, tray menu and input hooks, driven
// through real messages: clicks on the toolbar's items, the tray callback,
// the menu, the blink timer and input injected with SendInput.
#include "chat/chat_toolbar.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chat/chat_options_form.h"
#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/core/message_blocks.h"
#include "chat/core/text_send_rules.h"
#include "chat/emoji_form.h"
#include "common/core/app_record.h"
#include "common/core/code_page.h"
#include "common/core/colour_model.h"
#include "common/win/resource_data.h"
#include "framework/tray_icon.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/temp_folder.h"
#include "tests/support/win/window_pixels.h"

namespace cb {
namespace {

// The built library's resources: the test program has none of its own.
HMODULE CarelineResources() {
  // Loaded on the first call and kept for the rest of the process. The two flags map the file for
  // its resources without running its code. A failed load is remembered as null, which SetUp's
  // assertion catches. The "Z:" prefix makes the build folder's path one that Windows calls
  // accept.
  static HMODULE library = LoadLibraryExW((L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"/Careline.dll").c_str(),
                                          nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  return library;
}

class ChatToolbarTest : public testing::ChatWindowFixture {
 protected:
  // The base class comes first because it sets up the application record and GDI+, which the
  // window needs before a test opens it.
  void SetUp() override {
    testing::ChatWindowFixture::SetUp();
    // The icon font as the library registers it, so that the glyphs draw.
    ASSERT_TRUE(CarelineResources());
    // The bytes are read once for all tests, while the registration below is repeated in each
    // SetUp. Fonts added from memory are private to the process, so nothing is installed on the
    // machine.
    static const std::string font = LoadResourceData("FONT_ICONFONT", CarelineResources());
    DWORD installed = 0;
    if (!font.empty()) {
      AddFontMemResourceEx(const_cast<char*>(font.data()), static_cast<DWORD>(font.size()), nullptr, &installed);
    }
  }
  // Both hooks are dropped before the base class destroys the window. A chooser set by a test
  // holds references to that test's locals, which are gone by now.
  void TearDown() override {
    SetToolbarFileChooser(nullptr);
    SetNotifyIconFunction(nullptr);
    testing::ChatWindowFixture::TearDown();
  }

  // The state an accepted login leaves: the own account, the conversations
  // in List1 with row `selected` selected, the toolbar enabled.
  HWND OpenLoggedIn(const std::vector<std::string>& names, int selected = 0) {
    // Open must come first: it creates the controls that the lines below fill and enable.
    HWND hwnd = Open();
    UserRecord own;
    own.Name = L"alice";
    Chat.Users = {own};
    for (const std::string& name : names) {
      Conversation conversation;
      conversation.Name = name;
      Chat.Conversations.push_back(conversation);
      // The row's text is left empty. What counts is one row per conversation, so that the row
      // number equals the index in Chat.Conversations.
      ChatWindow.List1.AddItem(L"");
    }
    // LB_SETCURSEL sends no selection notice to the parent, so the window's own handling of a
    // changed selection does not run here. With -1 the list has no selection.
    SendMessageW(ChatWindow.List1.GetHwnd(), LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    // Open leaves the toolbar as it was designed; an accepted login enables it.
    ChatWindow.QMbunGroup1.SetEnabled(true);
    test::PumpUntilIdle(hwnd);
    return hwnd;
  }

  // A mouse click on the centre of toolbar item `index`, as the user makes it.
  void Click(int index) {
    HWND group = ChatWindow.QMbunGroup1.GetHwnd();
    // Finishes any pending paint before the item's rectangle is read.
    UpdateWindow(group);
    // An index beyond the items throws here instead of clicking at a random place.
    const ButtonGroupItem& item = ChatWindow.QMbunGroup1.Items().at(static_cast<std::size_t>(index));
    // For an item at Left 100 with Width 26 the click lands at x 100 + 13 = 113, in the button
    // group's client coordinates.
    const LPARAM at = MAKELPARAM(item.Left + item.Width / 2, item.Top + item.Height / 2);
    // Sent, not posted: the handlers of both messages have run when Click returns, so a test can
    // check most results at once.
    SendMessageW(group, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(group, WM_LBUTTONUP, 0, at);
  }

  // Connection frames seen so far, by command.
  std::vector<std::string> Commands() {
    // The order is the order of arrival, which lets a test compare the whole list with what it
    // expects.
    std::vector<std::string> commands;
    for (const auto& frame : server_.Frames(Connection())) commands.push_back(frame.command);
    return commands;
  }

  // Sends a keep-alive and waits for it: every frame sent before it has arrived.
  void Flush() {
    const std::size_t before = server_.Frames(Connection()).size();
    // The frame is 4 bytes of tag, 4 of length and 4 of command, 12 in all, which is the 0x0c in
    // the length field. The explicit size is needed because the text contains zero bytes, at which
    // a plain literal would end.
    ChatWindow.Network1.Send(std::string("<qm>\x0c\0\0\0XTKK", 12));
    ASSERT_TRUE(server_.WaitForFrames(Connection(), before + 1));
  }
};

TEST_F(ChatToolbarTest, SetupGivesTheSevenItemsTheirTextsGlyphsAndStates) {
  OpenLoggedIn({"private"});
  // In item order, 0 to 6. The last one is the status text: no glyph, no tip and state 2, where
  // the six buttons have state 0. "发送" alone is placed at the far end.
  const struct {
    const wchar_t* text;
    const wchar_t* tip;
    int glyph, state, farEnd;
  } expected[] = {
      {L"", L"表情，选择一个表情。", 0xE634, 0, 0},           {L"", L"截图，全屏幕截图，立即发送。", 0xE636, 0, 0},
      {L"", L"文件，选择一个文件后立即发送。", 0xEC17, 0, 0}, {L"", L"清屏，清除当前所有聊天记录。", 0xE606, 0, 0},
      {L"", L"选项，关于本软件的选项。", 0xE618, 0, 0},       {L"发送", L"", 0xE615, 0, 1},
      {L"按下Enter发送内容/ Ctrl+Enter换行", L"", 0, 2, 0},
  };
  ButtonGroup& group = ChatWindow.QMbunGroup1;
  ASSERT_EQ(group.GetItemCount(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(group.GetItemText(i), expected[i].text);
    EXPECT_EQ(group.GetItemToolTip(i), expected[i].tip);
    EXPECT_EQ(group.GetItemGlyph(i), expected[i].glyph);
    EXPECT_EQ(group.GetItemState(i), expected[i].state);
    EXPECT_EQ(group.GetItemFarEnd(i), expected[i].farEnd);
  }
  EXPECT_EQ(group.GetIconFontFace(), L"servicefont");
  // Derived from the system's button face, so the expected value follows the colour scheme of the
  // machine that runs the test.
  EXPECT_EQ(group.GetHoverColor(), ShadeRgb(GetSysColor(COLOR_BTNFACE), 20));
  EXPECT_TRUE(group.GetAutoRedraw());
}

// The window object outlives its window: each window opened again starts
// with the seven items and the status text of a new window, whatever the
// previous one's toolbar showed.
TEST_F(ChatToolbarTest, AReopenedWindowStartsWithTheToolbarAsCreated) {
  const std::wstring created = L"按下Enter发送内容/ Ctrl+Enter换行";
  // From the second round on, the status text would still show the count typed in the round before
  // if opening did not reset it.
  for (int opening = 1; opening <= 4; ++opening) {
    SCOPED_TRACE(opening);
    HWND hwnd = Open();
    ButtonGroup& group = ChatWindow.QMbunGroup1;
    ASSERT_EQ(group.GetItemCount(), 7);
    EXPECT_EQ(group.GetItemText(kToolbarEmoji), L"");
    EXPECT_EQ(group.GetItemText(kToolbarSend), L"发送");
    EXPECT_EQ(group.GetItemText(kToolbarStatus), created);
    // Typed: a program's WM_SETTEXT gives a multi-line box no EN_CHANGE.
    SendMessageW(ChatWindow.Text1.GetHwnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"1234567"));
    // Seven characters typed of 300 allowed: 300 - 7 = 293 left.
    EXPECT_EQ(group.GetItemText(kToolbarStatus), L"输入:7个字,剩余:293个字,最多300个字");
    // Sent, so the window is already destroyed when the next line checks it.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(hwnd));
    // Takes out what the closed window left in the queue before the next one is opened.
    test::PumpUntilIdle(nullptr);
  }
}

TEST_F(ChatToolbarTest, ClicksLeaveEveryItemsStateAlone) {
  OpenLoggedIn({"private"}, -1);
  // Status, clear, emoji, options and send, two clicks on each. The screenshot and file items are
  // left out.
  for (int item : {6, 6, 3, 3, 0, 0, 4, 4, 5, 5}) Click(item);
  test::PumpUntilIdle(ChatWindowHandle());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ChatWindow.QMbunGroup1.GetItemState(i), 0) << i;
  EXPECT_EQ(ChatWindow.QMbunGroup1.GetItemState(6), 2);
  EXPECT_TRUE(shown_.empty());  // no conversation selected: nothing was asked
}

TEST_F(ChatToolbarTest, FileItemSendsUpToTwoMegabytesAndRefusesMore) {
  OpenLoggedIn({"private"});
  test::TempFolder folder;
  // The limit is inclusive: 2 * 1024 * 1024 = 2097152 bytes still go out, one byte more is
  // refused.
  const std::wstring fits = folder.File(L"fits.bin"), large = folder.File(L"large.bin");
  ASSERT_TRUE(test::WriteRawFile(fits, std::string(2097152, 'a')));
  ASSERT_TRUE(test::WriteRawFile(large, std::string(2097153, 'b')));
  std::vector<std::wstring> titles, filters;
  std::wstring chosen;
  // Captures by reference, so assigning `chosen` between the clicks changes the next answer. While
  // it is empty the chooser answers as a cancelled dialog does.
  SetToolbarFileChooser([&](HWND owner, const std::wstring& title, const std::wstring& filter) {
    EXPECT_EQ(owner, ChatWindowHandle());
    titles.push_back(title);
    filters.push_back(filter);
    return chosen;
  });

  Click(kToolbarFile);  // cancelled: nothing
  chosen = large;
  Click(kToolbarFile);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, L"文件太大，最多为 2MB 大小的文件。");
  EXPECT_EQ(shown_[0].type, static_cast<UINT>(MB_ICONERROR));
  Flush();
  // The keep-alive is the sole frame, so neither the cancelled choice nor the refused file sent
  // anything.
  EXPECT_EQ(Commands(), std::vector<std::string>{"XTKK"});

  chosen = fits;
  Click(kToolbarFile);
  // Two frames in total: the keep-alive from Flush and then the file, which is therefore
  // frames[1].
  ASSERT_TRUE(server_.WaitForFrames(Connection(), 2));
  const auto frames = server_.Frames(Connection());
  EXPECT_EQ(frames[1].command, "TUPI");
  const std::string& raw = frames[1].raw;
  const std::size_t marker = raw.find("<chenghe>");
  ASSERT_NE(marker, std::string::npos);
  // The name and its separator take 8 + 1 = 9 bytes and stand directly before the marker; a
  // thumbnail would lie between them.
  EXPECT_EQ(raw.compare(marker - 9, 9, "fits.bin\x01"), 0);  // no thumbnail for a file that is no picture
  // "<chenghe>" is 9 bytes long, so the content starts at marker + 9. It consists of 'a' alone, so
  // the last \x01 in the frame is the separator that ends it.
  EXPECT_EQ(raw.find_last_of('\x01') - (marker + 9), 2097152u);
  EXPECT_EQ(shown_.size(), 1u);
  // Three clicks, three questions: the cancelled, the refused and the accepted one.
  EXPECT_EQ(titles, std::vector<std::wstring>(3, L"选择一个文件发送，最大不超过2MB"));
  EXPECT_EQ(filters, std::vector<std::wstring>(3, L"任意文件(*.*)|*.*"));
}

// A message record with id `id`.
MessageRecord Message(std::uint32_t id, const char* text) {
  // Time and sender are fixed, so two records with the same id and text are equal and the blocks
  // made from them can be compared byte for byte.
  MessageRecord record;
  record.MessageId = id;
  record.Time = 46000.5;
  record.Sender = "bob";
  record.Text = text;
  return record;
}

TEST_F(ChatToolbarTest, ClearHistoryDeletesTheFilesOfEachMessageAndRewritesTheStore) {
  OpenLoggedIn({"private", WideToUtf8(L"客服群")}, 1);
  // A reference into the vector: adding a conversation after this line could leave it dangling.
  Conversation& group = Chat.Conversations[1];
  for (std::uint32_t id : {5u, 7u}) AppendRecord(group, Message(id, "x"));
  group.CachedPages[0] = "<html>old</html>";
  group.CachedPages[2] = "<html>faq</html>";
  const std::wstring up = DataFolder() + L"up\\";
  const std::vector<std::wstring> deleted = {L"tx5.jpg", L"tx7.jpg", L"td7.doc"};
  // Near misses: 70 and 57 contain the digits of a cleared id, 8 belongs to no message of the
  // group, and the .bak name merely starts like a deleted one.
  const std::vector<std::wstring> kept = {L"td70.txt", L"td57.txt", L"tx8.jpg", L"td8.zip", L"tx5.jpg.bak"};
  for (const auto& name : deleted) ASSERT_TRUE(test::WriteRawFile(up + name, "f"));
  for (const auto& name : kept) ASSERT_TRUE(test::WriteRawFile(up + name, "f"));
  // Two transferred files of message 5: only the first one listed goes.
  ASSERT_TRUE(test::WriteRawFile(up + L"td5.a", "f"));
  ASSERT_TRUE(test::WriteRawFile(up + L"td5.b", "f"));

  const std::wstring store = StorePath();
  // The second argument is the conversation's index: 0 for the private channel, 1 for the group
  // being cleared.
  const std::string privateBlock = MakeMessageBlock(Message(1, "keep"), 0);
  const std::string groupBlock = MakeMessageBlock(Message(5, "drop"), 1);
  // The literal is split after each \x01 because a hex escape takes in all hex digits that follow:
  // "\x01" joined to "9" or to the "b" of "bob" would become a different character.
  const std::string recall =
      "<qm><ch>3\x01"
      "9\x01"
      "bob";
  // Group blocks stand on both sides of the recall entry, so the check at the end shows that every
  // one of them is removed and the rest keeps its order.
  ASSERT_TRUE(test::WriteRawFile(store, privateBlock + groupBlock + recall + groupBlock + privateBlock));

  // The answer has to be set before the click, since the box is asked and answered inside it.
  box_answer_ = IDNO;
  Click(kToolbarClearHistory);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, L"你真的要清空【客服群】的聊天记录吗？");
  EXPECT_EQ(shown_[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST));
  EXPECT_EQ(group.MessageCount, 2);  // No changes nothing
  EXPECT_EQ(GetFileAttributesW((up + L"tx5.jpg").c_str()) != INVALID_FILE_ATTRIBUTES, true);

  box_answer_ = IDYES;
  Click(kToolbarClearHistory);
  EXPECT_EQ(group.MessageCount, 0);
  // The chat page is built anew, with the banner and no message left.
  EXPECT_NE(group.CachedPages[0].find("<hr />"), std::string::npos);
  EXPECT_EQ(group.CachedPages[0].find("<div id="), std::string::npos);
  EXPECT_EQ(group.CachedPages[2], "<html>faq</html>");
  for (const auto& name : deleted) EXPECT_EQ(GetFileAttributesW((up + name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
  for (const auto& name : kept) EXPECT_NE(GetFileAttributesW((up + name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
  const bool a = GetFileAttributesW((up + L"td5.a").c_str()) != INVALID_FILE_ATTRIBUTES;
  const bool b = GetFileAttributesW((up + L"td5.b").c_str()) != INVALID_FILE_ATTRIBUTES;
  // Exactly one of the two is gone. Which one depends on the order in which the folder is listed,
  // so the test does not name it.
  EXPECT_NE(a, b);
  EXPECT_EQ(test::ReadRawFile(store), privateBlock + recall + privateBlock);
}

TEST_F(ChatToolbarTest, ClearingAConversationWithoutMessagesStillRewritesTheStore) {
  OpenLoggedIn({"private", "group"}, 0);
  Chat.Conversations[0].CachedPages[0] = "<html>head</html>";
  const std::wstring up = DataFolder() + L"up\\";
  // The name that a message with id 0 would have. With no message in the conversation, no file may
  // be deleted.
  ASSERT_TRUE(test::WriteRawFile(up + L"tx0.jpg", "f"));
  const std::wstring store = StorePath();
  const std::string groupBlock = MakeMessageBlock(Message(5, "stay"), 1);
  // Message 4 is in the store but not in the conversation's memory. Its block must go all the
  // same, because blocks are dropped by conversation index.
  ASSERT_TRUE(test::WriteRawFile(store, MakeMessageBlock(Message(4, "old"), 0) + groupBlock));
  box_answer_ = IDYES;
  Click(kToolbarClearHistory);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, L"你真的要清空【private】的聊天记录吗？");
  EXPECT_NE(Chat.Conversations[0].CachedPages[0], "<html>head</html>");
  EXPECT_NE(GetFileAttributesW((up + L"tx0.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(test::ReadRawFile(store), groupBlock);
}

TEST_F(ChatToolbarTest, ClearHistoryReportsAStoreThatCannotBeRewritten) {
  OpenLoggedIn({"private"}, 0);
  const std::wstring store = StorePath();
  const std::string block = MakeMessageBlock(Message(4, "old"), 0);
  ASSERT_TRUE(test::WriteRawFile(store, block));
  // A read-only file makes the rewrite fail.
  SetFileAttributesW(store.c_str(), FILE_ATTRIBUTE_READONLY);
  box_answer_ = IDYES;
  Click(kToolbarClearHistory);
  // Made writable again before the checks, since a failing ASSERT leaves the test at once and
  // would leave the file read-only for the folder's clean-up.
  SetFileAttributesW(store.c_str(), FILE_ATTRIBUTE_NORMAL);
  // The question comes first, then the error.
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[1].text, L"无法改写聊天记录文件，清除的记录下次登录时会再次出现。");
  EXPECT_EQ(shown_[1].type, kChatErrorBox);
  EXPECT_EQ(test::ReadRawFile(store), block);
}

TEST_F(ChatToolbarTest, TrayClickTogglesTheWindowAndTheMenuShowsHidesAndCloses) {
  HWND hwnd = OpenLoggedIn({"private"});
  ASSERT_TRUE(IsWindowVisible(hwnd));
  // The tray callback carries the icon's id in wParam and the mouse message in lParam. The button
  // going down is what toggles the window.
  SendMessageW(hwnd, WM_USER + 400, kChatTrayIcon, WM_LBUTTONDOWN);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  SendMessageW(hwnd, WM_USER + 400, kChatTrayIcon, WM_LBUTTONDOWN);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  SendMessageW(hwnd, WM_USER + 400, kChatTrayIcon, WM_LBUTTONUP);  // other mouse messages do nothing
  EXPECT_TRUE(IsWindowVisible(hwnd));

  SendMessageW(hwnd, WM_COMMAND, kChatMenuHide, 0);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  // Sent while the window is hidden: neither this command nor 112 may bring it back.
  SendMessageW(hwnd, WM_COMMAND, kChatMenuSeparator, 0);
  SendMessageW(hwnd, WM_COMMAND, 112, 0);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  SendMessageW(hwnd, WM_COMMAND, kChatMenuShow, 0);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  SendMessageW(hwnd, WM_COMMAND, kChatMenuExit, 0);
  EXPECT_TRUE(IsWindow(hwnd));  // Close posts WM_CLOSE
  EXPECT_TRUE(test::WaitFor([&] { return !IsWindow(hwnd); }, 10000));
}

TEST_F(ChatToolbarTest, RightClickPopsTheMenuAndItsChoiceArrivesAsACommand) {
  HWND hwnd = OpenLoggedIn({"private"});
  // A popup menu opened from the tray expects its owner to be the foreground window.
  SetForegroundWindow(hwnd);
  // The menu's own loop reads these: down to "隐藏", then Enter.
  for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(hwnd, WM_KEYDOWN, key, 0);
  // The menu runs its own message loop inside this call, so the keys had to be in the queue
  // beforehand; posted afterwards they would come too late.
  SendMessageW(hwnd, WM_USER + 400, kChatTrayIcon, WM_RBUTTONDOWN);
  EXPECT_TRUE(test::WaitFor([&] { return !IsWindowVisible(hwnd); }, 10000));
}

// What the shell was asked to show: the centre colour of each icon.
std::vector<COLORREF>* iconColours = nullptr;

// Takes the place of the shell's notify call. Calls that do not change the icon are answered with
// TRUE and not recorded, so the caller goes on as if the shell had accepted them.
BOOL WINAPI RecordIcon(DWORD message, NOTIFYICONDATAW* data) {
  if (message != NIM_MODIFY || !(data->uFlags & NIF_ICON) || !iconColours) return TRUE;
  // Stays in the list for a call without an icon, so that the number of entries still equals the
  // number of icon changes.
  COLORREF colour = CLR_INVALID;
  if (data->hIcon) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 32, 32};
    // A new bitmap's contents are undefined; the white ground gives the icon's transparent parts a
    // known colour.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(memory, 0, 0, data->hIcon, 32, 32, 0, nullptr, DI_NORMAL);
    colour = GetPixel(memory, 16, 18);
    // A bitmap cannot be deleted while it is selected into a device context, hence the old one
    // goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
  iconColours->push_back(colour);
  return TRUE;
}

TEST_F(ChatToolbarTest, BlinkAlternatesTheSecondIconAndTheApplicationIcon) {
  HWND hwnd = OpenLoggedIn({"private"});
  std::vector<COLORREF> colours;
  iconColours = &colours;
  // Must be in place before Show, or the real shell would be asked.
  SetNotifyIconFunction(RecordIcon);
  ChatWindow.TrayIco1.SetOwner(hwnd);
  ChatWindow.TrayIco1.Show();
  // The pictures come from the library's icons.
  void* const program = AppInfo.hInstance;
  // Swapped just for the ticks and put back before any check can end the test.
  AppInfo.hInstance = CarelineResources();
  // The timer message is sent directly, so the four ticks need no waiting and their number is
  // exact.
  for (int tick = 0; tick < 4; ++tick) SendMessageW(hwnd, WM_TIMER, kChatTimer2, 0);
  AppInfo.hInstance = program;
  iconColours = nullptr;
  // Ticks 1 and 3 show the second icon, 2 and 4 the application's: after an even number the tray
  // is back at its normal picture.
  EXPECT_EQ(ChatWindow.TrayIco1.GetPicture(), "AAAAA_APPICON");
  EXPECT_EQ(ChatWindow.Timer2.GetUserData(0), 0);
  // An ASSERT, because the checks below index the list.
  ASSERT_EQ(colours.size(), 4u);
  // ICON_KF2 is the orange bubble, the application icon the blue one.
  EXPECT_EQ(colours[0], RGB(0xF5, 0x7C, 0x00));
  EXPECT_EQ(colours[1], RGB(0x1E, 0x88, 0xE5));
  EXPECT_EQ(colours[2], colours[0]);
  EXPECT_EQ(colours[3], colours[1]);
}

TEST_F(ChatToolbarTest, InputAnywhereAdvancesTheLastInputTick) {
  Open();
  // A fixed tick that the real clock is very unlikely to give, so finding it in LastInputTick
  // shows that the hook stored it.
  SetChatTickSource([] { return 0x1234567u; });
  INPUT mouse{};
  mouse.type = INPUT_MOUSE;
  mouse.mi.dwFlags = MOUSEEVENTF_MOVE;
  // A relative move of 3, as the flags do not ask for absolute coordinates.
  mouse.mi.dx = 3;
  ASSERT_EQ(SendInput(1, &mouse, sizeof mouse), 1u);
  EXPECT_TRUE(test::WaitFor([] { return Chat.LastInputTick == 0x1234567u; }, 10000));

  // A different value, so that the result of the mouse check cannot satisfy the keyboard check.
  SetChatTickSource([] { return 0x7654321u; });
  INPUT keys[2]{};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  // Shift types no character into whatever window has the focus, and the second entry releases it
  // again.
  keys[0].ki.wVk = keys[1].ki.wVk = VK_SHIFT;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(2, keys, sizeof keys[0]), 2u);
  EXPECT_TRUE(test::WaitFor([] { return Chat.LastInputTick == 0x7654321u; }, 10000));
}

TEST_F(ChatToolbarTest, Screenshot) {
  HWND hwnd = OpenLoggedIn({"private"});
  SetWindowPos(hwnd, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
  SetForegroundWindow(hwnd);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  test::PumpFor(300, hwnd);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), glyph = GetSysColor(COLOR_GRAYTEXT);
  const auto& items = ChatWindow.QMbunGroup1.Items();
  // Under load the moved window may not have settled when first read: read
  // until the items show their faces (or the wait ends and the checks say why).
  test::WindowPixels pixels;
  // Captures `pixels` by reference and so reads the latest capture, inside the wait as well as
  // after it. One pixel in from the corner is where a frame would show.
  const auto insideCorner = [&](const ButtonGroupItem& item) { return pixels.At(item.Left + 1, item.Top + 1); };
  test::WaitFor([&] {
    pixels = test::CaptureClient(ChatWindow.QMbunGroup1.GetHwnd());
    // The first six items are the buttons; the status text at index 6 is left out.
    return std::all_of(items.begin(), items.begin() + 6,
                       [&](const ButtonGroupItem& item) { return insideCorner(item) == face; });
  });
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const ButtonGroupItem& item = items[static_cast<std::size_t>(i)];
    EXPECT_EQ(insideCorner(item), face);  // filled, no frame
    // The glyph: pixels in the text colour inside the item.
    EXPECT_GT(pixels.Count(item.Left, item.Top, item.Left + 26, item.Top + item.Height, glyph), 10);
  }
  // "发送" sits at the right end, the status text after the five icons.
  EXPECT_GT(items[5].Left, items[6].Left + items[6].Width);
  EXPECT_GT(items[6].Left, items[4].Left);
  EXPECT_GT(pixels.Count(items[6].Left, 0, items[6].Left + items[6].Width, pixels.height, glyph), 50);

  const std::string path = cb::test::BuildDir() + "/chat_toolbar.png";
  // An old picture must go first, or it could be taken for the new one.
  DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
  EXPECT_TRUE(test::SaveScreenshot(path)) << path;
}

// The emoji item and the options item open their windows over the chat window.
TEST_F(ChatToolbarTest, EmojiAndOptionsItemsOpenTheirWindows) {
  HWND hwnd = OpenLoggedIn({"private", "group"});
  const struct {
    int item;
    const wchar_t* cls;
  } cases[] = {{kToolbarEmoji, kEmojiWindowClass}, {kToolbarOptions, kOptionsWindowClass}};
  // One round per window, and the opened one is destroyed at the end of its round, so the next
  // item is clicked with the chat window alone again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Click(c.item);
    HWND opened = nullptr;
    // The predicate also stores the handle it finds, for use after the wait.
    ASSERT_TRUE(test::WaitFor([&] { return (opened = FindWindowW(c.cls, nullptr)) != nullptr; }, 10000, hwnd));
    EXPECT_EQ(GetWindow(opened, GW_OWNER), hwnd);
    DestroyWindow(opened);
  }
}

}  // namespace
}  // namespace cb
