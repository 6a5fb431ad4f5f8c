// The real Careline.dll in a temporary program folder, driven through
// calcboard's component loader as the host drives it.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/chat_window.h"
#include "common/core/code_page.h"
#include "common/win/component_loader.h"
#include "common/win/ini_file.h"
#include "common/win/resource_data.h"
#include "framework/careline/core/base64_standard.h"
#include "framework/careline/core/rc4_crypt.h"
#include "tests/common/win/component_test_folder.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/temp_folder.h"
#include "tests/support/win/window_pixels.h"

namespace cb {
namespace {

constexpr UINT kHostMessage = 0x505;

std::wstring BuiltCareline() {
  std::wstring path = L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"/Careline.dll";
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// A plain window that counts the host notifications it receives.
struct Host {
  HWND hwnd = nullptr;
  static inline int count = 0;
  static inline WPARAM last = 99;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kHostMessage) {
      ++count;
      last = wParam;
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  Host() {
    WNDCLASSW cls{};
    cls.lpfnWndProc = Proc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"cb_careline_host";
    RegisterClassW(&cls);
    hwnd =
        CreateWindowW(L"cb_careline_host", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, cls.hInstance, nullptr);
  }
  ~Host() { DestroyWindow(hwnd); }
};

HWND Open() {
  std::string empty;
  const BoundaryText e = LendBoundaryText(empty);
  return OPENCARELINE(nullptr, &e, &e, 40);
}

void Back(HWND host) {
  std::string empty;
  const BoundaryText e = LendBoundaryText(empty);
  BACKCARELINE(host, kHostMessage, &e, &e, 40);
}

TEST(CarelineExports, TheRealLibraryOpensItsWindowAndTellsTheHost) {
  UnloadComponentsForTesting();
  testing::ProgramFolder folder;
  ASSERT_TRUE(CopyFileW(BuiltCareline().c_str(), (folder.path() + L"Careline.dll").c_str(), FALSE));
  test::TempFolder appdata;
  SetEnvironmentVariableW(L"APPDATA", appdata.Path().c_str());
  // A saved account: the window logs in by itself instead of asking for one
  // in the modal login window.
  const std::wstring data = appdata.Path() + L"ChengHe\\";
  CreateDirectoryW(data.c_str(), nullptr);
  CreateDirectoryW((data + L"CustomerService").c_str(), nullptr);
  const std::wstring ini = data + L"CustomerService\\setup.ini";
  IniWrite(ini, L"setup", L"user", Utf8ToWide(Base64EncodeStandard("tester")));
  IniWrite(ini, L"setup", L"password", L"3A" + Utf8ToWide(Base64EncodeStandard(Rc4Crypt("3A", "secret"))));
  Host host;

  Back(host.hwnd);
  Back(nullptr);  // a null host keeps the one registered before
  HWND chat = Open();
  ASSERT_TRUE(IsWindow(chat));
  test::PumpUntilIdle(chat);
  wchar_t text[64] = {};
  GetClassNameW(chat, text, 64);
  EXPECT_STREQ(text, kChatWindowClass);
  GetWindowTextW(chat, text, 64);
  EXPECT_STREQ(text, L"澄禾软件客服聊天室 1.5.10");
  EXPECT_EQ(Host::count, 1);
  EXPECT_EQ(Host::last, 0u);
  EXPECT_NE(GetFileAttributesW((appdata.Path() + L"ChengHe\\CustomerService\\up").c_str()), INVALID_FILE_ATTRIBUTES);
  // The window's icon and the tabs' pictures come from the library's own resources.
  EXPECT_NE(SendMessageW(chat, WM_GETICON, ICON_BIG, 0), 0);
  for (int i = 0; i < 5; ++i) {
    TCITEMW item{};
    item.mask = TCIF_IMAGE;
    SendDlgItemMessageW(chat, kChatTabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iImage, i);
  }

  // Seen once by eye: lists and input box white on the button face.
  SetWindowPos(chat, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  test::PumpUntilIdle(chat);
  test::PumpFor(300, chat);
  EXPECT_TRUE(test::SaveScreenshot(cb::test::BuildDir() + "/chat_window.png"));
  const test::WindowPixels pixels = test::CaptureClient(chat);
  EXPECT_EQ(pixels.At(60, 200), GetSysColor(COLOR_WINDOW));   // List1
  EXPECT_EQ(pixels.At(700, 300), GetSysColor(COLOR_WINDOW));  // List2
  EXPECT_EQ(pixels.At(400, 480), GetSysColor(COLOR_WINDOW));  // Text1
  EXPECT_EQ(pixels.At(172, 300), GetSysColor(COLOR_BTNFACE));

  EXPECT_EQ(Open(), chat);  // brought forward, not created again
  test::PumpUntilIdle(chat);
  EXPECT_EQ(Host::count, 2);
  EXPECT_EQ(Host::last, 0u);

  CLOSECARELINE(nullptr);  // no server reached yet: nothing to log out of
  EXPECT_TRUE(IsWindow(chat));
  SendMessageW(chat, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(chat));
  SetEnvironmentVariableW(L"APPDATA", nullptr);
}

}  // namespace
}  // namespace cb

namespace cb {
namespace {

// Every glyph the chat window draws from its icon font, and the library's
// pictures and icons.
TEST(CarelineResources, IconFontHoldsEveryGlyphAndThePicturesAreThere) {
  HMODULE library = LoadLibraryExW(BuiltCareline().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(library);
  const std::string font = LoadResourceData("FONT_ICONFONT", library);
  ASSERT_FALSE(font.empty());
  DWORD installed = 0;
  HANDLE added =
      AddFontMemResourceEx(const_cast<char*>(font.data()), static_cast<DWORD>(font.size()), nullptr, &installed);
  ASSERT_TRUE(added);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT face = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"servicefont");
  HGDIOBJ old = SelectObject(dc, face);
  wchar_t family[64] = {};
  GetTextFaceW(dc, 64, family);
  EXPECT_STREQ(family, L"servicefont");
  const std::wstring codes =
      L"\xE888\xE61A\xE641\xE600\xE67C\xE604\xE642\xE601"                          // conversation rows
      L"\xE620\xE61E\xE622\xE623\xE621\xE624\xE628\xE627\xE62A\xE62C\xE626\xE62B"  // levels
      L"\xE630\xE62D\xE631\xE632\xE62E\xE633"
      L"\xE62F\xE6D0\xE6A1\xE70F"               // roles, shield
      L"\xE634\xE636\xEC17\xE606\xE618\xE615";  // toolbar
  std::vector<WORD> indices(codes.size());
  ASSERT_NE(
      GetGlyphIndicesW(dc, codes.c_str(), static_cast<int>(codes.size()), indices.data(), GGI_MARK_NONEXISTING_GLYPHS),
      GDI_ERROR);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_NE(indices[i], 0xFFFF) << std::hex << static_cast<int>(codes[i]);
  }
  SelectObject(dc, old);
  DeleteObject(face);
  DeleteDC(dc);
  RemoveFontMemResourceEx(added);

  for (const char* name : {"PNG_LIAOTIAN", "PNG_GONGAO", "PNG_WENTI", "PNG_XIAZAI", "PNG_YUANCHEN"}) {
    EXPECT_EQ(LoadResourceData(name, library).substr(1, 3), "PNG") << name;
  }
  for (const wchar_t* name : {L"ICON_KF", L"ICON_KF2", L"AAAAA_APPICON"}) {
    EXPECT_TRUE(FindResourceW(library, name, RT_GROUP_ICON)) << name;
  }
  FreeLibrary(library);
}

}  // namespace
}  // namespace cb
