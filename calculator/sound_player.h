// calcboard's sounds on Windows: WAV files of the sound folder "声音\" beside
// the program, played with PlaySoundW. A missing file stays silent: no call
// falls back to the system's default sound.
#pragma once

#include <string>
#include <vector>

#include "calculator/core/spoken_result.h"

namespace cb {

// The program folder (AppInfo.AppPath) followed by "声音\".
std::wstring SoundFolder();

// The key sounds of the sound folder (kKeySoundPattern), file names only, in
// the order the file system gives them; empty without the folder.
std::vector<std::wstring> KeySoundFiles();

// Starts the file `name` (8-bit, code page 936) and returns at once; a newer
// sound cuts an older one short. Key sounds and the options' preview.
void PlaySoundFile(const std::string& name);

// Plays the file to its end; false when it could not be played (missing
// file, no sound device).
bool PlaySoundFileSync(const std::string& name);

// The two calls above as the spoken-result seam.
SoundOutput& WindowsSoundOutput();

// Speaks `result` (SpokenResultFiles) on a detached worker thread with its
// own copy of the text and returns at once; nothing when the text is empty
// or no thread can be started. `output` must outlive the thread (tests wait
// for their recorder). Never throws.
void SpeakResult(const std::string& result, bool isNumber, SoundOutput& output = WindowsSoundOutput());

}  // namespace cb
