// The About window under Wine: the board fetched from a stand-in server on
// 127.0.0.1 and drawn (pixels sampled from the window), fetched once per run
// and again after a failure, replaced by the member component's answer, and
// the buttons' addresses, owners and chat call.
#include "calculator/about_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calculator/core/main_commands.h"
#include "calculator/core/tip_board.h"
#include "calculator/core/tip_board_text.h"
#include "calculator/main_form.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/core/protocol_frame.h"
#include "common/core/scrambled_text.h"
#include "common/win/component_loader.h"
#include "common/win/ini_file.h"
#include "common/win/message_pump.h"
#include "common/win/server_request.h"
#include "common/win/shell_ops.h"
#include "framework/app_info.h"
#include "framework/font_cache.h"
#include "framework/gdiplus_session.h"
#include "tests/common/win/component_test_folder.h"
#include "tests/common/win/fixtures/stand_in_state.h"
#include "tests/common/win/stand_in_server.h"
#include "tests/support/build_paths.h"
#include "tests/support/saved_account_fixture.h"
#include "tests/support/win/screenshot.h"

namespace cb {
namespace {

using testing::ProgramFolder;
using testing::ServerBehaviour;
using testing::StandInServer;

// A board as the server sends it before compression (UTF-8): two recent tips,
// the first with a note holding "&", the second with the same note without
// it; one ranking entry.
const std::string kServerBoard =
    "1700000000\x03\xe5\xbc\xa0\xe4\xb8\x89\x03"
    "A&B\x03"
    "1234\x02"  // 张三, A&B, 12.34
    "1700000100\x03\xe6\x9d\x8e\xe5\x9b\x9b\x03"
    "AB\x03"
    "5\x01"  // 李四, AB, 0.05
    "\xe7\x8e\x8b\xe4\xba\x94\x03"
    "88800";  // 王五, 888.00

// Client rectangles (96-DPI units = pixels here) of the drawn cells.
struct Cell {
  int left, top, right, bottom;
};
Cell RecentCell(int row, int offset, int width) {
  const int y = 189 + 18 * row;
  return {5 + offset + 1, y, 5 + offset + width - 1, y + 16};
}
Cell NameCell(int row) { return RecentCell(row, 78, 100); }
Cell NoteCell(int row) { return RecentCell(row, 228, 355); }
Cell RankNameCell(int row) { return {380 + 18, 23 + 18 * row, 380 + 18 + 125, 23 + 18 * row + 16}; }
Cell RankNumberCell(int row) { return {380, 23 + 18 * row, 380 + 14, 23 + 18 * row + 16}; }

bool IsDark(COLORREF c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; }
bool IsBlue(COLORREF c) { return GetBValue(c) > 180 && GetRValue(c) < 100 && GetGValue(c) < 100; }

// The About window's client pixels, read back after a full repaint.
class ClientPixels {
 public:
  explicit ClientPixels(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client{};
    GetClientRect(hwnd, &client);
    width_ = client.right;
    height_ = client.bottom;
    HDC window = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, window, 0, 0, SRCCOPY);
    const auto* quads = static_cast<const RGBQUAD*>(bits);
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    for (std::size_t i = 0; i < pixels_.size(); ++i)
      pixels_[i] = RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hwnd, window);
  }
  COLORREF At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  int Count(const Cell& c, bool (*match)(COLORREF)) const {
    int n = 0;
    for (int y = c.top; y < c.bottom; ++y)
      for (int x = c.left; x < c.right; ++x) n += match(At(x, y));
    return n;
  }
  // The rightmost column of the cell with a dark pixel; -1 when none.
  int RightmostDark(const Cell& c) const {
    for (int x = c.right - 1; x >= c.left; --x)
      for (int y = c.top; y < c.bottom; ++y)
        if (IsDark(At(x, y))) return x;
    return -1;
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<COLORREF> pixels_;
};

// Lets the window's messages run for `ms` milliseconds.
void PumpFor(int ms) { SleepPumping(ms); }

// Pumps messages until `done` holds or the deadline passes; the result of `done`.
bool PumpUntil(const std::function<bool()>& done, int deadlineMs = 20000) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(deadlineMs);
  while (!done()) {
    if (static_cast<int>(end - GetTickCount()) <= 0) return false;
    PumpFor(10);
  }
  return true;
}

struct OpenedUrl {
  HWND owner;
  std::string address;
  bool ownerVisibleMeanwhile;
};

struct ShownMessage {
  HWND owner;
  std::wstring text, caption;
};

class AboutFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitAppInfo(kCalcboardVersion);
    OverrideDpiRatio(1.0f, 1.0f);
    ASSERT_TRUE(StartGdiplus());
    folder_ = std::make_unique<ProgramFolder>();  // AppInfo's program folder while the test runs
    PublishTipBoardText("");
    UnloadComponentsForTesting();
    SetComponentMessageFunctionForTesting(
        [this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT) {
          messages_.push_back({owner, text, caption});
          return IDOK;
        });
    SetOpenUrlFunctionForTesting([this](HWND owner, const std::string& address) {
      opened_.push_back({owner, address, owner != nullptr && IsWindowVisible(owner) != FALSE});
    });
    Serve(ServerBehaviour::kCloseSilently);
    owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 200, 150, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
  }

  void TearDown() override {
    Close();
    DestroyWindow(owner_);
    SetTipBoardPortForTesting(0);
    SetServerTableForTesting({});
    SetOpenUrlFunctionForTesting({});
    SetComponentMessageFunctionForTesting({});
    UnloadComponentsForTesting();
    server_.reset();
    PublishTipBoardText("");
    folder_.reset();
    StopGdiplus();
  }

  // The board's server: one ServerTable entry on 127.0.0.1 (the other two
  // never resolve), so each fetch makes one request.
  void Serve(ServerBehaviour behaviour, std::string answer = {}) {
    server_.reset();
    server_ = std::make_unique<StandInServer>("127.0.0.1", 0, behaviour, std::move(answer));
    ASSERT_TRUE(server_->listening());
    SetServerTableForTesting({ScrambleText("127.0.0.1"), "", ""});
    SetTipBoardPortForTesting(server_->port());
  }
  void ServeBoard() { Serve(ServerBehaviour::kAnswer, "//qm//ok" + CompressText(kServerBoard)); }

  HWND Open() {
    hwnd_ = reinterpret_cast<HWND>(ShowAboutForm(About, owner_, 0, 40));
    EXPECT_TRUE(IsWindow(hwnd_));
    PumpFor(50);
    return hwnd_;
  }
  void Close() {
    if (!IsWindow(hwnd_)) return;
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([this] { return !IsWindow(hwnd_); }));
  }
  void Click(int id) {
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd_, id)));
  }
  bool BoardDrawn() { return !TipBoardText().empty() && ClientPixels(hwnd_).Count(NameCell(0), IsDark) > 0; }
  std::size_t Requests() { return server_->Requests().size(); }

  std::unique_ptr<ProgramFolder> folder_;
  std::unique_ptr<StandInServer> server_;
  HWND owner_ = nullptr;
  HWND hwnd_ = nullptr;
  std::vector<OpenedUrl> opened_;
  std::vector<ShownMessage> messages_;
};

void SaveShot(const char* name) {
  const std::string folder = cb::test::BuildDir() + "/screenshots";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name + ".png";
  DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
  EXPECT_TRUE(test::SaveScreenshot(path));
}

TEST_F(AboutFormTest, WindowAndControlsAsDesigned) {
  Open();
  wchar_t className[64] = {};
  GetClassNameW(hwnd_, className, 64);
  EXPECT_STREQ(className, L"calcboard_About");
  EXPECT_EQ(About.form.GetCaption(), L"关于：calcboard");
  const LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  RECT window{};
  GetWindowRect(hwnd_, &window);
  EXPECT_EQ(window.right - window.left, 600);
  EXPECT_EQ(window.bottom - window.top, 364);
  EXPECT_EQ(GetWindow(hwnd_, GW_OWNER), owner_);
  // Centred over its owner.
  RECT owner{};
  GetWindowRect(owner_, &owner);
  EXPECT_NEAR((window.left + window.right) / 2, (owner.left + owner.right) / 2, 1);
  EXPECT_NEAR((window.top + window.bottom) / 2, (owner.top + owner.bottom) / 2, 1);

  EXPECT_EQ(GetFocus(), GetDlgItem(hwnd_, kAboutCommand5Id));
  EXPECT_EQ(About.Command3.GetUserData(0), 40);
  EXPECT_EQ(About.MyDrawWin1.ActiveColor, RGB(184, 134, 11));
  EXPECT_EQ(About.MyDrawWin1.InactiveColor, RGB(146, 88, 0));
  // The information lines, ending with the word on tipping.
  const std::wstring info = About.Text1.GetText();
  EXPECT_EQ(std::count(info.begin(), info.end(), L'\n'), 1);
  EXPECT_GT(info.size(), 20u);
  EXPECT_TRUE(info.ends_with(L"喜欢就打赏支持一下吧！"));
  // 确定 and 澄禾网站 lie below the client area.
  RECT client{};
  GetClientRect(hwnd_, &client);
  for (const int id : {kAboutCommand1Id, kAboutCommand2Id}) {
    RECT r{};
    GetWindowRect(GetDlgItem(hwnd_, id), &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_GE(r.top, client.bottom) << id;
  }
}

// Every line of Text1 whole inside its formatting rectangle, as the edit
// control lays it out in `font`: below the last line nothing is cut off,
// and no line is wider than the box.
void ExpectInfoLinesFit(HWND text1, HFONT font) {
  SendMessageW(text1, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  RECT area{};
  SendMessageW(text1, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  HDC dc = GetDC(text1);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int lines = static_cast<int>(SendMessageW(text1, EM_GETLINECOUNT, 0, 0));
  EXPECT_EQ(SendMessageW(text1, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  for (int line = 0; line < lines; ++line) {
    SCOPED_TRACE(line);
    const LRESULT first = SendMessageW(text1, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    const int length = static_cast<int>(SendMessageW(text1, EM_LINELENGTH, static_cast<WPARAM>(first), 0));
    std::wstring text(static_cast<std::size_t>(length) + 2, L'\0');
    *reinterpret_cast<WORD*>(text.data()) = static_cast<WORD>(text.size());
    text.resize(static_cast<std::size_t>(
        SendMessageW(text1, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()))));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const LRESULT at = SendMessageW(text1, EM_POSFROMCHAR, static_cast<WPARAM>(first), 0);
    const int top = static_cast<short>(HIWORD(at));
    EXPECT_LE(top + metrics.tmHeight, area.bottom) << "line height " << metrics.tmHeight;
    EXPECT_LE(extent.cx, area.right - area.left) << WideToUtf8(text);
  }
  SelectObject(dc, old);
  ReleaseDC(text1, dc);
}

// The information text in the font Text1 gets from its design ("SimSun,9"),
// and in the same font as a 144-DPI screen makes it, in the box scaled for it.
TEST_F(AboutFormTest, InformationLinesFitTheirBoxAt96And144Dpi) {
  for (const int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    const float ratio = static_cast<float>(dpi) / 96.0f;
    OverrideDpiRatio(ratio, ratio);
    Open();
    HWND text1 = GetDlgItem(hwnd_, kAboutText1Id);
    RECT box{};
    GetClientRect(text1, &box);
    EXPECT_EQ(box.bottom, static_cast<int>(40 * ratio));
    const HFONT designed = reinterpret_cast<HFONT>(SendMessageW(text1, WM_GETFONT, 0, 0));
    ASSERT_TRUE(designed);
    LOGFONTW face{};
    GetObjectW(designed, sizeof face, &face);
    EXPECT_STREQ(face.lfFaceName, L"SimSun");
    face.lfHeight = MulDiv(face.lfHeight, dpi, ScreenLogPixelsY());
    HFONT font = CreateFontIndirectW(&face);
    ExpectInfoLinesFit(text1, font);
    if (dpi == 96) SaveShot("about_info");
    Close();
    DeleteObject(font);
  }
  OverrideDpiRatio(1.0f, 1.0f);
}

TEST_F(AboutFormTest, BoardIsDrawnAfterTheReply) {
  ServeBoard();
  Open();
  ASSERT_TRUE(PumpUntil([this] { return BoardDrawn(); })) << TipBoardText();
  ASSERT_EQ(Requests(), 1u);
  FrameParts parts;
  ASSERT_TRUE(ReadProtocolFrame(server_->Requests()[0], "qmtx", parts));
  EXPECT_EQ(parts.command, "DSLB");

  const ClientPixels pixels(hwnd_);
  EXPECT_GT(pixels.Count({120, 45, 380, 70}, IsBlue), 30);           // V4.2.2.1114
  EXPECT_EQ(pixels.At(5 + 75, 194), GetSysColor(COLOR_GRAYTEXT));    // a column line of the recent tips
  EXPECT_EQ(pixels.At(380 + 150, 30), GetSysColor(COLOR_GRAYTEXT));  // and of the ranking
  EXPECT_GT(pixels.Count(NameCell(0), IsDark), 10);
  EXPECT_GT(pixels.Count(NameCell(1), IsDark), 10);
  EXPECT_EQ(pixels.Count(NameCell(2), IsDark), 0);  // no third tip
  EXPECT_GT(pixels.Count(RankNameCell(0), IsDark), 10);
  EXPECT_EQ(pixels.Count(RankNameCell(1), IsDark), 0);
  EXPECT_GT(pixels.Count(RankNumberCell(8), IsDark), 0);  // ranks are shown on empty rows too
  // "A&B" is drawn as it stands, wider than "AB" below it: no "&" prefix.
  EXPECT_GT(pixels.RightmostDark(NoteCell(0)), pixels.RightmostDark(NoteCell(1)) + 3);
  SaveShot("about_board");
}

TEST_F(AboutFormTest, ReopeningShowsTheBoardWithoutASecondRequest) {
  ServeBoard();
  Open();
  ASSERT_TRUE(PumpUntil([this] { return BoardDrawn(); }));
  Close();
  Open();
  EXPECT_GT(ClientPixels(hwnd_).Count(NameCell(0), IsDark), 10);  // at once, from the kept text
  // The fetch thread of this opening sees the kept board and ends at once;
  // a request, if any, would come within this time.
  PumpFor(500);
  EXPECT_EQ(Requests(), 1u);
}

TEST_F(AboutFormTest, ClosedConnectionLeavesTheBoardEmptyAndTheNextOpeningAsksAgain) {
  const DWORD start = GetTickCount();
  Open();
  ASSERT_TRUE(PumpUntil([this] { return Requests() == 1; }));
  PumpFor(100);
  EXPECT_EQ(TipBoardText(), "");
  const ClientPixels pixels(hwnd_);
  EXPECT_EQ(pixels.Count(NameCell(0), IsDark), 0);
  EXPECT_GT(pixels.Count(RankNumberCell(0), IsDark), 0);  // the empty lists keep their rank numbers
  Close();
  Open();
  ASSERT_TRUE(PumpUntil([this] { return Requests() == 2; }));
  EXPECT_LT(GetTickCount() - start, 20000u);  // no 60-second wait behind a closed connection
}

TEST_F(AboutFormTest, MemberLoginAnswerReplacesTheBoard) {
  ASSERT_TRUE(folder_->Install(L"rosterbay_board.dll", L"Rosterbay.dll"));
  const std::wstring ini = folder_->path() + L"member.ini";
  ASSERT_TRUE(IniWrite(ini, L"登入", L"帐号1", AnsiToWide(test::StoreSavedAccountValue("tester"))));
  ASSERT_TRUE(IniWrite(ini, L"登入", L"密码1", AnsiToWide(test::StoreSavedAccountValue("pw"))));
  ServeBoard();
  Open();
  ASSERT_TRUE(PumpUntil([this] { return BoardDrawn(); }));

  Click(kAboutCommand3Id);
  const TipBoard board = ParseTipBoard(TipBoardText());
  // Owner, program id, operation 5 and the text "40" 0x01 account 0x01 password.
  EXPECT_EQ(board.Recent[0].Note, std::to_string(reinterpret_cast<INT_PTR>(hwnd_)) + ",40,5,40|tester|pw");
  EXPECT_EQ(board.Recent[0].Amount, "2500");
  EXPECT_EQ(board.Recent[1].Time, "");
  EXPECT_EQ(board.Ranking[0].Total, "99900");
  EXPECT_TRUE(messages_.empty());
  // The new board is drawn: the second tip's row is empty now.
  const ClientPixels pixels(hwnd_);
  EXPECT_GT(pixels.Count(NameCell(0), IsDark), 10);
  EXPECT_EQ(pixels.Count(NameCell(1), IsDark), 0);
  EXPECT_EQ(Requests(), 1u);
}

TEST_F(AboutFormTest, WithoutRosterbayTheErrorBoxComesAndTheBoardStays) {
  ServeBoard();
  Open();
  ASSERT_TRUE(PumpUntil([this] { return BoardDrawn(); }));
  const std::string before = TipBoardText();
  Click(kAboutCommand3Id);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].owner, hwnd_);
  EXPECT_EQ(messages_[0].caption, L"发生错误！");
  EXPECT_EQ(messages_[0].text, L"丢失 用户dll.dll 文件，请重新安装软件。");
  EXPECT_EQ(TipBoardText(), before);
}

// The echoing stand-in answers "//qm//ok" with text that does not inflate:
// no board in it, so the one shown stays.
TEST_F(AboutFormTest, MemberAnswerWithoutABoardKeepsTheBoard) {
  ASSERT_TRUE(folder_->Install(L"rosterbay_stand_in.dll", L"Rosterbay.dll"));
  ServeBoard();
  Open();
  ASSERT_TRUE(PumpUntil([this] { return BoardDrawn(); }));
  const std::string before = TipBoardText();
  Click(kAboutCommand3Id);
  EXPECT_EQ(TipBoardText(), before);
  EXPECT_TRUE(messages_.empty());
  EXPECT_GT(ClientPixels(hwnd_).Count(NameCell(1), IsDark), 10);
}

TEST_F(AboutFormTest, SiteButtonsOpenTheirAddressesWithTheirOwners) {
  Open();
  Click(kAboutCommand4Id);  // 官网
  Click(kAboutCommand2Id);  // 澄禾网站
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0].owner, nullptr);
  EXPECT_EQ(opened_[0].address, "http://soft.calcboard.invalid/soft-40.htm");
  EXPECT_EQ(opened_[1].owner, hwnd_);
  EXPECT_EQ(opened_[1].address, "http://www.calcboard.invalid/");
  EXPECT_FALSE(opened_[1].ownerVisibleMeanwhile);  // hidden while the browser starts
  EXPECT_TRUE(IsWindowVisible(hwnd_));             // and shown again
}

TEST_F(AboutFormTest, ChatButtonOpensCarelineWithTheWindowAndTheProgramId) {
  ASSERT_TRUE(folder_->Install(L"careline_plain.dll", L"Careline.dll"));
  Open();
  Click(kAboutCommand5Id);  // 联系澄禾
  HMODULE careline = GetModuleHandleW((folder_->path() + L"Careline.dll").c_str());
  const auto state = reinterpret_cast<testing::StandInStateExport>(
      reinterpret_cast<void*>(BindComponentExport(careline, "STANDIN_STATE")));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state()->open_calls, 1);
  EXPECT_EQ(state()->owner, hwnd_);
  EXPECT_EQ(state()->program_id, 40);
  EXPECT_STREQ(state()->user, "");
  EXPECT_STREQ(state()->password, "");
}

TEST_F(AboutFormTest, SecondShowOnlyBringsTheWindowForward) {
  Open();
  const HWND first = hwnd_;
  EXPECT_EQ(reinterpret_cast<HWND>(ShowAboutForm(About, owner_, 0, 40)), first);
  int windows = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"calcboard_About", nullptr); w;
       w = FindWindowExW(nullptr, w, L"calcboard_About", nullptr))
    ++windows;
  EXPECT_EQ(windows, 1);
}

TEST_F(AboutFormTest, MenuCommandOpensItOverTheMainWindowInsideTheWorkArea) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(owner_, nullptr, work.left, work.top, 100, 80, SWP_NOZORDER);
  MenuCommand(owner_, kCommandAbout);
  hwnd_ = About.form.GetHwnd();
  ASSERT_TRUE(IsWindow(hwnd_));
  EXPECT_EQ(GetWindow(hwnd_, GW_OWNER), owner_);
  EXPECT_EQ(About.Command3.GetUserData(0), kProgramId);
  RECT r{};
  GetWindowRect(hwnd_, &r);
  EXPECT_GE(r.left, work.left);
  EXPECT_GE(r.top, work.top);
}

}  // namespace
}  // namespace cb
