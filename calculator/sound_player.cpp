/*
 * Plays the sound folder's WAV files, with Play as the common path to PlaySoundW. SpeakResult
 * moves the blocking, file-after-file playback to a worker thread, which reaches Play through a
 * SoundOutput.
 */
#include "calculator/sound_player.h"

#include <windows.h>
#include <mmsystem.h>

#include <thread>

#include "common/core/caught_trace.h"
#include "calculator/core/options_rules.h"
#include "common/core/code_page.h"
#include "common/win/folders.h"
#include "framework/app_info.h"

namespace cb {
namespace {

class PlaySoundOutput final : public SoundOutput {
 public:
  void PlayFile(const std::string& name) override { PlaySoundFile(name); }
  bool PlayFileToEnd(const std::string& name) override { return PlaySoundFileSync(name); }
};

bool Play(const std::string& name, DWORD flags) {
  const std::wstring path = SoundFolder() + AnsiToWide(name);
  return PlaySoundW(path.c_str(), nullptr, SND_FILENAME | SND_NODEFAULT | flags) != FALSE;
}

}  // namespace

std::wstring SoundFolder() { return AppInfo.AppPath + L"声音\\"; }

std::vector<std::wstring> KeySoundFiles() {
  std::vector<WIN32_FIND_DATAW> found;
  FindFiles(AppInfo.AppPath + kKeySoundPattern, found);
  std::vector<std::wstring> names;
  for (const WIN32_FIND_DATAW& file : found) {
    // A subfolder whose name fits the pattern is no sound and is left out.
    if (!(file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(file.cFileName);
  }
  return names;
}

void PlaySoundFile(const std::string& name) { Play(name, SND_ASYNC); }

bool PlaySoundFileSync(const std::string& name) { return Play(name, SND_SYNC); }

SoundOutput& WindowsSoundOutput() {
  // Static, so the reference a detached thread holds stays valid after SpeakResult has returned.
  static PlaySoundOutput output;
  return output;
}

void SpeakResult(const std::string& result, bool isNumber, SoundOutput& output) {
  if (result.empty()) return;
  try {
    // `text` is a copy because the caller's string may be gone before the thread reads it;
    // `output` is captured by reference.
    std::thread([text = result, isNumber, &output] {
      // The outer try covers only starting the thread; an exception leaving the thread's own
      // function would end the process.
      try {
        SpeakResultFiles(text, isNumber, output);
      } catch (...) {
        TraceCaught("SpeakResult thread");
      }
    }).detach();
  } catch (...) {
    TraceCaught("SpeakResult");
    // No thread: the result stays unspoken.
  }
}

}  // namespace cb
