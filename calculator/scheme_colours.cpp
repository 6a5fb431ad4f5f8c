/*
 * Turns TheSchemeColors into the shared TheCalculatorState.SchemePalette and hands its colours to
 * the windows. ApplySchemeColors derives the palette; ApplySchemeCaption only reads it, so it must
 * run after ApplySchemeColors for a tool window to get the new scheme.
 */
#include "calculator/scheme_colours.h"

#include "calculator/core/calculator_state.h"
#include "calculator/core/colour_schemes.h"
#include "calculator/main_settings.h"

namespace cb {

namespace {

// The caption bar paints in the non-client area: a frame change repaints it.
void RedrawFrame(HWND window) {
  // The flags void the zero position and size: the window keeps its place, z-order and activation,
  // and only its frame is recalculated.
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void LoadMainFormScheme(MainForm& main) {
  LoadSchemeInUse(TheSchemeColors, SettingsFileReader(), SettingsFileWriter(), SettingsSectionReader());
  ApplySchemeColors(main);
}

void ColorToolbar(MainForm& main, std::uint32_t caption) {
  const ButtonGroupColors c = SchemeButtonGroupColors(caption);
  ButtonGroup& group = main.QMbunGroup1;
  group.SetBackColor(c.Back);
  group.SetForeColor(c.Text);
  group.SetHoverColor(c.Hover);
  group.SetSelectedColor(c.Pressed);
  group.SetSelectedTextColor(c.PressedText);
}

void ApplySchemeColors(MainForm& main) {
  auto& palette = TheCalculatorState.SchemePalette;
  palette = DeriveSchemePalette(TheSchemeColors);
  main.MyDrawWin1.ActiveColor = palette[kCaptionActiveColor];
  main.MyDrawWin1.InactiveColor = palette[kCaptionInactiveColor];
  main.Picture1.Refresh();
  HWND window = main.form.GetHwnd();
  // GetForegroundWindow can return null; testing `window` first keeps a form without a handle from
  // matching it and counting as active.
  const bool active = window && GetForegroundWindow() == window;
  ColorToolbar(main, active ? palette[kCaptionActiveColor] : palette[kCaptionInactiveColor]);
  if (window) RedrawFrame(window);
  main.form.SetBackColor(HsbToRgb(TheSchemeColors.WindowColor));
}

void ApplySchemeCaption(CaptionBar& bar, HWND window) {
  if (!window || !IsWindow(window)) return;
  const auto& palette = TheCalculatorState.SchemePalette;
  bar.ActiveColor = palette[kCaptionActiveColor];
  bar.InactiveColor = palette[kCaptionInactiveColor];
  // Comes after both colours are set, so the repaint it causes finds the new ones.
  RedrawFrame(window);
}

}  // namespace cb
