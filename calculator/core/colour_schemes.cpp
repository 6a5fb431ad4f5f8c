/*
 * Turns stored scheme texts into four packed colours, and those into the drawing and button
 * colours. LoadSchemeInUse reads the key WThemID names, has WriteDefaultSchemes fill a section in
 * which SectionHoldsScheme finds no scheme, and puts the parsed colours into the caller's
 * SchemeColors. DeriveSchemePalette computes from those colours and keeps nothing, so it must be
 * called again after they change. The functions work on the objects passed in and do not reach for
 * TheSchemeColors themselves.
 */
#include "calculator/core/colour_schemes.h"

#include <vector>

#include "common/core/text_ops.h"

namespace cb {

SchemeColors TheSchemeColors;

namespace {

// Position matters: entry i is stored under key i + 1, and FallbackSchemeText takes index 3, so
// reordering changes what a stored WThemID means. Too few entries would still compile and leave
// empty texts at the end.
constexpr std::array<std::wstring_view, kDefaultSchemeCount> kDefaultSchemes = {
    L"深灰|488011|37C021|37C717|37F119",
    L"灰度|1A8043|38405F|328058|B4050",
    L"暗蓝|33D626|301B4A|33D626|34683E",
    L"绿色，自然，高雅|2A2891|25CD51|2C103D|1C9045",
    L"沙漠，黄色，阳光|9A4A8|95DD1|9A5D0|9B241",
    L"初春，暖冬，北方|7E040|3D0444|948E4|95ACB",
    L"红色，热情，绚丽|42653|589752|59D5DA|59EADA",
    L"青色，健康，环保|22E498|271652|29B1B7|29B1C8",
    L"蓝色，沉稳，低调|31D29A|268745|32923D|32A83D",
    L"星空，蔚蓝，极光|2F2D13|243C5|2EDD45|2EE4AC",
    L"驼色，温暖，生活|1A415|94555|5504D|55DC1",
    L"少女、粉色，彩妆|58155F|981DB|51C364|51CB52",
    L"紫罗兰，时尚，神秘|44E598|4708D6|465844|4660B1",
    L"精致，高级，小资|41D92|92FC8|2F103C|2D132A",
    L"涂鸦，冷峻，凌乱|531B17|4A|756DD|75F50",
    L"肉粉色，奶茶色，居家|52819A|6C225|1C549|10E41",
    L"摄影，卡路里，食欲|A7A4|1102AF|13DF|59E94F",
    L"海滩，度假，惬意|71CD0|35ABC3|B41E3|B035C",
    L"生机，大地，初春|6A13D|D31E2|35DCE|2E7B1",
    L"烹饪，沙拉，生活|336896|55D8BF|1E993F|1D9A9D",
    L"马卡龙，多色，甜蜜|520AAD|55C8E3|AC562|AD2E4",
    L"霓虹，叛逆，妖艳|47A815|50895D|575DD4|5769BF",
    L"电子，数字语言，互联网|37649F|309443|3D0ED0|3D18C0",
    L"小镇，色彩，活力|4B6|568B5E|712E0|72BE0",
    L"沙滩，热辣，柠檬|55EA33|D65C6|29A58|2A8CE",
    L"水果茶，养生，美容|165A29|2ECAD7|5498D4|54A9C4",
    L"迷幻，颜料，科学|313027|598DD9|2D1ED0|2D2CC5",
    L"生机，摄影，杂志|3B5217|155148|813E2|829DB",
    L"系统色|800002|800005|80000F|800006",
};

// Serves both as the value written for a missing WThemID and as the read default, so both paths
// pick the same scheme.
constexpr int kDefaultSchemeInUse = 2;

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

bool AllDigits(std::string_view text) {
  // Without this an empty key, as in a line "=x", would pass the loop and count as a scheme
  // number.
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

const std::array<std::wstring_view, kDefaultSchemeCount>& DefaultSchemes() { return kDefaultSchemes; }

std::wstring_view FallbackSchemeText() { return kDefaultSchemes[3]; }

PackedHsb ParseSchemeColor(std::wstring_view field) {
  std::uint32_t value = 0;
  for (wchar_t c : field) {
    int digit = HexDigit(c);
    if (digit < 0) break;
    // Unsigned shifting drops the oldest digits on overflow: "123456789" gives 0x23456789.
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::wstring FormatSchemeColor(PackedHsb colour) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  // The body runs before the test so that 0 gives "0" and not an empty field. Digits come out
  // lowest first, hence the insertion at the front: 0x4A puts down "A", then "4A".
  do {
    text.insert(text.begin(), kDigits[colour & 0xF]);
    colour >>= 4;
  } while (colour != 0);
  return text;
}

std::optional<ColorScheme> ParseColorScheme(std::wstring_view text) {
  std::vector<std::wstring> fields;
  // A "|" inside a name shifts the fields: "a|b|1|2|3|4" still passes, with name "a" and C1 = 0xB.
  if (SplitWideText(text, L"|", fields) < 5) return std::nullopt;
  ColorScheme scheme;
  scheme.Name = fields[0];
  scheme.C1 = ParseSchemeColor(fields[1]);
  scheme.C2 = ParseSchemeColor(fields[2]);
  scheme.C3 = ParseSchemeColor(fields[3]);
  scheme.C4 = ParseSchemeColor(fields[4]);
  return scheme;
}

std::wstring FormatColorScheme(const ColorScheme& s) {
  return s.Name + L"|" + FormatSchemeColor(s.C1) + L"|" + FormatSchemeColor(s.C2) + L"|" + FormatSchemeColor(s.C3) +
         L"|" + FormatSchemeColor(s.C4);
}

void WriteDefaultSchemes(const SettingsReader& read, const SettingsWriter& write) {
  // A key that holds anything may be the user's: only empty ones are filled.
  auto writeIfMissing = [&](const std::wstring& key, std::wstring_view value) {
    if (read(kSchemeSection, key, L"").empty()) write(kSchemeSection, key, value);
  };
  for (int i = 0; i < kDefaultSchemeCount; ++i)
    writeIfMissing(std::to_wstring(i + 1), kDefaultSchemes[static_cast<std::size_t>(i)]);
  writeIfMissing(kSchemeInUseKey, std::to_wstring(kDefaultSchemeInUse));
}

bool SectionHoldsScheme(std::string_view keyLines) {
  std::vector<std::string> lines;
  if (SplitText(keyLines, "\r\n", lines) < 1) return false;
  for (const std::string& line : lines) {
    std::string_view view(line);
    std::size_t equals = view.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = view.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    while (!key.empty() && key.front() == ' ') key.remove_prefix(1);
    std::string_view value = view.substr(equals + 1);
    // WThemID fails the digit test, and a value of only spaces counts as empty, so neither keeps
    // the defaults from being written.
    if (AllDigits(key) && value.find_first_not_of(' ') != std::string_view::npos) return true;
  }
  return false;
}

SchemeLoad LoadSchemeInUse(SchemeColors& colours, const SettingsReader& read, const SettingsWriter& write,
                           const SectionReader& readSection) {
  const int n = SettingToInt(read(kSchemeSection, kSchemeInUseKey, std::to_wstring(kDefaultSchemeInUse)));
  // Keys are positive numbers; WThemID 0 or below names no key.
  auto readScheme = [&](std::wstring_view def) {
    // For n below 1 the default comes back unread, so the first call gives "" and takes the same
    // path as an empty key.
    return n >= 1 ? read(kSchemeSection, std::to_wstring(n), def) : std::wstring(def);
  };
  SchemeLoad outcome = SchemeLoad::FromKey;
  std::wstring text = readScheme(L"");
  if (text.empty()) {
    if (!SectionHoldsScheme(readSection(kSchemeSection))) {
      WriteDefaultSchemes(read, write);
      // The same n is read again, since a WThemID that already held a value was not replaced. With
      // 5 this finds the new key "5"; with 40, which the defaults do not fill, it gives the
      // fallback text.
      text = readScheme(FallbackSchemeText());
      outcome = SchemeLoad::DefaultsWritten;
    } else {
      // Writing the defaults here would replace schemes the user added or
      // edited under the numbers 1 to 29.
      text = std::wstring(FallbackSchemeText());
      outcome = SchemeLoad::FellBack;
    }
  }
  std::optional<ColorScheme> scheme = ParseColorScheme(text);
  // Parsing is finished before the first assignment, so a bad text cannot leave a mix of old and
  // new colours.
  if (!scheme) return SchemeLoad::Unusable;
  colours.TitleBarColor = scheme->C1;
  colours.WindowColor = scheme->C2;
  colours.SpareColor = scheme->C3;
  colours.LineNumberColor = scheme->C4;
  return outcome;
}

std::array<std::uint32_t, 12> DeriveSchemePalette(const SchemeColors& c) {
  std::array<std::uint32_t, 12> p{};
  p[kPadBackColor] = HsbToRgb(c.WindowColor);
  p[kCaptionActiveColor] = HsbToRgb(c.TitleBarColor);
  p[kCaptionInactiveColor] = ShadeHsb(c.TitleBarColor, 30);
  p[kCurrentLineColor] = ShadeHsb(c.WindowColor, 10);
  p[kPadTextColor] = ContrastHsb(c.WindowColor);
  p[kSelectionBackColor] = AccentHsb(c.WindowColor, 180);
  // From the RGB of the selection's background, not from the scheme colour.
  p[kSelectionTextColor] = ContrastRgb(p[kSelectionBackColor]);
  p[kResultColor] = AccentHsb(c.WindowColor, 300);
  p[kOperatorColor] = AccentHsb(c.WindowColor, 120);
  p[kNameColor] = AccentHsb(c.WindowColor, 60);
  p[kLineNumberTextColor] = ContrastHsb(c.LineNumberColor);
  p[kLineNumberBackColor] = HsbToRgb(c.LineNumberColor);
  return p;
}

ButtonGroupColors SchemeButtonGroupColors(RgbColor b) {
  // Kept in a local because the pressed text must contrast with this colour, not with b.
  const RgbColor pressed = AccentRgb(b, 90);
  // The values follow the member order of ButtonGroupColors; all share one type, so a swap would
  // compile unnoticed.
  return {b, ContrastRgb(b), ShadeRgb(b, 20), pressed, ContrastRgb(pressed)};
}

}  // namespace cb
