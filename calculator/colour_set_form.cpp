/*
 * Binds the window-free scheme rules to a Win32 window. Messages enter through SchemeFormProc and
 * SchemeControlProc and are routed to small handlers, which mostly pass State and a freshly built
 * HostOf to a rule and give the returned update to Follow. Rules reach files and dialogs only
 * through that host, and Follow turns their answer into list refills, repaints and closing. State,
 * the controls and Main sit in one SchemeForm that outlives its window, so ColorSetFormCreate
 * resets State and SchemeFormUnload clears the handles. ShowColorSetForm must set Main before the
 * window is built, because building already marks the main toolbar.
 */
#include "calculator/colour_set_form.h"

#include <windowsx.h>

#include <initializer_list>
#include <string>

#include "calculator/colour_dialog_form.h"
#include "calculator/core/calculator_state.h"
#include "calculator/main_settings.h"
#include "calculator/scheme_colours.h"
#include "common/core/colour_model.h"
#include "common/core/colour_text.h"
#include "common/win/gdi_drawing.h"
#include "common/win/ini_file.h"
#include "common/win/message_boxes.h"
#include "framework/app_info.h"
#include "framework/form_proc.h"
#include "framework/input_box.h"
#include "framework/modal_loop.h"
#include "framework/window_layer.h"

namespace cb {

SchemeForm ColorSetForm;

namespace {

using Answer = std::optional<LRESULT>;

constexpr char kFont[] = "Microsoft YaHei,9,0";
constexpr int kSchemeNameRowHeight = 18;
// A selected colour row is highlighted up to here (96-DPI units); its block
// spans kSchemeColorBlockLeft to kColorBlockRight.
constexpr int kRowHighlightRight = 82;
constexpr int kColorBlockRight = 190;
// Indexed by list row, while the colours are indexed by SchemeColorIndex(row). The order here must
// therefore match that mapping, or a label stands beside another element's colour. A missing text
// would leave a null pointer in the array.
constexpr const wchar_t* kColorRowTexts[kSchemeColorRows] = {L"标题栏", L"主窗体", L"行号"};

LRESULT CALLBACK SchemeFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SchemeControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// In the handlers that return Answer, a value ends the message with that result, and nullopt lets
// it go on to the caption bar and the default handling.
Answer SchemeFormEvents(SchemeForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer SchemeFormMembers(SchemeForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer SchemeControlEvents(SchemeForm& self, HWND control, int id, UINT message, WPARAM wParam, LPARAM lParam);
void ColorSetFormCreate(SchemeForm& self);
void ColorSetFormShown(SchemeForm& self, HWND hwnd, LPARAM param);
void SchemeFormPaint(SchemeForm& self, HWND hwnd, DrawContext& context);
void SchemeFormUnload(SchemeForm& self, HWND hwnd);
Answer SchemeFormCommand(SchemeForm& self, int id, int code);
Answer DrawColorRow(SchemeForm& self, const DRAWITEMSTRUCT& item);
Answer ColorSetFormClosing(SchemeForm& self);
Answer ColorSetOk(SchemeForm& self);
Answer ColorSetCancel(SchemeForm& self);
Answer NewScheme(SchemeForm& self);
Answer DeleteScheme(SchemeForm& self);
Answer RenameScheme(SchemeForm& self);
Answer PreviewScheme(SchemeForm& self);
LRESULT ColorListClick(SchemeForm& self, HWND control, WPARAM wParam, LPARAM lParam);
Answer ColorListRightPress(SchemeForm& self);

constexpr FormShell<SchemeForm> kSchemeFormShell{.events = SchemeFormEvents,
                                                 .members = SchemeFormMembers,
                                                 .shown = ColorSetFormShown,
                                                 .paint = SchemeFormPaint,
                                                 .unload = SchemeFormUnload,
                                                 .shadow = true};

// WS_CLIPCHILDREN keeps the form's own painting off the buttons and lists. The two labels have no
// window, so they are drawn by SchemeFormPaint.
constexpr FormDesign kSchemeFormDesign{.className = kColorSetFormClass,
                                       .caption = L"澄禾zir配色",
                                       .proc = SchemeFormProc,
                                       .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                       .exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE,
                                       .rect = {0, 0, 395, 371},
                                       .recordName = "ColorSetForm",
                                       .createRoutine = "ShowColorSetForm"};

ControlDesign ButtonDesign(int id, const char* name, const wchar_t* caption, Box rect) {
  return {id, name, caption, rect, kDefaultColorValue, kDefaultColorValue, kFont};
}

// `window` is a system colour index for the background: COLOR_WINDOW for the lists, COLOR_BTNFACE
// for labels that should blend into the form.
ControlDesign TextDesign(int id, const char* name, const wchar_t* caption, Box rect, int window) {
  return {id, name, caption, rect, SystemColorValue(COLOR_WINDOWTEXT), SystemColorValue(window), kFont};
}

void SchemeFormBuild(SchemeForm& self, HWND hwnd, LPARAM) {
  // Its colours follow the scheme in use (ColorSetFormCreate).
  AttachToolCaptionBar(self.MyDrawWin1, hwnd, kSchemeMyDrawWin1Id, 0, 0);

  constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER;
  // PreviewScheme depends on LBS_NOTIFY, without which a list box sends no LBN_SELCHANGE.
  // LBS_NOINTEGRALHEIGHT keeps the designed height: 285 is not a multiple of the 18-unit name row,
  // so List2 would otherwise shrink to whole rows.
  constexpr DWORD kList = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  // List1 is owner-drawn, so its rows appear only through DrawColorRow. LBS_HASSTRINGS makes the
  // box keep a copy of each added text; without it an owner-drawn list stores just the pointer
  // value.
  const DesignedControl controls[] = {
      {self.Command1, "BUTTON", ButtonDesign(kSchemeCommand1Id, "Command1", L"确定", {267, 315, 53, 24}), kButton},
      {self.Command2, "BUTTON", ButtonDesign(kSchemeCommand2Id, "Command2", L"取消", {328, 315, 53, 24}), kButton},
      {self.Command3, "BUTTON", ButtonDesign(kSchemeCommand3Id, "Command3", L"新增", {61, 312, 44, 26}), kButton},
      {self.Command4, "BUTTON", ButtonDesign(kSchemeCommand4Id, "Command4", L"删除", {6, 312, 44, 26}), kButton},
      {self.List1, "LISTBOX", TextDesign(kSchemeList1Id, "List1", L"", {162, 22, 220, 133}, COLOR_WINDOW),
       kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, WS_EX_CLIENTEDGE},
      {self.List2, "LISTBOX", TextDesign(kSchemeList2Id, "List2", L"", {6, 22, 152, 285}, COLOR_WINDOW), kList,
       WS_EX_CLIENTEDGE},
      {self.Command5, "BUTTON", ButtonDesign(kSchemeCommand5Id, "Command5", L"更名", {114, 312, 44, 26}), kButton},
  };
  CreateDesignedControls(hwnd, controls, SchemeControlProc);
  AttachWindowless(self.Label1, hwnd,
                   TextDesign(kSchemeLabel1Id, "Label1", L"配色方案：", {11, 4, 119, 17}, COLOR_BTNFACE));
  AttachWindowless(self.Label5, hwnd,
                   TextDesign(kSchemeLabel5Id, "Label5", L"点击色块修改颜色", {219, 4, 139, 17}, COLOR_BTNFACE));

  // Must follow the control creation, since it sends row heights and texts to the list boxes.
  ColorSetFormCreate(self);
  self.Command1.SetFocus();
}

// The rules' view of the settings file, the input box, the message box and
// the colour dialog, all owned by the window.
SchemeWindowHost HostOf(HWND hwnd) {
  // The callbacks capture the window handle by value and nothing of this function's locals, so the
  // host can be returned and used as a temporary for one rule call.
  SchemeWindowHost host;
  host.Read = SettingsFileReader();
  host.Write = SettingsFileWriter();
  host.ReadSection = SettingsSectionReader();
  host.DeleteSection = [](std::wstring_view section) { IniDeleteSection(SettingsFilePath(), std::wstring(section)); };
  // The name is asked under this window's own caption colours.
  host.AskName = [hwnd](const SchemeNameRequest& request) {
    // Read when the name is asked, not when the host is built, so the box gets the caption colours
    // of that moment.
    const CaptionBar& bar = ColorSetForm.MyDrawWin1;
    return InputBox(hwnd, {request.Title, request.Prompt, request.DefaultText, request.MaxLength, bar.ActiveColor,
                           bar.InactiveColor});
  };
  host.ShowMessage = [hwnd](std::wstring_view text, unsigned type) {
    return ShowProductMessage(hwnd, std::wstring(text), type);
  };
  host.PickColor = [hwnd](PackedHsb initial) {
    // Result type 2 asks for PackedHsb text, 0 leaves out alpha, and -1 says there is no COLORREF,
    // so the HSB value is the starting colour. An empty result means no choice. The call pumps
    // messages while it waits, so handlers of this form can run before it returns.
    return OpenColorDialog(hwnd, 2, 0, -1, static_cast<std::int32_t>(initial));
  };
  // A pointer to the program's live colours, not a copy: what a rule writes there is what
  // ApplySchemeColors and the next opening's caption use.
  host.Colors = &TheSchemeColors;
  return host;
}

// The scheme list rebuilt from the state, scrolled where it was.
void FillSchemeList(SchemeForm& self) {
  ListBox& list = self.List2;
  // Taken before Clear, which loses the scroll position. The selection is set after the top row is
  // restored, so it has the last word on what is in view.
  const int top = list.GetTopIndex();
  list.SetRedraw(false);
  list.Clear();
  for (const std::wstring& name : self.State.Names) list.AddItem(name);
  list.SetTopIndex(top);
  list.SetListIndex(self.State.SelectedScheme);
  list.SetRedraw(true);
  list.Refresh();
}

// Does what a rule asks of the window.
Answer Follow(SchemeForm& self, const SchemeWindowUpdate& update) {
  // Closing comes last because the steps before it need the controls and the form handle, which
  // SchemeFormUnload clears. The 0 marks the message as handled, so command handlers can return
  // this result directly.
  if (update.ListChanged) FillSchemeList(self);
  if (update.ColorsChanged) {
    // List1 paints from State.ShownSchemeColors and is not told of changes, so it needs an
    // explicit repaint. The main window and this window's caption then take over the live colours.
    self.List1.Refresh();
    RefreshForm(self.form.GetHwnd());
    ApplySchemeColors(*self.Main);
    ApplySchemeCaption(self.MyDrawWin1, self.form.GetHwnd());
  }
  // Leads to WM_CLOSE and so to ColorSetFormClosing, which calls Follow again with its own update.
  // The closing rule must therefore not ask for Close itself.
  if (update.Close) self.form.Close();
  return 0;
}

}  // namespace

INT_PTR ShowColorSetForm(SchemeForm& self, MainForm& main, HWND owner, int modal, LPARAM param) {
  // Set before the window is made, because ColorSetFormCreate uses it during the build. It is not
  // owned, so `main` must outlive the window; a call while the window is open also replaces it.
  self.Main = &main;
  return ShowDesignedForm(self, kSchemeFormDesign, owner, modal != 0, param, SchemeFormBuild);
}

namespace {

LRESULT CALLBACK SchemeFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kSchemeFormShell, hwnd, message, wParam, lParam);
}

Answer SchemeFormEvents(SchemeForm& self, HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: return SchemeFormCommand(self, LOWORD(wParam), HIWORD(wParam));
    case WM_DRAWITEM: return DrawColorRow(self, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_CLOSE: return ColorSetFormClosing(self);
    default: return std::nullopt;
  }
}

// The caption bar draws the frame: it sees every message the form left.
Answer SchemeFormMembers(SchemeForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CaptionBarProc(self.MyDrawWin1, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK SchemeControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<SchemeForm>(SchemeControlEvents, hwnd, message, wParam, lParam);
}

Answer SchemeControlEvents(SchemeForm& self, HWND control, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  // The other controls share this procedure but keep their standard behaviour.
  if (id != kSchemeList1Id) return std::nullopt;
  switch (message) {
    case WM_LBUTTONUP: return ColorListClick(self, control, wParam, lParam);
    case WM_RBUTTONDOWN: return ColorListRightPress(self);
    default: return std::nullopt;
  }
}

void ColorSetFormCreate(SchemeForm& self) {
  // The form object is reused, so without this a second opening would start with the names and
  // selection of the last one.
  self.State = SchemeWindowState{};
  self.MyDrawWin1.ActiveColor = HsbToRgb(TheSchemeColors.TitleBarColor);
  self.MyDrawWin1.InactiveColor = ShadeHsb(TheSchemeColors.TitleBarColor, 30);
  // SchemeFormEvents does not answer WM_MEASUREITEM, so the owner-drawn list gets its DPI-scaled
  // row height here.
  self.List1.SetItemHeight(ScaleYi(kSchemeColorRowHeight));
  self.List2.SetItemHeight(ScaleYi(kSchemeNameRowHeight));
  for (const wchar_t* text : kColorRowTexts) self.List1.AddItem(text);
  // Paired with the reset to 0 in SchemeFormUnload; without that the toolbar item would stay
  // marked after the window is gone.
  self.Main->QMbunGroup1.SetItemState(kColorSchemesItem, 10);
}

void ColorSetFormShown(SchemeForm& self, HWND hwnd, LPARAM) {
  // Gives List1 a selection from the start, because both ways of editing a colour act on the
  // selected row. The cb:: call below is the window-free rule of the same name, not this handler.
  self.List1.SetListIndex(0);
  Follow(self, cb::ColorSetFormShown(self.State, HostOf(hwnd)));
}

void SchemeFormPaint(SchemeForm& self, HWND hwnd, DrawContext& context) {
  self.Label1.Draw(context, hwnd);
  self.Label5.Draw(context, hwnd);
}

// The caption bar's hover timer goes with the window (CaptionBarProc).
void SchemeFormUnload(SchemeForm& self, HWND hwnd) {
  self.Main->QMbunGroup1.SetItemState(kColorSchemesItem, 0);
  self.form.Destruct();
  // The control objects survive the window, so their handles are detached here and do not point at
  // destroyed windows when the form is opened again.
  for (Control* control : std::initializer_list<Control*>{&self.Command1, &self.Command2, &self.Command3,
                                                          &self.Command4, &self.List1, &self.List2, &self.Command5}) {
    control->Destruct();
    control->Attach(nullptr);
  }
  // The labels have no handle of their own; they get the parent window for the length of Destruct
  // and lose it afterwards.
  for (Label* label : {&self.Label1, &self.Label5}) {
    label->SetParentHwnd(hwnd);
    label->Destruct();
    label->SetParentHwnd(nullptr);
  }
  self.form.SetHwnd(nullptr);
}

Answer SchemeFormCommand(SchemeForm& self, int id, int code) {
  // The notification code is checked for each id because WM_COMMAND also carries others, such as
  // focus changes, which must not trigger an action.
  switch (id) {
    case kSchemeCommand1Id: return code == BN_CLICKED ? ColorSetOk(self) : std::nullopt;
    case kSchemeCommand2Id: return code == BN_CLICKED ? ColorSetCancel(self) : std::nullopt;
    case kSchemeCommand3Id: return code == BN_CLICKED ? NewScheme(self) : std::nullopt;
    case kSchemeCommand4Id: return code == BN_CLICKED ? DeleteScheme(self) : std::nullopt;
    case kSchemeCommand5Id: return code == BN_CLICKED ? RenameScheme(self) : std::nullopt;
    case kSchemeList2Id: return code == LBN_SELCHANGE ? PreviewScheme(self) : std::nullopt;
    default: return std::nullopt;
  }
}

// A row: its text on the left (highlighted up to the block when selected),
// then its colour as a framed block with the colour's text over it.
Answer DrawColorRow(SchemeForm& self, const DRAWITEMSTRUCT& item) {
  if (item.CtlID != static_cast<UINT>(kSchemeList1Id)) return std::nullopt;
  const int row = static_cast<int>(item.itemID);
  // `row` also indexes kColorRowTexts unchecked, so SchemeColorIndex must be negative for rows
  // outside that table, including the -1 that the itemID of an empty list becomes in the cast.
  const int index = SchemeColorIndex(row);
  // TRUE without drawing: there is no focus rectangle, and with no scheme selected there are no
  // colours to show, so the rows stay blank.
  if (index < 0 || item.itemAction == ODA_FOCUS || self.State.SelectedScheme < 0) return TRUE;
  HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const int highlightRight = r.left + ScaleXi(kRowHighlightRight);
  RECT fill = r;
  // At 96 DPI, with r.left at 0, a selected row is filled from 0 to 82 and its text starts at 3,
  // while an unselected row is filled over its whole width. The highlight thus never runs under
  // the colour block, which ends at 190.
  if (selected) fill.right = highlightRight;
  FillRect(dc, &fill, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

  // The DC belongs to the list box, so font, text colour and background mode are put back by
  // RestoreDC. The system colour brush used above is shared and must not be deleted.
  const int saved = SaveDC(dc);
  if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0))) SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT text{r.left + ScaleXi(3), r.top, highlightRight, r.bottom};
  DrawTextW(dc, kColorRowTexts[row], -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

  const PackedHsb colour = self.State.ShownSchemeColors[static_cast<std::size_t>(index)];
  // One pixel is left free above and below, so the blocks of neighbouring rows stay two pixels
  // apart at any DPI.
  RECT block{r.left + ScaleXi(kSchemeColorBlockLeft), r.top + 1, r.left + ScaleXi(kColorBlockRight), r.bottom - 1};
  DrawRectangle(dc, block.left, block.top, block.right, block.bottom, static_cast<LONG>(HsbToRgb(colour)), PS_SOLID,
                RGB(0, 0, 0), 1);
  SetTextColor(dc, ContrastHsb(colour));
  const std::wstring shown = FormatPackedHsb(colour);
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &block,
            DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  RestoreDC(dc, saved);
  return TRUE;
}

// Every close: the scheme in use comes back unless it is the one shown.
Answer ColorSetFormClosing(SchemeForm& self) {
  // Follow's 0 is dropped on purpose: returned from here it would count as the answer to WM_CLOSE
  // and keep the window open.
  Follow(self, cb::ColorSetFormClosing(self.State, HostOf(self.form.GetHwnd())));
  return std::nullopt;  // the close goes on
}

// Does not close by itself; the window goes only when the rule sets Close in its update.
Answer ColorSetOk(SchemeForm& self) { return Follow(self, cb::ColorSetOk(self.State, HostOf(self.form.GetHwnd()))); }

// Restores nothing here: closing runs ColorSetFormClosing, so this button and the caption's close
// box take the same path.
Answer ColorSetCancel(SchemeForm& self) {
  self.form.Close();
  return 0;
}

Answer NewScheme(SchemeForm& self) { return Follow(self, cb::NewScheme(self.State, HostOf(self.form.GetHwnd()))); }

Answer DeleteScheme(SchemeForm& self) {
  return Follow(self, cb::DeleteScheme(self.State, HostOf(self.form.GetHwnd())));
}

Answer RenameScheme(SchemeForm& self) {
  return Follow(self, cb::RenameScheme(self.State, HostOf(self.form.GetHwnd())));
}

Answer PreviewScheme(SchemeForm& self) {
  // The list box has already moved its selection when LBN_SELCHANGE arrives, so the index read
  // here is the new one.
  return Follow(self, cb::PreviewScheme(self.State, HostOf(self.form.GetHwnd()), self.List2.GetListIndex()));
}

// The list box ends its own click first (it releases the mouse capture, so
// the colour dialog gets the mouse), then the release may edit the row
// the press selected.
LRESULT ColorListClick(SchemeForm& self, HWND control, WPARAM wParam, LPARAM lParam) {
  const LRESULT answer = ControlDefaultProc(control, WM_LBUTTONUP, wParam, lParam);
  // The signed macros matter because a captured release can lie outside the list: an x of -5
  // arrives as 0xFFFB and stays -5, where LOWORD would give 65531.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  // The point only decides whether to edit; the row edited is the selected one. The top index and
  // DPI ratios let the test relate pixels to scrolled, scaled rows.
  if (ColorListClickEdits(x, y, self.List1.GetTopIndex(), DpiRatioX(), DpiRatioY()))
    Follow(self, EditSchemeColor(self.State, HostOf(self.form.GetHwnd()), self.List1.GetListIndex()));
  return answer;
}

Answer ColorListRightPress(SchemeForm& self) {
  // A right press does not move a list box's selection, so this edits the row selected earlier,
  // wherever in the list the press lands. Returning 0 keeps the press from the list box.
  Follow(self, EditSchemeColor(self.State, HostOf(self.form.GetHwnd()), self.List1.GetListIndex()));
  return 0;
}

}  // namespace
}  // namespace cb
