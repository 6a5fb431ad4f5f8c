/*
 * Builds, paints and tears down a small tool window: two info lines, buttons, and two tables drawn
 * from a board of tips. Opening it creates the controls, keeps the program id in one button's user
 * data and starts a detached thread that fetches the board's text. The thread and the login
 * handler both deliver a board the same way: they publish the text, then ask for a repaint.
 * Painting parses the published text afresh, so nothing else has to be told about a new board.
 * Beyond that text, the fetch thread shares only two atomics with the rest, the window handle and
 * the port.
 */
#include "calculator/about_form.h"

#include <atomic>
#include <initializer_list>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "calculator/core/tip_board.h"
#include "calculator/core/tip_board_text.h"
#include "calculator/core/tip_login.h"
#include "common/core/caught_trace.h"
#include "common/core/code_page.h"
#include "common/core/saved_account.h"
#include "common/core/scrambled_text.h"
#include "common/core/server_request_rules.h"
#include "common/win/component_loader.h"
#include "common/win/folders.h"
#include "common/win/ini_file.h"
#include "common/win/local_time.h"
#include "common/win/server_request.h"
#include "common/win/shell_ops.h"
#include "framework/app_info.h"
#include "framework/form_proc.h"
#include "framework/modal_loop.h"
#include "framework/window_layer.h"

namespace cb {

AboutForm About;

namespace {

using Answer = std::optional<LRESULT>;

constexpr char kFont[] = "Microsoft YaHei,9,0";
constexpr COLORREF kCaptionActive = RGB(184, 134, 11);
constexpr COLORREF kCaptionInactive = RGB(146, 88, 0);

// Stored scrambled (ScrambleLiteral, key '0'); UnscrambleLiteral at run time.
// Two lines: Text1 (40 units of SimSun 9) holds no more whole lines, a line
// being 14 pixels high at 96 DPI and 21 at 144.
// 逐行输入算式，回车即得精确结果。
constexpr unsigned char kAboutInfoText1[] =
    "\x26\x00"
    "0e_3@d<[Tb>_;hlZmXjbkf;>e_;Be`kj[b;NmhKWkXJ<";
// 喜欢就打赏支持一下吧！
constexpr unsigned char kAboutInfoText2[] =
    "\x15\x00"
    "0ck:k][k=]?;9cMJW\\mKB^lo2\\<VSX@";
// http://www.calcboard.invalid/
constexpr unsigned char kMakerSiteAddress[] =
    "\x22\x00"
    "0J7AdL3X_;gMgMbiSHFaSHVmQLV@^JFifHFaYI2l";

// The About window as the fetch thread sees it: set by the GUI thread while
// the window exists, null otherwise.
std::atomic<HWND> about_window{nullptr};
// Atomic because the fetch thread reads it while another thread may be setting it. It is read when
// a request begins, so a change does not touch a fetch already under way.
std::atomic<std::uint16_t> tip_board_port{kDefaultServerPort};

LRESULT CALLBACK AboutFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AboutControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer AboutFormEvents(AboutForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer AboutFormMembers(AboutForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void AboutFormCreate(AboutForm& self, HWND hwnd, std::int32_t programId);
void PaintAbout(AboutForm& self, HWND hwnd, DrawContext& context);
void AboutFormUnload(AboutForm& self, HWND hwnd);
Answer AboutFormCommand(AboutForm& self, HWND hwnd, int id, int code);
Answer AboutOpenChat(AboutForm& self, HWND hwnd);
Answer OpenMakerSite(HWND hwnd);
Answer TipLogin(AboutForm& self, HWND hwnd);
Answer AboutOk(AboutForm& self);
Answer OpenProductPage(AboutForm& self);
void TipBoardThread(std::int32_t programId) noexcept;

constexpr FormShell<AboutForm> kAboutFormShell{.events = AboutFormEvents,
                                               .members = AboutFormMembers,
                                               .paint = PaintAbout,
                                               .unload = AboutFormUnload,
                                               .shadow = true};

// WS_CLIPCHILDREN keeps what PaintAbout draws out of the areas the controls cover. The caption
// here is a first one; AboutFormCreate sets the one with the product name. Command1 and Command2
// sit at y 392, past the height of 364.
constexpr FormDesign kAboutFormDesign{.className = L"calcboard_About",
                                      .caption = L"<关于>",
                                      .proc = AboutFormProc,
                                      .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                      .exStyle = WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                      .rect = {0, 0, 600, 364},
                                      .recordName = "About",
                                      .createRoutine = "ShowAboutForm"};

// The length has to come from the array, since the second byte of each stored text is zero and a C
// string function would stop there. `stored` must not be empty: size() - 1 would wrap round to a
// huge count.
std::string Unscramble(std::span<const unsigned char> stored) {
  return UnscrambleLiteral(stored.first(stored.size() - 1));  // without the literal's NUL
}

void SetUpCaptionBar(CaptionBar& bar, HWND hwnd) {
  AttachToolCaptionBar(bar, hwnd, kAboutMyDrawWin1Id, kCaptionActive, kCaptionInactive);
}

ControlDesign ButtonDesign(int id, const char* name, const wchar_t* caption, Box rect) {
  return {id, name, caption, rect, kDefaultColorValue, kDefaultColorValue, kFont};
}

// Runs with the program id as `param`, as ShowAboutForm handed it over. The controls come first
// because AboutFormCreate writes into Text1 and Command3.
void AboutFormBuild(AboutForm& self, HWND hwnd, LPARAM param) {
  const auto programId = static_cast<std::int32_t>(param);
  SetUpCaptionBar(self.MyDrawWin1, hwnd);
  constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
  const DesignedControl controls[] = {
      {self.Command5, "BUTTON", ButtonDesign(kAboutCommand5Id, "Command5", L"联系澄禾", {267, 153, 100, 23}), kButton},
      {self.Command2, "BUTTON", ButtonDesign(kAboutCommand2Id, "Command2", L"澄禾网站", {342, 392, 65, 23}), kButton},
      {self.Text1,
       "TEXTBOX",
       {kAboutText1Id,
        "Text1",
        L"",
        {4, 130, 252, 40},
        SystemColorValue(COLOR_WINDOWTEXT),
        SystemColorValue(COLOR_BTNFACE),
        "SimSun,9"},
       ES_MULTILINE | ES_READONLY | ES_NOHIDESEL | ES_AUTOHSCROLL},
      {self.Command3, "BUTTON", ButtonDesign(kAboutCommand3Id, "Command3", L"打赏", {267, 126, 49, 23}), kButton},
      {self.Command1, "BUTTON", ButtonDesign(kAboutCommand1Id, "Command1", L"确定", {426, 392, 44, 23}),
       WS_TABSTOP | BS_DEFPUSHBUTTON},
      {self.Command4, "BUTTON", ButtonDesign(kAboutCommand4Id, "Command4", L"官网", {318, 126, 49, 23}), kButton},
  };
  CreateDesignedControls(hwnd, controls, AboutControlProc);
  // Must come before AboutFormCreate, which starts the fetch thread: a fetch that ended quickly
  // would otherwise find null here and skip the repaint for its new board.
  about_window = hwnd;
  AboutFormCreate(self, hwnd, programId);
  self.Command5.SetFocus();
}

// Meaningful only between AboutFormCreate, which fills the slot, and the unload. The button
// handlers get the id from here because the window's build parameter is not kept anywhere else.
std::int32_t ProgramIdOf(const AboutForm& self) { return static_cast<std::int32_t>(self.Command3.GetUserData(0)); }

}  // namespace

INT_PTR ShowAboutForm(AboutForm& self, HWND owner, int modal, std::int32_t programId) {
  return ShowDesignedForm(self, kAboutFormDesign, owner, modal != 0, programId, AboutFormBuild);
}

void SetTipBoardPortForTesting(std::uint16_t port) { tip_board_port = port ? port : kDefaultServerPort; }

namespace {

LRESULT CALLBACK AboutFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kAboutFormShell, hwnd, message, wParam, lParam);
}

Answer AboutFormEvents(AboutForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    // For a control's notification the low word is the control's id and the high word the
    // notification code.
    case WM_COMMAND: return AboutFormCommand(self, hwnd, LOWORD(wParam), HIWORD(wParam));
    default: return std::nullopt;
  }
}

// The caption bar draws the frame: it sees every message the form left.
Answer AboutFormMembers(AboutForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CaptionBarProc(self.MyDrawWin1, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK AboutControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<AboutForm>(nullptr, hwnd, message, wParam, lParam);
}

void AboutFormCreate(AboutForm& self, HWND, std::int32_t programId) {
  self.Text1.SetText(AnsiToWide(Unscramble(kAboutInfoText1) + "\r\n" + Unscramble(kAboutInfoText2)));
  self.Command3.SetUserData(0, programId);
  try {
    // Nobody waits for this thread, so it may outlive the window. That is why it gets the id by
    // value and no reference to the form; it finds the window through about_window alone.
    std::thread(TipBoardThread, programId).detach();
  } catch (...) {
    TraceCaught("AboutFormCreate");
    // No thread: the board stays as it is until the next opening.
  }
  self.form.SetCaption(L"关于：" + AppInfo.ProductName);
}

// Draws from top to bottom on every paint: icon, name, version, then the two tables. The board is
// parsed once per paint and both tables use that copy, so a text published halfway through cannot
// mix two boards in one picture.
void PaintAbout(AboutForm&, HWND, DrawContext& context) {
  constexpr UINT kCell = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  context.DrawResourceImage(AppInstance(), "AAAAA_APPICON", 5, 5, 115, 115);
  context.SetFont(L"Microsoft YaHei", 18);
  context.DrawText(120, 7, 260, 40, AppInfo.ProductName, DT_CENTER | kCell);
  context.SetFont(L"Microsoft YaHei", 14);
  context.SetTextColor(RGB(0, 0, 255));
  const auto& v = AppInfo.ProductVersion;
  context.DrawText(120, 45, 260, 25,
                   L"V" + std::to_wstring(v[0]) + L"." + std::to_wstring(v[1]) + L"." + std::to_wstring(v[2]) + L"." +
                       std::to_wstring(v[3]),
                   DT_CENTER | kCell);
  context.SetTextColor(RGB(0, 0, 0));

  context.SetFont(L"Microsoft YaHei", 9);
  context.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  context.SetBrush(static_cast<COLORREF>(-1));
  context.SetPen(1, GetSysColor(COLOR_GRAYTEXT), PS_SOLID);
  const TipBoard board = ParseTipBoard(TipBoardText());
  const int bias = LocalTimeBiasMinutes();

  // Row 0 is a whole rectangle; each later row adds its sides and bottom.
  const auto frameRow = [&](int x, int y, int width, int right, bool first) {
    if (first) {
      context.Rectangle(x, y - 2, width, 19);
      return;
    }
    // Rows are 18 apart but their sides are longer, so neighbours overlap and the grid has no
    // gaps. A row at y 207 runs from 205 to 224, and the next, at y 225, already starts at 223.
    context.Line(x, y - 2, x, y + 17);
    context.Line(x, y + 17, x + right, y + 17);
    context.Line(x + right, y + 17, x + right, y - 2);
  };

  int x = 5;
  context.TextOut(x, 170, L"对本软件最近打赏");
  for (std::size_t i = 0; i < kRecentTipRows; ++i) {
    const int y = 189 + 18 * static_cast<int>(i);
    frameRow(x, y, 583, 582, i == 0);
    for (const int column : {75, 178, 225}) context.Line(x + column, y - 2, x + column, y + 16);
    const RecentTipRow row = MakeRecentTipRow(board.Recent[i], bias);
    // The frame and column lines are drawn by now, so a row without a tip stays as an empty grid
    // row and the table keeps its height.
    if (!row.Shown) continue;
    context.DrawText(x + 3, y, 75, 18, AnsiToWide(row.Date), kCell);
    context.DrawText(x + 78, y, 100, 18, AnsiToWide(row.Name), kCell);
    // Right-aligned so that amounts line up: the cell ends at 178 + 45 = 223, two short of the
    // column line at 225.
    context.DrawText(x + 178, y, 45, 18, AnsiToWide(row.Amount), DT_RIGHT | kCell);
    context.DrawText(x + 228, y, 355, 18, AnsiToWide(row.Note), kCell);
  }

  x = 380;
  context.TextOut(x, 5, L"对本软件累计打赏排名");
  for (std::size_t i = 0; i < kTipRankRows; ++i) {
    const int y = 23 + 18 * static_cast<int>(i);
    frameRow(x, y, 207, 207, i == 0);
    for (const int column : {15, 150}) context.Line(x + column, y - 2, x + column, y + 16);
    const TipRankRow row = MakeTipRankRow(i, board.Ranking[i]);
    // Drawn before the Shown test, unlike the other cells, so a place nobody holds still gets its
    // rank text. The cell ends at 12, three short of the column line at 15.
    context.DrawText(x, y, 12, 18, AnsiToWide(row.Rank), DT_RIGHT | kCell);
    if (!row.Shown) continue;
    context.DrawText(x + 18, y, 125, 18, AnsiToWide(row.Name), kCell);
    context.DrawText(x + 150, y, 55, 18, AnsiToWide(row.Total), DT_RIGHT | kCell);
  }
}

void AboutFormUnload(AboutForm& self, HWND) {
  // The exchange clears the shared handle only if it still names this window. It has to read the
  // form's handle here, before SetHwnd(nullptr) below wipes it, and it comes first so that a fetch
  // ending from now on finds null and leaves the window alone.
  HWND expected = self.form.GetHwnd();
  about_window.compare_exchange_strong(expected, nullptr);
  self.form.Destruct();
  // The form object is a global that outlives its window, so each control is let go of its handle
  // here; the next opening attaches new ones to the same members.
  for (Control* control : std::initializer_list<Control*>{&self.Command5, &self.Command2, &self.Text1, &self.Command3,
                                                          &self.Command1, &self.Command4}) {
    control->Destruct();
    control->Attach(nullptr);
  }
  self.form.SetHwnd(nullptr);
}

// An empty answer means the message was not handled here, which covers notifications other than a
// click and unknown ids. The handlers return 0, which marks the click as dealt with.
Answer AboutFormCommand(AboutForm& self, HWND hwnd, int id, int code) {
  if (code != BN_CLICKED) return std::nullopt;
  switch (id) {
    case kAboutCommand5Id: return AboutOpenChat(self, hwnd);
    case kAboutCommand2Id: return OpenMakerSite(hwnd);
    case kAboutCommand3Id: return TipLogin(self, hwnd);
    case kAboutCommand1Id: return AboutOk(self);
    case kAboutCommand4Id: return OpenProductPage(self);
    default: return std::nullopt;
  }
}

Answer AboutOpenChat(AboutForm& self, HWND hwnd) {
  std::string empty;
  // Both texts are lent from the one local string, which therefore has to stay alive until
  // OPENCARELINE returns.
  const BoundaryText user = LendBoundaryText(empty), password = LendBoundaryText(empty);
  OPENCARELINE(hwnd, &user, &password, ProgramIdOf(self));
  return 0;
}

Answer OpenMakerSite(HWND hwnd) {
  OpenUrl(hwnd, Unscramble(kMakerSiteAddress));
  return 0;
}

// The first "*.ini" of the program folder that holds a saved account gives
// it; the member component's "//qm//ok" answer carries a new board.
Answer TipLogin(AboutForm& self, HWND hwnd) {
  std::vector<WIN32_FIND_DATAW> entries;
  // AppPath must end with a backslash, since the pattern and the file names below are appended to
  // it directly. The entries carry bare names, hence the folder is put in front again.
  FindFiles(AppInfo.AppPath + L"*.ini", entries);
  std::vector<std::wstring> files;
  for (const WIN32_FIND_DATAW& entry : entries) {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(AppInfo.AppPath + entry.cFileName);
  }
  // The search itself knows nothing of ini files: it asks for a value by file and name, and this
  // callback reads it. A missing entry comes back as an empty text through IniRead's default.
  const SavedAccount account = FindSavedAccount(files, [](const std::wstring& file, std::wstring_view name) {
    return WideToAnsiString(IniRead(file, std::wstring(kSavedAccountSection), std::wstring(name), L""));
  });
  const std::int32_t programId = ProgramIdOf(self);
  const std::string reply = OpenRosterbay(hwnd, programId, kTipLoginOperation, TipLoginText(programId, account));
  std::string board;
  // Any reply that is not a board leaves the published text, and so the picture, as it was. The
  // text is published before the refresh because the repaint reads it.
  if (ReadTipBoardReply(reply, board)) {
    PublishTipBoardText(std::move(board));
    RefreshForm(hwnd);
  }
  return 0;
}

Answer AboutOk(AboutForm& self) {
  self.form.Close();
  return 0;
}

Answer OpenProductPage(AboutForm& self) {
  OpenUrl(nullptr, std::string(kProductPageHost) + "/soft-" + std::to_string(ProgramIdOf(self)) + ".htm");
  return 0;
}

// Detached: only publishes the text and invalidates the window, which the
// GUI thread then paints.
void TipBoardThread(std::int32_t programId) noexcept {
  try {
    if (!TipBoardText().empty()) return;
    std::string text = FetchTipBoardText(programId, tip_board_port);
    // An empty text counts as a failed fetch and is not published, so the test at the top lets the
    // next opening ask again.
    if (text.empty()) return;
    PublishTipBoardText(std::move(text));
    // The handle is null if the window closed during the fetch. The text is published all the
    // same, and the next opening paints it without a request.
    if (HWND hwnd = about_window.load()) InvalidateRect(hwnd, nullptr, TRUE);
  } catch (...) {
    TraceCaught("TipBoardThread");
    // Nothing escapes a thread entry; the next opening asks again.
  }
}

}  // namespace
}  // namespace cb
