// Section "ThemesWin" is the user's to edit: the colour-scheme window opened
// on hostile key lines, then every command run once, the input box, the
// question and the colour dialog answering from the same bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "calculator/core/colour_scheme_store.h"
#include "common/core/code_page.h"

namespace {

// Keeps the same bytes in two forms: values for reads by key, lines for reads of the whole
// section. Write changes values alone, so lines stays as loaded until DeleteSection clears both.
// Section names are ignored.
struct FuzzIni {
  std::map<std::wstring, std::wstring> values;
  std::string lines;

  void Load(std::string_view keyLines) {
    lines = std::string(keyLines);
    values.clear();
    std::size_t start = 0;
    // A last line without a break still counts: "a=1\r\nb=2" (8 bytes) is cut at 0 to 3 and 5 to
    // 8, then start becomes 10 and the loop ends.
    while (start <= keyLines.size()) {
      std::size_t end = keyLines.find("\r\n", start);
      if (end == std::string_view::npos) end = keyLines.size();
      const std::string_view line = keyLines.substr(start, end - start);
      // The first "=" splits the line, so "a=b=c" stores "b=c" under "a"; a repeated key keeps its
      // last value.
      const std::size_t equals = line.find('=');
      if (equals != std::string_view::npos)
        values[cb::AnsiToWide(line.substr(0, equals))] = cb::AnsiToWide(line.substr(equals + 1));
      start = end + 2;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FuzzIni ini;
  ini.Load(bytes);
  cb::SchemeColors inUse;
  cb::SchemeWindowHost host;
  host.Read = [&](std::wstring_view, std::wstring_view key, std::wstring_view def) {
    auto it = ini.values.find(std::wstring(key));
    return it == ini.values.end() ? std::wstring(def) : it->second;
  };
  host.Write = [&](std::wstring_view, std::wstring_view key, std::wstring_view value) {
    // After an empty write the next Read gives the caller's default, while a loaded "a=" reads
    // back as empty text.
    if (value.empty()) ini.values.erase(std::wstring(key));
    else ini.values[std::wstring(key)] = std::wstring(value);
  };
  host.ReadSection = [&](std::wstring_view) { return ini.lines; };
  host.DeleteSection = [&](std::wstring_view) {
    ini.values.clear();
    ini.lines.clear();
  };
  // Answers cut from the input itself.
  const std::wstring answer = cb::AnsiToWide(bytes.substr(0, 40));
  host.AskName = [&](const cb::SchemeNameRequest&) { return answer; };
  host.ShowMessage = [](std::wstring_view, unsigned) { return cb::kSchemeAnswerYes; };
  host.PickColor = [&](cb::PackedHsb) { return answer; };
  host.Colors = &inUse;

  cb::SchemeWindowState state;
  auto check = [&] {
    // The cast matters: compared as unsigned, the allowed value -1 would become huge and trap.
    if (state.SelectedScheme < -1 || state.SelectedScheme >= static_cast<int>(state.Names.size())) __builtin_trap();
  };
  cb::ColorSetFormShown(state, host);
  check();
  // The number of names is read anew before each row; the cap of 40 bounds the previews one input
  // can cause.
  for (int row = 0; row < static_cast<int>(state.Names.size()) && row < 40; ++row) {
    cb::PreviewScheme(state, host, row);
    check();
  }
  cb::EditSchemeColor(state, host, 2);
  cb::NewScheme(state, host);
  check();
  cb::RenameScheme(state, host);
  cb::DeleteScheme(state, host);
  check();
  cb::ColorSetOk(state, host);
  cb::ColorSetFormClosing(state, host);
  check();
  return 0;
}
