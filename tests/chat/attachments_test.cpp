// Sending screenshots, pictures and files through the chat window's
// connection to the stand-in server, which records the upload frame. The
// library's folder (where the screenshot and the thumbnail are written) is a
// temporary folder of each test.
#include "chat/attachments.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/progress_form.h"
#include "chat/core/attachment_rules.h"
#include "common/core/app_record.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/core/date_text.h"
#include "common/core/protocol_frame.h"
#include "framework/control_record.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/temp_folder.h"

namespace cb {
namespace {

// Half a day added to the day serial makes this noon. The fixture installs it as the chat clock,
// so the time in an upload and the mute and burst limits are worked out from one fixed instant.
const double kNow = static_cast<double>(DaySerial(2026, 12, 12)) + 0.5;

// One upload as the server read it.
struct SeenUpload {
  // Texts exactly as they stood in the frame: `conversation` is the decimal row number of List1,
  // `addressee` and `name` are UTF-8, and `thumbnail` and `file` are raw bytes.
  std::string conversation, time, addressee, name, thumbnail, file;
  bool checksum_holds = false;
};

// Takes the frame apart by position: "<qm>", a four-byte length, "TUPI", then conversation, time,
// addressee and name, each ended by 0x01, then thumbnail, "<chenghe>", file bytes, 0x01 and the
// checksum in decimal. A broken layout gives nullopt, while a wrong checksum is only noted in
// `checksum_holds`, so that a test can report it separately.
std::optional<SeenUpload> ParseUpload(const std::string& raw) {
  if (raw.size() < 12 || raw.compare(0, 4, "<qm>") != 0 || raw.compare(8, 4, "TUPI") != 0) return std::nullopt;
  // The length is little-endian. Each byte goes through uint8_t first, because a plain char above
  // 0x7F would sign-extend and set the higher bits. The top byte is widened to 32 bits unsigned
  // before its shift by 24, which keeps it out of the sign bit of an int.
  const std::uint32_t length = static_cast<std::uint8_t>(raw[4]) | static_cast<std::uint8_t>(raw[5]) << 8 |
                               static_cast<std::uint8_t>(raw[6]) << 16 |
                               static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[7])) << 24;
  // The length counts the whole frame, its 12 header bytes included: a frame without a body
  // carries 12.
  if (length != raw.size()) return std::nullopt;
  const std::string body = raw.substr(12);
  // Searched from the back because file bytes may contain 0x01 themselves. The checksum is decimal
  // digits, so the last 0x01 is the one in front of it.
  const std::size_t last = body.rfind('\x01');
  if (last == std::string::npos) return std::nullopt;
  SeenUpload upload;
  const std::string content = body.substr(0, last);
  // The checksum covers everything between the 12-byte header and the last separator, with the
  // inner separators and the "<chenghe>" marker included.
  upload.checksum_holds = std::to_string(ChecksumText(content)) == body.substr(last + 1);
  std::string* fields[] = {&upload.conversation, &upload.time, &upload.addressee, &upload.name};
  std::size_t at = 0;
  // Reads the four fields from the front, so 0x01 bytes inside the file cannot shift them.
  // Afterwards `at` stands on the first byte of the thumbnail.
  for (std::string* field : fields) {
    const std::size_t end = content.find('\x01', at);
    if (end == std::string::npos) return std::nullopt;
    *field = content.substr(at, end - at);
    at = end + 1;
  }
  // The first marker after the name counts. If it stands directly at `at`, the thumbnail is empty.
  // A marker inside the file bytes does no harm, since the search stops at the earlier one.
  const std::size_t marker = content.find("<chenghe>", at);
  if (marker == std::string::npos) return std::nullopt;
  upload.thumbnail = content.substr(at, marker - at);
  // 9 is the length of "<chenghe>".
  upload.file = content.substr(marker + 9);
  return upload;
}

// A 24-bit BMP file of one colour.
std::string BmpFile(int width, int height, COLORREF colour) {
  // BMP rows are padded to a multiple of four bytes. A width of 2 needs 6 bytes, and (6 + 3) / 4 *
  // 4 gives 8; a width of 400 needs 1200 and stays 1200.
  const int row = (width * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(row * height);
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  std::string line(static_cast<std::size_t>(row), '\0');
  for (int x = 0; x < width; ++x) {
    // A 24-bit BMP stores each pixel as blue, green, red, the reverse of the order in the name
    // RGB.
    line[static_cast<std::size_t>(x * 3)] = static_cast<char>(GetBValue(colour));
    line[static_cast<std::size_t>(x * 3 + 1)] = static_cast<char>(GetGValue(colour));
    line[static_cast<std::size_t>(x * 3 + 2)] = static_cast<char>(GetRValue(colour));
  }
  // BMP rows run from bottom to top when the height is positive. All rows are equal here, so the
  // order makes no difference.
  for (int y = 0; y < height; ++y) bytes += line;
  return bytes;
}

// The zero defaults double as the failure result: a size comparison against a real picture then
// fails in the test.
struct Picture {
  int width = 0, height = 0;
  COLORREF centre = 0;
};

// The size and centre colour of JPEG bytes, read back through GDI+.
Picture ReadJpeg(const test::TempFolder& folder, const std::string& bytes) {
  Picture picture;
  // GDI+ opens other formats as well, so the JPEG start bytes are checked first. Otherwise a BMP
  // or PNG sent in place of a JPEG would pass as one.
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xD8") != 0) return picture;
  const std::wstring path = folder.File(L"read-back.jpg");
  if (!test::WriteRawFile(path, bytes)) return picture;
  {
    // The inner block ends the bitmap's life before DeleteFileW. GDI+ keeps the file open as long
    // as the Bitmap exists, and the deletion would fail.
    Gdiplus::Bitmap bitmap(path.c_str());
    if (bitmap.GetLastStatus() == Gdiplus::Ok) {
      picture.width = static_cast<int>(bitmap.GetWidth());
      picture.height = static_cast<int>(bitmap.GetHeight());
      Gdiplus::Color colour;
      bitmap.GetPixel(picture.width / 2, picture.height / 2, &colour);
      picture.centre = RGB(colour.GetR(), colour.GetG(), colour.GetB());
    }
  }
  DeleteFileW(path.c_str());
  return picture;
}

// True for a folder as well as for a file, which matters where a test puts a folder in the
// sender's way.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Counts the chat window being hidden.
int hides = 0;
// The hook sees messages for every window of the thread, so the window to count has to be named
// here.
HWND watched = nullptr;

// Runs before the window procedure for messages sent to windows of this thread. WM_SHOWWINDOW with
// a zero wParam announces hiding, so showing the window again is not counted. `message` is read
// only once the code is HC_ACTION, thanks to the order of the && operands.
LRESULT CALLBACK WatchShow(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message->hwnd == watched && message->message == WM_SHOWWINDOW && !message->wParam) ++hides;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class AttachmentsTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    // Saved after the base class has set up, so that the value restored in TearDown is the one the
    // fixture left.
    savedAppPath_ = AppInfo.AppPath;
    AppInfo.AppPath = library_.Path();
    SetChatClockSource([] { return kNow; });
  }
  void TearDown() override {
    // The progress window and the hook go before the base class tears down, while the chat window
    // they belong with is still there.
    CloseProgress();
    SetEnvironmentVariableW(L"CARELINE_SERVER", nullptr);
    if (hook_) UnhookWindowsHookEx(hook_);
    watched = nullptr;
    // The loader and the two globals around it outlive the test object, so a replacement left in
    // place would reach the next test.
    SetPictureFileLoader(nullptr);
    AppInfo.AppPath = savedAppPath_;
    ChatWindowFixture::TearDown();
  }

  // Logged in with `admin_level`; conversations "private", "group", "more"
  // with row `conversation` selected; users "alice" (own) and "小明", row
  // `user` of List2 selected.
  HWND OpenAs(int admin_level, int conversation, int user) {
    // A row of -1 clears the selection of that list. Tests read the own user as Chat.Users[0], so
    // its place at the front of the vector must stay.
    HWND hwnd = Open();
    UserRecord own, other;
    own.Name = L"alice";
    own.AdminLevel = admin_level;
    other.Name = L"小明";
    Chat.Users = {own, other};
    for (const char* name : {"private", "group", "more"}) {
      Conversation entry;
      entry.Name = name;
      Chat.Conversations.push_back(entry);
      // The rows carry no text; what ties a row to its conversation is the equal index in
      // Chat.Conversations.
      ChatWindow.List1.AddItem(L"");
    }
    ChatWindow.List2.AddItem(L"");
    ChatWindow.List2.AddItem(L"");
    SendMessageW(ChatWindow.List1.GetHwnd(), LB_SETCURSEL, static_cast<WPARAM>(conversation), 0);
    SendMessageW(ChatWindow.List2.GetHwnd(), LB_SETCURSEL, static_cast<WPARAM>(user), 0);
    watched = hwnd;
    // The counter is cleared and the hook set only after the window has been opened and filled, so
    // what happens to it during opening is not counted.
    hides = 0;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, WatchShow, nullptr, GetCurrentThreadId());
    return hwnd;
  }

  SeenUpload WaitForUpload() {
    // EXPECT instead of ASSERT because the function returns a value. On failure the caller gets an
    // empty SeenUpload, and its own comparisons fail too instead of reading a missing frame.
    EXPECT_TRUE(server_.WaitForFrames(Connection(), 1));
    const auto frames = server_.Frames(Connection());
    if (frames.empty()) return {};
    std::optional<SeenUpload> upload = ParseUpload(frames[0].raw);
    EXPECT_TRUE(upload.has_value());
    return upload.value_or(SeenUpload{});
  }

  // Sends a keep-alive and waits for it; true when it is the only frame, so
  // that nothing was uploaded before it.
  bool NothingSent() {
    // The length 12 is passed explicitly because the literal contains zero bytes, at which a plain
    // C string would end. It equals the length written in the frame, 0x0c.
    ChatWindow.Network1.Send(std::string("<qm>\x0c\0\0\0XTKK", 12));
    // The keep-alive travels on the same connection as an upload would, so an earlier upload would
    // arrive in front of it as frame 0.
    if (!server_.WaitForFrames(Connection(), 1)) return false;
    return server_.Frames(Connection()).size() == 1 && server_.Frames(Connection())[0].command == "XTKK";
  }

  test::TempFolder library_;
  // Source files and read-back copies stay out of `library_`, so the checks there see just what
  // the sender itself left behind.
  test::TempFolder files_;
  std::wstring savedAppPath_;
  HHOOK hook_ = nullptr;
};

TEST_F(AttachmentsTest, APictureGoesWithItsThumbnailToTheSelectedUser) {
  HWND hwnd = OpenAs(2, 0, 1);
  const std::wstring path = files_.File(L"红色.bmp");
  const std::string bytes = BmpFile(400, 60, RGB(220, 20, 20));
  ASSERT_TRUE(test::WriteRawFile(path, bytes));
  SendAttachment(ChatWindow, Chat, hwnd, path);
  const SeenUpload upload = WaitForUpload();
  EXPECT_EQ(upload.conversation, "0");
  EXPECT_EQ(upload.time, FrameNumberText(kNow));
  EXPECT_EQ(upload.addressee, WideToUtf8(L"小明"));
  EXPECT_EQ(upload.name, WideToUtf8(L"红色.bmp"));
  EXPECT_EQ(upload.file, bytes);
  EXPECT_TRUE(upload.checksum_holds);
  const Picture thumbnail = ReadJpeg(files_, upload.thumbnail);
  // The width of 400 shrinks to 180, a factor of 0.45, and 60 * 0.45 gives the height of 27.
  EXPECT_EQ(thumbnail.width, 180);
  EXPECT_EQ(thumbnail.height, 27);
  // Scaling and JPEG compression shift colours a little, so red 220 and green 20 are tested with
  // wide margins.
  EXPECT_GT(GetRValue(thumbnail.centre), 180);
  EXPECT_LT(GetGValue(thumbnail.centre), 70);
  EXPECT_TRUE(ChatWindow.Timer4.GetEnabled());  // the transfer time-out runs
  // The thumbnail is written to the library's folder on the way and must be gone once the upload
  // is out.
  EXPECT_FALSE(Exists(library_.File(L"截图2.jpg")));
  EXPECT_EQ(hides, 0);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(Chat.Users[0].BurstCount, 0);  // administrators are not counted
}

TEST_F(AttachmentsTest, AFileThatIsNoPictureGoesWithoutThumbnail) {
  HWND hwnd = OpenAs(0, 1, -1);
  const std::wstring path = files_.File(L"notes.txt");
  // The 0x01 inside the file looks like a field separator. The text must still arrive whole, under
  // a checksum that covers it.
  ASSERT_TRUE(test::WriteRawFile(path, "plain\x01text"));
  SendAttachment(ChatWindow, Chat, hwnd, path);
  const SeenUpload upload = WaitForUpload();
  EXPECT_EQ(upload.conversation, "1");
  EXPECT_EQ(upload.addressee, "");
  EXPECT_EQ(upload.name, "notes.txt");
  EXPECT_EQ(upload.thumbnail, "");  // "<chenghe>" right after the name's 0x01
  EXPECT_EQ(upload.file, "plain\x01text");
  EXPECT_TRUE(upload.checksum_holds);
  EXPECT_EQ(Chat.Users[0].BurstCount, 1);  // one message of the burst
}

TEST_F(AttachmentsTest, AScreenshotHidesTheWindowAndSendsTheWholeScreen) {
  HWND hwnd = OpenAs(0, 2, -1);
  SendAttachment(ChatWindow, Chat, hwnd, L"");
  const SeenUpload upload = WaitForUpload();
  EXPECT_EQ(upload.conversation, "2");
  EXPECT_EQ(upload.name, WideToUtf8(L"截图.jpg"));
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const Picture screen = ReadJpeg(files_, upload.file);
  EXPECT_EQ(screen.width, width);
  EXPECT_EQ(screen.height, height);
  const Picture thumbnail = ReadJpeg(files_, upload.thumbnail);
  // The screen differs from machine to machine, so the expected size comes from the sizing rule
  // itself instead of fixed numbers.
  const ThumbnailSize expected = ThumbnailSizeFor(width, height);
  EXPECT_EQ(thumbnail.width, expected.width);
  EXPECT_EQ(thumbnail.height, expected.height);
  EXPECT_TRUE(upload.checksum_holds);
  // Hidden once for the capture and visible again afterwards.
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_FALSE(Exists(library_.File(L"截图.jpg")));
  EXPECT_FALSE(Exists(library_.File(L"截图2.jpg")));
}

TEST_F(AttachmentsTest, AnAdministratorWithNoUserSelectedIsAskedToChooseOneAndNoScreenshotIsTaken) {
  HWND hwnd = OpenAs(1, 0, -1);
  SendAttachment(ChatWindow, Chat, hwnd, L"");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, L"先在右边选择一个客户，再发消息。");
  EXPECT_EQ(shown_[0].type, kChatErrorBox);
  // The refusal has to come before the window is hidden for the capture.
  EXPECT_EQ(hides, 0);
  EXPECT_TRUE(NothingSent());
  EXPECT_FALSE(ChatWindow.Timer4.GetEnabled());
}

TEST_F(AttachmentsTest, TheRulesOfTextMessagesRefuseAnUpload) {
  // Each case breaks one rule and leaves the other values harmless. The mute ends 0.01 day, about
  // 14 minutes, after the fixed clock.
  const struct {
    const char* name;
    int conversation;
    double mute_until;
    int guest;
    int burst_count;
    const wchar_t* text;
  } cases[] = {
      {"muted", 0, kNow + 0.01, 0, 0, L"你被禁言中，请解禁后再发消息。"},
      {"guest in a group", 1, 0, 1, 0,
       L"游客只能和澄禾客服对话。\r\n请选择【澄禾软件客服】然后发消息。\r\n其它任何人都无法收到你的消息。\r\n需要和大家"
       L"对"
       L"话，请先登录。"},
      {"too fast", 0, 0, 0, 9, L"你的发言速度太快，请放慢速度。\r\n剩余时间：60秒"},
  };
  // One window serves all cases, so the loop sets the selection and each user field anew;
  // otherwise the mute of the first case would also refuse the later ones.
  HWND hwnd = OpenAs(0, 0, -1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shown_.clear();
    SendMessageW(ChatWindow.List1.GetHwnd(), LB_SETCURSEL, static_cast<WPARAM>(c.conversation), 0);
    Chat.Users[0].MuteUntil = c.mute_until;
    Chat.Users[0].Guest = c.guest;
    // The burst starts at the very instant of the fixed clock, so none of the waiting time has
    // passed and the message names the full 60 seconds.
    Chat.Users[0].BurstStart = kNow;
    Chat.Users[0].BurstCount = c.burst_count;
    SendAttachment(ChatWindow, Chat, hwnd, L"");
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, c.text);
    EXPECT_EQ(shown_[0].type, kChatErrorBox);
  }
  EXPECT_EQ(hides, 0);
  EXPECT_TRUE(NothingSent());
}

TEST_F(AttachmentsTest, FilesThatCannotBeMadeOrReadStopWithAnError) {
  const std::wstring picture = files_.File(L"picture.bmp");
  ASSERT_TRUE(test::WriteRawFile(picture, BmpFile(20, 20, RGB(0, 0, 255))));
  const std::wstring missing = files_.File(L"gone.txt");
  const struct {
    const char* name;
    // A file cannot be created under a name that a folder already holds, which makes the write
    // fail without touching access rights.
    const wchar_t* folder_in_the_way;  // a folder where the sender writes a file
    std::wstring path;
    std::wstring text;
  } cases[] = {
      {"screenshot not written", L"截图.jpg", L"", L"无法保存截图，没有发送。\r\n" + library_.File(L"截图.jpg")},
      {"screenshot thumbnail not written", L"截图2.jpg", L"",
       L"无法保存截图，没有发送。\r\n" + library_.File(L"截图2.jpg")},
      {"picture thumbnail not written", L"截图2.jpg", picture,
       L"无法保存缩略图，没有发送。\r\n" + library_.File(L"截图2.jpg")},
      {"file gone", nullptr, missing, L"无法读取文件，没有发送。\r\n" + missing},
  };
  HWND hwnd = OpenAs(0, 0, -1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shown_.clear();
    const std::wstring in_the_way = c.folder_in_the_way ? library_.File(c.folder_in_the_way) : L"";
    if (!in_the_way.empty()) {
      ASSERT_TRUE(CreateDirectoryW(in_the_way.c_str(), nullptr));
    }
    SendAttachment(ChatWindow, Chat, hwnd, c.path);
    // Removed before the checks: Exists() is true for folders too, and an ASSERT that returns
    // early would leave the folder behind.
    if (!in_the_way.empty()) RemoveDirectoryW(in_the_way.c_str());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, c.text);
    EXPECT_EQ(shown_[0].type, kChatErrorBox);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // Also covers a screenshot whose thumbnail failed: the larger file must not stay behind when
    // the sending stops halfway.
    EXPECT_FALSE(Exists(library_.File(L"截图.jpg")));
    EXPECT_FALSE(Exists(library_.File(L"截图2.jpg")));
  }
  EXPECT_FALSE(ChatWindow.Timer4.GetEnabled());
  EXPECT_TRUE(NothingSent());
  EXPECT_EQ(Chat.Users[0].BurstCount, 0);  // nothing went out, nothing counts
}

TEST_F(AttachmentsTest, APictureWhoseBitmapGivesNoSizeIsRefusedAsInvalid) {
  HWND hwnd = OpenAs(0, 0, -1);
  const std::wstring path = files_.File(L"odd.png");
  ASSERT_TRUE(test::WriteRawFile(path, "odd"));
  // This loader ignores the path and reports a picture with a null bitmap, so the sender gets past
  // recognition and fails on the size.
  SetPictureFileLoader([](const std::wstring&) { return LoadedPicture{true, nullptr}; });
  SendAttachment(ChatWindow, Chat, hwnd, path);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, L"文件无效，不是图像文件。\r\n" + path);
  EXPECT_EQ(shown_[0].type, kChatErrorBox);
  EXPECT_TRUE(NothingSent());
}

// The server stops reading: uploads fill the connection until one times out.
// That send ends the connection as any loss does: the chat goes offline at
// once, the progress window says the upload failed, and the reconnect timer
// logs in again on a new connection, where the keep-alive goes too.
TEST_F(AttachmentsTest, AnUploadThatTimesOutTakesTheChatOfflineSaysSoAndTheChatConnectsAgain) {
  const std::wstring target = L"127.0.0.1:" + std::to_wstring(server_.port());
  SetEnvironmentVariableW(L"CARELINE_SERVER", target.c_str());
  HWND hwnd = OpenAs(1, 1, -1);  // an administrator: no speed limit
  // The server must have accepted the connection before it can be told to stop reading from it.
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() == 1; }, 10000, hwnd));
  server_.Stall(Connection());
  const std::wstring path = files_.File(L"大文件.bin");
  ASSERT_TRUE(test::WriteRawFile(path, std::string(1900000, 'u')));
  const auto start = std::chrono::steady_clock::now();
  int uploads = 0;
  // The send that times out leaves the socket at 0, which ends the loop. The limit of 40 uploads,
  // 76 million file bytes, keeps the test finite should the buffers take everything.
  while (ChatWindow.Network1.GetClientSocket() != 0 && uploads < 40) {
    SendAttachment(ChatWindow, Chat, hwnd, path);
    ++uploads;
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(30));
  // Those before it fitted in the buffers and wait for their answers.
  ASSERT_EQ(ChatWindow.Network1.GetClientSocket(), 0u) << uploads << " uploads";

  // Offline: the notice (or already the countdown that follows it), no
  // typing, no toolbar, the reconnect timer running.
  EXPECT_TRUE(ChatWindow.Text1.GetText().starts_with(L"你已经离线，无法发送和接收消息，")) << ChatWindow.Text1.GetText();
  EXPECT_FALSE(IsWindowEnabled(ChatWindow.Text1.GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(ChatWindow.QMbunGroup1.GetHwnd()));
  EXPECT_TRUE(ChatWindow.Timer5.GetEnabled());
  // The failed upload's progress window says so and waits for the user.
  HWND progress = ProgressWindowHandle();
  ASSERT_TRUE(ProgressVisible());
  EXPECT_TRUE(ProgressFailed());
  const ControlRecord* status = FindWindowlessRecord(progress, kProgressLabel1);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Caption, L"发送失败：与服务器的连接断开了，图片或文件没有发出去。");
  EXPECT_FALSE(ChatWindow.Timer4.GetEnabled());
  EXPECT_TRUE(shown_.empty());
  SetWindowPos(progress, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  test::PumpFor(300, hwnd);
  EXPECT_TRUE(SaveShot("upload_failed.png"));

  // The same message a real click sends to the parent: control id and BN_CLICKED in wParam, the
  // button's handle in lParam.
  SendMessageW(progress, WM_COMMAND, MAKEWPARAM(kProgressCommand1, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(progress, kProgressCommand1)));
  ASSERT_TRUE(test::WaitFor([] { return !ProgressVisible(); }, 10000, hwnd));
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  ShowAndCapture(hwnd);
  EXPECT_TRUE(SaveShot("offline_after_upload.png"));

  // Nothing goes while offline; the 181st tick of the reconnect timer logs in.
  SendMessageW(hwnd, WM_TIMER, kChatTimer1, 0);
  // The keep-alive tick must not open a connection by itself; the count stays at the one that was
  // lost.
  EXPECT_EQ(server_.ConnectionCount(), 1);
  KillTimer(hwnd, kChatTimer5);  // the test's calls are the only ticks
  for (int tick = 1; tick <= 181; ++tick) ReconnectTimerTick(ChatWindow);
  // Connections are numbered from 0, so the new login arrives on connection 1, and its first frame
  // is the login.
  ASSERT_TRUE(server_.WaitForFrames(1, 1));
  EXPECT_EQ(server_.Frames(1)[0].command, "DRCL");
  EXPECT_NE(ChatWindow.Network1.GetClientSocket(), 0u);
  SendMessageW(hwnd, WM_TIMER, kChatTimer1, 0);
  ASSERT_TRUE(server_.WaitForFrames(1, 2));
  EXPECT_EQ(server_.Frames(1)[1].command, "XTKK");
}

TEST_F(AttachmentsTest, NothingHappensWithoutAConnection) {
  HWND hwnd = OpenAs(1, 0, -1);
  ChatWindow.Network1.Disconnect();
  SendAttachment(ChatWindow, Chat, hwnd, L"");
  // The same selection brings up the error box while connected. Its absence shows that the
  // connection is checked before the rules.
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(hides, 0);
}

}  // namespace
}  // namespace cb
