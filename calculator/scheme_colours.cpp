#include "calculator/scheme_colours.h"

#include "calculator/colour_set_form.h"
#include "calculator/core/calculator_state.h"
#include "calculator/core/colour_schemes.h"
#include "calculator/main_form.h"
#include "calculator/main_settings.h"

namespace cb {

namespace {

// The caption bar paints in the non-client area: a frame change repaints it.
void RedrawFrame(HWND window) {
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void LoadMainFormScheme() {
  LoadSchemeInUse(TheSchemeColors, SettingsFileReader(), SettingsFileWriter(), SettingsSectionReader());
  ApplySchemeColors();
}

void ColorToolbar(std::uint32_t caption) {
  const ButtonGroupColors c = SchemeButtonGroupColors(caption);
  ButtonGroup& group = Form1.QMbunGroup1;
  group.SetBackColor(c.Back);
  group.SetForeColor(c.Text);
  group.SetHoverColor(c.Hover);
  group.SetSelectedColor(c.Pressed);
  group.SetSelectedTextColor(c.PressedText);
}

void ApplySchemeColors() {
  auto& palette = TheCalculatorState.SchemePalette;
  palette = DeriveSchemePalette(TheSchemeColors);
  Form1.MyDrawWin1.ActiveColor = palette[kCaptionActiveColor];
  Form1.MyDrawWin1.InactiveColor = palette[kCaptionInactiveColor];
  Form1.Picture1.Refresh();
  HWND window = Form1.form.GetHwnd();
  ColorToolbar(GetForegroundWindow() == window && window ? palette[kCaptionActiveColor]
                                                         : palette[kCaptionInactiveColor]);
  if (window) RedrawFrame(window);
  Form1.form.SetBackColor(HsbToRgb(TheSchemeColors.WindowColor));
  if (HWND schemes = ColorSetForm.form.GetHwnd(); schemes && IsWindow(schemes)) {
    ColorSetForm.MyDrawWin1.ActiveColor = palette[kCaptionActiveColor];
    ColorSetForm.MyDrawWin1.InactiveColor = palette[kCaptionInactiveColor];
    RedrawFrame(schemes);
  }
}

}  // namespace cb
