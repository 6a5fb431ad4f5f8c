// What calcboard reads from its own files, fed hostile bytes: the document
// image (UTF-16 or code page 936) at start-up and through Open, the status
// text of the resulting pad, the settings load and the colour-scheme texts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/core/colour_schemes.h"
#include "calculator/core/document_file.h"
#include "calculator/core/settings_load.h"
#include "calculator/core/status_text.h"
#include "common/core/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto state = std::make_unique<cb::CalculatorState>();

  // Every settings value is the same hostile text (through code page 936).
  const std::wstring value = cb::AnsiToWide(bytes.substr(0, 64));
  cb::SettingsReader read = [&](std::wstring_view, std::wstring_view, std::wstring_view) { return value; };
  cb::SettingsWriter write = [](std::wstring_view, std::wstring_view, std::wstring_view) {};
  std::vector<std::string> names;
  std::wstring separators;
  cb::ReadMainFormSettings(*state, read);
  cb::LoadSettingsValues(*state, names, separators, read, write, 96, bytes);

  // The caret and a selection taken from the first bytes.
  cb::PadDocument& d = state->Document;
  auto field = [&](std::size_t i) -> std::int32_t { return size > i ? static_cast<std::int8_t>(data[i]) * 37 : 0; };
  d.CaretColumn = field(0);
  (void)cb::StatusText(d, separators, state->UserFormulaTable);
  d.SelStartLine = field(1);
  d.SelStartColumn = field(2);
  d.SelEndLine = field(3);
  d.SelEndColumn = field(4);
  (void)cb::StatusText(d, separators, state->UserFormulaTable);

  cb::OpenDocumentImage(bytes, d);
  (void)cb::EncodeDocumentImage(d);

  cb::SchemeColors colours;
  cb::LoadSchemeInUse(colours, read, write, [&](std::wstring_view) { return std::string(bytes); });
  (void)cb::DeriveSchemePalette(colours);
  return 0;
}
