/*
 * Keeps the colour dialog's logic apart from its window: a current colour in two forms, COLORREF
 * and packed HSB, a history of accepted colours, and the rows of the list on show.
 * BeginColorDialog seeds the colour, EnterColorDialogPage fills the rows for the two list pages,
 * ColorListSelect makes a row the current colour, and AcceptColor puts the current colour at the
 * front of the history. ColorDialogResult formats that front entry, not the current colour, so a
 * colour must be accepted before the result is asked for.
 */
#include "calculator/core/colour_dialog_model.h"

#include <algorithm>

#include "common/core/colour_text.h"

namespace cb {

namespace {

// Row order matters, because ColorListSelect uses the list row as an index into this table. The
// third value is the GetSysColor number and differs from the row: row 1 holds 0 and row 25 holds
// 24, then 25 is skipped, so row 26 holds 26.
constexpr std::array<SystemColorRow, kSystemColorRowCount> kSystemRows = {{
    {kNoColorLabel, kNoColorLabel, -1},
    {L"滚动条", L"GetSysColor(COLOR_SCROLLBAR)", 0},
    {L"桌面", L"GetSysColor(COLOR_BACKGROUND)", 1},
    {L"活动标题栏", L"GetSysColor(COLOR_ACTIVECAPTION)", 2},
    {L"非活动标题栏", L"GetSysColor(COLOR_INACTIVECAPTION)", 3},
    {L"菜单条", L"GetSysColor(COLOR_MENU)", 4},
    {L"窗口背景", L"GetSysColor(COLOR_WINDOW)", 5},
    {L"窗口窗框", L"GetSysColor(COLOR_WINDOWFRAME)", 6},
    {L"菜单文本", L"GetSysColor(COLOR_MENUTEXT)", 7},
    {L"窗口文本", L"GetSysColor(COLOR_WINDOWTEXT)", 8},
    {L"活动标题栏文本", L"GetSysColor(COLOR_CAPTIONTEXT)", 9},
    {L"活动窗口的边框", L"GetSysColor(COLOR_ACTIVEBORDER)", 10},
    {L"不活动窗口的边框", L"GetSysColor(COLOR_INACTIVEBORDER)", 11},
    {L"MDI桌面的背景", L"GetSysColor(COLOR_APPWORKSPACE)", 12},
    {L"选定项背景(突出显示)", L"GetSysColor(COLOR_HIGHLIGHT)", 13},
    {L"选定项目文字(突出文字)", L"GetSysColor(COLOR_HIGHLIGHTTEXT)", 14},
    {L"按钮表面", L"GetSysColor(COLOR_BTNFACE)", 15},
    {L"按钮的3D阴影", L"GetSysColor(COLOR_BTNSHADOW)", 16},
    {L"灰色文字(无效文本)", L"GetSysColor(COLOR_GRAYTEXT)", 17},
    {L"按钮文字", L"GetSysColor(COLOR_BTNTEXT)", 18},
    {L"非活动标题栏文本", L"GetSysColor(COLOR_INACTIVECAPTIONTEXT)", 19},
    {L"按钮3D加亮区", L"GetSysColor(COLOR_BTNHIGHLIGHT)", 20},
    {L"按钮3D深阴影", L"GetSysColor(COLOR_3DDKSHADOW)", 21},
    {L"按钮3D亮阴影", L"GetSysColor(COLOR_3DLIGHT)", 22},
    {L"工具提示的文本", L"GetSysColor(COLOR_INFOTEXT)", 23},
    {L"工具提示的背景色", L"GetSysColor(COLOR_INFOBK)", 24},
    {L"超链接或热追踪", L"GetSysColor(COLOR_HOTLIGHT)", 26},
    {L"活动标题栏右侧", L"GetSysColor(COLOR_GRADIENTACTIVECAPTION)", 27},
    {L"非活动标题栏右侧", L"GetSysColor(COLOR_GRADIENTINACTIVECAPTION)", 28},
    {L"平面菜单突出显示", L"GetSysColor(COLOR_MENUHILIGHT)", 29},
    {L"平面菜单背景颜色", L"GetSysColor(COLOR_MENUBAR)", 30},
}};

// The shift binds tighter than the mask: Channel(0x00FF8040, 8) takes 0x80 and gives "128".
std::wstring Channel(std::uint32_t colour, int shift) { return std::to_wstring(colour >> shift & 0xFF); }

// GDI+ order: alpha byte as it is, red and blue exchanged.
std::uint32_t ColorrefToArgbKeepingAlpha(std::uint32_t colour) {
  // 0x80112233 becomes 0x80332211; applying it twice restores the value.
  return (colour & 0xFF00FF00u) | (colour & 0xFF) << 16 | (colour >> 16 & 0xFF);
}

// Row -1, which stands for no selection, fails here, as does any row of an empty list.
bool HasRow(const std::vector<ColorEntry>& rows, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < rows.size();
}

}  // namespace

PackedHsb ClampPackedHsb(PackedHsb value) {
  // A flagged value holds a system colour's index instead of hue, saturation and brightness, so
  // clamping its bits would change which colour it names.
  if (value & kHsbSystemFlag) return value;
  // The fields are wider than their ranges: nine bits hold a hue up to 511 and seven bits a
  // percentage up to 127. A hue of 400 becomes 360; the top byte is passed on as it is.
  const unsigned hue = std::min(value >> 14 & 0x1FFu, 360u);
  const unsigned saturation = std::min(value >> 7 & 0x7Fu, 100u);
  const unsigned brightness = std::min(value & 0x7Fu, 100u);
  return MakePackedHsb(hue, saturation, brightness, value >> 24);
}

void BeginColorDialog(ColorDialogState& state, bool withAlpha, std::uint32_t initialColorref,
                      std::uint32_t initialHsb) {
  state.LastComponent = withAlpha ? 3 : 2;
  const bool hasColorref = initialColorref != kNoColor;
  const bool hasHsb = initialHsb != kNoColor;
  // Computed even when no HSB was given; the branches that use it test hasHsb first.
  const PackedHsb hsb = ClampPackedHsb(initialHsb);
  // When both forms are given each is kept without checking that they agree, when one is given the
  // other is derived from it, and when neither is given the state keeps the colour it already had.
  if (hasColorref && hasHsb) {
    state.CurrentColor = initialColorref;
    state.CurrentHsb = hsb;
  } else if (hasColorref) {
    state.CurrentColor = initialColorref;
    state.CurrentHsb = RgbToHsb(initialColorref);
  } else if (hasHsb) {
    state.CurrentHsb = hsb;
    state.CurrentColor = HsbToRgb(hsb);
  }
}

// An equal entry is removed before the new one goes in front, so accepting a colour again moves it
// up instead of repeating it. Both forms must match: one COLORREF with two HSB values makes two
// entries. The label and expression must not view strings inside the history, since the erase
// shifts those before they are copied.
void AcceptColor(ColorDialogModel& model, std::wstring_view label, std::wstring_view expression) {
  const ColorDialogState& s = model.State;
  auto& history = model.History;
  auto same = std::find_if(history.begin(), history.end(),
                           [&](const ColorEntry& e) { return e.Color == s.CurrentColor && e.Hsb == s.CurrentHsb; });
  if (same != history.end()) history.erase(same);
  history.insert(history.begin(),
                 ColorEntry{s.CurrentColor, s.CurrentHsb, std::wstring(label), std::wstring(expression)});
}

// The prefix is more than display text: ColorResultText picks its layout by "RGB=" or "ARGB=" and
// treats other labels without an expression as HSB.
std::wstring PickerAcceptLabel(const ColorDialogState& state) {
  const std::uint32_t colour = state.CurrentColor;
  switch (state.Mode) {
    case kPalettePage: return L"RGB=" + HexDigits(colour, 6);
    // A zero top byte counts as no alpha, here and on the HSB page, so alpha is shown only when it
    // is non-zero.
    case kRgbPage: return colour >> 24 ? L"ARGB=" + HexDigits(colour, 8) : L"RGB=" + HexDigits(colour, 6);
    case kHsbPage: {
      std::wstring label = L"HSB=" + PackedFieldsText(state.CurrentHsb);
      if (const std::uint32_t alpha = state.CurrentHsb >> 24) label += L":" + std::to_wstring(alpha);
      return label;
    }
    default: return L"";
  }
}

std::wstring ColorDialogResult(bool answered, const std::vector<ColorEntry>& history, int resultType) {
  // The empty text stands for a cancelled dialog, and ColorResultToColorref turns it into -1.
  if (!answered || history.empty()) return L"";
  return ColorResultText(history.front(), resultType);
}

std::wstring ColorResultText(const ColorEntry& e, int resultType) {
  // kNoColor is a marker, not a colour, so it is written with all eight digits and skips the
  // channel exchange.
  const bool none = e.Color == kNoColor;
  switch (resultType) {
    case kResultColorref: return none ? HexColorText(kNoColor, 8) : HexColorText(e.Color, 6);
    case kResultArgb: return HexColorText(none ? kNoColor : ColorrefToArgbKeepingAlpha(e.Color), 8);
    case kResultPackedHsb: return HexColorText(e.Hsb, 8);
    default: break;
  }
  // From here on the result is code text followed by a remark after an apostrophe, as in
  // "GetSysColor(COLOR_MENU) '菜单条". An expression wins over the label's prefix.
  if (!e.Expression.empty()) return e.Expression + L" '" + e.Label;
  const std::wstring_view label = e.Label;
  // Red is the lowest byte of a COLORREF, so 0x00FF8040 is remarked as 64,128,255.
  if (label.starts_with(L"RGB=")) {
    return HexColorText(e.Color, 6) + L" 'GDI的颜色值。RGB=" + Channel(e.Color, 0) + L"," + Channel(e.Color, 8) + L"," +
           Channel(e.Color, 16);
  }
  if (label.starts_with(L"ARGB=")) {
    return HexColorText(ColorrefToArgbKeepingAlpha(e.Color), 8) + L" 'GDI+的颜色值。ARGB=" + Channel(e.Color, 24) +
           L"," + Channel(e.Color, 0) + L"," + Channel(e.Color, 8) + L"," + Channel(e.Color, 16);
  }
  if (e.Hsb >> 24 == 0) {
    return HexColorText(e.Hsb, 8) + L" 'HSB模型颜色值。GDI的颜色值=" + HexColorText(HsbToRgb(e.Hsb), 6);
  }
  return HexColorText(e.Hsb, 8) + L" 'HSB模型颜色值。GDI+的颜色值=" + HexColorText(HsbToArgb(e.Hsb), 8);
}

std::int32_t ColorResultToColorref(std::wstring_view text) {
  if (text.empty()) return -1;
  return static_cast<std::int32_t>(ParseHexColorText(text));
}

// Returns the row to select again in the page's list, or -1 when there is none or the page has no
// list.
int EnterColorDialogPage(ColorDialogModel& model, int page) {
  ColorDialogState& s = model.State;
  s.Mode = page;
  switch (page) {
    case kHistoryPage:
      model.ListRows.clear();
      for (const ColorEntry& e : model.History) AddColorListRow(model.ListRows, e.Color, e.Label, e.Expression);
      break;
    case kSystemPage:
      model.ListRows.clear();
      FillSystemColors(model.ListRows);
      break;
    case kPalettePage: s.HoverCell = -1; return -1;
    default: return -1;
  }
  // The remembered row may lie past the end of a list that has since become shorter; HasRow turns
  // that into -1.
  const int row = s.ModeListIndex[static_cast<std::size_t>(page)];
  return HasRow(model.ListRows, row) ? row : -1;
}

void AddColorListRow(std::vector<ColorEntry>& rows, std::uint32_t colour, std::wstring_view label,
                     std::wstring_view expression) {
  // The no-colour marker is kept in both forms instead of being converted as if it were a colour.
  const std::uint32_t hsb = colour == kNoColor ? kNoColor : RgbToHsb(colour);
  rows.push_back({colour, hsb, std::wstring(label), std::wstring(expression)});
}

const std::array<SystemColorRow, kSystemColorRowCount>& SystemColorRows() { return kSystemRows; }

void FillSystemColors(std::vector<ColorEntry>& rows) {
  for (const SystemColorRow& r : kSystemRows)
    AddColorListRow(rows, r.Index < 0 ? kNoColor : ModelSystemColor(r.Index), r.Label, r.Expression);
}

bool ColorListSelect(ColorDialogModel& model, int row) {
  if (!HasRow(model.ListRows, row)) return false;
  ColorDialogState& s = model.State;
  const ColorEntry& entry = model.ListRows[static_cast<std::size_t>(row)];
  s.CurrentColor = entry.Color;
  // A system colour is stored as the flag plus its index, so the choice stays tied to the system
  // setting and not to today's shade. The no-colour row has index -1 and gives kNoColor.
  if (s.Mode == kSystemPage) {
    const int index = row < kSystemColorRowCount ? kSystemRows[static_cast<std::size_t>(row)].Index : -1;
    s.CurrentHsb = index < 0 ? kNoColor : kHsbSystemFlag | static_cast<std::uint32_t>(index);
  } else {
    s.CurrentHsb = entry.Hsb;
  }
  if (s.Mode >= 0 && s.Mode < kColorDialogPageCount) s.ModeListIndex[static_cast<std::size_t>(s.Mode)] = row;
  return true;
}

// Only the texts come from the row; the colour accepted is the current one. ColorListSelect must
// therefore have run for the same row first, or the history would pair one colour with another's
// label.
bool ColorListDoubleClick(ColorDialogModel& model, int row) {
  if (!HasRow(model.ListRows, row)) return false;
  const ColorEntry entry = model.ListRows[static_cast<std::size_t>(row)];
  AcceptColor(model, entry.Label, entry.Expression);
  return true;
}

// Only the right and bottom edges are tested: at Left 1800 with width 300 on a screen 1920 wide,
// Left becomes 1620. Moved tells the caller whether either coordinate changed.
DialogOrigin KeepDialogOnScreen(int left, int top, int width, int height, int screenWidth, int screenHeight) {
  DialogOrigin origin{left, top, false};
  if (left + width > screenWidth) origin.Left = screenWidth - width;
  if (top + height > screenHeight) origin.Top = screenHeight - height;
  origin.Moved = origin.Left != left || origin.Top != top;
  return origin;
}

}  // namespace cb
