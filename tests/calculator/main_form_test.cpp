// Form1 in the test process, shown modeless over a program folder of its
// own: keys, mouse and commands by real messages, the pad's pixels sampled
// from its window, the status cell, the clipboard, the document commands
// through the dialog seam, and screenshots of each state.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "calculator/app_startup.h"
#include "calculator/core/colour_schemes.h"
#include "calculator/core/document_file.h"
#include "calculator/core/main_commands.h"
#include "calculator/core/pad_geometry.h"
#include "calculator/core/pad_model.h"
#include "calculator/main_form.h"
#include "calculator/main_settings.h"
#include "calculator/pad_window.h"
#include "calculator/param_prompt_form.h"
#include "common/core/code_page.h"
#include "common/win/clipboard.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "framework/app_info.h"
#include "framework/gdiplus_session.h"
#include "framework/window_layer.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/window_pixels.h"

namespace {

namespace fs = std::filesystem;

using cb::test::PumpFor;

// Saves the display as screenshots/<name>.png; an old file goes first, since
// the saver waits only until a complete PNG is at the path.
void Shot(const char* name) {
  const std::string path = cb::test::BuildDir() + "/screenshots/" + name + ".png";
  DeleteFileW((L"Z:" + cb::Utf8ToWide(path)).c_str());
  cb::test::SaveScreenshot(path);
}

// The pad's client pixels as COLORREF values, read back from its window.
using PadPixels = cb::test::WindowPixels;
PadPixels Capture(HWND pad) { return cb::test::CaptureClient(pad); }

int PadTextWidth(std::wstring_view text) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, cb::CurrentPadFont());
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  DeleteDC(dc);
  return size.cx;
}

class MainFormTest : public testing::Test {
 protected:
  void SetUp() override {
    cb::InitAppInfo(cb::kCalcboardVersion);
    cb::OverrideDpiRatio(1.0f, 1.0f);
    ASSERT_TRUE(cb::StartGdiplus());
    // calcboard.exe registers its icon font from its resources; the test program has none.
    static const int iconFont = AddFontResourceExW(
        (L"Z:" + cb::Utf8ToWide(cb::test::BuildDir()) + L"/resources/iconfont.ttf").c_str(), FR_PRIVATE, nullptr);
    (void)iconFont;
    folder_ = fs::temp_directory_path() /
              (L"cb_form1_" + cb::Utf8ToWide(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    cb::AppInfo.AppPath = folder_.wstring() + L"\\";
    cb::TheCalculatorState = cb::CalculatorState{};
    cb::TheSchemeColors = cb::SchemeColors{};
    cb::TheUndoRing() = cb::UndoRing{};
    cb::FunctionNameList.clear();
    cb::SeparatorSet.clear();
    fs::create_directories(cb::test::BuildDir() + "/screenshots");
    hwnd_ = reinterpret_cast<HWND>(cb::ShowMainForm(cb::Form1, nullptr, false, 0));
    ASSERT_TRUE(IsWindow(hwnd_));
    SetForegroundWindow(hwnd_);
    PumpFor(300);
    pad_ = GetDlgItem(hwnd_, cb::kPicture1);
  }
  void TearDown() override {
    cb::SetArgumentPrompt({});
    cb::SetDocumentDialog({});
    if (IsWindow(hwnd_)) {
      PostMessageW(hwnd_, WM_CLOSE, 0, 0);
      PumpFor(200);
    }
    cb::StopGdiplus();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  cb::PadDocument& Doc() { return cb::TheCalculatorState.Document; }
  const std::array<std::uint32_t, 12>& Palette() { return cb::TheCalculatorState.SchemePalette; }

  void Key(UINT vk) {
    PostMessageW(pad_, WM_KEYDOWN, vk, 1);
    PumpFor(20);
  }
  void Type(std::wstring_view text) {
    for (wchar_t c : text) {
      if (c == L'\r') Key(VK_RETURN);
      else PostMessageW(pad_, WM_CHAR, c, 1);
    }
    PumpFor(150);
  }
  void Clear() {
    SendMessageW(hwnd_, WM_COMMAND, cb::kCommandClearPad, 0);
    PumpFor(50);
  }

  // Geometry of the pad as the painter lays it out.
  int Pitch() { return cb::LinePitch(PadTextWidthHeight().cy); }
  SIZE PadTextWidthHeight() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, cb::CurrentPadFont());
    SIZE size{};
    GetTextExtentPoint32W(dc, L"A", 1, &size);
    DeleteDC(dc);
    return size;
  }
  int Top() { return static_cast<int>(std::nearbyint(cb::TheCalculatorState.PadMargin / 2.0)); }
  int LineY(int line) { return (line - Doc().FirstLine) * Pitch() + Top(); }
  int TextX() {
    const int numbers = cb::ToPixel(cb::NumberColumnWidth(PadTextWidth(cb::kNumberColumnText), cb::kNumberColumnGap));
    return cb::TheCalculatorState.PadMargin + (cb::TheCalculatorState.ShowLineNumbers ? numbers : 0);
  }

  fs::path folder_;
  HWND hwnd_ = nullptr;
  HWND pad_ = nullptr;
};

TEST_F(MainFormTest, FirstRunWritesDefaultsAndShowsHelp) {
  const std::wstring ini = cb::SettingsFilePath();
  EXPECT_EQ(cb::IniRead(ini, L"公式", L"数量", L""), L"10");
  EXPECT_EQ(cb::IniRead(ini, L"ThemesWin", L"WThemID", L""), L"2");
  EXPECT_EQ(Doc().Line(1), L"澄禾_云珠盘，演草屏表达式zir软件");
  EXPECT_EQ(cb::Form1.form.GetCaption(), cb::AppInfo.ProductName + L" 4.2.2");
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemCount(), 5);
  EXPECT_TRUE(cb::Form1.TrayIco1.IsShown());
  Shot("form1_help");
  Clear();
  Shot("form1_empty");
  // An empty pad: the caret band on line 1 and the line-number column only.
  const PadPixels p = Capture(pad_);
  EXPECT_EQ(p.At(p.width - 3, LineY(1) + Pitch() / 2), Palette()[cb::kCurrentLineColor]);
  EXPECT_EQ(p.At(p.width - 3, LineY(3) + Pitch() / 2), Palette()[cb::kPadBackColor]);
  EXPECT_EQ(p.At(2, LineY(3) + 1), Palette()[cb::kLineNumberBackColor]);
}

TEST_F(MainFormTest, KeysEvaluateAndThePadPaintsResultOperatorsAndBand) {
  Clear();
  Key('1');
  Key(VK_ADD);
  Key('2');
  Key(VK_RETURN);
  Type(L"三加四\r");
  Type(L"sin(30)\r");
  EXPECT_EQ(Doc().Line(1), L"1＋2=3");
  EXPECT_EQ(Doc().Line(2), L"三＋四=7");
  EXPECT_EQ(Doc().Line(3), L"sin(30)=0.5");
  EXPECT_EQ(Doc().CaretLine, 4);
  EXPECT_EQ(Doc().CaretColumn, 1);
  Shot("form1_lines");

  const PadPixels p = Capture(pad_);
  const int x = TextX(), y1 = LineY(1), pitch = Pitch();
  const int resultLeft = x + PadTextWidth(L"1＋2="), resultRight = x + PadTextWidth(L"1＋2=3");
  EXPECT_GT(p.Count(resultLeft, y1, resultRight, y1 + pitch, Palette()[cb::kResultColor]), 0);
  EXPECT_EQ(p.Count(resultLeft, y1, resultRight, y1 + pitch, Palette()[cb::kPadTextColor]), 0);
  const int plusLeft = x + PadTextWidth(L"1"), plusRight = x + PadTextWidth(L"1＋");
  EXPECT_GT(p.Count(plusLeft, y1, plusRight, y1 + pitch, Palette()[cb::kOperatorColor]), 0);
  EXPECT_GT(p.Count(x, y1, plusLeft, y1 + pitch, Palette()[cb::kPadTextColor]), 0);
  // After the Chinese characters of line 2 the result still sits after "=".
  const int y2 = LineY(2);
  const int seven = x + PadTextWidth(L"三＋四=");
  EXPECT_GT(p.Count(seven, y2, x + PadTextWidth(L"三＋四=7"), y2 + pitch, Palette()[cb::kResultColor]), 0);
  // The name SIN in the name colour on line 3.
  const int y3 = LineY(3);
  EXPECT_GT(p.Count(x, y3, x + PadTextWidth(L"sin"), y3 + pitch, Palette()[cb::kNameColor]), 0);
  // The caret band on line 4, none on line 1.
  EXPECT_EQ(p.At(p.width - 3, LineY(4) + pitch / 2), Palette()[cb::kCurrentLineColor]);
  EXPECT_EQ(p.At(p.width - 3, y1 + pitch / 2), Palette()[cb::kPadBackColor]);
}

// Form1 is disabled while a line evaluates and enabled again after it, with
// the focus back on the pad.
TEST_F(MainFormTest, EvaluationDisablesTheFormForItsDuration) {
  static HWND form = nullptr;
  static std::vector<WPARAM> enables;
  form = hwnd_;
  enables.clear();
  HHOOK hook = SetWindowsHookExW(
      WH_CALLWNDPROC,
      [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->hwnd == form && message->message == WM_ENABLE)
          enables.push_back(message->wParam);
        return CallNextHookEx(nullptr, code, wParam, lParam);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  Clear();
  Type(L"1+2\r");
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(Doc().Line(1), L"1＋2=3");
  EXPECT_EQ(enables, (std::vector<WPARAM>{FALSE, TRUE}));
  EXPECT_TRUE(IsWindowEnabled(hwnd_));
  EXPECT_EQ(GetFocus(), pad_);
}

TEST_F(MainFormTest, SelectionPaintsInItsColorsAndCountsInTheStatusCell) {
  Clear();
  Type(L"12345\r");
  Doc().CaretLine = 1;
  Doc().CaretColumn = 1;
  // The static control turns the double click into STN_DBLCLK for Form1.
  SendMessageW(pad_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(TextX() + 2, LineY(1) + 2));
  PumpFor(50);
  EXPECT_EQ(Doc().SelStartLine, 1);
  EXPECT_EQ(Doc().SelEndColumn, 12);  // "12345=12345" selected up to its end
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemText(cb::kStatusItem), L"选择：11个字符，");
  Shot("form1_selection");
  const PadPixels p = Capture(pad_);
  const int x = TextX(), y = LineY(1);
  const int selectionBack =
      p.Count(x, y, x + PadTextWidth(L"12345=12345"), y + Pitch(), Palette()[cb::kSelectionBackColor]);
  EXPECT_GT(selectionBack, PadTextWidth(L"12345") * Pitch() / 3);
  EXPECT_GT(p.Count(x, y, x + PadTextWidth(L"12345=12345"), y + Pitch(), Palette()[cb::kSelectionTextColor]), 0);
}

TEST_F(MainFormTest, StatusCellShowsPositionAndHelp) {
  Clear();
  Doc().Line(3) = L"2*sin(30)";
  Doc().CaretLine = 3;
  Doc().CaretColumn = 5;
  cb::UpdateStatusText();
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemText(cb::kStatusItem), L"行3,列5  sin : 正弦，Sin(以度为单位的角)");
  Doc().CaretLine = 7;
  Doc().CaretColumn = 1;
  Key(VK_HOME);
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemText(cb::kStatusItem), L"行7,列1  ");
}

TEST_F(MainFormTest, MouseAndWheelAreHandledOnceEach) {
  Clear();
  for (int i = 1; i <= 60; ++i) Doc().Line(i) = std::to_wstring(i);
  cb::ThePad().UpdatePadMetrics();
  const int before = Doc().FirstLine;
  SendMessageW(pad_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  PumpFor(30);
  EXPECT_EQ(Doc().FirstLine, before + 1);
  const int ringIndex = cb::TheUndoRing().Index;
  SendMessageW(pad_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(TextX() + 2, LineY(before + 3) + 2));
  SendMessageW(pad_, WM_LBUTTONUP, 0, MAKELPARAM(TextX() + 2, LineY(before + 3) + 2));
  PumpFor(30);
  EXPECT_EQ(Doc().CaretLine, before + 3);
  EXPECT_FALSE(Doc().HasAnySelectionField());  // a single click selects nothing
  EXPECT_EQ(cb::TheUndoRing().Index, ringIndex);

  // Hovering near the right edge shows the vertical bar, near the bottom the
  // horizontal one; leaving a bar hides it.
  RECT client{};
  GetClientRect(pad_, &client);
  SendMessageW(pad_, WM_MOUSEMOVE, 0, MAKELPARAM(client.right - 4, 40));
  EXPECT_TRUE(cb::Form1.VScroll1.GetVisible());
  SendMessageW(cb::Form1.VScroll1.GetHwnd(), WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(cb::Form1.VScroll1.GetVisible());
  SendMessageW(pad_, WM_MOUSEMOVE, 0, MAKELPARAM(40, client.bottom - 4));
  EXPECT_TRUE(cb::Form1.HScroll1.GetVisible());
  SendMessageW(cb::Form1.HScroll1.GetHwnd(), WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(cb::Form1.HScroll1.GetVisible());

  // A right click opens one menu: a timer inside its loop counts the menus
  // and has a screenshot taken while the loop paints; a second one dismisses it.
  static int menus = 0;
  static std::thread shot;
  menus = -1;
  SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    menus = 0;
    EnumWindows(
        [](HWND w, LPARAM) -> BOOL {
          wchar_t name[16] = {};
          GetClassNameW(w, name, 16);
          if (std::wstring(name) == L"#32768" && IsWindowVisible(w)) ++menus;
          return TRUE;
        },
        0);
    shot = std::thread([] { Shot("form1_menu"); });
    SetTimer(nullptr, 0, 1500, [](HWND, UINT, UINT_PTR second, DWORD) {
      KillTimer(nullptr, second);
      EndMenu();
    });
  });
  POINT at{60, 60};
  ClientToScreen(pad_, &at);
  SetCursorPos(at.x, at.y);
  PostMessageW(pad_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 60));
  PumpFor(2500);
  if (shot.joinable()) shot.join();
  EXPECT_EQ(menus, 1);
}

TEST_F(MainFormTest, ClipboardRoundTripsThroughTheRealClipboard) {
  Clear();
  Doc().Line(1) = L"abcd";
  Doc().Line(2) = L"efgh";
  Doc().Line(3) = L"ijkl";
  Doc().SelStartLine = 1;
  Doc().SelStartColumn = 3;
  Doc().SelEndLine = 3;
  Doc().SelEndColumn = 2;
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandCopy, 0);
  EXPECT_EQ(cb::ReadClipboardText(), L"cd\r\nefgh\r\ni");

  // A clipboard held by another program: cut keeps the selection.
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr), release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    OpenClipboard(owner);
    SetEvent(held);
    WaitForSingleObject(release, 5000);
    CloseClipboard();
    DestroyWindow(owner);
  });
  WaitForSingleObject(held, 5000);
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandCut, 0);
  EXPECT_EQ(Doc().Line(1), L"abcd");
  EXPECT_EQ(Doc().Line(3), L"ijkl");
  SetEvent(release);
  holder.join();
  CloseHandle(held);
  CloseHandle(release);

  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandCut, 0);
  EXPECT_EQ(Doc().Line(1), L"abjkl");
  EXPECT_EQ(Doc().Line(2), L"");
  EXPECT_EQ(cb::ReadClipboardText(), L"cd\r\nefgh\r\ni");
  // Paste at the caret: the caret line's tail stays behind the first piece.
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandPaste, 0);
  EXPECT_EQ(Doc().Line(1), L"abcdjkl");
  EXPECT_EQ(Doc().Line(2), L"efgh");
  EXPECT_EQ(Doc().Line(3), L"i");
  EXPECT_EQ(Doc().CaretLine, 3);
  EXPECT_EQ(Doc().CaretColumn, 2);
  // Undo of the paste, then of the cut.
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandUndo, 0);
  EXPECT_EQ(Doc().Line(1), L"abjkl");
}

// A paste past the pad's bounds inserts nothing; the status cell says why.
TEST_F(MainFormTest, ARefusedPasteIsToldInTheStatusCell) {
  Clear();
  for (int n = 1; n <= cb::kPadLineCount; ++n) Doc().Line(n) = std::to_wstring(n);
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandSelectAll, 0);
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandCopy, 0);
  Clear();
  Doc().Line(1) = L"1＋1=2";
  Doc().CaretLine = 2;
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandPaste, 0);
  PumpFor(100);
  EXPECT_EQ(Doc().Line(1), L"1＋1=2");
  EXPECT_EQ(Doc().Line(2), L"");
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemText(cb::kStatusItem), cb::PasteTooManyLinesText(1000, 999));
  Shot("form1_paste_refused");
}

// A timer inside the next message box's loop reads its caption and text
// into the two strings (which must outlive the box) and answers it.
void AnswerMessageBoxSoon(std::wstring& caption, std::wstring& text) {
  static std::wstring* captionOut = nullptr;
  static std::wstring* textOut = nullptr;
  captionOut = &caption;
  textOut = &text;
  caption.clear();
  text.clear();
  SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND box = FindWindowW(L"#32770", nullptr);
    if (!box) return;
    wchar_t buffer[128] = {};
    GetWindowTextW(box, buffer, 128);
    *captionOut = buffer;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM) -> BOOL {
          wchar_t line[128] = {};
          GetWindowTextW(child, line, 128);
          if (GetDlgCtrlID(child) == 0xFFFF) *textOut = line;  // the message's static text
          return TRUE;
        },
        0);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
}

TEST_F(MainFormTest, SaveAsAndOpenThroughTheDialogSeam) {
  Clear();
  Doc().Line(1) = L"1+1=2";
  Doc().Line(1000) = L"末行";
  const std::wstring saved = (folder_ / L"saved.TXT").wstring();
  std::wstring proposed;
  cb::SetDocumentDialog([&](bool save, const std::wstring& name) {
    if (save) proposed = name;
    return saved;
  });
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandSaveAs, 0);
  EXPECT_EQ(proposed.size(), 14u);  // yyyymmddhhmmss
  EXPECT_EQ(cb::LoadFileText(saved), cb::EncodeDocumentImage(Doc()));

  // A write that fails is reported: a timer inside the message box's loop
  // reads its caption and text and answers it.
  std::wstring caption, text;
  cb::SetDocumentDialog([&](bool, const std::wstring&) { return (folder_ / L"missing" / L"x.TXT").wstring(); });
  AnswerMessageBoxSoon(caption, text);
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandSaveAs, 0);
  EXPECT_EQ(caption, L"发生错误！");
  EXPECT_EQ(text, L"保存文件失败！");

  // An 8-bit file opens through code page 936; Undo brings the pad back.
  const std::wstring ansi = (folder_ / L"ansi.TXT").wstring();
  ASSERT_EQ(cb::SaveFileBytes(ansi, cb::Utf8ToAnsi("1+1\r\n中文*3")), cb::kSaveOk);
  cb::SetDocumentDialog([&](bool, const std::wstring&) { return ansi; });
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandOpen, 0);
  EXPECT_EQ(Doc().Line(1), L"1+1");
  EXPECT_EQ(Doc().Line(2), L"中文*3");
  EXPECT_EQ(Doc().Line(1000), L"");
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandUndo, 0);
  EXPECT_EQ(Doc().Line(1000), L"末行");
  // A cancelled open changes nothing.
  cb::SetDocumentDialog([](bool, const std::wstring&) { return std::wstring(); });
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandOpen, 0);
  EXPECT_EQ(Doc().Line(1), L"1+1=2");

  // A file another program holds for writing cannot be read: Open says so
  // and the pad stays as it is (it used to become an empty pad, silently).
  HANDLE held = CreateFileW(ansi.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  cb::SetDocumentDialog([&](bool, const std::wstring&) { return ansi; });
  AnswerMessageBoxSoon(caption, text);
  SendMessageW(hwnd_, WM_COMMAND, cb::kCommandOpen, 0);
  CloseHandle(held);
  EXPECT_EQ(caption, L"发生错误！");
  EXPECT_EQ(text, cb::kOpenFailedText);
  EXPECT_EQ(Doc().Line(1), L"1+1=2");
  EXPECT_EQ(Doc().Line(1000), L"末行");
}

TEST_F(MainFormTest, FontCommandsChatCountAndLayout) {
  cb::TheCalculatorState.FontSize = 12;
  SendMessageW(hwnd_, WM_COMMAND, 9011, 0);
  EXPECT_EQ(cb::TheCalculatorState.FontSize, 14);
  EXPECT_EQ(cb::IniRead(cb::SettingsFilePath(), L"设置", L"字体尺寸", L""), L"14");
  SendMessageW(hwnd_, WM_COMMAND, 9010, 0);
  EXPECT_EQ(cb::TheCalculatorState.FontSize, 12);

  SendMessageW(hwnd_, cb::kHostNotification, 3, 3);
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemText(0), L"消息(3)");
  SendMessageW(hwnd_, cb::kHostNotification, 0, 0);
  EXPECT_EQ(cb::Form1.QMbunGroup1.GetItemText(0), L"消息");

  SendMessageW(hwnd_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
  const auto placed = [this](HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    return std::vector<long>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  EXPECT_EQ(placed(pad_), (std::vector<long>{0, 0, 400, 280}));
  EXPECT_EQ(placed(cb::Form1.QMbunGroup1.GetHwnd()), (std::vector<long>{0, 280, 400, 20}));
  EXPECT_EQ(placed(cb::Form1.HScroll1.GetHwnd()), (std::vector<long>{0, 264, 400, 16}));
  EXPECT_EQ(placed(cb::Form1.VScroll1.GetHwnd()), (std::vector<long>{384, 0, 16, 300}));
  MINMAXINFO limits{};
  SendMessageW(hwnd_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 300);
  EXPECT_EQ(limits.ptMinTrackSize.y, 200);
}

TEST_F(MainFormTest, EnterAfterABareNameAsksForTheArguments) {
  Clear();
  // The real argument prompt: a timer inside its modal loop types the
  // arguments, saves a screenshot and confirms.
  SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND prompt = cb::Form2.form.GetHwnd();
    if (!IsWindow(prompt)) return;
    SetWindowTextW(cb::Form2.Text1.GetHwnd(), L"3\r\n4");
    Shot("form1_prompt");
    PostMessageW(prompt, WM_COMMAND, MAKEWPARAM(cb::kParamCommand1Id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cb::Form2.Command1.GetHwnd()));
  });
  Type(L"Ssa\r");
  PumpFor(1500);
  EXPECT_EQ(Doc().Line(1), L"Ssa(3,4)");
  Type(L"\r");
  EXPECT_EQ(Doc().Line(1), L"Ssa(3,4)=6");
}

// Lines with a sign before a bracket, a call or a percent, or after an
// operator, typed into the pad: each "=" result is the line's value.
TEST_F(MainFormTest, SignedLinesShowTheirValues) {
  Clear();
  struct Typed {
    const wchar_t* line;
    const wchar_t* result;
  };
  const Typed lines[] = {
      {L"-(3-5)", L"2"},          {L"10*-(3-5)", L"20"},     {L"1+(-2)*(-3)", L"7"},
      {L"58+-12.42*(-88)", L"1150.96"}, {L"6/-(1-3)", L"3"}, {L"2^-(1-3)", L"4"},
      {L"2*-SGN(-2)", L"2"},      {L"(-(3-5))%", L"0.02"},   {L"-.0", L"0"},
      {L"负3加5", L"2"},          {L"3。八", L"3.8"},
  };
  for (const Typed& typed : lines) Type(std::wstring(typed.line) + L"\r");
  // A formula's arguments from its prompt, with a sign before the call.
  SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND prompt = cb::Form2.form.GetHwnd();
    if (!IsWindow(prompt)) return;
    SetWindowTextW(cb::Form2.Text1.GetHwnd(), L"-3\r\n4");
    PostMessageW(prompt, WM_COMMAND, MAKEWPARAM(cb::kParamCommand1Id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cb::Form2.Command1.GetHwnd()));
  });
  Type(L"-Ssa\r");
  PumpFor(1500);
  Type(L"\r");
  Shot("form1_signed_lines");
  const int count = static_cast<int>(std::size(lines));
  for (int i = 0; i < count; ++i) {
    const std::wstring text = Doc().Line(i + 1);
    SCOPED_TRACE(cb::WideToUtf8(text));
    const std::size_t equals = text.rfind(L'=');
    ASSERT_NE(equals, std::wstring::npos);
    EXPECT_EQ(text.substr(equals + 1), lines[i].result);
  }
  EXPECT_EQ(Doc().Line(count + 1), L"－Ssa(-3,4)=6");  // the pad writes a typed "-" full width
}

// A main window that cannot be made ends the program with a non-zero code
// (the creation is refused by a hook, as a failing system would).
TEST(RunCalcboard, EndsWithAnErrorCodeWithoutAMainWindow) {
  cb::InitAppInfo(cb::kCalcboardVersion);
  HHOOK hook = SetWindowsHookExW(
      WH_CBT,
      [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (code == HCBT_CREATEWND) {
          const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
          if (!IS_INTRESOURCE(create->lpcs->lpszClass) && std::wstring(create->lpcs->lpszClass) == L"Calcboard")
            return 1;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(cb::RunCalcboard(GetModuleHandleW(nullptr), cb::Form1), cb::kExitNoMainWindow);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(FindWindowW(L"Calcboard", nullptr), nullptr);
}

}  // namespace
