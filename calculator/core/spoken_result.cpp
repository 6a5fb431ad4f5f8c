#include "calculator/core/spoken_result.h"

#include <cstddef>

#include "common/core/chinese_numerals.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

// Financial numerals and the file that speaks each; entries 0 to 9 are the
// digits, so a fraction digit d is entry d.
struct NumeralSound {
  std::string numeral;  // one code page 936 character
  std::string file;
};

const std::vector<NumeralSound>& NumeralSounds() {
  static const std::vector<NumeralSound> table = [] {
    const char* const pairs[][2] = {
        {"零", "零"}, {"壹", "一"}, {"贰", "二"}, {"叁", "三"}, {"肆", "四"}, {"伍", "五"}, {"陆", "六"}, {"柒", "七"},
        {"捌", "八"}, {"玖", "九"}, {"拾", "十"}, {"佰", "百"}, {"仟", "千"}, {"万", "万"}, {"亿", "亿"},
    };
    std::vector<NumeralSound> sounds;
    for (const auto& pair : pairs) sounds.push_back({Utf8ToAnsi(pair[0]), Utf8ToAnsi(std::string(pair[1]) + ".wav")});
    return sounds;
  }();
  return table;
}

std::string WordFile(const char* word) { return Utf8ToAnsi(std::string(word) + ".wav"); }

// The integer part's value: its leading digits (a number result has nothing
// else), 0 when there are none. At most 12 digits arrive, so a double is exact.
double LeadingDigitsValue(std::string_view digits) {
  double value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::vector<std::string> SpokenResultFiles(std::string_view result, bool isNumber) {
  if (result.empty()) return {};
  std::vector<std::string> files{WordFile("等于")};
  if (!isNumber) return files;

  std::string text;
  for (char c : result) {
    if (c != ',' && c != '\'') text += c;
  }
  const std::size_t point = text.find('.');
  std::string integer = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1, 4);

  if (!integer.empty() && integer[0] == '-') {
    files.push_back(WordFile("负"));
    integer.erase(0, 1);
  }
  if (integer.size() >= 13) return files;

  const std::string numerals = ToChineseNumerals(LeadingDigitsValue(integer), 0);
  const auto& sounds = NumeralSounds();
  for (std::size_t i = 0; i < numerals.size();) {
    // Code page 936: a lead byte of 0x81 or above starts a two-byte character.
    const std::size_t width = static_cast<unsigned char>(numerals[i]) >= 0x81 && i + 1 < numerals.size() ? 2 : 1;
    const std::string_view character(numerals.data() + i, width);
    for (const NumeralSound& sound : sounds) {
      if (sound.numeral == character) {
        files.push_back(sound.file);
        break;
      }
    }
    i += width;
  }

  if (!fraction.empty()) {
    files.push_back(WordFile("点"));
    for (char c : fraction) {
      if (c >= '0' && c <= '9') files.push_back(sounds[static_cast<std::size_t>(c - '0')].file);
    }
  }
  return files;
}

void SpeakResultFiles(std::string_view result, bool isNumber, SoundOutput& output) {
  for (const std::string& file : SpokenResultFiles(result, isNumber)) output.PlayFileToEnd(file);
}

}  // namespace cb
