// The login window Form2 over the chat window, the automatic login, the
// reconnect timer and the keep-alive, against the stand-in chat server. The
// login window is modal: each test drives it with a step runner from inside
// its modal loop. Timers are driven by their tick handlers.
#include "chat/login_form.h"

#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chat/chat_state.h"
#include "chat/core/chat_frames.h"
#include "chat/core/login_rules.h"
#include "chat/data_folder.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/core/protocol_frame.h"
#include "common/win/component_loader.h"
#include "common/win/ini_file.h"
#include "framework/careline/core/base64_standard.h"
#include "framework/careline/core/md5.h"
#include "framework/careline/core/rc4_crypt.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/chat/core/session_fixtures.h"
#include "tests/common/win/component_test_folder.h"
#include "tests/support/build_paths.h"
#include "tests/support/saved_account_fixture.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/step_runner.h"
#include "tests/support/win/window_pixels.h"

namespace cb {
namespace {

constexpr double kNow = 46000.5;  // the frames' time field
// The step runner's period.
constexpr UINT kStepMs = 150;

// The stored form is a two-character key followed by the Base64 of the password encrypted under
// that key. RC4 is its own inverse, so ReadBackPassword undoes it with the same call.
std::string StoredPassword(const std::string& key, const std::string& password) {
  return key + Base64EncodeStandard(Rc4Crypt(key, password));
}

std::string ReadBackPassword(const std::wstring& ini) {
  const std::string stored = WideToAnsiString(IniRead(ini, L"setup", L"password", L""));
  // Text too short to hold the two key characters counts as no password, which also keeps substr
  // within range.
  return stored.size() < 2 ? "" : Rc4Crypt(stored.substr(0, 2), Base64DecodeStandard(stored.substr(2)));
}

// The user name is only Base64, while the password is encrypted under the fixed key "3A". The
// program chooses its own key when it saves, so tests compare the password read back, not the
// stored text.
void WriteAccount(const std::wstring& ini, const std::string& user, const std::string& password) {
  IniWrite(ini, L"setup", L"user", Utf8ToWide(Base64EncodeStandard(user)));
  IniWrite(ini, L"setup", L"password", Utf8ToWide(StoredPassword("3A", password)));
}

// The saved hash form of `password`: its length in two digits, then the
// digest's groups G2 G4 G1 G3.
std::string HashForm(const std::string& password) {
  // Two digits and the terminating zero, enough for lengths up to 99; "password" gives "08" before
  // its digest.
  char length[3];
  snprintf(length, sizeof length, "%02d", static_cast<int>(password.size()));
  return length + Md5TextVariant(password, 8);
}

// A thread snapshot covers the whole system whatever process id is passed, so the entries are
// filtered by owner. Returns -1 if the snapshot fails.
int ProcessThreadCount() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  // Thread32First fails unless the structure's size is filled in beforehand.
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

// The login button lets pending messages run while it waits, the step
// runner's ticks among them: a step that comes while a click is still in
// progress waits, in order, until the click has returned.
class StepQueue {
 public:
  static std::vector<test::Step> Wrap(std::vector<test::Step> steps) {
    // Each step is replaced by one that only queues the original and tries to run the queue. The
    // step runner therefore counts a step as run once it is queued, which is why tests wait for
    // Idle() as well as AllRan().
    for (test::Step& step : steps) {
      step = [inner = std::move(step)] {
        pending_.push_back(inner);
        Drain();
      };
    }
    return steps;
  }
  // The count is up for as long as the button's handler runs, including the messages that handler
  // lets through, so a step arriving meanwhile stays queued.
  static void Click(Button& button) {
    ++clicking_;
    button.Click();
    --clicking_;
  }
  static bool Idle() { return pending_.empty() && clicking_ == 0; }

 private:
  // A timer without a window gets a new id at each SetTimer call, so it is killed by the id passed
  // in; that makes every retry a single shot.
  static void CALLBACK Retry(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    Drain();
  }
  static void Drain() {
    // Can be entered again from a step that runs messages; the inner call then finds running_ set,
    // arms a retry and leaves the order of the steps intact.
    while (!pending_.empty()) {
      if (clicking_ > 0 || running_) {
        SetTimer(nullptr, 0, 20, Retry);
        return;
      }
      // Taken out of the queue before it runs, because the step may let messages through that
      // append to pending_ and would move an element still in use.
      test::Step step = std::move(pending_.front());
      pending_.erase(pending_.begin());
      running_ = true;
      step();
      running_ = false;
    }
  }
  // Static because a timer callback carries no object. The state is shared by all tests of the
  // process, so a test must not end with steps still queued.
  static inline std::vector<test::Step> pending_;
  static inline int clicking_ = 0;
  static inline bool running_ = false;
};

class LoginFormTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    program_ = root_.Path() + L"prog\\";
    settings_ = root_.Path() + L"Settings\\";
    CreateDirectoryW(program_.c_str(), nullptr);
    CreateDirectoryW(settings_.c_str(), nullptr);
    saved_app_path_ = AppInfo.AppPath;
    // Points the program at a folder of this test's own, where tests place the component and
    // another program's account file; the old path is put back in TearDown.
    AppInfo.AppPath = program_;
    // The server's port is known only at run time, so the address is handed over through the
    // environment; a test may replace it before its login.
    const std::wstring target = L"127.0.0.1:" + std::to_wstring(server_.port());
    SetEnvironmentVariableW(L"CARELINE_SERVER", target.c_str());
    SetChatClockSource([] { return kNow; });
    // Component errors are recorded with their owner window and answered at once, since a real box
    // would wait for a user.
    SetComponentMessageFunctionForTesting([this](HWND owner, const std::wstring& text, const std::wstring&, UINT) {
      component_boxes_.push_back({owner, text});
      return IDOK;
    });
    // This is the "40" that Drcl expects in the login frame.
    ChatState.Account.Update([](Account& account) { account.program_id = 40; });
    ASSERT_EQ(InitDataFolder(nullptr), -1);
    // Asked for once InitDataFolder has succeeded; tests write the saved account to this path and
    // read it back from there.
    ini_ = SetupIniPath();
  }
  void TearDown() override {
    // The login window goes first, as its modal loop runs over the chat window that the base class
    // then tears down. Components are unloaded after both, when no window can call into them, and
    // while their folder still exists: Windows does not let the file of a loaded DLL be deleted.
    CloseLoginForm();
    ChatWindowFixture::TearDown();
    UnloadComponentsForTesting();
    SetComponentMessageFunctionForTesting({});
    SetEnvironmentVariableW(L"CARELINE_SERVER", nullptr);
    AppInfo.AppPath = saved_app_path_;
  }

  static HWND LoginHwnd() { return LoginWindow.form.GetHwnd(); }

  // Opens the chat window without a known account, so that its shown event
  // opens the login window; the steps run inside its modal loop, and the
  // call returns once the login window is gone.
  HWND OpenWithLoginWindow(std::vector<test::Step> steps) {
    ChatState.Account.Update([](Account& account) {
      account.user = "";
      account.password_hash = "";
    });
    // Has to exist before the chat window is made: the login window's modal loop ends only when
    // one of the steps, or an answer from the server, closes it.
    test::StepRunner runner(LoginHwnd, StepQueue::Wrap(std::move(steps)), kStepMs);
    HWND hwnd = CreateChatWindow(ChatWindow, nullptr, false, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    // Three conditions, because each alone comes too early: all steps queued, none left waiting
    // behind a click, and the login window gone.
    EXPECT_TRUE(
        test::WaitFor([] { return test::StepRunner::AllRan() && StepQueue::Idle() && !LoginFormOpen(); }, 20000, hwnd));
    test::PumpUntilIdle(hwnd);
    // The handle may already be dead here: closing the login window without a connection takes the
    // chat window with it.
    return hwnd;
  }

  static void Type(TextBox& box, const std::wstring& text) { box.SetText(text); }
  static void Click(Button& button) { StepQueue::Click(button); }

  // The DRCL fields of frame `index` of connection `connection`.
  std::vector<std::string> LoginFieldsSeen(int connection, std::size_t index = 0) {
    // The index counts from 0, so frame `index` is there once index + 1 frames have arrived.
    EXPECT_TRUE(server_.WaitForFrames(connection, index + 1));
    const std::vector<testing::ChatFrameSeen> frames = server_.Frames(connection);
    // After a time-out the empty result makes the caller's comparison fail instead of reading past
    // the end.
    if (frames.size() <= index) return {};
    EXPECT_EQ(frames[index].command, "DRCL");
    EXPECT_TRUE(frames[index].decoded);
    // Kept for tests that check its first letter, which tells a login by the button from an
    // automatic one.
    nonce_ = frames[index].nonce;
    return frames[index].fields;
  }

  // The expected fields in the order they are sent. The time comes from the fixed clock, so whole
  // frames can be compared; a guest passes an empty hash.
  std::vector<std::string> Drcl(const std::string& user, const std::string& hash) const {
    return {user, hash, "40", FrameNumberText(kNow), "1.5.10"};
  }

  // The server drops the first connection: the offline notice, then the
  // first countdown tick; the test's calls are the only ticks after it.
  void DropAndTickOnce(HWND hwnd) {
    server_.Drop(0);
    ASSERT_TRUE(test::WaitFor([] { return ChatWindow.Timer5.GetEnabled(); }, 10000, hwnd));
    // Stops only the Windows timer and leaves the state of Timer5 as the program set it. Real
    // ticks would otherwise mix with the test's own and spoil the count.
    KillTimer(hwnd, kChatTimer5);
    EXPECT_EQ(ChatWindow.Text1.GetText(), L"你已经离线，无法发送和接收消息，请关闭软件后再重开。");
    // The tick handler is called directly and not through WM_TIMER. The first call already shows
    // 179, so 180 ticks lead down to 0. Callers wrap this helper in ASSERT_NO_FATAL_FAILURE, since
    // an ASSERT in here leaves only the helper.
    Chat.OnReconnectTick(host_);
    EXPECT_EQ(ChatWindow.Text1.GetText(), L"你已经离线，无法发送和接收消息，正在尝试重新连线_179");
  }

  struct ComponentBox {
    HWND owner;
    std::wstring text;
  };

  test::TempFolder root_;
  std::wstring program_, settings_, saved_app_path_, ini_;
  std::vector<ComponentBox> component_boxes_;
  std::string nonce_;
};

TEST_F(LoginFormTest, Form2LooksAsDesigned) {
  RECT outer{};
  wchar_t name[64] = {}, caption[64] = {};
  LONG_PTR style = 0, exStyle = 0;
  test::WindowPixels pixels;
  // This and the other flags start at the opposite of what is expected, so a step that never ran
  // cannot pass the checks at the end.
  bool label2Visible = true;
  HWND owner = nullptr;
  bool chatEnabled = true;
  OpenWithLoginWindow({[&] {
                         HWND login = LoginHwnd();
                         GetClassNameW(login, name, 64);
                         GetWindowTextW(login, caption, 64);
                         GetWindowRect(login, &outer);
                         style = GetWindowLongPtrW(login, GWL_STYLE);
                         exStyle = GetWindowLongPtrW(login, GWL_EXSTYLE);
                         owner = GetWindow(login, GW_OWNER);
                         chatEnabled = IsWindowEnabled(ChatWindowHandle());
                         label2Visible = LoginWindow.Label2.GetVisible();
                         SetWindowPos(ChatWindowHandle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                         // The two windows are moved apart and the login window is put on top, so
                         // nothing covers it in the picture; the redraw then paints it at once.
                         // The capture is left to the next step.
                         SetWindowPos(login, HWND_TOP, 600, 20, 0, 0, SWP_NOSIZE);
                         RedrawWindow(login, nullptr, nullptr,
                                      RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                       },
                       [&] {
                         pixels = test::CaptureClient(LoginHwnd());
                         const std::string path = cb::test::BuildDir() + "/login_form.png";
                         // The old picture goes first, so a failed save leaves no stale one
                         // behind.
                         DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
                         EXPECT_TRUE(test::SaveScreenshot(path)) << path;
                       },
                       [&] {
                         struct Child {
                           int id;
                           const wchar_t* cls;
                           const wchar_t* caption;
                           RECT rect;  // left, top, width, height
                         };
                         // The last entry is one of an array of buttons, captioned "5". At 392 its
                         // top lies below the window, which is only 179 high, so it exists but is
                         // not seen.
                         const Child children[] = {
                             {kLoginText1, L"Edit", L"", {47, 7, 147, 23}},
                             {kLoginText2, L"Edit", L"", {47, 45, 147, 23}},
                             {kLoginCheck1, L"Button", L"保存账号和密码", {46, 83, 145, 17}},
                             {kLoginCommand1, L"Button", L"注册账号", {211, 6, 61, 24}},
                             {kLoginCommand2, L"Button", L"修改密码", {211, 45, 61, 24}},
                             {kLoginCommand3, L"Button", L"登录", {45, 112, 146, 24}},
                             {kLoginCommand4, L"Button", L"游客登录", {210, 112, 61, 24}},
                             {kLoginCommand5 + 4, L"Button", L"5", {210, 392, 45, 24}},
                         };
                         for (const Child& c : children) {
                           HWND child = GetDlgItem(LoginHwnd(), c.id);
                           // An ASSERT inside a step leaves only that step; the later steps still
                           // run, so the login window is closed all the same.
                           ASSERT_TRUE(child) << c.id;
                           wchar_t text[64] = {};
                           GetClassNameW(child, text, 64);
                           EXPECT_EQ(_wcsicmp(text, c.cls), 0) << c.id;
                           GetWindowTextW(child, text, 64);
                           EXPECT_STREQ(text, c.caption) << c.id;
                           RECT r{};
                           GetWindowRect(child, &r);
                           // Two points turn both corners of the rectangle from screen to client
                           // coordinates, in which the table is written.
                           MapWindowPoints(nullptr, LoginHwnd(), reinterpret_cast<POINT*>(&r), 2);
                           EXPECT_EQ(r.left, c.rect.left) << c.id;
                           EXPECT_EQ(r.top, c.rect.top) << c.id;
                           EXPECT_EQ(r.right - r.left, c.rect.right) << c.id;
                           EXPECT_EQ(r.bottom - r.top, c.rect.bottom) << c.id;
                         }
                         EXPECT_EQ(LoginWindow.Text2.GetPasswordChar(), L"*");
                         EXPECT_EQ(LoginWindow.Text1.GetMaxLength(), 32);
                         EXPECT_EQ(LoginWindow.Text2.GetMaxLength(), 32);
                         // The indexes run against the order on screen: Label1[1] is the upper
                         // label, for the account, and Label1[0] the password's below it.
                         EXPECT_EQ(LoginWindow.Label1[1].GetCaption(), L"账号：");
                         EXPECT_EQ(LoginWindow.Label1[0].GetCaption(), L"密码：");
                         EXPECT_EQ(LoginWindow.Label2.GetCaption(), L"登录中，请稍后.......");
                         EXPECT_EQ(LoginWindow.Label2.GetFont(), "Microsoft YaHei,15,1");
                         EXPECT_FALSE(LoginWindow.Line1.GetVisible());
                         EXPECT_TRUE(LoginWindow.Check1.GetVisible());
                         EXPECT_FALSE(LoginWindow.Check1.GetValue());
                       },
                       [] { CloseLoginForm(); }});
  EXPECT_STREQ(name, L"澄禾软件客服用户端_Form2");
  EXPECT_STREQ(caption, L"澄禾软件客服聊天室");
  EXPECT_EQ(outer.right - outer.left, 292);
  EXPECT_EQ(outer.bottom - outer.top, 179);
  // Visibility is masked out, as are the low 16 bits, whose meaning depends on the window class;
  // the remaining style must match exactly. The extended style only has to contain the two given
  // bits.
  EXPECT_EQ(static_cast<DWORD>(style) & ~WS_VISIBLE & 0xFFFF0000u, 0x86C80000u);
  EXPECT_EQ(static_cast<DWORD>(exStyle) & 0x10100u, 0x10100u);
  EXPECT_EQ(owner, ChatWindowHandle());
  EXPECT_FALSE(chatEnabled);  // modal over the chat window
  EXPECT_FALSE(label2Visible);
  // Closing the modal window must enable the chat window again, or it would take no more input.
  EXPECT_TRUE(IsWindowEnabled(ChatWindowHandle()));

  // Guards the pixel reads below, which go as far right as x = 150.
  ASSERT_GT(pixels.width, 250);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(pixels.At(5, 140), face);     // the form's background, left of the login button
  EXPECT_EQ(pixels.At(150, 18), window);  // inside Text1, right of any text
  EXPECT_EQ(pixels.At(150, 56), window);  // inside Text2
  // "账号：" and "密码：" are drawn in the window text colour.
  int dark = 0;
  // Counts pixels with a low red value in the strip that holds the two labels, 34 wide and 62
  // high. Just over 30 of the 2108 are enough, because the exact glyph shapes depend on the font
  // and its smoothing.
  for (int y = 8; y < 70; ++y) {
    for (int x = 12; x < 46; ++x) dark += GetRValue(pixels.At(x, y)) < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 30);
}

TEST_F(LoginFormTest, ChecksRefuseBadInputAndTheWaitEndsWithTheServersAnswer) {
  // Exactly 20 bytes and accepted further down, while the seven-character name in the cases is
  // refused as too long: it takes 21 bytes in UTF-8. Length is thus not a matter of characters.
  const std::string name20 = "abcdefghij0123456789";
  struct Seen {
    bool text1, label2, check1, line1;
  };
  Seen waiting{}, back{};
  OpenWithLoginWindow({
      [&] {
        const struct {
          std::wstring name, password, message;
        } cases[] = {
            {L"", L"pw",
             L"你还没有输入的帐号名\r\n\r\n请输入你的帐号名....."
             L"\r\n\r\n如果你没有澄禾帐号名，请在澄禾网会员帐号中心注册。"
             L"\r\n\r\n           ---  感谢你使用澄禾软件。"},
            {L"一二三四五六七", L"pw",
             L"帐号名字太长了\r\n\r\n请重新输入账号。\r\n\r\n           ---  感谢你使用澄禾软件。"},
            {L"abc", L"",
             L"你还没有输入的密码\r\n\r\n请输入登入密码......\r\n\r\n如果你没有澄禾帐号名，请在澄禾网会员帐号中心注册。"
             L"\r\n\r\n           ---  感谢你使用澄禾软件。"},
            {L"a b", L"pw", L"会员名中不可以有特殊符号，请检查后重新输入"},
        };
        for (const auto& c : cases) {
          // Cleared for each case, so that exactly one message must come from this click.
          shown_.clear();
          Type(LoginWindow.Text1, c.name);
          Type(LoginWindow.Text2, c.password);
          Click(LoginWindow.Command3);
          ASSERT_EQ(shown_.size(), 1u) << WideToUtf8(c.name);
          EXPECT_EQ(shown_[0].text, c.message);
          EXPECT_EQ(shown_[0].type, 0x40010u);
          EXPECT_TRUE(LoginWindow.Text1.GetVisible());
        }
        // None of the refused inputs got as far as opening a connection.
        EXPECT_EQ(ChatWindow.Network1.GetClientSocket(), 0u);
        shown_.clear();
      },
      [&] {
        Type(LoginWindow.Text1, Utf8ToWide(name20));
        Type(LoginWindow.Text2, L"pw");
        Click(LoginWindow.Command3);
        EXPECT_TRUE(shown_.empty());
        // Taken right after the click, while no answer has come: the input controls are hidden and
        // the waiting label shows.
        waiting = {LoginWindow.Text1.GetVisible(), LoginWindow.Label2.GetVisible(), LoginWindow.Check1.GetVisible(),
                   LoginWindow.Line1.GetVisible()};
        // The pointer is set on the form and on the button itself, and must be back at 0 once the
        // server has refused.
        EXPECT_EQ(LoginWindow.form.GetMousePointer(), 13);
        EXPECT_EQ(LoginWindow.Command3.GetMousePointer(), 13);
      },
      [&] {
        // The server refuses: the window comes back as it was, and no second one opens.
        Receive("<dr><zz>wrong password");
        back = {LoginWindow.Text1.GetVisible(), LoginWindow.Label2.GetVisible(), LoginWindow.Check1.GetVisible(),
                LoginWindow.Line1.GetVisible()};
        EXPECT_EQ(LoginWindow.form.GetMousePointer(), 0);
        EXPECT_EQ(GetFocus(), LoginWindow.Text1.GetHwnd());
      },
      [] { CloseLoginForm(); },  // as the accepted login does
  });
  EXPECT_FALSE(waiting.text1);
  EXPECT_TRUE(waiting.label2);
  EXPECT_FALSE(waiting.check1);
  EXPECT_FALSE(waiting.line1);
  EXPECT_TRUE(back.text1);
  EXPECT_FALSE(back.label2);
  EXPECT_TRUE(back.check1);
  EXPECT_FALSE(back.line1);
  ASSERT_EQ(shown_.size(), 1u);
  // The leading "<dr>" is taken off the server's answer, while the "<zz>" stays in the text the
  // user sees.
  EXPECT_EQ(shown_[0].text, L"登录出错！！\r\n<zz>wrong password");
  EXPECT_EQ(shown_[0].type, 0x40010u);

  EXPECT_EQ(LoginFieldsSeen(0), Drcl(name20, Md5TextVariant("pw", 2)));
  ASSERT_FALSE(nonce_.empty());
  EXPECT_EQ(nonce_[0], 'b');  // the login button's nonce
  EXPECT_EQ(ChatState.CurrentServer.Get(), "127.0.0.1");
  EXPECT_EQ(ChatState.Account.Get().user, name20);
  // The acceptance closed the login window: the connected chat window stays.
  EXPECT_TRUE(IsWindow(ChatWindowHandle()));
  // The four refused inputs and the refused login together made a single connection.
  EXPECT_EQ(server_.ConnectionCount(), 1);
}

TEST_F(LoginFormTest, SavedAccountFillsTheWindowAndIsSavedAgain) {
  // Stored as the plain password and not as a hash, so Text2 can show it and Check1 starts ticked.
  WriteAccount(ini_, "alice", "secret");
  std::wstring name, password;
  bool check1 = false, ticked = false, line1 = true;
  OpenWithLoginWindow({[&] {
                         name = LoginWindow.Text1.GetText();
                         password = LoginWindow.Text2.GetText();
                         check1 = LoginWindow.Check1.GetVisible();
                         ticked = LoginWindow.Check1.GetValue();
                         line1 = LoginWindow.Line1.GetVisible();
                         // Saved again under a new key, so the stored text changes.
                         IniWrite(ini_, L"setup", L"password", L"");
                       },
                       [] { Click(LoginWindow.Command3); }, [] { CloseLoginForm(); }});
  EXPECT_EQ(name, L"alice");
  EXPECT_EQ(password, L"secret");
  EXPECT_TRUE(check1);
  EXPECT_TRUE(ticked);
  EXPECT_FALSE(line1);
  EXPECT_EQ(LoginFieldsSeen(0), Drcl("alice", Md5TextVariant("secret", 2)));
  // Base64 without a key, so unlike the password the user name can be compared as stored text.
  EXPECT_EQ(IniRead(ini_, L"setup", L"user", L""), Utf8ToWide(Base64EncodeStandard("alice")));
  const std::string stored = WideToAnsiString(IniRead(ini_, L"setup", L"password", L""));
  ASSERT_GE(stored.size(), 2u);
  // A text comparison, which for two upper-case hex digits orders like the numbers: "64" is 100,
  // so the key lies between 0 and 100. The next line makes sure that both characters really are
  // such digits.
  EXPECT_LE(stored.substr(0, 2), "64");
  EXPECT_EQ(stored.substr(0, 2).find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // Text2 held "secret" and the file held an empty password when the login was clicked, so this
  // value can only come from saving.
  EXPECT_EQ(ReadBackPassword(ini_), "secret");
}

TEST_F(LoginFormTest, UntickingCheck1RemovesTheSavedAccountAtOnce) {
  WriteAccount(ini_, "alice", "secret");
  std::wstring afterUntick;
  OpenWithLoginWindow({[&] {
                         ASSERT_TRUE(LoginWindow.Check1.GetValue());
                         // BM_CLICK goes to the real control, which toggles itself and notifies
                         // its parent just as a mouse click would; setting the value from code
                         // might not do that.
                         SendMessageW(LoginWindow.Check1.GetHwnd(), BM_CLICK, 0, 0);
                         afterUntick =
                             IniRead(ini_, L"setup", L"user", L"none") + IniRead(ini_, L"setup", L"password", L"none");
                         // A saved account written meanwhile goes again with the next login.
                         WriteAccount(ini_, "alice", "secret");
                       },
                       [] { Click(LoginWindow.Command3); }, [] { CloseLoginForm(); }});
  // The default "none" comes back only for a missing key, so both entries must be deleted; entries
  // merely emptied would give an empty string.
  EXPECT_EQ(afterUntick, L"nonenone");
  EXPECT_EQ(IniRead(ini_, L"setup", L"user", L"none"), L"none");
  EXPECT_EQ(IniRead(ini_, L"setup", L"password", L"none"), L"none");
  // Removing the saved account leaves the window's contents alone: the login still goes out with
  // the name and password that were filled in.
  EXPECT_EQ(LoginFieldsSeen(0), Drcl("alice", Md5TextVariant("secret", 2)));
}

TEST_F(LoginFormTest, SavedHashShowsItsLengthInStarsAndIsSentInPlainOrder) {
  // Another program's settings file: Check1 gives way to Line1, nothing is saved.
  const std::wstring tdw = settings_ + L"tdw.ini";
  WriteAccount(tdw, "bob", HashForm("password"));
  std::wstring stars, tag;
  bool check1 = true, line1 = false, check1Back = true, line1Back = false;
  OpenWithLoginWindow({[&] {
                         stars = LoginWindow.Text2.GetText();
                         tag = LoginWindow.Text2.GetTag();
                         check1 = LoginWindow.Check1.GetVisible();
                         line1 = LoginWindow.Line1.GetVisible();
                         Click(LoginWindow.Command3);
                       },
                       [&] {
                         // Brings the window back as a refused login does. Line1 must stay in
                         // Check1's place, because the account still comes from the other file.
                         ShowLoginError(L"again");
                         check1Back = LoginWindow.Check1.GetVisible();
                         line1Back = LoginWindow.Line1.GetVisible();
                         // A typed password replaces the saved hash.
                         Type(LoginWindow.Text2, L"typed");
                         Click(LoginWindow.Command3);
                       },
                       [] { CloseLoginForm(); }});
  // The saved form starts with "08", the length of "password", and that many stars are shown. The
  // tag holds the digest without the two digits, and this is what a login uses while the stars are
  // unchanged.
  EXPECT_EQ(stars, L"********");
  EXPECT_EQ(tag, Utf8ToWide(Md5TextVariant("password", 8)));
  EXPECT_FALSE(check1);
  EXPECT_TRUE(line1);
  EXPECT_FALSE(check1Back);
  EXPECT_TRUE(line1Back);
  // The saved groups G2 G4 G1 G3 are put back into plain order before sending, so the server sees
  // the same hash as for a typed password.
  EXPECT_EQ(LoginFieldsSeen(0), Drcl("bob", Md5TextVariant("password", 2)));
  // The second login replaced the first connection.
  EXPECT_EQ(LoginFieldsSeen(1), Drcl("bob", Md5TextVariant("typed", 2)));
  EXPECT_TRUE(server_.WaitForPeerClosed(0));
  // Two logins have gone out by now, yet the program's own file got no account, and tdw.ini still
  // holds the old hash and not the typed password.
  EXPECT_EQ(IniRead(ini_, L"setup", L"user", L"none"), L"none");
  EXPECT_EQ(ReadBackPassword(tdw), HashForm("password"));
}

TEST_F(LoginFormTest, HashFormInTheOwnFileIsSavedBackAsItWas) {
  WriteAccount(ini_, "carol", HashForm("pass1234"));
  OpenWithLoginWindow({[&] { Click(LoginWindow.Command3); }, [] { CloseLoginForm(); }});
  EXPECT_EQ(LoginFieldsSeen(0), Drcl("carol", Md5TextVariant("pass1234", 2)));
  // Saving must write the hash form again, length digits included. The box shows only stars, and
  // storing those would lose the password.
  EXPECT_EQ(ReadBackPassword(ini_), HashForm("pass1234"));
}

TEST_F(LoginFormTest, AccountSourcesAreTriedInOrder) {
  struct Case {
    const char* label;
    bool other, otherWithoutMagic, tdw, setup;
    std::wstring name;
    bool check1;
  };
  // A source that yields an account ends the search, and Check1 shows only if the account is the
  // program's own or if there is none. In the third case the file a.ini exists but its account
  // cannot be decoded, so tdw.ini has its turn.
  const Case cases[] = {
      {"other program first", true, false, true, true, L"other", false},
      {"then tdw.ini", false, false, true, true, L"tdw", false},
      {"an undecodable account ends the file search", false, true, true, true, L"tdw", false},
      {"then setup.ini", false, false, false, true, L"own", true},
      {"none", false, false, false, false, L"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::wstring other = program_ + L"a.ini", tdw = settings_ + L"tdw.ini";
    // The cases share one folder, so all three files are removed first; an account left by the
    // case before would win over a later source.
    DeleteFileW(other.c_str());
    DeleteFileW(tdw.c_str());
    DeleteFileW(ini_.c_str());
    if (c.other) IniWrite(other, L"登入", L"帐号1", AnsiToWide(test::StoreSavedAccountValue("other")));
    if (c.otherWithoutMagic) IniWrite(other, L"登入", L"帐号1", AnsiToWide(test::StoreWithoutMagic("other")));
    if (c.tdw) WriteAccount(tdw, "tdw", "pw");
    if (c.setup) WriteAccount(ini_, "own", "pw");
    std::wstring name;
    bool check1 = false;
    HWND hwnd = OpenWithLoginWindow({[&] {
      name = LoginWindow.Text1.GetText();
      check1 = LoginWindow.Check1.GetVisible();
      CloseLoginForm();
    }});
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(check1, c.check1);
    // The next case makes a chat window of its own, and only a new window opens the login window
    // again.
    DestroyWindow(hwnd);
  }
}

TEST_F(LoginFormTest, GuestLoginSendsTheGuestNameAndSavesNothing) {
  WriteAccount(ini_, "alice", "secret");
  // Any save would replace this stored text, so it is enough to compare it before and after.
  const std::wstring before = IniRead(ini_, L"setup", L"password", L"");
  OpenWithLoginWindow({[&] { Click(LoginWindow.Command4); }, [] { CloseLoginForm(); }});
  // "[游客登录]" in code page 936, the one field not in UTF-8.
  const std::string guest = "\x5B\xD3\xCE\xBF\xCD\xB5\xC7\xC2\xBC\x5D" + ChatWindow.Network1.GetLocalIP();
  EXPECT_EQ(LoginFieldsSeen(0), Drcl(guest, ""));
  const Account account = ChatState.Account.Get();
  // The account in memory has the same guest name that was sent, but in the form GuestUserName
  // gives; the frame's field is the one in code page 936.
  EXPECT_EQ(account.user, GuestUserName(ChatWindow.Network1.GetLocalIP()));
  EXPECT_EQ(account.password_hash, "");
  EXPECT_TRUE(account.guest);
  // The saved account of alice survives a guest login.
  EXPECT_EQ(IniRead(ini_, L"setup", L"password", L""), before);
}

TEST_F(LoginFormTest, ClosingWithoutAConnectionClosesTheChatWindow) {
  // Posted and not sent, so the step has returned before the window closes and its modal loop
  // ends.
  HWND hwnd = OpenWithLoginWindow({[] { PostMessageW(LoginHwnd(), WM_CLOSE, 0, 0); }});
  // Nobody can use the chat window without a login, so closing the login window before one was
  // tried destroys it too.
  EXPECT_FALSE(IsWindow(hwnd));

  // With a login on its way the chat window stays.
  hwnd = OpenWithLoginWindow({[] {
                                Type(LoginWindow.Text1, L"alice");
                                Type(LoginWindow.Text2, L"pw");
                                Click(LoginWindow.Command3);
                              },
                              [] { PostMessageW(LoginHwnd(), WM_CLOSE, 0, 0); }});
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(IsWindowEnabled(hwnd));
}

TEST_F(LoginFormTest, ConnectionEndingWhileTheLoginWindowWaitsWritesNoNoticeAndStartsNoTimer) {
  // Both start with values the test must not find at the end, so it fails if the second step never
  // ran.
  std::wstring input = L"unset";
  bool timer = true;
  HWND hwnd = OpenWithLoginWindow({[] {
                                     Type(LoginWindow.Text1, L"alice");
                                     Type(LoginWindow.Text2, L"pw");
                                     Click(LoginWindow.Command3);
                                   },
                                   [&] {
                                     // Plays the end of the connection directly, with the current
                                     // socket, so that it is taken as the end of the live
                                     // connection and not of an older one.
                                     OnNetworkClosed(ChatWindow, Chat, Event("", ChatWindow.Network1.GetClientSocket()));
                                     input = ChatWindow.Text1.GetText();
                                     timer = ChatWindow.Timer5.GetEnabled();
                                   },
                                   [] { PostMessageW(LoginHwnd(), WM_CLOSE, 0, 0); }});
  // The login window is still open and in charge, so neither the offline notice nor the reconnect
  // countdown may start behind it.
  EXPECT_EQ(input, L"");
  EXPECT_FALSE(timer);
  // Closed without a connection: the chat window went with it.
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(LoginFormTest, NoServerGivesTheConnectionError) {
  SetEnvironmentVariableW(L"CARELINE_SERVER", L"127.0.0.1:1");  // nothing listens there
  bool back = false;
  OpenWithLoginWindow({[&] {
                         Type(LoginWindow.Text1, L"alice");
                         Type(LoginWindow.Text2, L"pw");
                         Click(LoginWindow.Command3);
                         // Read in the same step as the click: a failed connection is reported and
                         // the window restored before the button's handler returns.
                         back = LoginWindow.Text1.GetVisible() && !LoginWindow.Label2.GetVisible();
                       },
                       [] { CloseLoginForm(); }});
  EXPECT_TRUE(back);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, L"登录出错！！\r\n连接客服服务器失败，可能服务器暂时出问题，请等会再试试。");
  // A server that could not be reached is not remembered as the current one.
  EXPECT_EQ(ChatState.CurrentServer.Get(), "");
}

TEST_F(LoginFormTest, RegisterAndChangePasswordGoThroughRosterbay) {
  std::wstring name, password;
  bool text2Focused = false;
  HWND login = nullptr;
  OpenWithLoginWindow({[&] {
                         // Without the component: its error box over the login window.
                         login = LoginHwnd();
                         Click(LoginWindow.Command1);
                         ASSERT_TRUE(CopyFileW(testing::FixturePath(L"rosterbay_stand_in.dll").c_str(),
                                               (program_ + L"Rosterbay.dll").c_str(), FALSE));
                         // Put there to show that registering clears the old password as well as
                         // filling in the name.
                         Type(LoginWindow.Text2, L"old");
                         Click(LoginWindow.Command1);
                         name = LoginWindow.Text1.GetText();
                         password = LoginWindow.Text2.GetText();
                         // With the name filled in, the password is the next thing to type, so the
                         // focus goes there.
                         text2Focused = GetFocus() == LoginWindow.Text2.GetHwnd();
                         Type(LoginWindow.Text1, L"alice");
                         Click(LoginWindow.Command2);
                       },
                       [] { CloseLoginForm(); }});
  // Only the first click, before the DLL was copied, gave an error. The later two found the
  // component, so a failed load is not remembered.
  ASSERT_EQ(component_boxes_.size(), 1u);
  EXPECT_EQ(component_boxes_[0].owner, login);
  // The stand-in answers with its arguments: owner, program id 0, operation 0, no text.
  EXPECT_EQ(name, L"//qm//ok" + std::to_wstring(reinterpret_cast<INT_PTR>(login)) + L",0,0,");
  EXPECT_EQ(password, L"");
  EXPECT_TRUE(text2Focused);
}

TEST_F(LoginFormTest, RefusedAutomaticLoginBringsTheLoginWindowAndANewLoginLeavesOneConnection) {
  HWND hwnd = Open();
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() == 1; }, 10000, hwnd));
  // Counted while the first connection's receive thread is running, so an equal number at the end
  // means that this thread ended and a single new one replaced it.
  const int threads = ProcessThreadCount();
  // Timer and text are set as during a countdown, so that the step can see both being cleared when
  // the login window comes up.
  ChatWindow.Timer5.SetEnabled(-1);
  ChatWindow.Text1.SetText(L"countdown");
  bool timerStopped = false;
  std::wstring input;
  // Set up before the refusal is pushed, since the login window it causes is modal and needs these
  // steps to close.
  test::StepRunner runner(LoginHwnd,
                          StepQueue::Wrap({[&] {
                                             timerStopped = !ChatWindow.Timer5.GetEnabled();
                                             input = ChatWindow.Text1.GetText();
                                             Type(LoginWindow.Text1, L"alice");
                                             Type(LoginWindow.Text2, L"pw");
                                             Click(LoginWindow.Command3);
                                           },
                                           [] { CloseLoginForm(); }}),
                          kStepMs);
  // The refusal comes through the connection's receive thread, which waits
  // while the login window's loop runs inside its handler.
  ASSERT_TRUE(server_.Push(0, "<dr><zz>no such account"));
  ASSERT_TRUE(
      test::WaitFor([] { return test::StepRunner::AllRan() && StepQueue::Idle() && !LoginFormOpen(); }, 20000, hwnd));
  EXPECT_TRUE(timerStopped);
  EXPECT_EQ(input, L"");
  ASSERT_GE(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, L"登录出错！！\r\n<zz>no such account");
  EXPECT_EQ(LoginFieldsSeen(1), Drcl("alice", Md5TextVariant("pw", 2)));
  // The new login must close the old connection itself; the test never does. Together with the
  // next two lines this leaves exactly one open connection out of two.
  EXPECT_TRUE(server_.WaitForPeerClosed(0));
  EXPECT_FALSE(server_.PeerClosed(1));
  EXPECT_EQ(server_.ConnectionCount(), 2);
  // The old receive thread ended; the new one took its place.
  EXPECT_TRUE(test::WaitFor([&] { return ProcessThreadCount() == threads; }, 10000, hwnd))
      << ProcessThreadCount() << " threads, " << threads << " before";
  EXPECT_NE(ChatWindow.Network1.GetClientSocket(), 0u);
  EXPECT_FALSE(ChatWindow.Timer5.GetEnabled());
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"");  // the old connection's end wrote no offline notice
}

TEST_F(LoginFormTest, SavedAccountLogsInOnTheThirdTick) {
  ChatState.Account.Update([](Account& account) {
    account.user = "alice";
    account.password_hash = Md5TextVariant("secret", 2);
  });
  // With an account already known no login window opens; Timer5 runs a short countdown instead.
  HWND hwnd = CreateChatWindow(ChatWindow, nullptr, false, 0);
  test::PumpUntilIdle(hwnd);
  EXPECT_FALSE(LoginFormOpen());
  EXPECT_TRUE(ChatWindow.Timer5.GetEnabled());
  // The text before any tick is included, so four texts are compared for three ticks: 2 at the
  // start, then 1, 0 and the login notice.
  std::vector<std::wstring> texts{ChatWindow.Text1.GetText()};
  for (int tick = 1; tick <= 3; ++tick) {
    // Sent, so the handler has finished when the call returns and the text can be read at once.
    SendMessageW(hwnd, WM_TIMER, kChatTimer5, 0);
    texts.push_back(ChatWindow.Text1.GetText());
  }
  const std::wstring countdown = L"你已经离线，无法发送和接收消息，正在尝试重新连线_";
  EXPECT_EQ(texts, (std::vector<std::wstring>{countdown + L"2", countdown + L"1", countdown + L"0",
                                              L"正在重新登录中请稍后...."}));
  EXPECT_EQ(LoginFieldsSeen(0), Drcl("alice", Md5TextVariant("secret", 2)));
  EXPECT_NE(nonce_.front(), 'b');
  // The attempt alone does not stop the timer; it keeps running in case the login gets no
  // connection.
  EXPECT_TRUE(ChatWindow.Timer5.GetEnabled());
  SendMessageW(hwnd, WM_TIMER, kChatTimer5, 0);  // the first tick that finds the connection stops
  EXPECT_FALSE(ChatWindow.Timer5.GetEnabled());
}

TEST_F(LoginFormTest, AfterADropOneAttemptGoesOutEvery181Ticks) {
  HWND hwnd = Open();
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() == 1; }, 10000, hwnd));
  ASSERT_NO_FATAL_FAILURE(DropAndTickOnce(hwnd));

  // Nothing answers: the 181st tick tries, fails, and the count starts over.
  ChatState.ServerPort = 1;
  // The helper already did tick 1, which showed 179. Ticks 2 to 180 are 179 more and bring the
  // count to 0, so the next one is the attempt.
  for (int tick = 2; tick <= 180; ++tick) Chat.OnReconnectTick(host_);
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"你已经离线，无法发送和接收消息，正在尝试重新连线_0");
  Chat.OnReconnectTick(host_);
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"正在重新登录中请稍后....");
  EXPECT_EQ(ChatState.CurrentServer.Get(), "");
  // A failed attempt leaves no socket behind, which would make the next tick believe it was
  // connected and stop the timer.
  EXPECT_EQ(ChatWindow.Network1.GetClientSocket(), 0u);
  Chat.OnReconnectTick(host_);
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"你已经离线，无法发送和接收消息，正在尝试重新连线_179");

  ChatState.ServerPort = server_.port();
  // The tick just above was the first of the new round, so this loop runs ticks 2 to 181 and ends
  // with the attempt itself, now against the listening server.
  for (int tick = 2; tick <= 181; ++tick) Chat.OnReconnectTick(host_);
  EXPECT_EQ(LoginFieldsSeen(1), Drcl("tester", "5ebe2294ecd0e0f08eab7690d2a6ee69"));
  EXPECT_EQ(server_.ConnectionCount(), 2);
  // The first tick after a successful attempt finds the connection and ends the countdown.
  Chat.OnReconnectTick(host_);
  EXPECT_FALSE(ChatWindow.Timer5.GetEnabled());
}

// The user's draft and a message the server never confirmed outlast a drop:
// the box shows the statuses and takes no typing while the held-back login
// is handled, then holds the draft again; the message stays in its
// conversation as one that may not have arrived; nothing is sent again by itself.
TEST_F(LoginFormTest, TheDraftAndAnUnconfirmedMessageComeBackOnceTheHeldBackLoginIsAccepted) {
  HWND hwnd = Open();
  // As during the automatic login, the accepted login gives the box back.
  ChatWindow.Text1.SetEnabled(false);
  ASSERT_TRUE(server_.Push(0, test::Accepted(test::StandardLogin())));
  ASSERT_TRUE(test::WaitFor([] { return ChatWindow.Text1.GetEnabled(); }, 10000, hwnd));
  ChatWindow.Text1.SetText(L"never confirmed");
  // Posted, so that Enter takes the way of a real key through the message loop.
  PostMessageW(ChatWindow.Text1.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  test::PumpUntilIdle(hwnd);
  ASSERT_TRUE(server_.WaitForFrames(0, 1));
  ASSERT_TRUE(test::WaitFor([] { return ChatWindow.Text1.GetText().empty(); }, 10000, hwnd));
  ChatWindow.Text1.SetText(L"草稿");

  // The answer to the next login is delayed, which leaves time to look at the state between the
  // attempt and its acceptance.
  server_.Answer("DRCL", {test::Accepted(test::StandardLogin()), {}, 1500});
  ASSERT_NO_FATAL_FAILURE(DropAndTickOnce(hwnd));

  // Puts the counter at its end, so the very next tick makes the attempt and not only the 181st.
  ChatWindow.Timer5.SetUserData(0, kReconnectTicks);
  Chat.OnReconnectTick(host_);
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"正在重新登录中请稍后....");
  EXPECT_FALSE(ChatWindow.Text1.GetEnabled());
  EXPECT_FALSE(ChatWindow.QMbunGroup1.GetEnabled());
  // The login has reached the server by now, so the status text checked next is that of a login
  // waiting for its answer.
  ASSERT_TRUE(server_.WaitForFrames(1, 1));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"正在重新登录中请稍后....");  // the answer is held back

  ASSERT_TRUE(test::WaitFor([] { return ChatWindow.Text1.GetEnabled(); }, 10000, hwnd));
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"草稿");
  EXPECT_TRUE(ChatWindow.QMbunGroup1.GetEnabled());
  // The message is kept as one record of its conversation, neither lost nor doubled by the new
  // login.
  ASSERT_EQ(Chat.ConversationTable()[0].MessageCount, 1);
  EXPECT_EQ(Chat.ConversationTable()[0].Records[0].Text, "never confirmed");
  EXPECT_EQ(Chat.ConversationTable()[0].Records[0].SendState, OwnSendState::kMayNotHaveArrived);
  // Gives an automatic resend the time to happen, so that finding no XIXI frame below means
  // something.
  test::PumpFor(300, hwnd);
  std::vector<testing::ChatFrameSeen> frames = server_.Frames(1);
  ASSERT_GE(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, "DRCL");
  for (const testing::ChatFrameSeen& frame : frames) EXPECT_NE(frame.command, "XIXI");

  // Sent by the user, it goes out on the new connection.
  PostMessageW(ChatWindow.Text1.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  test::PumpUntilIdle(hwnd);
  // Showing it at once may ask for an icon after it: look for the text itself.
  const auto sent_text = [&frames] {
    return std::ranges::find(frames, "XIXI", &testing::ChatFrameSeen::command);
  };
  ASSERT_TRUE(test::WaitFor(
      [&] {
        frames = server_.Frames(1);
        return sent_text() != frames.end();
      },
      10000, hwnd))
      << frames.size() << " frames, the last " << (frames.empty() ? "" : frames.back().command);
  ASSERT_EQ(sent_text()->fields.size(), 3u);
  // The draft is sent and not the unconfirmed message, which the user would have to send again.
  EXPECT_EQ(sent_text()->fields[1], WideToUtf8(L"草稿"));
}

TEST_F(LoginFormTest, NoReconnectStopsTheTimerWithItsText) {
  Open();
  // Needed because a tick that finds a live connection stops the timer for that reason, and the
  // text for a forbidden reconnect would never show.
  CloseConnection(ChatWindow);
  ChatWindow.Timer5.SetEnabled(-1);
  ChatState.NoReconnect = true;
  SendMessageW(ChatWindowHandle(), WM_TIMER, kChatTimer5, 0);
  EXPECT_FALSE(ChatWindow.Timer5.GetEnabled());
  EXPECT_EQ(ChatWindow.Text1.GetText(), L"已经被禁用，可重启软件，再登录试试。");
}

TEST_F(LoginFormTest, KeepAliveGoesOutOnlyWhileConnected) {
  HWND hwnd = Open();
  // The tick is sent by hand, so the test does not wait for the timer's period.
  SendMessageW(hwnd, WM_TIMER, kChatTimer1, 0);
  ASSERT_TRUE(server_.WaitForFrames(0, 1));
  const std::vector<testing::ChatFrameSeen> frames = server_.Frames(0);
  EXPECT_EQ(frames[0].command, "XTKK");
  EXPECT_EQ(frames[0].fields, std::vector<std::string>{FrameNumberText(kNow)});
  EXPECT_TRUE(ChatWindow.Timer1.GetEnabled());

  CloseConnection(ChatWindow);
  SendMessageW(hwnd, WM_TIMER, kChatTimer1, 0);
  // Once the server has seen the connection end, no further frame can arrive on it, so the count
  // read next is final.
  ASSERT_TRUE(server_.WaitForPeerClosed(0));
  EXPECT_EQ(server_.Frames(0).size(), 1u);
  // The keep-alive must not open a connection of its own either.
  EXPECT_EQ(server_.ConnectionCount(), 1);
}

// The whole login from the window: the server's acceptance closes the login
// window, fills both lists and gives the input box and the toolbar back.
TEST_F(LoginFormTest, AnAcceptedLoginClosesTheWindowAndFillsTheLists) {
  // The items of the answer are parted by \x01 and the fields of a user record by \x02. The
  // literals are split after each \x02 because a hex escape takes in every hex digit that follows:
  // "\x02bob" would start with the escape \x02b.
  const std::string items[] = {"ann",
                               "1500",
                               "88",
                               "0",
                               "0",
                               "0",
                               "<yh>0\x02"
                               "bob\x02"
                               "20\x02"
                               "40\x02"
                               "0\x02"
                               "0\x02"
                               "0",
                               WideToAnsiString(L"澄禾软件客服"),
                               "group one"};
  std::string text;
  // Joins the items with \x01 between them and none in front of the first.
  for (const std::string& item : items) text += (text.empty() ? "" : "\x01") + item;
  server_.Answer("DRCL", {"<qm><dr>" + CompressText(text)});
  // The only step does not close the window, so the wait can end only if the accepted login does
  // it.
  HWND hwnd = OpenWithLoginWindow({[&] {
    Type(LoginWindow.Text1, L"ann");
    Type(LoginWindow.Text2, L"pw");
    Click(LoginWindow.Command3);
  }});
  EXPECT_FALSE(LoginFormOpen());
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(SendMessageW(ChatWindow.List1.GetHwnd(), LB_GETCOUNT, 0, 0), 2);
  // The answer names a single other user, bob; the own account makes up the second row and the 2
  // in the caption below.
  EXPECT_EQ(SendMessageW(ChatWindow.List2.GetHwnd(), LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(ChatWindow.List1.GetListIndex(), 0);
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  EXPECT_TRUE(ChatWindow.Text1.GetEnabled());
  EXPECT_EQ(ChatWindow.Label1.Record()->Caption, L"在线(2)  后台(0)  共(2)");
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
}  // namespace cb
