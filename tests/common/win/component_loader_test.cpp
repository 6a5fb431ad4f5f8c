#include "common/win/component_loader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "common/core/pe_image.h"
#include "common/win/file_io.h"
#include "framework/app_info.h"
#include "tests/common/win/component_test_folder.h"
#include "tests/common/win/fixtures/stand_in_state.h"

namespace cb {
namespace {

using testing::ProgramFolder;
using testing::StandInState;

std::wstring W(const char8_t* utf8) { return Utf8ToWide(reinterpret_cast<const char*>(utf8)); }

// One captured call of the component message function, kept so that a test can check its arguments
// without a box waiting for a click.
struct ShownMessage {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT type;
};

// These texts are compared in full with the captured messages, so a change of wording or of the CR
// LF breaks has to be made here as well.
const std::wstring kCarelineOutdated = W(u8"客服组件已经旧了，需要更新！\r\n重新开启主软件后会更新，请重启软件。");
const std::wstring kRosterbayOutdated = W(u8"用户操作组件已经旧了，需要更新！\r\n重新开启主软件后会更新，请重启软件。");
const std::wstring kRosterbayMissing = W(u8"丢失 用户dll.dll 文件，请重新安装软件。");
const std::wstring kRosterbayBroken = W(u8"这个 Rosterbay.dll 错误，请重新安装软件。");
const std::wstring kErrorCaption = W(u8"发生错误！");

// The fake window handles the stand-ins return: 0x1000 + their version.
const HWND kFromDecorated = reinterpret_cast<HWND>(0x1001);
const HWND kFromPlain = reinterpret_cast<HWND>(0x1002);

class ComponentLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnloadComponentsForTesting();
    SetComponentMessageFunctionForTesting(
        [this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
          // Answering IDOK at once keeps the loader from blocking; the message is kept for the
          // test to inspect.
          messages_.push_back({owner, text, caption, type});
          return IDOK;
        });
  }
  void TearDown() override {
    // This runs before folder_ is destroyed. Windows does not delete a DLL that is still mapped,
    // so without the unload the temporary folder would stay behind.
    UnloadComponentsForTesting();
    // The installed function captures this fixture and must not outlive it.
    SetComponentMessageFunctionForTesting({});
  }

  // The state of the Careline stand-in loaded from the folder, or null.
  StandInState* Careline() const {
    // The full path keeps a Careline.dll from another folder from matching. GetModuleHandleW adds
    // no reference, so the state pointer is good only while the loader keeps the module loaded.
    HMODULE module = GetModuleHandleW((folder_.path() + L"Careline.dll").c_str());
    auto state = reinterpret_cast<testing::StandInStateExport>(
        reinterpret_cast<void*>(BindComponentExport(module, "STANDIN_STATE")));
    return state != nullptr ? state() : nullptr;
  }

  static HWND Open(std::string user = "", std::string password = "") {
    const BoundaryText u = LendBoundaryText(user);
    const BoundaryText p = LendBoundaryText(password);
    return OPENCARELINE(nullptr, &u, &p, 40);
  }
  static void Back(HWND host) {
    std::string empty;
    const BoundaryText e = LendBoundaryText(empty);
    BACKCARELINE(host, 0x505, &e, &e, 40);
  }

  ProgramFolder folder_;
  std::vector<ShownMessage> messages_;
};

TEST_F(ComponentLoaderTest, WithoutCarelineEveryExportReturnsQuietly) {
  EXPECT_EQ(Open(), nullptr);
  Back(nullptr);
  CLOSECARELINE(nullptr);
  EXPECT_FALSE(IsCarelineLoaded());
  // An absent Careline stays silent, unlike an absent Rosterbay, which shows a message.
  EXPECT_TRUE(messages_.empty());
}

// Only the component folder counts: a library of the same name in the
// current folder or on the search path is never loaded in its place.
TEST_F(ComponentLoaderTest, CarelineElsewhereOnTheSearchPathIsNotLoaded) {
  ProgramFolder elsewhere;  // a second folder; AppInfo goes back to folder_ below
  ASSERT_TRUE(elsewhere.Install(L"careline_plain.dll", L"Careline.dll"));
  AppInfo.AppPath = folder_.path();
  wchar_t saved[MAX_PATH + 1] = {};
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.path().c_str()));
  ASSERT_TRUE(SetDllDirectoryW(elsewhere.path().c_str()));
  EXPECT_EQ(Open(), nullptr);
  Back(nullptr);
  EXPECT_FALSE(IsCarelineLoaded());
  EXPECT_EQ(GetModuleHandleW((elsewhere.path() + L"Careline.dll").c_str()), nullptr);
  // Both settings belong to the process and would carry over into later tests. The current
  // directory must also move away before elsewhere is destroyed, because Windows does not remove a
  // folder that is some process's current directory.
  SetDllDirectoryW(nullptr);
  SetCurrentDirectoryW(saved);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ComponentLoaderTest, FoundInTheProgramFolderAndKeptLoaded) {
  ASSERT_TRUE(folder_.Install(L"careline_plain.dll", L"Careline.dll"));
  EXPECT_EQ(Open("user1", "0123456789abcdef0123456789abcdef"), kFromPlain);
  ASSERT_TRUE(IsCarelineLoaded());
  StandInState* state = Careline();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->version, 2);
  EXPECT_EQ(state->open_calls, 1);
  EXPECT_STREQ(state->user, "user1");
  EXPECT_STREQ(state->password, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(state->program_id, 40);

  // A second call reuses the library: the same instance counts both calls.
  EXPECT_EQ(Open(), kFromPlain);
  EXPECT_EQ(Careline(), state);
  EXPECT_EQ(state->open_calls, 2);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ComponentLoaderTest, ExportsFoundOnlyUnderDecoratedNamesAreBound) {
  ASSERT_TRUE(folder_.Install(L"careline_decorated.dll", L"Careline.dll"));
  HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Back(host);
  StandInState* state = Careline();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->version, 1);
  EXPECT_EQ(state->back_calls, 1);
  EXPECT_EQ(state->owner, host);
  EXPECT_EQ(state->message, 0x505u);
  EXPECT_EQ(Open(), kFromDecorated);
  CLOSECARELINE(nullptr);
  EXPECT_EQ(state->close_calls, 1);
  DestroyWindow(host);
}

TEST_F(ComponentLoaderTest, MissingExportsGiveZeroWithoutAMessage) {
  ASSERT_TRUE(folder_.Install(L"careline_no_exports.dll", L"Careline.dll"));
  EXPECT_EQ(Open(), nullptr);
  Back(nullptr);
  CLOSECARELINE(nullptr);
  // IsCarelineLoaded speaks of the module, not of its exports: it is true here although none of
  // the three could do anything.
  EXPECT_TRUE(IsCarelineLoaded());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ComponentLoaderTest, PendingUpdateIsSwappedInBeforeTheFirstLoad) {
  ASSERT_TRUE(folder_.Install(L"careline_decorated.dll", L"Careline.dll"));
  ASSERT_TRUE(folder_.Install(L"careline_plain.dll", L"Careline.dll.up"));
  EXPECT_EQ(Open(), kFromPlain);
  EXPECT_FALSE(folder_.Exists(L"Careline.dll.up"));
  EXPECT_EQ(Careline()->version, 2);
  EXPECT_TRUE(messages_.empty());
}

// What a broken download or a library of the other machine type looks like.
std::string GarbageBytes() {
  std::string bytes(3000, '\0');
  // The fixed seed makes every call return the same bytes, so a test can write them once and later
  // compare a file with a second call.
  unsigned state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    // The upper bits are taken because the low bits of such a generator repeat after very short
    // cycles.
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

// Changes only the Machine field of a PE image. The offset of the PE signature is stored at 0x3C
// and Machine follows the four signature bytes: with an offset of 0x80, bytes 0x84 and 0x85 are
// rewritten, low byte first. Just two bytes of the offset are read, so it must be below 65536.
std::string OtherMachineImage(std::string image) {
  const std::size_t pe = static_cast<unsigned char>(image[0x3C]) | static_cast<unsigned char>(image[0x3D]) << 8;
  const std::uint16_t other = OwnMachine() == kMachineAmd64 ? kMachineI386 : kMachineAmd64;
  image[pe + 4] = static_cast<char>(other);
  image[pe + 5] = static_cast<char>(other >> 8);
  return image;
}

TEST_F(ComponentLoaderTest, UnusableUpdateIsMovedAsideAndTheWorkingLibraryStays) {
  // The loader does not look for this name; the copy only supplies bytes to alter for the cases
  // below.
  ASSERT_TRUE(folder_.Install(L"careline_plain.dll", L"plain.dll"));
  const std::string plain = folder_.Read(L"plain.dll");
  ASSERT_FALSE(plain.empty());
  struct Case {
    const char* what;
    std::string update;
  } const cases[] = {
      {"3000 random bytes", GarbageBytes()},
      {"a DLL of the other machine type", OtherMachineImage(plain)},
      {"cut short", plain.substr(0, 600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case leaves its library loaded, and a mapped DLL cannot be overwritten by the
    // Install that follows.
    UnloadComponentsForTesting();
    ASSERT_TRUE(folder_.Install(L"careline_decorated.dll", L"Careline.dll"));
    const std::string working = folder_.Read(L"Careline.dll");
    ASSERT_EQ(SaveFileBytes(folder_.path() + L"Careline.dll.up", c.update), kSaveOk);
    EXPECT_EQ(Open(), kFromDecorated);
    EXPECT_EQ(folder_.Read(L"Careline.dll"), working);
    EXPECT_FALSE(folder_.Exists(L"Careline.dll.up"));
    // The folder is shared by all cases, so from the second one on this also shows that a new
    // rejected file replaces the one before.
    EXPECT_EQ(folder_.Read(L"Careline.dll.up.rejected"), c.update);
    EXPECT_FALSE(folder_.Exists(L"Careline.dll.bak"));
  }
}

TEST_F(ComponentLoaderTest, BackupGoesOnceTheNewLibraryHasLoaded) {
  ASSERT_TRUE(folder_.Install(L"careline_decorated.dll", L"Careline.dll"));
  ASSERT_TRUE(folder_.Install(L"careline_plain.dll", L"Careline.dll.up"));
  // Read before Open, because the swap takes the .up file away.
  const std::string update = folder_.Read(L"Careline.dll.up");
  EXPECT_EQ(Open(), kFromPlain);
  EXPECT_EQ(folder_.Read(L"Careline.dll"), update);
  EXPECT_FALSE(folder_.Exists(L"Careline.dll.bak"));
  EXPECT_FALSE(folder_.Exists(L"Careline.dll.up.rejected"));
}

// The files as a swap leaves them when the new library then fails to load:
// the replaced one comes back and is used.
TEST_F(ComponentLoaderTest, NewLibraryThatDoesNotLoadGivesWayToTheBackup) {
  ASSERT_TRUE(folder_.Install(L"careline_decorated.dll", L"Careline.dll.bak"));
  const std::string replaced = folder_.Read(L"Careline.dll.bak");
  // Garbage under the library's own name with a .bak beside it is the state after a swap whose
  // result cannot be loaded.
  ASSERT_EQ(SaveFileBytes(folder_.path() + L"Careline.dll", GarbageBytes()), kSaveOk);
  EXPECT_EQ(Open(), kFromDecorated);
  EXPECT_EQ(folder_.Read(L"Careline.dll"), replaced);
  EXPECT_FALSE(folder_.Exists(L"Careline.dll.bak"));
  EXPECT_EQ(folder_.Read(L"Careline.dll.up.rejected"), GarbageBytes());
}

TEST_F(ComponentLoaderTest, UnusableRosterbayUpdateIsMovedAside) {
  ASSERT_TRUE(folder_.Install(L"rosterbay_stand_in.dll", L"Rosterbay.dll"));
  const std::string working = folder_.Read(L"Rosterbay.dll");
  ASSERT_EQ(SaveFileBytes(folder_.path() + L"Rosterbay.dll.up", GarbageBytes()), kSaveOk);
  // A non-empty answer shows that the old library was loaded and called despite the bad update.
  EXPECT_FALSE(OpenRosterbay(nullptr, 1, 0, "x").empty());
  EXPECT_EQ(folder_.Read(L"Rosterbay.dll"), working);
  EXPECT_TRUE(folder_.Exists(L"Rosterbay.dll.up.rejected"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ComponentLoaderTest, PendingUpdateWithoutAnOldLibraryIsStillApplied) {
  ASSERT_TRUE(folder_.Install(L"careline_plain.dll", L"Careline.dll.up"));
  EXPECT_EQ(Open(), kFromPlain);
  EXPECT_FALSE(folder_.Exists(L"Careline.dll.up"));
}

TEST_F(ComponentLoaderTest, FolderNamedLikeTheUpdateIsNoUpdate) {
  ASSERT_TRUE(folder_.Install(L"careline_decorated.dll", L"Careline.dll"));
  // A folder has file attributes too, so a check for mere existence would take it for an update.
  ASSERT_TRUE(CreateDirectoryW((folder_.path() + L"Careline.dll.up").c_str(), nullptr));
  EXPECT_EQ(Open(), kFromDecorated);
}

TEST_F(ComponentLoaderTest, FailedSwapKeepsTheOldLibrary) {
  ASSERT_TRUE(folder_.Install(L"careline_decorated.dll", L"Careline.dll"));
  ASSERT_TRUE(folder_.Install(L"careline_plain.dll", L"Careline.dll.up"));
  // Another process holds the old library open without delete sharing: the
  // one-step replace fails, and nothing has been deleted before it.
  HANDLE held = CreateFileW((folder_.path() + L"Careline.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(), kFromDecorated);
  CloseHandle(held);
  EXPECT_TRUE(folder_.Exists(L"Careline.dll"));
  EXPECT_TRUE(folder_.Exists(L"Careline.dll.up"));  // still pending for the next start
}

TEST_F(ComponentLoaderTest, UpdateArrivingWhileLoadedAsksForARestart) {
  ASSERT_TRUE(folder_.Install(L"careline_decorated.dll", L"Careline.dll"));
  ASSERT_EQ(Open(), kFromDecorated);
  StandInState* state = Careline();
  ASSERT_TRUE(folder_.Install(L"careline_plain.dll", L"Careline.dll.up"));

  // The null result and the unchanged open_calls below show that the loaded library is not called
  // once an update is pending.
  EXPECT_EQ(Open(), nullptr);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, kCarelineOutdated);
  EXPECT_EQ(messages_[0].caption, L"calcboard");  // the product name
  EXPECT_EQ(messages_[0].type, 0x40030u);
  EXPECT_EQ(state->open_calls, 1);

  // The close export hides the window and skips the chat client's log-out.
  HWND window = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  // The window was created with WS_VISIBLE, so finding it hidden afterwards is the work of this
  // call.
  CLOSECARELINE(window);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(state->close_calls, 0);
  DestroyWindow(window);

  // The background export does not free the running library (its threads and
  // windows would lose their code): it calls the loaded one and leaves the
  // update for the next start.
  Back(nullptr);
  EXPECT_EQ(state->back_calls, 1);
  EXPECT_EQ(Careline(), state);
  EXPECT_TRUE(folder_.Exists(L"Careline.dll.up"));
}

TEST_F(ComponentLoaderTest, BackgroundExportAppliesAnUpdateAtStart) {
  ASSERT_TRUE(folder_.Install(L"careline_decorated.dll", L"Careline.dll"));
  ASSERT_TRUE(folder_.Install(L"careline_plain.dll", L"Careline.dll.up"));
  // Nothing is loaded yet, so the background export may swap first. Once a library is running, the
  // same export leaves the update pending.
  Back(nullptr);
  EXPECT_FALSE(folder_.Exists(L"Careline.dll.up"));
  ASSERT_NE(Careline(), nullptr);
  EXPECT_EQ(Careline()->version, 2);
  EXPECT_EQ(Careline()->back_calls, 1);
}

TEST_F(ComponentLoaderTest, TextRecordCrossesTheBoundary) {
  ASSERT_TRUE(folder_.Install(L"careline_plain.dll", L"Careline.dll"));
  // The literal is split because a hex escape swallows all hex digits after it: \xa7abc would be
  // read as one escape.
  std::string user =
      "\xd3\xc3\xbb\xa7"
      "abc";  // 用户abc in code page 936
  BoundaryText u = LendBoundaryText(user);
  u.length = 4 | 0x80000000u;  // only the low 31 bits are the length
  std::string password;
  const BoundaryText p = LendBoundaryText(password);
  EXPECT_EQ(OPENCARELINE(nullptr, &u, &p, 7), kFromPlain);
  StandInState* state = Careline();
  // The text has seven bytes but the record says 0x80000004. Without the top bit that is 4, so the
  // callee may see the two Chinese characters and nothing of "abc".
  EXPECT_EQ(state->user_length, 4u);
  EXPECT_STREQ(state->user, "\xd3\xc3\xbb\xa7");
  EXPECT_STREQ(state->password, "");
  EXPECT_EQ(state->program_id, 7);
  // The callee copied: changing the caller's text afterwards changes nothing.
  user[0] = 'X';
  EXPECT_EQ(state->user[0], '\xd3');
}

TEST_F(ComponentLoaderTest, TidewrightKeepsItsComponentsInBin) {
  // The product name is changed after the fixture has set it; the destructor of folder_ puts the
  // saved one back.
  AppInfo.ProductName = L"Tidewright";
  EXPECT_EQ(ComponentFolder(), folder_.path() + L"bin\\");
  // CopyFileW creates no folders, so bin has to exist before Install.
  ASSERT_TRUE(CreateDirectoryW((folder_.path() + L"bin").c_str(), nullptr));
  ASSERT_TRUE(folder_.Install(L"careline_plain.dll", L"bin\\Careline.dll"));
  EXPECT_EQ(Open(), kFromPlain);
}

TEST_F(ComponentLoaderTest, BindRetriesDecoratedNamesOnlyForPlainNames) {
  // Loaded straight from the fixtures and not through the loader, so this test holds its own
  // reference and has to free it.
  HMODULE module = LoadLibraryW(testing::FixturePath(L"careline_decorated.dll").c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_NE(BindComponentExport(module, "OPENCARELINE_D"), nullptr);
  // In 32-bit stdcall names the number after "@" is the size of the arguments in bytes: four
  // arguments of 4 bytes give @16, five give @20.
  EXPECT_EQ(BindComponentExport(module, "OPENCARELINE_D"), GetProcAddress(module, "OPENCARELINE_D@16"));
  EXPECT_EQ(BindComponentExport(module, "BACKCARELINE_D"), GetProcAddress(module, "BACKCARELINE_D@20"));
  EXPECT_EQ(BindComponentExport(module, "CLOSECARELINE_D"), GetProcAddress(module, "CLOSECARELINE_D@0"));
  EXPECT_EQ(BindComponentExport(module, "OPENCARELINE_D@8"), nullptr);  // has "@": no retry
  EXPECT_EQ(BindComponentExport(module, "MISSING"), nullptr);
  EXPECT_EQ(BindComponentExport(nullptr, "OPENCARELINE_D"), nullptr);
  FreeLibrary(module);
}

TEST_F(ComponentLoaderTest, RosterbayMissingShowsItsMessage) {
  // Not a real window: the value is only handed through and compared.
  HWND owner = reinterpret_cast<HWND>(0x42);
  EXPECT_EQ(OpenRosterbay(owner, 5, 0, "text"), "");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].owner, owner);
  EXPECT_EQ(messages_[0].text, kRosterbayMissing);
  EXPECT_EQ(messages_[0].caption, kErrorCaption);
  EXPECT_EQ(messages_[0].type, 0x40010u);
}

TEST_F(ComponentLoaderTest, RosterbayWithoutItsExportShowsTheBrokenMessage) {
  // Here the file is present but its export cannot be bound, which must give a different message
  // from an absent file.
  ASSERT_TRUE(folder_.Install(L"rosterbay_no_export.dll", L"Rosterbay.dll"));
  EXPECT_EQ(OpenRosterbay(nullptr, 5, 0, "text"), "");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, kRosterbayBroken);
  EXPECT_EQ(messages_[0].caption, kErrorCaption);
  EXPECT_EQ(messages_[0].type, 0x40010u);
}

TEST_F(ComponentLoaderTest, RosterbayAnswersAndUpdatesLikeCareline) {
  // The old library has no export, so an answer can come only from the update. It starts with 66,
  // the decimal form of owner 0x42, and the \x01 in the text must come back unchanged.
  ASSERT_TRUE(folder_.Install(L"rosterbay_no_export.dll", L"Rosterbay.dll"));
  ASSERT_TRUE(folder_.Install(L"rosterbay_stand_in.dll", L"Rosterbay.dll.up"));
  EXPECT_EQ(OpenRosterbay(reinterpret_cast<HWND>(0x42), 5, 0,
                          "a\x01"
                          "b"),
            "//qm//ok66,5,0,a\x01"
            "b");
  EXPECT_FALSE(folder_.Exists(L"Rosterbay.dll.up"));
  EXPECT_TRUE(messages_.empty());

  // The library is loaded by now, so a second update leads to the restart message and an empty
  // answer instead of a swap.
  ASSERT_TRUE(folder_.Install(L"rosterbay_stand_in.dll", L"Rosterbay.dll.up"));
  EXPECT_EQ(OpenRosterbay(nullptr, 1, 0, "x"), "");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, kRosterbayOutdated);
  EXPECT_EQ(messages_[0].caption, L"calcboard");
  EXPECT_EQ(messages_[0].type, 0x40030u);
}

}  // namespace
}  // namespace cb
