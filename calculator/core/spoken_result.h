// Results read aloud: which WAV files of the sound folder speak a result, in
// which order, and the seam through which they are played. Window-free; the
// Windows player is calculator/sound_player.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Plays files of the sound folder "声音\" by their 8-bit names (code page 936).
// A file that is missing or cannot be played stays silent.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts the file and returns at once (key sounds).
  virtual void PlayFile(const std::string& name) = 0;
  // Returns when the file has played; false when it could not be played.
  virtual bool PlayFileToEnd(const std::string& name) = 0;
};

// The files that speak `result` (the unformatted result text, 8-bit), in
// play order: "等于.wav"; "负.wav" for a leading "-"; the integer part as
// financial Chinese numerals, one file per numeral (壹 → "一.wav", 万 →
// "万.wav", ...), unless it has 13 or more characters, which ends the list
// after the sign; then "点.wav" and up to four fraction digits. "," and "'"
// are ignored. A result that is not a number (`isNumber` false: a date, base
// digits, the solver's text, "1e+020") gives "等于.wav" alone, since its
// digits would be read out of context. An empty result gives nothing.
std::vector<std::string> SpokenResultFiles(std::string_view result, bool isNumber);

// Plays SpokenResultFiles one after another to their ends (the body of the
// spoken-result worker). A file that fails does not stop the ones after it.
void SpeakResultFiles(std::string_view result, bool isNumber, SoundOutput& output);

}  // namespace cb
