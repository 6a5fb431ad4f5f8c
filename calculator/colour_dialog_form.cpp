/*
 * Shows a small pop-up in which the user picks a colour, and gives the choice back to the caller
 * as text. OpenColorDialog prepares the shared Model, creates the window and pumps messages until
 * that window is gone; meanwhile the form and control procedures route each message to a short
 * handler, which asks the model functions to change the state and then repaints or rewrites the
 * controls concerned. An accept stores the colour in the model, writes 0 through a pointer kept in
 * the form's UserData slot and posts WM_CLOSE. An ending without an accept leaves the caller's
 * mark at -1. The controls are created anew for each window, while the ColorDialog object and its
 * Model live on between calls.
 */
#include "calculator/colour_dialog_form.h"

#include <windowsx.h>

#include <optional>

#include "calculator/core/colour_fields.h"
#include "calculator/core/colour_pickers.h"
#include "common/core/caught_trace.h"
#include "common/core/colour_text.h"
#include "common/win/message_pump.h"
#include "framework/app_info.h"
#include "framework/color_resolve.h"
#include "framework/draw_context.h"
#include "framework/form_proc.h"
#include "framework/modal_loop.h"
#include "framework/window_layer.h"

namespace cb {

// Constant-initialised, so it is usable before any dynamic initialiser has run.
// ColorDialogFormUnload detaches the window handles but leaves the Model in place.
constinit ColorDialogForm ColorDialog;

namespace {

using Answer = std::optional<LRESULT>;

constexpr char kFieldFont[] = "Microsoft YaHei,9,0";
constexpr char kHexFieldFont[] = "Microsoft YaHei,9";
constexpr char kGlyphFont[] = "iconfont,14,0";
constexpr int kWaitMs = 100;        // the caller's pumping wait and Timer1's period
constexpr int kChoiceMarkSlot = 0;  // UserData slot of the form: the waiting call's mark
// In 96-DPI units; ColorDialogFormBuild scales it before it sets the list's row height.
constexpr int kListRowHeight = 16;

// The page area R that every page fills (96-DPI units, form client).
constexpr Box kPageArea{4, 29, 218, 180};
// Covers 191 to 221 across and 181 to 211 down, so it overlaps the lower right corner of the page
// area (4 to 222, 29 to 209). The slider pages therefore need WS_CLIPSIBLINGS to leave the button
// visible.
constexpr Box kScreenPickBox{191, 181, 30, 30};

LRESULT CALLBACK ColorDialogFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ColorDialogControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer ColorDialogMessage(ColorDialogForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer ColorDialogControlEvents(ColorDialogForm& self, HWND control, int id, UINT message, WPARAM wParam,
                                LPARAM lParam);
void ColorDialogFormCreate(ColorDialogForm& self);
void ColorDialogFormUnload(ColorDialogForm& self, HWND hwnd);
Answer ColorDialogCommand(ColorDialogForm& self, int id, int code);
Answer ColorDialogNonClientMouse();
LRESULT ColorDialogTimer(ColorDialogForm& self, HWND hwnd);
Answer ComponentFieldChange(ColorDialogForm& self, int index);
Answer HexFieldChange(ColorDialogForm& self, int index);
Answer OptionClick(ColorDialogForm& self, int page);
Answer ColorListCommand(ColorDialogForm& self, int code);
Answer PageDoubleClick(ColorDialogForm& self);
Answer DrawColorListItem(ColorDialogForm& self, const DRAWITEMSTRUCT& item);
Answer PaintPalette(ColorDialogForm& self, HWND control);
Answer PaletteMouseMoveAt(ColorDialogForm& self, HWND control, int x, int y);
Answer PaletteMouseLeaveEvent(ColorDialogForm& self);
Answer PaletteClickAt(ColorDialogForm& self, int x, int y);
Answer PaintSliderPage(ColorDialogForm& self, HWND control, int page);
Answer SliderMouse(ColorDialogForm& self, int x, int y);
Answer PaintScreenPicker(ColorDialogForm& self, HWND control);
Answer StartScreenPick(ColorDialogForm& self);
void PickScreenColor(ColorDialogForm& self);
void MarkAnsweredAndClose(ColorDialogForm& self);
void KeepOnScreen(ColorDialogForm& self);

constexpr FormShell<ColorDialogForm> kColorDialogShell{
    .events = ColorDialogMessage, .unload = ColorDialogFormUnload, .shadow = true};

// Half-open range: with a count of 4 it accepts first to first + 3. It relies on the ids of a
// control array being consecutive, as ColorDialogFormBuild assigns them.
bool InIdRange(int id, int first, int count) { return id >= first && id < first + count; }

// Creates one control whose messages go through ColorDialogControlProc. Members of a control array
// pass their index, and lone controls keep the default -1. A failed creation returns null to the
// caller's Attach.
HWND MakeControl(const char* keyword, HWND form, const ControlDesign& design, DWORD style, DWORD exStyle,
                 int index = -1) {
  HWND hwnd = CreateDesignedControl(keyword, form, design, style, exStyle, ColorDialogControlProc);
  // The record is looked up only for a window that exists, and a window without a record is left
  // as it is.
  if (ControlRecord* record = hwnd ? FindControlData(hwnd) : nullptr) record->Index = index;
  return hwnd;
}

// WS_POPUP with WS_BORDER and no WS_CAPTION gives a thin frame without a title bar.
// WS_EX_TOOLWINDOW keeps the window off the taskbar, and WS_EX_CONTROLPARENT lets Tab move among
// its controls.
constexpr FormDesign kColorDialogDesign{.className = kColorDialogClass,
                                        .caption = L"色彩选择器",
                                        .proc = ColorDialogFormProc,
                                        .style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU,
                                        .exStyle = WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                        .rect = {0, 0, 227, 216},
                                        .centre = false,  // ColorDialogFormCreate puts it at the mouse
                                        .recordName = "ColorDialog",
                                        .createRoutine = "ShowColorDialogForm"};

// Creates the controls once per window. Several rectangles lie outside the 227 by 216 form, such
// as the list at left 542; SetColorDialogMode moves a page's controls into place when that page is
// entered. The fields are created before the pages so that they stay above them in the sibling
// order.
void ColorDialogFormBuild(ColorDialogForm& self, HWND hwnd, LPARAM) {
  const ColorValue windowText = SystemColorValue(COLOR_WINDOWTEXT);
  const ColorValue window = SystemColorValue(COLOR_WINDOW);
  const ColorValue buttonFace = SystemColorValue(COLOR_BTNFACE);
  constexpr Box kText2Boxes[] = {{193, 34, 28, 17}, {189, 51, 28, 17}, {189, 70, 28, 17}, {189, 91, 28, 17}};
  constexpr Box kText1Boxes[] = {{40, 138, 53, 21}, {39, 162, 54, 21}, {41, 187, 54, 21}, {121, 142, 51, 21}};
  constexpr DWORD kFieldStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_WANTRETURN;
  for (int i = 0; i < 4; ++i) {
    const auto n = static_cast<std::size_t>(i);
    TextBox& component = self.Text2[n];
    // The loop index is used twice: added to the base id, which ColorDialogCommand subtracts again
    // to find the field, and stored as the control's index.
    component.Attach(MakeControl("TEXTBOX", hwnd,
                                 {kColorText2Id + i, "Text2", L"", kText2Boxes[n], windowText, window, kFieldFont},
                                 kFieldStyle | ES_NUMBER, 0, i));
    // Three digits still allow entries up to 999, so a narrower range has to be kept by the code
    // that reads the field.
    component.SetMaxLength(3);
  }
  // Hex digits include A-F: unlike the component fields, no ES_NUMBER.
  for (int i = 0; i < 4; ++i) {
    const auto n = static_cast<std::size_t>(i);
    TextBox& hex = self.Text1[n];
    hex.Attach(MakeControl("TEXTBOX", hwnd,
                           {kColorText1Id + i, "Text1", L"", kText1Boxes[n], windowText, window, kHexFieldFont},
                           kFieldStyle, 0, i));
    // Eight hex digits hold one 32-bit value, for example FF336699 with its leading alpha byte.
    hex.SetMaxLength(8);
  }
  // SS_NOTIFY is required: without it a static control is transparent to hit tests and gets no
  // WM_LBUTTONDOWN, so a screen pick could not start.
  self.Picture3.Attach(
      MakeControl("LABEL", hwnd,
                  {kColorPicture3Id, "Picture3", L"", {250, 402, 30, 28}, kDefaultColorValue, kDefaultColorValue, ""},
                  SS_NOTIFY, 0));
  self.Picture3.SetMousePointer(3);
  self.Picture3.SetToolTip(L"拖动它，获取屏幕颜色。");

  // The timer has no window of its own. Its ticks reach the form as WM_TIMER with this id, which
  // ColorDialogMessage checks.
  AttachWindowless(self.Timer1, hwnd,
                   {kColorTimer1Id, "Timer1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, "", 0, 0});
  self.Timer1.SetInterval(kWaitMs);
  self.Timer1.SetEnabled(-1);

  // Auto radio buttons clear one another, and BS_PUSHLIKE makes them look like buttons that stay
  // pressed, so they serve as the page tabs.
  constexpr DWORD kOptionStyle =
      BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_MULTILINE | BS_NOTIFY | BS_CENTER | BS_TOP | WS_TABSTOP;
  constexpr int kOptionLefts[kColorDialogPageCount] = {4, 48, 92, 136, 181};
  for (int i = 0; i < kColorDialogPageCount; ++i) {
    // The first three captions are single glyphs from the icon font, the others the plain words
    // RGB and HSB, so the font has to follow the caption order in ColorDialogFormCreate.
    const char* font = i < 3 ? kGlyphFont : kFieldFont;
    // WS_GROUP on the first button alone makes all of them one radio group. A second WS_GROUP
    // among them would let two tabs stay pressed at once.
    self.Option1[static_cast<std::size_t>(i)].Attach(
        MakeControl("OPTION", hwnd,
                    {kColorOption1Id + i, "Option1", L"", {kOptionLefts[i], 4, 40, 22}, windowText, buttonFace, font},
                    kOptionStyle | (i == 0 ? WS_GROUP : 0), 0, i));
  }
  // LBS_HASSTRINGS: each item carries its own index as text; the rows are drawn from Model.ListRows.
  self.List1.Attach(
      MakeControl("LISTBOX", hwnd, {kColorList1Id, "List1", L"", {542, 26, 216, 179}, windowText, window, kFieldFont},
                  LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP,
                  WS_EX_CLIENTEDGE));
  // The pages lie under the fields and the screen-pick button: they must not paint over them.
  constexpr DWORD kPageStyle = SS_NOTIFY | WS_CLIPSIBLINGS;
  self.Picture1.Attach(
      MakeControl("LABEL", hwnd,
                  {kColorPicture1Id, "Picture1", L"", {284, 9, 215, 126}, kDefaultColorValue, kDefaultColorValue, ""},
                  kPageStyle, 0));
  self.Picture2.Attach(
      MakeControl("LABEL", hwnd,
                  {kColorPicture2Id, "Picture2", L"", {295, 153, 209, 97}, kDefaultColorValue, kDefaultColorValue, ""},
                  kPageStyle, 0));
  self.Picture4.Attach(
      MakeControl("LABEL", hwnd,
                  {kColorPicture4Id, "Picture4", L"", {303, 275, 236, 137}, kDefaultColorValue, kDefaultColorValue, ""},
                  kPageStyle, 0));
  // LBS_OWNERDRAWFIXED gives all rows the same height, so it is set once, in device pixels.
  self.List1.SetItemHeight(ScaleYi(kListRowHeight));

  ColorDialogFormCreate(self);
  self.Text2[0].SetFocus();
}

// A control moved to a rectangle in 96-DPI units of the form's client area.
void Place(Control& control, Box box) {
  control.Move(ScaleXi(static_cast<float>(box.left)), ScaleYi(static_cast<float>(box.top)),
               ScaleXi(static_cast<float>(box.width)), ScaleYi(static_cast<float>(box.height)));
}

// Where the dialog writes its own fields (RefreshColorFields).
ColorFieldWriter FieldWriter(ColorDialogForm& self) {
  // The writer keeps a reference to the form object, so it must not outlive it. A single-line edit
  // control also reports EN_CHANGE for text set by the program, so a write here can come back
  // through ColorDialogCommand before it returns; code that uses the writer must cope with that.
  return [&self](ColorField field, int index, std::wstring_view text) {
    auto& boxes = field == ColorField::Hex ? self.Text1 : self.Text2;
    // An index outside 0 to 3 is ignored. The view is copied into a string because a string_view
    // need not end in a null character.
    if (index >= 0 && index < 4) boxes[static_cast<std::size_t>(index)].SetText(std::wstring(text));
  };
}

// Refreshes both slider pages, so callers need not know which one is showing; a hidden window
// paints nothing.
void RepaintSliderPages(ColorDialogForm& self) {
  self.Picture2.Refresh();
  self.Picture4.Refresh();
}

}  // namespace

// Blocks the caller but keeps pumping messages, so other windows of the thread stay alive
// meanwhile. Returns an empty string when the window cannot be created or an exception is caught;
// otherwise ColorDialogResult forms the text for resultType.
std::wstring OpenColorDialog(HWND parent, int resultType, int withAlpha, std::int32_t colorref,
                             std::int32_t packedHsb) {
  ColorDialogForm& self = ColorDialog;
  int mark = -1;  // this call's choice mark: AcceptColor writes 0 through UserData slot 0
  // Declared outside the try so that the handler can see it. If the failure comes before the
  // window exists, IsWindow(nullptr) is false and the clean-up there is skipped.
  HWND dialog = nullptr;
  try {
    ColorDialogState& state = self.Model.State;
    // The state is filled before the window is created, so its first messages already find this
    // call's values. The casts keep the bits: -1 arrives as 0xFFFFFFFF.
    BeginColorDialog(state, withAlpha != 0, static_cast<std::uint32_t>(colorref),
                     static_cast<std::uint32_t>(packedHsb));
    dialog = ShowColorDialogForm(self, parent);
    if (!dialog) return L"";
    // The window now holds the address of a local variable. That is valid because the loop below
    // keeps this stack frame alive until the window is gone.
    self.form.SetUserData(kChoiceMarkSlot, reinterpret_cast<LONG_PTR>(&mark));
    KeepOnScreen(self);
    for (int i = 0; i < kColorDialogPageCount; ++i) self.Option1[static_cast<std::size_t>(i)].SetValue(i == state.Mode);
    SetColorDialogMode(self, state.Mode);
    // Two tests, because Windows can reuse a handle value: ColorDialogFormUnload sets the form's
    // handle to null, which ends the loop even if the old value names a new window.
    while (IsWindow(dialog) && self.form.GetHwnd() == dialog) {
      SleepPumping(kWaitMs);
      // A quit posted meanwhile stops the pumping at once: the dialog would
      // never see another message and the wait would spin. It is cancelled,
      // and the quit stays queued for the loop that ends on it.
      MSG quit;
      // PeekMessageW can itself deliver sent messages that close the dialog, so the window is
      // tested again after it. Destroying it here leaves the mark at -1, and the call ends as not
      // answered.
      if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) && IsWindow(dialog)) DestroyWindow(dialog);
    }
    // The mark is 0 after MarkAnsweredAndClose and still -1 after any other ending. The accepted
    // colour itself is read from the history, not from the window.
    return ColorDialogResult(mark == 0, self.Model.History, resultType);
  } catch (...) {
    TraceCaught("OpenColorDialog");
    // The mark lives on this stack: a window that outlives the call must not write to it.
    if (IsWindow(dialog) && self.form.GetUserData(kChoiceMarkSlot) == reinterpret_cast<LONG_PTR>(&mark))
      self.form.SetUserData(kChoiceMarkSlot, 0);
    return L"";
  }
}

// ShowDesignedForm returns the handle as an integer, hence the cast; OpenColorDialog treats zero
// as failure. ColorDialogFormBuild is handed over as the routine that fills the new window.
HWND ShowColorDialogForm(ColorDialogForm& self, HWND parent) {
  return reinterpret_cast<HWND>(ShowDesignedForm(self, kColorDialogDesign, parent, false, 0, ColorDialogFormBuild));
}

// Switches the window to one page: updates the model, moves the page's controls into place, then
// shows them and hides the rest. A page number out of range changes nothing.
void SetColorDialogMode(ColorDialogForm& self, int page) {
  if (page < 0 || page >= kColorDialogPageCount) return;
  ColorDialogState& state = self.Model.State;
  // Must come first, because ListRows and LastComponent, which are used below, belong to the page
  // just entered. The returned row is used by the two list pages.
  const int row = EnterColorDialogPage(self.Model, page);
  const bool list = page == kHistoryPage || page == kSystemPage;
  const bool sliders = page == kRgbPage || page == kHsbPage;
  // Controls are moved before they are made visible, so they do not appear for a moment at their
  // design positions.
  if (list) Place(self.List1, kPageArea);
  if (page == kPalettePage) Place(self.Picture1, kPageArea);
  if (sliders) {
    Place(page == kRgbPage ? self.Picture2 : self.Picture4, kPageArea);
    Place(self.Picture3, kScreenPickBox);
    for (int i = 0; i < 4; ++i) {
      const auto n = static_cast<std::size_t>(i);
      // Hex fields 0 to 2 stand below one another at tops 135, 160 and 185; field 3 stands to the
      // right of the first, at left 150.
      Place(self.Text1[n], i < 3 ? Box{50, 135 + 25 * i, 60, 20} : Box{150, 135, 70, 20});
      // The component fields follow the slider rows at a pitch of 25: tops 32, 57, 82 and 107.
      Place(self.Text2[n], {193, 32 + 25 * i, 27, 20});
    }
  }
  self.List1.SetVisible(list);
  self.Picture1.SetVisible(page == kPalettePage);
  self.Picture2.SetVisible(page == kRgbPage);
  self.Picture4.SetVisible(page == kHsbPage);
  self.Picture3.SetVisible(sliders);
  for (int i = 0; i < 4; ++i) {
    self.Text1[static_cast<std::size_t>(i)].SetVisible(sliders);
    // With LastComponent 2 the first three component fields show; with 3 the fourth shows as well.
    // PaintSliderPage limits its rows by the same value.
    self.Text2[static_cast<std::size_t>(i)].SetVisible(sliders && i <= state.LastComponent);
  }
  if (list) {
    self.List1.Clear();
    // One item per entry of ListRows, in the same order: DrawColorListItem uses the item number
    // directly as the index into ListRows.
    for (std::size_t i = 0; i < self.Model.ListRows.size(); ++i) self.List1.AddItem(std::to_wstring(i));
    self.List1.SetListIndex(row);
    self.List1.SetFocus();
  }
  if (sliders) {
    // The RGB and HSB pages share the same eight fields, so their texts are rewritten on each
    // entry, before the page is repainted.
    RefreshColorFields(state, 0, FieldWriter(self));
    (page == kRgbPage ? self.Picture2 : self.Picture4).Refresh();
  }
}

namespace {

LRESULT CALLBACK ColorDialogFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kColorDialogShell, hwnd, message, wParam, lParam);
}

// Routes the form's messages. A handler that returns a value ends the message with it; an empty
// Answer lets normal processing go on.
Answer ColorDialogMessage(ColorDialogForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN: return ColorDialogNonClientMouse();
    case WM_COMMAND: return ColorDialogCommand(self, LOWORD(wParam), HIWORD(wParam));
    case WM_DRAWITEM:
      // For WM_DRAWITEM wParam is the control's id and lParam points to a structure owned by the
      // sender, valid for this call, so it is passed on by reference and not kept.
      return wParam == kColorList1Id ? DrawColorListItem(self, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))
                                     : std::nullopt;
    case WM_TIMER:
      if (wParam != kColorTimer1Id) return std::nullopt;
      return DispatchTimerTick(hwnd, wParam, [&] { return ColorDialogTimer(self, hwnd); });
    default: return std::nullopt;
  }
}

LRESULT CALLBACK ColorDialogControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<ColorDialogForm>(ColorDialogControlEvents, hwnd, message, wParam, lParam);
}

// The pages' own messages by control id; a paint ends the message, the
// mouse messages go on to the static's procedure (which sends STN_DBLCLK).
Answer ColorDialogControlEvents(ColorDialogForm& self, HWND control, int id, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  // These macros keep the sign, which a plain LOWORD would lose for positions left of or above the
  // control. The values mean something only for the mouse messages below.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (id) {
    case kColorPicture1Id:
      switch (message) {
        case WM_PAINT: return PaintPalette(self, control);
        case WM_MOUSEMOVE: return PaletteMouseMoveAt(self, control, x, y);
        case WM_LBUTTONDOWN: return PaletteClickAt(self, x, y);
        case WM_MOUSELEAVE: return PaletteMouseLeaveEvent(self);
        // Reports the background as erased. The palette is redrawn on each change of the hovered
        // cell, and a separate erase before each paint would flicker.
        case WM_ERASEBKGND: return TRUE;
        default: return std::nullopt;
      }
    case kColorPicture2Id:
    case kColorPicture4Id:
      switch (message) {
        // One painter serves both slider pages; the control id decides which page it draws.
        case WM_PAINT: return PaintSliderPage(self, control, id == kColorPicture2Id ? kRgbPage : kHsbPage);
        case WM_MOUSEMOVE: return wParam ? SliderMouse(self, x, y) : std::nullopt;
        case WM_LBUTTONDOWN: return SliderMouse(self, x, y);
        default: return std::nullopt;
      }
    case kColorPicture3Id:
      switch (message) {
        case WM_PAINT: return PaintScreenPicker(self, control);
        case WM_LBUTTONDOWN: return StartScreenPick(self);
        default: return std::nullopt;
      }
    default: return std::nullopt;
  }
}

// Puts the window's corner at the mouse. OpenColorDialog calls KeepOnScreen afterwards to pull it
// back where it hangs off the display.
void ColorDialogFormCreate(ColorDialogForm& self) {
  POINT mouse{};
  GetCursorPos(&mouse);
  self.form.Move(mouse.x, mouse.y, 0, 0);
  // The order must match the page numbers, because a button's index is passed to
  // SetColorDialogMode as the page.
  const std::wstring captions[kColorDialogPageCount] = {std::wstring(1, kHistoryGlyph), std::wstring(1, kSystemGlyph),
                                                        std::wstring(1, kPaletteGlyph), L"RGB", L"HSB"};
  for (int i = 0; i < kColorDialogPageCount; ++i) self.Option1[static_cast<std::size_t>(i)].SetCaption(captions[i]);
}

// Takes the form apart when its window goes. The timer is stopped first, so that no new tick is
// raised for controls being released.
void ColorDialogFormUnload(ColorDialogForm& self, HWND hwnd) {
  KillTimer(hwnd, kColorTimer1Id);
  self.form.Destruct();
  // Destruct runs while the wrapper still holds its handle; Attach(nullptr) then clears it for the
  // next opening.
  auto release = [](Control& control) {
    control.Destruct();
    control.Attach(nullptr);
  };
  for (TextBox& box : self.Text2) release(box);
  for (TextBox& box : self.Text1) release(box);
  for (OptionButton& option : self.Option1) release(option);
  release(self.Picture3);
  release(self.List1);
  release(self.Picture1);
  release(self.Picture2);
  release(self.Picture4);
  self.Timer1.SetOwner(nullptr);
  // The Model outlives the window, so a pick cut short by the closing must not carry over into the
  // next opening.
  self.Model.State.ScreenPicking = false;
  // Comes last: the wait in OpenColorDialog compares this handle, and null tells it that the
  // dialog is finished.
  self.form.SetHwnd(nullptr);
}

Answer ColorDialogCommand(ColorDialogForm& self, int id, int code) {
  // Ids are turned back into indexes: kColorText2Id + 2 is field 2. Other notifications from the
  // fields, such as focus changes, are answered with 0 and have no effect.
  if (InIdRange(id, kColorText2Id, 4)) return code == EN_CHANGE ? ComponentFieldChange(self, id - kColorText2Id) : 0;
  if (InIdRange(id, kColorText1Id, 4)) return code == EN_CHANGE ? HexFieldChange(self, id - kColorText1Id) : 0;
  // BS_NOTIFY makes the buttons report focus and double-clicks too, so the code is checked for
  // BN_CLICKED.
  if (InIdRange(id, kColorOption1Id, kColorDialogPageCount))
    return code == BN_CLICKED ? OptionClick(self, id - kColorOption1Id) : 0;
  switch (id) {
    case kColorList1Id: return ColorListCommand(self, code);
    case kColorPicture1Id:
    case kColorPicture2Id:
    case kColorPicture4Id: return code == STN_DBLCLK ? PageDoubleClick(self) : 0;
    default: return 0;  // IDOK and IDCANCEL from Enter and Escape: the dialog has no such buttons
  }
}

// The border neither moves nor sizes the window, and no system menu opens.
Answer ColorDialogNonClientMouse() {
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  return 0;
}

// Like a drop-down: a click elsewhere or another window in front cancels.
LRESULT ColorDialogTimer(ColorDialogForm& self, HWND hwnd) {
  // Posting leaves the window standing for the rest of this tick, so PickScreenColor still finds
  // its controls. A screen pick survives this test, because a drag that began in the dialog does
  // not activate the window under the mouse.
  if (GetForegroundWindow() != hwnd) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  PickScreenColor(self);
  return 0;
}

// Runs after each edit of a component field, so the model also gets unfinished or empty text. It
// writes dependent fields through FieldWriter, and the pages are repainted when it reports a
// change.
Answer ComponentFieldChange(ColorDialogForm& self, int index) {
  const std::wstring text = self.Text2[static_cast<std::size_t>(index)].GetText();
  if (ComponentFieldChanged(self.Model.State, index, text, FieldWriter(self))) RepaintSliderPages(self);
  return 0;
}

Answer HexFieldChange(ColorDialogForm& self, int index) {
  const std::wstring text = self.Text1[static_cast<std::size_t>(index)].GetText();
  if (HexFieldChanged(self.Model.State, index, text, FieldWriter(self))) RepaintSliderPages(self);
  return 0;
}

Answer OptionClick(ColorDialogForm& self, int page) {
  SetColorDialogMode(self, page);
  return 0;
}

Answer ColorListCommand(ColorDialogForm& self, int code) {
  // Selecting a row passes it to the model and leaves the dialog open. A double-click closes the
  // dialog only when ColorListDoubleClick returns true.
  if (code == LBN_SELCHANGE) ColorListSelect(self.Model, self.List1.GetListIndex());
  else if (code == LBN_DBLCLK && ColorListDoubleClick(self.Model, self.List1.GetListIndex()))
    MarkAnsweredAndClose(self);
  return 0;
}

// The first click of the double-click has made the colour under the mouse current.
Answer PageDoubleClick(ColorDialogForm& self) {
  // The colour has to be stored before the dialog is marked as answered, since the waiting call
  // reads its result from the history once the window is gone.
  AcceptColor(self.Model, PickerAcceptLabel(self.Model.State), L"");
  MarkAnsweredAndClose(self);
  return 0;
}

// Rows of 16 units: a swatch (the row "不使用或系统默认" as a crossed-out
// box), then the label. Selected rows keep the swatch on the button face.
Answer DrawColorListItem(ColorDialogForm& self, const DRAWITEMSTRUCT& item) {
  const auto& rows = self.Model.ListRows;
  // Windows sends item -1 for an empty list. The size test covers the moment during a page change
  // when the list's items and ListRows can differ in number.
  if (item.itemID == static_cast<UINT>(-1) || item.itemID >= rows.size()) return std::nullopt;
  // A change of focus alone redraws nothing here.
  if (!(item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return std::nullopt;
  const ColorEntry& row = rows[item.itemID];
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  const bool selected = item.itemState & ODS_SELECTED;
  const int textLeft = rect.left + ScaleXi(30);
  if (selected) {
    // The row is split two pixels left of the text. At 96 DPI with rect.left 0, the button face
    // covers 0 to 28, the highlight starts at 28 and the text at 30.
    RECT swatchPart{rect.left, rect.top, textLeft - 2, rect.bottom};
    RECT textPart{textLeft - 2, rect.top, rect.right, rect.bottom};
    FillRect(dc, &swatchPart, GetSysColorBrush(COLOR_BTNFACE));
    FillRect(dc, &textPart, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, SystemColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, SystemColor(COLOR_HIGHLIGHT));
  } else {
    FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOW));
    SetTextColor(dc, SystemColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, SystemColor(COLOR_WINDOW));
  }
  // One pixel down centres the swatch: at 96 DPI a row of 16 holds one free line, 14 lines of
  // swatch and one free line.
  rect.top += 1;
  const int left = rect.left + ScaleXi(2), top = rect.top;
  const int right = left + ScaleXi(23), bottom = top + ScaleYi(14);
  const bool none = row.Label == kNoColorLabel;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  // The mask leaves the three colour bytes, because a COLORREF with a non-zero top byte is not
  // read as a plain RGB value. The row without a colour gets no brush of its own.
  HBRUSH brush = none ? nullptr : CreateSolidBrush(row.Color & 0xFFFFFF);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
  Rectangle(dc, left, top, right, bottom);
  if (none) {
    MoveToEx(dc, left, top, nullptr);
    // Rectangle leaves out its right and bottom edges, so with left 2 and right 25 the frame's
    // last column is 24. The diagonals use right - 1 and bottom - 1 to stay inside the frame.
    LineTo(dc, right - 1, bottom - 1);
    MoveToEx(dc, right - 1, top, nullptr);
    LineTo(dc, left, bottom - 1);
  }
  // The old objects go back first, because a pen or brush must not be deleted while it is selected
  // into a device context. The stock NULL_BRUSH is not deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  if (brush) DeleteObject(brush);
  DeleteObject(pen);
  RECT text{textLeft, rect.top, rect.right, rect.bottom};
  DrawTextW(dc, row.Label.c_str(), static_cast<int>(row.Label.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  return TRUE;
}

Answer PaintPalette(ColorDialogForm& self, HWND control) {
  ColorDialogState& state = self.Model.State;
  DrawContext context;
  context.Begin(control, SystemColor(COLOR_BTNFACE), true);
  for (int r = 0; r < kPaletteRows; ++r) {
    for (int c = 0; c < kPaletteColumns; ++c) {
      const RgbColor cell = PaletteCellColor(r, c);
      context.SetPen(1, RGB(0, 0, 0));
      context.SetBrush(cell);
      context.Rectangle(kPaletteCellPitch * c, kPaletteCellPitch * r, 13, 13);
      // Cells are numbered row by row, so row 2, column 3 is 2 * kPaletteColumns + 3. The hovered
      // cell gets a second frame of 11 inside its frame of 13, in a contrasting colour.
      if (r * kPaletteColumns + c != state.HoverCell) continue;
      context.SetPen(1, ContrastRgb(cell));
      context.Rectangle(kPaletteCellPitch * c + 1, kPaletteCellPitch * r + 1, 11, 11);
      // The hover colour is recorded while painting, so after a change of HoverCell it is current
      // only once the palette has been repainted.
      state.HoverColor = cell;
    }
  }
  const RgbColor current = state.CurrentColor & 0xFFFFFF;
  context.SetPen(1, RGB(0, 0, 0));
  context.SetBrush(current);
  context.Rectangle(0, 160, 216, 20);
  context.SetTextColor(ContrastRgb(state.CurrentColor));
  // Drawn after the grid, because the strip's text is made from the state that the loop may just
  // have updated.
  context.DrawText(0, 160, 216, 20, PaletteStripText(state), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  context.End();
  return 0;
}

Answer PaletteMouseMoveAt(ColorDialogForm& self, HWND control, int x, int y) {
  // A leave request is used up when WM_MOUSELEAVE is sent, so it is renewed on each move. Without
  // it the hover frame would stay after the mouse has left.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, control, 0};
  TrackMouseEvent(&track);
  // The hit test gets the DPI ratios because the mouse position is in device pixels. A move that
  // changes nothing causes no repaint.
  if (PaletteMouseMove(self.Model.State, PaletteHitTest(x, y, DpiRatioX(), DpiRatioY()))) self.Picture1.Refresh();
  return std::nullopt;
}

Answer PaletteMouseLeaveEvent(ColorDialogForm& self) {
  if (PaletteMouseLeave(self.Model.State)) self.Picture1.Refresh();
  return std::nullopt;
}

Answer PaletteClickAt(ColorDialogForm& self, int x, int y) {
  if (PaletteClick(self.Model.State, PaletteHitTest(x, y, DpiRatioX(), DpiRatioY()))) self.Picture1.Refresh();
  return std::nullopt;
}

// Page 3 (RGB(A)) or 4 (HSB(A)): a row per component with its letter, its
// gradient bar and a marker below it, then the labels of the hex fields, the
// swatch with the double-click hint and the HSB and HSL numbers.
Answer PaintSliderPage(ColorDialogForm& self, HWND control, int page) {
  const ColorDialogState& state = self.Model.State;
  DrawContext context;
  context.Begin(control, SystemColor(COLOR_BTNFACE), true);
  context.SetFont(L"Arial", 9, true);
  context.SetGdipPen(0, 0);
  context.SetPen(1, RGB(0, 0, 0));
  context.SetTextColor(RGB(0, 0, 0));
  const auto rows = SliderRows(state, page);
  for (int i = 0; i <= state.LastComponent && i < 4; ++i) {
    const SliderRow& row = rows[static_cast<std::size_t>(i)];
    const int y = row.Top;
    context.DrawText(0, y, 20, 20, std::wstring(1, row.Letter), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The hatch goes down first and the gradient is drawn over the same bar, so the pattern can
    // show wherever the gradient is transparent.
    if (row.Hatched) {
      context.SetPen(0, RGB(0, 0, 0));
      context.SetHatchBrush(HS_DIAGCROSS, RGB(204, 204, 204));
      context.Rectangle(kSliderLeft, y, kSliderWidth, kSliderBarHeight);
      // Puts back the one-pixel pen that the marker lines below use.
      context.SetPen(1, RGB(0, 0, 0));
    }
    if (row.Hue) {
      // A single gradient runs between two colours, so the hue bar is put together from adjoining
      // segments, each with its own pair.
      for (const HueSegment& segment : HueBarSegments()) {
        context.SetGradientBrush(segment.Left, y, segment.Left + kHueSegmentWidth, y, segment.From, segment.To, 3);
        context.GdipRectangle(static_cast<float>(segment.Left), static_cast<float>(y),
                              static_cast<float>(kHueSegmentWidth), static_cast<float>(kSliderBarHeight));
      }
    } else {
      context.SetGradientBrush(kSliderLeft, y, kSliderLeft + kSliderWidth, y, row.From, row.To, 3);
      context.GdipRectangle(static_cast<float>(kSliderLeft), static_cast<float>(y), static_cast<float>(kSliderWidth),
                            static_cast<float>(kSliderBarHeight));
    }
    // The marker is a triangle with its tip on the value: for m = 100 and y = 0 the corners are
    // (100, 15), (105, 23) and (95, 23).
    const int m = row.MarkerX;
    context.Line(m, y + 15, m + 5, y + 23);
    context.Line(m + 5, y + 23, m - 5, y + 23);
    context.Line(m - 5, y + 23, m, y + 15);
  }
  constexpr const wchar_t* kFieldLabels[] = {L"RGBv=", L"HSBv=", L"HSLv="};
  // The labels have page tops 110, 135 and 160. The page starts at 29 in the form, so they appear
  // at 139, 164 and 189, next to the hex fields at 135, 160 and 185.
  for (int k = 0; k < 3; ++k)
    context.DrawText(0, 110 + 25 * k, 40, 20, kFieldLabels[k], DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  context.DrawText(108, 110, 40, 20, L"ARGB", DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  context.SetBrush(state.CurrentColor & 0xFFFFFF);
  context.Rectangle(108, 131, 110, 45);
  // These texts lie on the swatch itself, so their colour is chosen against the current colour.
  context.SetTextColor(ContrastRgb(state.CurrentColor));
  context.DrawText(188, 130, 30, 25, L"双击", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  context.SetFont(L"Microsoft YaHei", 9);
  context.DrawText(110, 132, 100, 20, PackedFieldsText(state.CurrentHsb), DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  context.DrawText(110, 157, 100, 20, PackedFieldsText(HsbToHsl(state.CurrentHsb)),
                   DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  context.End();
  return 0;
}

// A press, or a move with a button held: the bar under the mouse sets its
// component. The mouse is not captured: a drag that leaves the page stops there.
Answer SliderMouse(ColorDialogForm& self, int x, int y) {
  if (SetColorFromSlider(self.Model.State, x, y, DpiRatioX(), DpiRatioY(), FieldWriter(self)))
    (self.Model.State.Mode == kRgbPage ? self.Picture2 : self.Picture4).Refresh();
  // The empty answer lets the static control see the press as well, which it needs to recognise a
  // double-click.
  return std::nullopt;
}

// A framed white circle; while no pick runs, a target over it.
Answer PaintScreenPicker(ColorDialogForm& self, HWND control) {
  DrawContext context;
  context.Begin(control, SystemColor(COLOR_BTNFACE), true);
  context.SetPen(1, RGB(0, 0, 0));
  context.SetBrush(0xFFFFFFFF);
  context.Rectangle(0, 0, 30, 30);
  context.SetBrush(RGB(255, 255, 255));
  context.Ellipse(5, 5, 20, 20);
  if (!self.Model.State.ScreenPicking) {
    context.SetBrush(0xFFFFFFFF);
    context.Ellipse(10, 10, 10, 10);
    context.Line(0, 14, 30, 14);
    context.Line(14, 0, 14, 30);
  }
  context.End();
  return 0;
}

Answer StartScreenPick(ColorDialogForm& self) {
  // Set before the refresh, because PaintScreenPicker reads it to decide whether to draw the
  // target.
  self.Model.State.ScreenPicking = true;
  self.Picture3.Refresh();
  // With the capture, moves and the release go to this control instead of the window under the
  // mouse.
  SetCapture(self.Picture3.GetHwnd());
  return std::nullopt;
}

// Polled by Timer1: the pixel under the cursor while the left button is
// held; the first tick that finds it up ends the pick.
void PickScreenColor(ColorDialogForm& self) {
  ColorDialogState& state = self.Model.State;
  if (!state.ScreenPicking) return;
  // The high bit tells whether the button is down now, whichever window the mouse is over.
  if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
    POINT cursor{};
    GetCursorPos(&cursor);
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = screen ? GetPixel(screen, cursor.x, cursor.y) : CLR_INVALID;
    // Released before the early return below, so a failed read does not leak the screen's device
    // context.
    if (screen) ReleaseDC(nullptr, screen);
    // Without a readable pixel this tick takes no colour, but the pick goes on and the next tick
    // tries again.
    if (pixel == CLR_INVALID) return;
    TakeScreenColor(state, pixel, FieldWriter(self));
    RepaintSliderPages(self);
    return;
  }
  // The colour from the last tick that saw the button down stays; the point of release is not
  // sampled. A press that ends before the first tick takes no colour.
  state.ScreenPicking = false;
  // Another window may have taken the capture meanwhile, so it is released only if it still
  // belongs to this control.
  if (GetCapture() == self.Picture3.GetHwnd()) ReleaseCapture();
  self.Picture3.Refresh();
  self.Picture4.Refresh();
}

// The accept: the waiting call learns it through its mark, then the window closes.
void MarkAnsweredAndClose(ColorDialogForm& self) {
  // The slot is null when no call is waiting, for instance after OpenColorDialog has left through
  // its exception handler.
  if (auto* mark = reinterpret_cast<int*>(self.form.GetUserData(kChoiceMarkSlot))) *mark = 0;
  // Posted rather than destroyed at once, because this runs inside a notification from one of the
  // window's own controls, which must return first.
  PostMessageW(self.form.GetHwnd(), WM_CLOSE, 0, 0);
}

// Pulled back where it hangs off the right or the bottom of the primary
// display; a dialog sticking out to the left or above stays.
void KeepOnScreen(ColorDialogForm& self) {
  RECT window{};
  if (!GetWindowRect(self.form.GetHwnd(), &window)) return;
  // The size comes from the window rectangle, frame included. The two metrics give the client area
  // of a full-screen window on the primary display, so the limit is smaller than the whole screen.
  const DialogOrigin origin =
      KeepDialogOnScreen(window.left, window.top, window.right - window.left, window.bottom - window.top,
                         GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
  if (origin.Moved) self.form.Move(origin.Left, origin.Top, 0, 0);
}

}  // namespace
}  // namespace cb
