/*
 * Checks when CheckForUpdates starts Update.exe and when it moves the DateTime stamp in zir.ini.
 * The fixture swaps clock, uptime and launcher for hooks that read or fill its own fields. A test
 * prepares folder and stamp, makes the call, then looks at started_ and the stamp. The last test
 * leaves the launcher unhooked and reads what the started program wrote.
 */
#include "common/win/update_check.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "common/win/ini_file.h"
#include "framework/app_info.h"
#include "tests/common/win/component_test_folder.h"

namespace cb {
namespace {

using testing::ProgramFolder;

struct Started {
  std::wstring file;
  std::wstring parameters;
  std::wstring verb;
};

SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  return t;
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // AppInfo outlives the test, so its version is put aside here and restored in TearDown. Of the
    // four parts set next, three reach the updater, as 4.2.2.
    saved_version_ = AppInfo.ProductVersion;
    AppInfo.ProductVersion = {4, 2, 2, 1114};
    UseHooks(/*record=*/true);
  }
  void TearDown() override {
    // The hooks capture this, so they must be gone before the fixture is destroyed.
    SetUpdateCheckHooksForTesting({});
    AppInfo.ProductVersion = saved_version_;
  }
  // The lambdas read now_ and uptime_ when called, so a test may change them after SetUp. With
  // record false, execute stays empty and the start is real.
  void UseHooks(bool record) {
    UpdateCheckHooks hooks;
    hooks.local_time = [this] { return now_; };
    hooks.tick_count = [this] { return uptime_; };
    if (record) {
      hooks.execute = [this](const std::wstring& file, const std::wstring& parameters, const std::wstring& verb) {
        started_.push_back({file, parameters, verb});
      };
    }
    SetUpdateCheckHooksForTesting(hooks);
  }
  std::wstring Settings() const { return folder_.path() + L"zir.ini"; }
  std::wstring Stamp() const { return IniRead(Settings(), L"Updates", L"DateTime", L"<none>"); }
  void Store(const std::wstring& stamp) { ASSERT_TRUE(IniWrite(Settings(), L"Updates", L"DateTime", stamp)); }

  ProgramFolder folder_;
  SYSTEMTIME now_ = At(2026, 12, 12, 10, 30, 5);
  std::uint32_t uptime_ = 600000;
  std::vector<Started> started_;
  std::array<int, 4> saved_version_{};
};

TEST_F(UpdateCheckTest, FirstRunWritesTheStampAndStartsNothing) {
  ASSERT_TRUE(folder_.Install(L"update_stand_in.exe", L"Update.exe"));
  EXPECT_EQ(CheckForUpdates(40, L"zir.ini"), 0);
  EXPECT_EQ(Stamp(), L"2026-12-12 10:30:05");
  EXPECT_TRUE(started_.empty());
}

// More than 58 hours have passed, yet the dates are 2 apart, one short of due.
TEST_F(UpdateCheckTest, TwoCalendarDaysAgoIsNotDue) {
  ASSERT_TRUE(folder_.Install(L"update_stand_in.exe", L"Update.exe"));
  Store(L"2026-12-10 00:00:01");
  CheckForUpdates(40, L"zir.ini");
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(Stamp(), L"2026-12-10 00:00:01");
}

// Just 48 hours and 2 seconds pass, less than in the test above, but the dates are 3 apart: dates
// decide, not hours.
TEST_F(UpdateCheckTest, ThreeCalendarDaysAgoStartsTheUpdaterWhateverTheTimeOfDay) {
  ASSERT_TRUE(folder_.Install(L"update_stand_in.exe", L"Update.exe"));
  Store(L"2026-12-09 23:59:59");
  now_ = At(2026, 12, 12, 0, 0, 1);
  CheckForUpdates(40, L"zir.ini");
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].file, folder_.path() + L"Update.exe");
  EXPECT_EQ(started_[0].parameters, L"zf40,4.2.2");
  EXPECT_EQ(started_[0].verb, L"open");
  EXPECT_EQ(Stamp(), L"2026-12-12 00:00:01");
}

// The stamp is 11 days old and so due; the 120000 ms of uptime alone hold the start back.
TEST_F(UpdateCheckTest, SystemUpOnlyTwoMinutesLeavesTheStamp) {
  ASSERT_TRUE(folder_.Install(L"update_stand_in.exe", L"Update.exe"));
  Store(L"2026-12-01 08:00:00");
  uptime_ = 120000;
  CheckForUpdates(40, L"zir.ini");
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(Stamp(), L"2026-12-01 08:00:00");  // the next start tries again
}

TEST_F(UpdateCheckTest, SharedProgramIdsAskAs99) {
  ASSERT_TRUE(folder_.Install(L"update_stand_in.exe", L"Update.exe"));
  for (int id : {24, 25}) {
    // The previous round moved the stamp to now_; without an old one the second id would not be
    // due.
    Store(L"2026-01-01 00:00:00");
    started_.clear();
    CheckForUpdates(id, L"zir.ini");
    ASSERT_EQ(started_.size(), 1u) << id;
    EXPECT_EQ(started_[0].parameters, L"zf99,4.2.2") << id;
  }
}

TEST_F(UpdateCheckTest, StampWithoutDigitsIsAlwaysOldEnough) {
  ASSERT_TRUE(folder_.Install(L"update_stand_in.exe", L"Update.exe"));
  Store(L"never");
  CheckForUpdates(40, L"zir.ini");
  EXPECT_EQ(started_.size(), 1u);
  EXPECT_EQ(Stamp(), L"2026-12-12 10:30:05");
}

// The stamp moves although nothing starts, so the next attempt has to wait until the new stamp is
// old enough.
TEST_F(UpdateCheckTest, MissingUpdaterStillMovesTheStamp) {
  Store(L"2026-11-01 00:00:00");
  ASSERT_TRUE(CreateDirectoryW((folder_.path() + L"Update.exe").c_str(), nullptr));  // a folder, not a file
  CheckForUpdates(40, L"zir.ini");
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(Stamp(), L"2026-12-12 10:30:05");
}

TEST_F(UpdateCheckTest, StartsTheRealStandInThroughTheShell) {
  UseHooks(/*record=*/false);
  ASSERT_TRUE(folder_.Install(L"update_stand_in.exe", L"Update.exe"));
  Store(L"2026-11-01 00:00:00");
  CheckForUpdates(40, L"zir.ini");
  std::string written;
  // The started program writes its file in its own time, so poll for up to 300 * 50 ms = 15 s.
  for (int i = 0; i < 300 && written.empty(); ++i) {
    Sleep(50);
    written = folder_.Read(L"updater-args.txt");
  }
  // The file is read as raw UTF-16: the 10 expected characters take 20 bytes.
  const std::wstring arguments(reinterpret_cast<const wchar_t*>(written.data()), written.size() / 2);
  EXPECT_EQ(arguments, L"zf40,4.2.2");
}

}  // namespace
}  // namespace cb
