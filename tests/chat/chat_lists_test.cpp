// The side panels of the chat window: list rows drawn into a memory device
// context and read back, the account panel and the conversation picture
// painted in the window, the erase below the rows, the user selection and
// the mute countdown on Timer3. The tables are filled by hand.
#include "chat/chat_lists.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "chat/chat_clock.h"
#include "chat/chat_window.h"
#include "chat/core/list_glyphs.h"
#include "common/core/code_page.h"
#include "common/core/date_text.h"
#include "common/win/resource_data.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/window_pixels.h"

namespace cb {
namespace {

// Checks what the chat window draws and how its mute countdown runs, with time and data under the
// test's control. Row tests bypass the window's painting: they build a DRAWITEMSTRUCT over a
// Canvas, call the draw function directly, keep its return value in answer_ and count pixels. The
// panel, focus, countdown and screenshot tests use the real window and its controls. SetUp ties
// the chat clock to now_, so assigning to now_ moves time. Tables and list boxes are filled
// separately: a test sets Chat first, then calls FillRows, and only then selects a row.
const double kStart = static_cast<double>(DaySerial(2026, 12, 12)) + 10.0 / 24;
// Times are counted in days, hence the division by 86400: At(10) is 10:00:10 on the start day and
// At(-1) is 09:59:59.
double At(double seconds) { return kStart + seconds / 86400.0; }

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBadgeRed = RGB(220, 0, 17);
// A colour the tests expect no drawing to use, so a pixel that still has it was never painted.
constexpr COLORREF kUntouched = RGB(1, 2, 3);

// The icon font as the chat window has it: from the built library's resource.
void RegisterIconFontOnce() {
  // The static makes the lambda run once per process; later calls only check the stored result
  // again.
  static const bool registered = [] {
    std::wstring path = L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"\\Careline.dll";
    HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    static const std::string font = library ? LoadResourceData("FONT_ICONFONT", library) : std::string();
    DWORD installed = 0;
    return !font.empty() && AddFontMemResourceEx(const_cast<char*>(font.data()), static_cast<DWORD>(font.size()),
                                                 nullptr, &installed) != nullptr;
  }();
  ASSERT_TRUE(registered);
}

// A 32-bit memory device context, filled with one colour, read back by pixel.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so y * width_ + x in bits_ is the pixel seen at
    // (x, y). At 32 bits a row is exactly width DWORDs with no padding, which that index also
    // relies on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A copy would release the same GDI handles a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const {
    // GDI may batch its drawing calls; without the flush the memory read below could be older than
    // the last one.
    GdiFlush();
    const DWORD v = bits_[y * width_ + x];
    // The bitmap keeps red in the high colour byte and COLORREF keeps it in the low one, so the
    // channels are reordered: 0x00DC0011 becomes RGB(220, 0, 17), the badge red.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Pixels of the rectangle within `tolerance` of `colour` in every channel.
  int Count(int left, int top, int right, int bottom, COLORREF colour, int tolerance = 0) const {
    int n = 0;
    // Right and bottom are exclusive and clipped to the canvas, so passing W on a 160 pixel canvas
    // is fine. Left and top are not clipped and must not be negative.
    for (int y = top; y < bottom && y < height_; ++y) {
      for (int x = left; x < right && x < width_; ++x) {
        const COLORREF p = At(x, y);
        n += std::abs(GetRValue(p) - GetRValue(colour)) <= tolerance &&
             std::abs(GetGValue(p) - GetGValue(colour)) <= tolerance &&
             std::abs(GetBValue(p) - GetBValue(colour)) <= tolerance;
      }
    }
    return n;
  }
  int Area(int left, int top, int right, int bottom) const {
    return (std::min(right, width_) - left) * (std::min(bottom, height_) - top);
  }
  bool SameAs(const Canvas& other) const {
    GdiFlush();
    // The sizes are compared first, which keeps std::equal inside both buffers. Whole DWORDs are
    // compared, including the byte that holds no colour.
    return width_ == other.width_ && height_ == other.height_ &&
           std::equal(bits_, bits_ + width_ * height_, other.bits_);
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  DWORD* bits_ = nullptr;
};

// Rows as the window's lists draw them: 160 pixels wide, so W is 161.
constexpr int kRowWidth = 160;
constexpr int kConversationRowHeight = 50;
constexpr int kUserRowHeight = 20;
// The tests measure from the right edge with it: the badge area from W - 25 to W - 8 is x 136 to
// 152.
constexpr int W = kRowWidth + 1;

DRAWITEMSTRUCT Item(const Canvas& canvas, HWND list, UINT row, UINT action, bool selected, int height) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
  item.itemID = row;
  item.itemAction = action;
  item.itemState = selected ? ODS_SELECTED : 0;
  item.hwndItem = list;
  item.hDC = canvas.dc();
  // The rectangle starts at the origin whatever the row is, so each row lands at the top of its
  // canvas; only itemID tells the draw function which record to take.
  item.rcItem = {0, 0, kRowWidth, height};
  return item;
}

class ChatListsTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    RegisterIconFontOnce();
    // Set before Open, so the window runs on the test's time from its start. The lambda reads now_
    // at each call and therefore sees later changes.
    SetChatClockSource([this] { return now_; });
    hwnd_ = Open();
  }

  static Conversation Group(const char* name, int messages, int unread, int shield) {
    Conversation c;
    c.Name = name;
    c.MessageCount = messages;
    c.UnreadCount = unread;
    c.Shield = shield;
    return c;
  }
  static UserRecord User(const wchar_t* name, int level, int admin_level = 0, double mute_until = 0,
                         int background = 0) {
    UserRecord u;
    u.Name = name;
    u.Level = level;
    u.AdminLevel = admin_level;
    u.MuteUntil = mute_until;
    u.Background = background;
    u.ProgramId = 40;
    return u;
  }

  // Draws conversation row `row` into a fresh canvas; the handler's answer in `answer`.
  void DrawConversation(Canvas& canvas, int row, UINT action = ODA_DRAWENTIRE, bool selected = false) {
    answer_ = DrawConversationItem(
        Chat.Conversations, Item(canvas, ChatWindow.List1.GetHwnd(), static_cast<UINT>(row), action, selected, kConversationRowHeight));
  }
  void DrawUser(Canvas& canvas, int row, UINT action = ODA_DRAWENTIRE, bool selected = false) {
    // The second argument tells the draw function whether a conversation is selected. It is read
    // from the live List1, so a test that expects a user row to be painted must select a row there
    // first.
    answer_ = DrawUserItem(
        Chat.Users, ChatWindow.List1.GetListIndex() >= 0,
        Item(canvas, ChatWindow.List2.GetHwnd(), static_cast<UINT>(row), action, selected, kUserRowHeight));
  }
  // Fills the lists' rows from the tables.
  void FillRows() {
    ChatWindow.List1.Clear();
    ChatWindow.List2.Clear();
    // The rows carry no text, because the drawing takes its content from the tables; only their
    // number matters.
    for (std::size_t i = 0; i < Chat.Conversations.size(); ++i) ChatWindow.List1.AddItem(L"");
    for (std::size_t i = 0; i < Chat.Users.size(); ++i) ChatWindow.List2.AddItem(L"");
  }

  double now_ = kStart;
  HWND hwnd_ = nullptr;
  LRESULT answer_ = 0;
};

// The dark pixels of a glyph or text drawn in black.
int DarkPixels(const Canvas& canvas, int left, int top, int right, int bottom) {
  // The tolerance of 100 takes in the softened edges of black text but not the blue selection bar
  // or the light blue row background, whose blue channel is 255.
  return canvas.Count(left, top, right, bottom, RGB(0, 0, 0), 100);
}

TEST_F(ChatListsTest, UnreadBadgeShowsAtMost99AndNothingForNone) {
  // Row 0 is the private channel and follows its own shield rule, so the group under test is row
  // 1.
  Chat.Conversations = {Group("service", 0, 0, 0), Group("g", 0, 0, 0)};
  const struct {
    int unread;
    bool badge;
  } cases[] = {{0, false}, {-1, false}, {1, true}, {99, true}, {100, true}, {5000, true}};
  // The picture for 99 serves as the reference for the larger counts.
  Canvas ninetyNine(kRowWidth, kConversationRowHeight, kUntouched);
  Chat.Conversations[1].UnreadCount = 99;
  DrawConversation(ninetyNine, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unread);
    Chat.Conversations[1].UnreadCount = c.unread;
    Canvas canvas(kRowWidth, kConversationRowHeight, kUntouched);
    DrawConversation(canvas, 1);
    EXPECT_EQ(answer_, -1);
    const int red = canvas.Count(W - 25, 5, W - 8, 22, kBadgeRed);
    // The area searched is 17 by 17, or 289 pixels, so more than 40 red ones mean a real badge and
    // not a few stray pixels.
    EXPECT_EQ(red > 40, c.badge) << red;
    // The count is drawn on it in white: white inside the circle.
    if (c.badge) {
      EXPECT_GT(canvas.Count(W - 21, 9, W - 12, 18, kWhite, 60), 3);
    }
    if (c.unread >= 99) {
      // 100 and 5000 have to give the very picture of 99, which proves the cap without reading the
      // digits.
      EXPECT_TRUE(canvas.SameAs(ninetyNine));
    }
  }
}

TEST_F(ChatListsTest, ShieldedGroupShowsTheMarkAndNeverABadge) {
  // Both rows have the same unread count and shield flag, so the different results below come from
  // the row's place in the table.
  Chat.Conversations = {Group("service", 0, 7, 1), Group("g", 0, 7, 1)};
  const COLORREF shieldGrey = RGB(150, 150, 150);
  Canvas group(kRowWidth, kConversationRowHeight, kUntouched);
  DrawConversation(group, 1);
  // The whole row is searched, so a badge drawn in an unusual place would be noticed too.
  EXPECT_EQ(group.Count(0, 0, W, 50, kBadgeRed), 0);
  EXPECT_GT(group.Count(W - 20, 10, W, 30, shieldGrey), 10);
  // The private channel's shield flag means "no sound": no mark, the badge stays.
  Canvas channel(kRowWidth, kConversationRowHeight, kUntouched);
  DrawConversation(channel, 0);
  EXPECT_GT(channel.Count(W - 25, 5, W - 8, 22, kBadgeRed), 40);
  EXPECT_EQ(channel.Count(0, 0, W, 50, shieldGrey), 0);
}

TEST_F(ChatListsTest, MessageCountShowsBottomRightUnlessZero) {
  Chat.Conversations = {Group("service", 0, 0, 0), Group("g", 0, 3, 0)};
  const COLORREF countGrey = RGB(180, 180, 180);
  for (int messages : {0, 7, 12345}) {
    SCOPED_TRACE(messages);
    Chat.Conversations[1].MessageCount = messages;
    Canvas canvas(kRowWidth, kConversationRowHeight, kUntouched);
    DrawConversation(canvas, 1);
    // One comparison covers both directions: for 0 at most 3 greyish pixels may be found, for 7
    // and 12345 there must be more. The tolerance of 40 accepts channels from 140 to 220, which
    // leaves out black and white.
    EXPECT_EQ(canvas.Count(W - 60, 25, W - 5, 45, countGrey, 40) > 3, messages != 0);
    EXPECT_GT(canvas.Count(W - 25, 5, W - 8, 22, kBadgeRed), 40);  // also with the badge
  }
}

TEST_F(ChatListsTest, ConversationRowBackgroundGlyphAndName) {
  Chat.Conversations = {Group("service", 0, 0, 0)};
  // Nine rows in all, 0 to 8, so that the last one lies just past the glyphs.
  for (int i = 1; i < 9; ++i) Chat.Conversations.push_back(Group("group", 0, 0, 0));
  Canvas selected(kRowWidth, kConversationRowHeight, kUntouched);
  DrawConversation(selected, 0, ODA_SELECT, true);
  EXPECT_EQ(answer_, -1);
  EXPECT_EQ(selected.At(1, 40), RGB(51, 51, 255));  // the selection bar
  EXPECT_EQ(selected.At(W - 3, 45), RGB(179, 217, 255));
  EXPECT_GT(DarkPixels(selected, 0, 0, 50, 50), 50);   // the glyph
  EXPECT_GT(DarkPixels(selected, 50, 10, W, 40), 10);  // the name

  Canvas plain(kRowWidth, kConversationRowHeight, kUntouched);
  DrawConversation(plain, 7);
  EXPECT_EQ(plain.At(1, 40), kWhite);
  EXPECT_GT(DarkPixels(plain, 0, 0, 50, 50), 50);

  // A ninth conversation has no glyph in the table: none is drawn.
  Canvas ninth(kRowWidth, kConversationRowHeight, kUntouched);
  DrawConversation(ninth, 8);
  // All 2500 pixels being white shows three things at once: the background was painted, no glyph
  // was drawn and an unselected row has no bar.
  EXPECT_EQ(ninth.Count(0, 0, 50, 50, kWhite), 50 * 50);
  EXPECT_GT(DarkPixels(ninth, 50, 10, W, 40), 10);
}

TEST_F(ChatListsTest, FocusAloneAndNoItemDrawNothing) {
  Chat.Conversations = {Group("service", 3, 3, 0)};
  Chat.Users = {User(L"alice", 2)};
  FillRows();
  // With a conversation selected and a user present, a missing selection cannot be the reason why
  // nothing is drawn.
  ChatWindow.List1.SetListIndex(0);
  Canvas canvas(kRowWidth, kConversationRowHeight, kUntouched);
  DrawConversation(canvas, 0, ODA_FOCUS);
  EXPECT_EQ(answer_, 0);
  // As a UINT, -1 is the itemID that Windows sends for a list box without items.
  DrawConversation(canvas, -1);
  EXPECT_EQ(answer_, 0);
  DrawUser(canvas, -1);
  EXPECT_EQ(answer_, 0);
  DrawUser(canvas, 0, ODA_FOCUS);
  // The four calls share one canvas, so this single count covers them all.
  EXPECT_EQ(canvas.Count(0, 0, kRowWidth, kConversationRowHeight, kUntouched), kRowWidth * kConversationRowHeight);
}

TEST_F(ChatListsTest, UserRowGlyphColoursFollowRoleAndLevel) {
  struct Case {
    const char* label;
    UserRecord user;
    COLORREF role;
    COLORREF level;
  };
  // The muted user also has an admin level of 2, so the first case shows that a running mute
  // outranks the administrator role in the choice of the role colour.
  const Case cases[] = {
      {"muted", User(L"m", 3, 2, At(600)), RGB(178, 0, 89), RGB(174, 0, 0)},
      {"administrator", User(L"a", 9, 1), RGB(0, 153, 0), RGB(0, 0, 255)},
      {"user with a level", User(L"u", 15), RGB(51, 51, 255), RGB(148, 0, 211)},
      {"level 0", User(L"z", 0), RGB(165, 165, 165), RGB(128, 128, 128)},
      {"level 0 in the background", User(L"b", 0, 0, 0, 1), RGB(165, 165, 165), RGB(128, 128, 128)},
  };
  Chat.Conversations = {Group("service", 0, 0, 0)};
  // Alice takes row 0, which is the own account, so the cases begin at row 1 and are drawn with i
  // + 1.
  Chat.Users = {User(L"alice", 1)};
  for (const Case& c : cases) Chat.Users.push_back(c.user);
  FillRows();
  ChatWindow.List1.SetListIndex(0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    Canvas canvas(kRowWidth, kUserRowHeight, kUntouched);
    DrawUser(canvas, static_cast<int>(i + 1));
    EXPECT_EQ(answer_, -1);
    EXPECT_EQ(canvas.At(1, 1), kWhite);
    // The role glyph lies in x 0 to 19 and the level glyph in x 20 to 39; separate areas keep one
    // from being counted for the other.
    EXPECT_GT(canvas.Count(0, 0, 20, 20, cases[i].role, 8), 10);
    EXPECT_GT(canvas.Count(20, 0, 40, 20, cases[i].level, 8), 10);
    EXPECT_GT(DarkPixels(canvas, 42, 0, kRowWidth, 20), 10);  // the name and tag
  }
  // The background flag changes the glyph, not its colour.
  Canvas front(kRowWidth, kUserRowHeight, kUntouched), back(kRowWidth, kUserRowHeight, kUntouched);
  DrawUser(front, 4);
  DrawUser(back, 5);
  EXPECT_FALSE(front.SameAs(back));

  Canvas selected(kRowWidth, kUserRowHeight, kUntouched);
  DrawUser(selected, 1, ODA_SELECT, true);
  EXPECT_EQ(selected.At(1, 1), RGB(179, 217, 255));
}

TEST_F(ChatListsTest, UserRowsNeedASelectedConversationAndAUser) {
  Chat.Conversations = {Group("service", 0, 0, 0)};
  Chat.Users = {User(L"alice", 1)};
  FillRows();
  ChatWindow.List1.SetListIndex(-1);
  Canvas canvas(kRowWidth, kUserRowHeight, kUntouched);
  DrawUser(canvas, 0);
  // Unlike a focus action, which answers 0, this counts as handled although nothing is painted.
  // The pixel count at the end covers this call and the next.
  EXPECT_EQ(answer_, -1);
  ChatWindow.List1.SetListIndex(0);
  DrawUser(canvas, 1);  // past the last user
  EXPECT_EQ(answer_, -1);
  EXPECT_EQ(canvas.Count(0, 0, kRowWidth, kUserRowHeight, kUntouched), kRowWidth * kUserRowHeight);
}

TEST_F(ChatListsTest, EraseFillsOnlyBelowTheRows) {
  Chat.Conversations = {Group("a", 0, 0, 0), Group("b", 0, 0, 0), Group("c", 0, 0, 0)};
  Chat.Users = {User(L"alice", 1)};
  FillRows();
  const struct {
    HWND list;
    int covered;
  } cases[] = {{ChatWindow.List1.GetHwnd(), 3 * 50}, {ChatWindow.List2.GetHwnd(), 1 * 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.covered);
    Canvas canvas(150, 400, kUntouched);
    // Any other message must be left alone, so WM_PAINT with the same device context has to answer
    // 0 and change nothing.
    EXPECT_EQ(EraseListBackground(c.list, WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc())), 0);
    EXPECT_EQ(canvas.At(10, 300), kUntouched);
    EXPECT_EQ(EraseListBackground(c.list, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc())), -1);
    // Pixels over the rows must stay as they were, since the rows paint their own background.
    EXPECT_EQ(canvas.Count(0, 0, 150, c.covered, kUntouched), 150 * c.covered);
    EXPECT_EQ(canvas.Count(0, c.covered, 150, 360, kWhite), 150 * (360 - c.covered));
  }
}

TEST_F(ChatListsTest, AccountPanelWritesTheOwnAccountsThreeLines) {
  const auto panel = [] { return test::CaptureClient(ChatWindow.Picture2.GetHwnd()); };
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const auto dark = [](const test::WindowPixels& p, int top, int bottom) {
    int n = 0;
    // Red and green together must stay below 200. Blue is ignored, so strong blue counts as dark
    // too.
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < p.width; ++x) n += GetRValue(p.At(x, y)) + GetGValue(p.At(x, y)) < 200;
    }
    return n;
  };
  // Taken while the user table is still empty: with no own account the panel shows only the button
  // face.
  const test::WindowPixels empty = panel();
  EXPECT_EQ(empty.Count(0, 0, empty.width, empty.height, face), empty.width * empty.height);

  UserRecord own = User(L"alice", 3);
  own.Credits = 12;
  own.Points = 3456;
  Chat.Users = {own};
  const test::WindowPixels filled = panel();
  // The three lines are 15 pixels high and start at y 3, 18 and 33, so the bands meet without
  // overlapping.
  for (int line : {3, 18, 33}) EXPECT_GT(dark(filled, line, line + 15), 30) << line;

  // A longer name changes the first line only.
  Chat.Users[0].Name = L"alice-longer-name";
  const test::WindowPixels longer = panel();
  EXPECT_GT(dark(longer, 3, 18), dark(filled, 3, 18));
  EXPECT_EQ(dark(longer, 18, 48), dark(filled, 18, 48));
}

TEST_F(ChatListsTest, ConversationPictureShowsTheSelectedRowsGlyph) {
  Chat.Conversations = {Group("service", 0, 0, 0)};
  for (int i = 1; i < 9; ++i) Chat.Conversations.push_back(Group("g", 0, 0, 0));
  FillRows();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const auto faceOnly = [&] {
    const test::WindowPixels p = test::CaptureClient(ChatWindow.Picture3.GetHwnd());
    return p.Count(0, 0, p.width, p.height, face) == p.width * p.height;
  };
  // The list has rows by now but none is selected, which must also leave the picture blank.
  EXPECT_TRUE(faceOnly());
  ChatWindow.List1.SetListIndex(2);
  const test::WindowPixels glyph = test::CaptureClient(ChatWindow.Picture3.GetHwnd());
  EXPECT_GT(glyph.Count(0, 0, glyph.width, glyph.height, RGB(0, 0, 0)), 500);
  // The ninth row has no glyph, so the one shown for row 2 has to disappear and not just stay
  // behind.
  ChatWindow.List1.SetListIndex(8);
  EXPECT_TRUE(faceOnly());
}

TEST_F(ChatListsTest, SelectingAUserGivesTheInputBoxTheFocus) {
  Chat.Users = {User(L"alice", 1), User(L"bob", 2)};
  FillRows();
  SetForegroundWindow(hwnd_);
  // The focus starts on the list, so the check at the end passes only if the handler moved it.
  SetFocus(ChatWindow.List2.GetHwnd());
  ChatWindow.List2.SetListIndex(1);
  // Sent by hand in the form in which a list box reports a new selection to its parent.
  SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(kChatUserList, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(ChatWindow.List2.GetHwnd()));
  EXPECT_EQ(GetFocus(), ChatWindow.Text1.GetHwnd());
}

TEST_F(ChatListsTest, MuteCountdownRunsOnTimer3UntilTheMuteEnds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One user for each kind of mute: alice, the own account, has 10 seconds left, bob's ended a
  // second ago, carol's is not a number and dave's outlasts the test.
  Chat.Users = {User(L"alice", 1, 0, At(10)), User(L"bob", 1, 0, At(-1)), User(L"carol", 1, 0, nan),
                User(L"dave", 1, 0, At(100))};
  ChatWindow.Text1.SetText(L"草稿");
  // Puts the window by hand into the state of a muted account, box and toolbar off, before Timer3
  // starts the countdown.
  ChatWindow.Text1.SetEnabled(false);
  ChatWindow.QMbunGroup1.SetEnabled(false);
  ChatWindow.Timer3.SetEnabled(-1);
  const auto shows = [](const std::wstring& text) {
    // now_ stands still while messages are pumped, so the expected text does not depend on how
    // long the timer takes to fire.
    return test::WaitFor([&] { return ChatWindow.Text1.GetText() == text; }, 10000, ChatWindowHandle());
  };
  EXPECT_TRUE(shows(L"你已经被禁言，将在 2026-12-12 10:00:10 解除禁言，还有:10秒"));
  EXPECT_EQ(Chat.Users[1].MuteUntil, 0);  // ended mutes of others are cleared
  EXPECT_EQ(Chat.Users[2].MuteUntil, 0);  // and so is one that is no date
  EXPECT_EQ(Chat.Users[3].MuteUntil, At(100));
  EXPECT_FALSE(ChatWindow.Text1.GetEnabled());

  // The mute ends at 10 seconds and the clock stands at 4, which leaves the 6 in the text.
  now_ = At(4);
  EXPECT_TRUE(shows(L"你已经被禁言，将在 2026-12-12 10:00:10 解除禁言，还有:6秒"));
  // Exactly the end time, which already counts as over.
  now_ = At(10);
  // The timer switching itself off marks the end of the countdown; the checks below rely on having
  // waited for it.
  EXPECT_TRUE(test::WaitFor([] { return !ChatWindow.Timer3.GetEnabled(); }, 10000, ChatWindowHandle()));
  EXPECT_EQ(Chat.Users[0].MuteUntil, 0);
  EXPECT_TRUE(ChatWindow.Text1.GetEnabled());
  EXPECT_TRUE(ChatWindow.QMbunGroup1.GetEnabled());
  // The countdown gives the box back with what was typed before it.
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"草稿");
  // Still 90 seconds ahead at this point, so the end of the own mute must not clear it.
  EXPECT_EQ(Chat.Users[3].MuteUntil, At(100));
}

TEST_F(ChatListsTest, Screenshot) {
  // Row 1 is unshielded with 100 unread messages and row 2 is shielded with 9, which gives the
  // pixel checks below one row with a badge and one without.
  Chat.Conversations = {Group("澄禾软件客服", 12, 3, 1), Group("计算器用户群", 250, 100, 0),
                        Group("屏蔽的群", 40, 9, 1), Group("空群", 0, 0, 0)};
  for (int i = 4; i < 9; ++i) Chat.Conversations.push_back(Group("group", i, i - 4, 0));
  UserRecord own = User(L"alice", 5);
  own.Credits = 88;
  own.Points = 4321;
  Chat.Users = {own, User(L"管理员", 14, 3), User(L"muted", 8, 0, At(600)), User(L"back", 2, 0, 0, 1),
                User(L"guest", 0)};
  FillRows();
  ChatWindow.List1.SetListIndex(1);
  ChatWindow.List2.SetListIndex(2);
  SetWindowPos(hwnd_, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
  SetForegroundWindow(hwnd_);
  // RDW_UPDATENOW has the window and its children painted before the call returns, so the capture
  // does not show an older state.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  test::PumpFor(300, hwnd_);

  const test::WindowPixels pixels = test::CaptureClient(hwnd_);
  POINT list1{0, 0}, list2{0, 0};
  // The capture covers the whole chat window, so each list's origin is converted to that window's
  // client coordinates.
  MapWindowPoints(ChatWindow.List1.GetHwnd(), hwnd_, &list1, 1);
  MapWindowPoints(ChatWindow.List2.GetHwnd(), hwnd_, &list2, 1);
  // Rows are 50 high, so the selected row 1 covers y 50 to 99 and 75 is its middle.
  EXPECT_EQ(pixels.At(list1.x + 1, list1.y + 75), RGB(51, 51, 255));     // List1's selected row: the bar
  EXPECT_EQ(pixels.At(list1.x + 60, list1.y + 52), RGB(179, 217, 255));  // and its background
  EXPECT_GT(pixels.Count(list1.x, list1.y + 50, list1.x + 163, list1.y + 100, kBadgeRed), 40);  // badge
  EXPECT_EQ(pixels.Count(list1.x, list1.y + 100, list1.x + 163, list1.y + 150, kBadgeRed), 0);  // shielded
  // User rows are 20 high, so the selected row 2 begins at y 40.
  EXPECT_EQ(pixels.At(list2.x + 100, list2.y + 41), RGB(179, 217, 255));                        // List2's selected row
  // Five users end at y 100, so 300 lies in the part that only the erase fills.
  EXPECT_EQ(pixels.At(list2.x + 60, list2.y + 300), kWhite);                                    // below the rows

  const std::string path = cb::test::BuildDir() + "/chat_lists.png";
  // Removes the picture of an earlier run, so a file found afterwards comes from this one.
  // DeleteFileW needs the path on Wine's Z: drive, while SaveScreenshot is given the plain one.
  DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
  EXPECT_TRUE(test::SaveScreenshot(path)) << path;
}

}  // namespace
}  // namespace cb
