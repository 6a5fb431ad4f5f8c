// calcboard's sounds under Wine, which has no sound device here: a real
// synchronous PlaySound of a file that exists fails cleanly (and a missing
// file plays no default sound), and a result is spoken on a worker thread of
// its own while the caller goes on.
#include "calculator/sound_player.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "framework/app_info.h"
#include "tests/support/build_paths.h"

namespace cb {
namespace {

class SoundPlayer : public testing::Test {
 protected:
  // The program folder is the build folder, where the build made "声音\".
  void SetUp() override {
    saved_ = AppInfo.AppPath;
    AppInfo.AppPath = L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"/";
  }
  void TearDown() override { AppInfo.AppPath = saved_; }
  std::wstring saved_;
};

TEST_F(SoundPlayer, SynchronousPlayFailsCleanlyWithoutASoundDevice) {
  const std::string equals = Utf8ToAnsi("等于.wav");
  ASSERT_TRUE(std::filesystem::exists(SoundFolder() + AnsiToWide(equals))) << WideToUtf8(SoundFolder());
  const DWORD start = GetTickCount();
  EXPECT_FALSE(PlaySoundFileSync(equals));
  EXPECT_FALSE(PlaySoundFileSync(Utf8ToAnsi("没有这个.wav")));
  EXPECT_LT(GetTickCount() - start, 5000u);
  PlaySoundFile(Utf8ToAnsi("键音01.WAV"));  // returns at once whatever happens
}

// Records from the worker thread; `done` turns true with the last file.
struct ThreadRecorder : SoundOutput {
  void PlayFile(const std::string&) override {}
  bool PlayFileToEnd(const std::string& name) override {
    if (GetCurrentThreadId() == caller) onCaller = true;
    files.push_back(AnsiToUtf8(name));
    if (files.size() == expected) done = true;
    return false;
  }
  DWORD caller = GetCurrentThreadId();
  std::size_t expected = 0;
  std::vector<std::string> files;
  std::atomic<bool> onCaller{false};
  std::atomic<bool> done{false};
};

TEST_F(SoundPlayer, ResultIsSpokenOnAWorkerThread) {
  ThreadRecorder recorder;
  recorder.expected = 5;
  std::string text = "-2.5";
  SpeakResult(text, true, recorder);
  text = "overwritten";                                        // the worker holds its own copy
  for (int i = 0; i < 1000 && !recorder.done; ++i) Sleep(10);  // a loaded machine can be slow to start a thread
  ASSERT_TRUE(recorder.done);
  EXPECT_FALSE(recorder.onCaller);
  EXPECT_EQ(recorder.files, (std::vector<std::string>{"等于.wav", "负.wav", "二.wav", "点.wav", "五.wav"}));
}

}  // namespace
}  // namespace cb
