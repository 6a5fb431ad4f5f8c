/*
 * Builds calcboard's main window, routes the messages of the window and its controls, and carries
 * out its commands. ShowMainForm hands the design and MainFormBuild to the framework; the build
 * attaches the controls first and then runs MainFormCreate, and MainFormShown loads the settings
 * and document later. Form messages reach MainFormEvents first and then the caption bar, while
 * control messages reach MainControlEvents. In these handlers std::nullopt lets a message travel
 * on and a value ends it as the result. Commands from the menu, toolbar and caption bar meet in
 * MainFormCommand, and the handlers share TheCalculatorState and ThePad().
 */
#include "calculator/main_form.h"

#include <windowsx.h>

#include <optional>
#include <string>

#include "calculator/about_form.h"
#include "calculator/core/calculator_state.h"
#include "calculator/core/main_commands.h"
#include "calculator/core/main_form_rules.h"
#include "calculator/core/settings_load.h"
#include "calculator/colour_set_form.h"
#include "calculator/keyboard_form.h"
#include "calculator/main_settings.h"
#include "calculator/options_form.h"
#include "calculator/pad_window.h"
#include "calculator/scheme_colours.h"
#include "calculator/window_life.h"
#include "common/core/code_page.h"
#include "common/win/component_loader.h"
#include "common/win/ini_file.h"
#include "common/win/message_boxes.h"
#include "framework/app_info.h"
#include "framework/color_resolve.h"
#include "framework/form_proc.h"
#include "framework/modal_loop.h"
#include "framework/shadow_window.h"
#include "framework/window_layer.h"

namespace cb {

MainForm Form1;
// Null unless the program sets it, so MainFormUnload tests it before the call.
void (*MainFormGone)() = nullptr;

namespace {

using Answer = std::optional<LRESULT>;

// Declared ahead because the shell, the form design and MakeControl below take the addresses of
// these procedures and handlers, whose definitions come later.
LRESULT CALLBACK MainFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MainControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer MainFormEvents(MainForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer MainFormMembers(MainForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer MainControlEvents(MainForm& self, HWND control, int id, UINT message, WPARAM wParam, LPARAM lParam);
void MainFormCreate(MainForm& self, HWND hwnd, LPARAM param);
void MainFormShown(MainForm& self, HWND hwnd, LPARAM param);
Answer MainFormCommand(MainForm& self, HWND hwnd, HWND control, int code, int id);
Answer MainFormScroll(ScrollBar& bar, HWND control, int expectedId, int code, int position,
                      void (PadModel::*changed)(int));
Answer MainFormQueryClose(MainForm& self, HWND hwnd);
Answer MainFormResize(MainForm& self, HWND hwnd, int sizeType, int width, int height);
Answer MainFormMove(MainForm& self);
Answer MainFormNotify(MainForm& self, HWND hwnd, const NMHDR& header);
Answer MainFormHostNotification(MainForm& self, std::uint32_t unread);
Answer MainFormActivateCaption(MainForm& self, bool active);
Answer MainFormCaptionMouseMove(MainForm& self);
Answer MainFormTray(MainForm& self, HWND hwnd, int mouseMessage);
LRESULT ButtonGroupClick(MainForm& self, HWND hwnd, HWND group, int item);
LRESULT CaptionBarNotify(MainForm& self, HWND hwnd, int code);
void TrayClick(MainForm& self, HWND hwnd);
void TrayRightClick(MainForm& self, HWND hwnd);
void MainFormUnload(MainForm& self, HWND hwnd);
Answer ScrollBarMouseMove(HWND control);
Answer ScrollBarMouseLeave(ScrollBar& bar);
Answer ScrollBarFocus(MainForm& self);

constexpr FormShell<MainForm> kMainFormShell{.events = MainFormEvents,
                                             .members = MainFormMembers,
                                             .shown = MainFormShown,
                                             .unload = MainFormUnload,
                                             .shadow = true};

// Creates one child control and files its name, design rectangle, colours and font in a control
// record. The controls made here share MainControlProc, which tells them apart by id, so each
// needs an id of its own. When creation fails no record is added and null is returned.
HWND MakeControl(const char* keyword, HWND form, int id, const char* name, Box r, DWORD style,
                 ColorValue fore = kDefaultColorValue, ColorValue back = kDefaultColorValue,
                 std::string_view font = {}) {
  HWND hwnd = CreateControl(keyword, form, id, L"", r.left, r.top, r.width, r.height, style, 0, MainControlProc);
  if (hwnd) AddControlRecord(hwnd, form, {id, name, L"", r, fore, back, font, 0});
  return hwnd;
}

constexpr char kToolbarFont[] = "Microsoft YaHei,9,0";

// By index; the last item is the pad's status text.
constexpr ToolbarItemDesign kToolbarItems[] = {
    {L"消息", L"", 0xE61A, 0, 0}, {L"设置", L"", 0xE603, 0, 1}, {L"配色", L"", 0xE600, 0, 1},
    {L"键盘", L"", 0xE609, 0, 1}, {L"", L"", 0, 2, 0},
};

// The popup menu's items; a glyph of 0 marks a separator.
struct MenuItemDesign {
  int id;
  const wchar_t* caption;
  int glyph;
};
// MainFormBuild adds the items in this order, so the order here is the order of the menu.
constexpr MenuItemDesign kMenuItems[] = {
    {kCommandOpen, L"打开", 0xE601},
    {kCommandSaveAs, L"保存", 0xE652},
    {109, L"-", 0},
    {kCommandUndo, L"撤消", 0xE7CB},
    {kCommandRedo, L"重做", 0xE749},
    {112, L"-", 0},
    {kCommandCut, L"剪切", 0xE649},
    {kCommandCopy, L"复制", 0xE62E},
    {kCommandPaste, L"粘贴", 0xE62C},
    {116, L"-", 0},
    {kCommandSelectAll, L"全选", 0xE61D},
    {kCommandClearPad, L"清空", 0xE604},
    {119, L"-", 0},
    {kCommandKeyboard, L"键盘", 0xE609},
    {kCommandColorSchemes, L"配色", 0xE600},
    {kCommandOptions, L"选项", 0xE603},
    {kCommandHelp, L"帮助", 0xE9A7},
    {kCommandChat, L"客服", 0xE61A},
    {kCommandAbout, L"关于", 0xE64A},
    {126, L"-", 0},
    {kCommandClose, L"关闭", 0xE606},
};

// Builds the picture text of a menu item from a code point of the icon font: 0xE601 gives
// "iconfont|iconfont|&H0|&HE601". Sixteen characters are enough, since a 32-bit value prints as at
// most eight hex digits and the terminator.
std::string GlyphPicture(int glyph) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(glyph));
  return std::string("iconfont|iconfont|&H0|&H") + hex;
}

// Command 120: the keyboard on or off.
void ToggleKeyboard(HWND window) {
  if (KeyboardWindow()) {
    CloseKeyboard();
    return;
  }
  OpenKeyboard(Form3, Form1, 0, 0);
  PlaceKeyboard(window, 0, 0);
}

void OpenChat(HWND owner) {
  // A named local, so the string outlives the call that receives the two texts made from it; a
  // temporary would be gone by the next statement.
  std::string empty;
  const BoundaryText user = LendBoundaryText(empty), password = LendBoundaryText(empty);
  OPENCARELINE(owner, &user, &password, kProgramId);
}

constexpr FormDesign kMainFormDesign{
    .className = kMainWindowClass,
    .proc = MainFormProc,
    .style = 0x86CE0000,  // popup, caption, system menu, sizing frame, minimise box, clipping; no maximise box
    .exStyle = WS_EX_TOOLWINDOW,
    .rect = {0, 0, 500, 310},
    // Centred on the work area, clear of the edges the fold watches, until a
    // saved placement says otherwise (a first start has none).
    .centre = true,
    .recordName = "Form1",
    .minWidth = 300,
    .minHeight = 200,
    .createRoutine = "ShowMainForm"};

// Makes and attaches the controls, then runs the create handler. The rectangles given here are
// provisional: MainFormResize lays out the pad, toolbar and scroll bars again from the client size
// at each WM_SIZE.
void MainFormBuild(MainForm& self, HWND hwnd, LPARAM param) {
  MakePad(self, ShowFromScreenEdge);
  const DWORD labelStyle = 0x56010100;  // child, visible, clipping, tab stop, SS_NOTIFY
  HWND group = MakeControl("LABEL", hwnd, kQMbunGroup1, "QMbunGroup1", {26, 243, 370, 20}, labelStyle,
                           SystemColorValue(COLOR_BTNTEXT), SystemColorValue(COLOR_BTNFACE), kToolbarFont);
  self.QMbunGroup1.Attach(group);
  FillToolbar(self.QMbunGroup1, {SystemColor(COLOR_BTNSHADOW), kToolbarFont, 16}, kToolbarItems);

  // 0x44010000 is child, clip siblings and tab stop without WS_VISIBLE, so both scroll bars start
  // hidden, unlike the labels, whose style includes it.
  self.HScroll1.Attach(MakeControl("SCROLLBAR", hwnd, kHScroll1, "HScroll1", {4, 203, 460, 16}, 0x44010000 | SBS_HORZ));
  self.HScroll1.SetMax(100);
  self.HScroll1.SetMin(0);
  self.HScroll1.SetValue(1);
  self.HScroll1.SetPageSize(10);
  self.HScroll1.SetSmallChange(1);
  self.HScroll1.SetLargeChange(10);
  self.VScroll1.Attach(MakeControl("SCROLLBAR", hwnd, kVScroll1, "VScroll1", {466, 1, 16, 268}, 0x44010000 | SBS_VERT));
  self.VScroll1.SetMax(100);
  // The vertical range starts at 1 because FirstLine counts lines from 1, while the horizontal one
  // starts at 0 like ScrollX. The maximum and value set here are starting figures:
  // RestoreScrollBars replaces them once LoadSettings has run.
  self.VScroll1.SetMin(1);
  self.VScroll1.SetValue(1);
  self.VScroll1.SetPageSize(10);
  self.VScroll1.SetSmallChange(1);
  self.VScroll1.SetLargeChange(10);

  ShowFormTrayIcon(self.TrayIco1, hwnd, kTrayIco1, "AAAAA_APPICON", kTrayCallback);

  self.Picture1.Attach(MakeControl("LABEL", hwnd, kPicture1, "Picture1", {176, 86, 170, 92}, labelStyle));

  AttachWindowless(self.PopupMenu1, hwnd,
                   {kPopupMenu1, "PopupMenu1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  // The menu has no window of its own, so its handle is created separately and set before the loop
  // below adds items.
  self.PopupMenu1.SetHandle(CreatePopupMenu());
  for (const MenuItemDesign& item : kMenuItems) {
    // A separator gets an empty picture text; passing its 0 to GlyphPicture would name a glyph,
    // "&H0", instead of none.
    self.PopupMenu1.AddItem(0, item.caption, item.id, item.glyph ? GlyphPicture(item.glyph) : std::string(), true,
                            false, false, "");
  }

  AttachCaptionBar(self.MyDrawWin1, hwnd, kMyDrawWin1);
  self.MyDrawWin1.ShowMenuButton = 1;
  self.MyDrawWin1.ShowPinButton = 1;
  self.MyDrawWin1.ShowSkinButton = 0;
  self.MyDrawWin1.ActiveColor = SystemColor(COLOR_ACTIVECAPTION);
  self.MyDrawWin1.InactiveColor = SystemColor(COLOR_INACTIVECAPTION);

  // Has to follow the attaching of the controls, since the create handler colours the form and
  // sets the caption bar's user buttons.
  MainFormCreate(self, hwnd, param);
  // The toolbar holds the focus only for the start; MainFormShown moves it to the pad.
  SetFocus(group);
}

}  // namespace

INT_PTR ShowMainForm(MainForm& self, HWND owner, bool modal, LPARAM param, bool* created) {
  return ShowDesignedForm(self, kMainFormDesign, owner, modal, param, MainFormBuild, created);
}

// Works on Form1 and the pad directly; `window` serves as the owner or anchor of the windows it
// opens. MainFormCommand calls it for ids that IsMenuCommand accepts, and an id without a case
// does nothing. The font size commands are not here, as MainFormCommand handles them itself.
void MenuCommand(HWND window, int id) {
  PadModel& pad = ThePad();
  switch (id) {
    case kCommandOpen: OpenDocumentCommand(Form1); break;
    case kCommandSaveAs: SaveDocumentAsCommand(Form1); break;
    case kCommandUndo: pad.UndoCommand(); break;
    case kCommandRedo: pad.RedoCommand(); break;
    case kCommandCut: pad.CutSelection(); break;
    case kCommandCopy: pad.CopySelection(); break;
    case kCommandPaste: pad.PasteText(); break;
    case kCommandSelectAll: pad.SelectAll(); break;
    case kCommandClearPad: pad.ClearPad(); break;
    case kCommandHelp: pad.ShowHelpText(); break;
    case kCommandChat: OpenChat(nullptr); break;
    case kCommandAbout: ShowAboutForm(About, window, 0, kProgramId); break;
    case kCommandClose: Form1.form.Close(); break;
    case kCommandKeyboard: ToggleKeyboard(window); break;
    case kCommandOptions: ShowSettingsForm(Form4, Form1, window, 0, 0); break;
    case kCommandColorSchemes: ShowColorSetForm(ColorSetForm, Form1, window, 0, 0); break;
    default: break;
  }
  (void)window;
}

namespace {

LRESULT CALLBACK MainFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kMainFormShell, hwnd, message, wParam, lParam);
}

Answer MainFormEvents(MainForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  NoteUserInput(message);
  // Explorer announces a new taskbar with a message whose number is registered at run time, so it
  // cannot be a case label and is tested before the switch.
  if (self.TrayIco1.HandleTaskbarCreated(hwnd, message)) return 0;
  // Holds a control handle only for WM_COMMAND and the scroll messages. For the others lParam
  // means something else, and the cast value is left unused.
  const auto control = reinterpret_cast<HWND>(lParam);
  switch (message) {
    case WM_COMMAND: return MainFormCommand(self, hwnd, control, HIWORD(wParam), LOWORD(wParam));
    case WM_HSCROLL:
      // The high word is a thumb position only for the thumb scroll codes, so code and position
      // travel together to ScrollBar::OnScroll, which works out the new value.
      return MainFormScroll(self.HScroll1, control, kHScroll1, LOWORD(wParam), HIWORD(wParam),
                            &PadModel::HScrollChanged);
    case WM_VSCROLL:
      return MainFormScroll(self.VScroll1, control, kVScroll1, LOWORD(wParam), HIWORD(wParam),
                            &PadModel::VScrollChanged);
    case WM_CLOSE: return MainFormQueryClose(self, hwnd);
    case WM_SIZE: return MainFormResize(self, hwnd, static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam));
    case WM_MOVE: return MainFormMove(self);
    case WM_NOTIFY: return MainFormNotify(self, hwnd, *reinterpret_cast<const NMHDR*>(lParam));
    case kTrayMessage: return MainFormTray(self, hwnd, LOWORD(lParam));
    case kHostNotification: return MainFormHostNotification(self, static_cast<std::uint32_t>(wParam));
    case WM_NCACTIVATE: return MainFormActivateCaption(self, wParam != 0);
    case WM_NCMOUSEMOVE: return MainFormCaptionMouseMove(self);
    default: return std::nullopt;
  }
}

// The caption bar draws the whole frame: it sees every message the form left.
Answer MainFormMembers(MainForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CaptionBarProc(self.MyDrawWin1, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MainControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<MainForm>(MainControlEvents, hwnd, message, wParam, lParam);
}

// Handles the messages of all controls made by MakeControl, chosen by control id. Input is noted
// here as well as in MainFormEvents, because mouse and key messages go to the control under the
// pointer or with the focus, not to the form.
Answer MainControlEvents(MainForm& self, HWND control, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  NoteUserInput(message);
  switch (id) {
    case kPicture1:
      // The wheel turned over the on-screen keyboard arrives here, the keyboard
      // never holding the focus: it scrolls the keyboard's formulas, not the pad.
      if (message == WM_MOUSEWHEEL && ForwardWheelToKeyboard(wParam, lParam)) return 0;
      return PadMessage(self, control, message, wParam, lParam);
    case kQMbunGroup1:
      // The pointer over the toolbar brings a folded window back, as MainFormCaptionMouseMove does
      // for the frame.
      if (message == WM_MOUSEMOVE) ShowFromScreenEdge(self.form);
      // Zero from ButtonGroupProc means it did not finish the message, which then goes on; a
      // non-zero result ends it.
      if (const LRESULT done = ButtonGroupProc(self.QMbunGroup1, control, message, wParam, lParam)) return done;
      return std::nullopt;
    case kHScroll1:
    case kVScroll1: {
      ScrollBar& bar = id == kVScroll1 ? self.VScroll1 : self.HScroll1;
      if (message == WM_MOUSELEAVE) return ScrollBarMouseLeave(bar);
      if (message == WM_MOUSEMOVE) return ScrollBarMouseMove(control);
      if (message == WM_SETFOCUS) return ScrollBarFocus(self);
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// Runs while the window is being built, before the document is read. The caption takes the first
// three version numbers, so 3, 1, 4 gives the product name followed by " 3.1.4".
void MainFormCreate(MainForm& self, HWND, LPARAM) {
  const auto& v = AppInfo.ProductVersion;
  self.form.SetCaption(AppInfo.ProductName + L" " + std::to_wstring(v[0]) + L"." + std::to_wstring(v[1]) + L"." +
                       std::to_wstring(v[2]));
  IniPath = MakeIniPath(WideToAnsiString(AppInfo.AppPath));
  self.form.RestorePlacement(SettingsFilePath(), L"Form1");
  ForgetUserInput();
  LoadMainFormScheme(self);
  ReadMainFormSettings(TheCalculatorState, SettingsFileReader());

  // The two lists run in parallel: the glyph at an index belongs to the command at the same index.
  // Redo, undo and clear use the same glyphs as in kMenuItems, so change them together.
  self.MyDrawWin1.UserGlyphs = {0xE65C, 0xE61C, 0xE749, 0xE7CB, 0xE604};
  self.MyDrawWin1.UserCommands = {kCommandPadFontSmaller, kCommandPadFontLarger, kCommandRedo, kCommandUndo,
                                  kCommandClearPad};

  // A starting view at the top left: lines and columns count from 1, the horizontal scroll from 0.
  // LoadSettings runs later and sets the scroll bars from these fields.
  PadDocument& d = TheCalculatorState.Document;
  d.FirstLine = 1;
  d.ScrollX = 0;
  d.CaretColumn = 1;
  d.CaretLine = 1;
  InstallMessageBoxHook();
}

// Settings and document come first, because the caret update that follows depends on the loaded
// text and font size.
void MainFormShown(MainForm& self, HWND hwnd, LPARAM param) {
  LoadSettings(self);
  self.Picture1.SetFocus();
  ThePad().UpdateCaret();
  std::string empty;
  const BoundaryText user = LendBoundaryText(empty), password = LendBoundaryText(empty);
  // Gives the chat component this window and a message number. kHostNotification then arrives in
  // MainFormEvents with the unread count in wParam, and MainFormHostNotification turns it into the
  // text of toolbar item 0.
  BACKCARELINE(hwnd, kHostNotification, &user, &password, kProgramId);
  // Set again after the call above, so the pad has the focus whatever the component did with it.
  self.Picture1.SetFocus();
  // The sleep blocks the window's own thread for a second, during which it handles no messages, so
  // the rest of the start-up work stands before it.
  if (param == kStartFolded) {
    Sleep(1000);
    HideAtScreenEdge(self.form, true);
  }
}

// Every command goes on to the caption bar and the framework.
Answer MainFormCommand(MainForm& self, HWND hwnd, HWND, int code, int id) {
  // These two come from the caption bar's user buttons. The new size is stored first, since the
  // caret and the repaint use it, and it is written to the settings file at once rather than at
  // the close.
  if (id == kCommandPadFontLarger || id == kCommandPadFontSmaller) {
    CalculatorState& state = TheCalculatorState;
    state.FontSize = NextPadFontSize(state.FontSize, id);
    IniWrite(SettingsFilePath(), setting_keys::kSection, setting_keys::kFontSize, std::to_wstring(state.FontSize));
    ThePad().UpdateCaret();
    self.Picture1.Refresh();
  }
  // The label sends STN_DBLCLK only because labelStyle contains SS_NOTIFY; without that style this
  // line would not be reached by a double click.
  if (id == kPicture1 && code == STN_DBLCLK) ThePad().SelectCaretLine();
  if (IsMenuCommand(id)) {
    self.PopupMenu1.SetOwner(hwnd);
    MenuCommand(hwnd, id);
  }
  return std::nullopt;
}

// Serves both scroll bars: the bar turns the scroll code into its new value and `changed` names
// the PadModel method that receives it. A scroll message without a control has a null handle, for
// which GetDlgCtrlID gives 0, so it matches neither 103 nor 104 and is passed over.
Answer MainFormScroll(ScrollBar& bar, HWND control, int expectedId, int code, int position,
                      void (PadModel::*changed)(int)) {
  if (GetDlgCtrlID(control) == expectedId) (ThePad().*changed)(bar.OnScroll(control, code, position));
  return std::nullopt;
}

// A refused close (an unsaved document kept) ends WM_CLOSE with the refusal.
Answer MainFormQueryClose(MainForm& self, HWND hwnd) {
  if (const LRESULT refused = MainFormClose(self, hwnd)) return refused;
  return std::nullopt;
}

// The size type is ignored, so a minimise, which reports a client area of 0 by 0, passes through
// the same layout. The pad is moved before its metrics are updated, because they depend on its new
// size.
Answer MainFormResize(MainForm& self, HWND, int, int width, int height) {
  const MainFormLayout layout = LayOutMainForm(width, height, DpiRatioX());
  self.HScroll1.Move(layout.HScroll.left, layout.HScroll.top, layout.HScroll.width, layout.HScroll.height);
  self.VScroll1.Move(layout.VScroll.left, layout.VScroll.top, layout.VScroll.width, layout.VScroll.height);
  self.Picture1.Move(layout.Pad.left, layout.Pad.top, layout.Pad.width, layout.Pad.height);
  self.QMbunGroup1.Move(layout.Toolbar.left, layout.Toolbar.top, layout.Toolbar.width, layout.Toolbar.height);
  if (KeyboardWindow()) PlaceKeyboard(self.form.GetHwnd(), 0, 0);
  ThePad().UpdatePadMetrics();
  return std::nullopt;  // the caption bar reshapes the frame
}

// A non-zero answer of a notification handler refuses the control's own action.
Answer MainFormNotify(MainForm& self, HWND hwnd, const NMHDR& header) {
  LRESULT answer = 0;
  if (header.idFrom == kQMbunGroup1)
    answer = ButtonGroupClick(self, hwnd, header.hwndFrom, static_cast<int>(header.code));
  if (header.idFrom == kMyDrawWin1) answer = CaptionBarNotify(self, hwnd, static_cast<int>(header.code));
  if (answer) return answer;
  return std::nullopt;
}

Answer MainFormHostNotification(MainForm& self, std::uint32_t unread) {
  self.QMbunGroup1.SetItemText(0, ChatButtonText(unread));
  return std::nullopt;
}

// The caption bar paints the caption; the toolbar follows its colour.
Answer MainFormActivateCaption(MainForm& self, bool active) {
  if (!active && TheCalculatorState.EdgeAutoHide != 0) HideAtScreenEdge(self.form, false);
  const auto& palette = TheCalculatorState.SchemePalette;
  ColorToolbar(self, active ? palette[kCaptionActiveColor] : palette[kCaptionInactiveColor]);
  if (!active) CloseKeyboard();  // clicks on the keyboard never take the activation: this is another window
  return std::nullopt;
}

// The keyboard stays beside the main window.
Answer MainFormMove(MainForm& self) {
  if (KeyboardWindow()) PlaceKeyboard(self.form.GetHwnd(), 0, 0);
  return std::nullopt;
}

Answer MainFormCaptionMouseMove(MainForm& self) {
  ShowFromScreenEdge(self.form);
  return std::nullopt;
}

// Acts on the press of the button, not its release; other mouse messages from the icon are left
// alone.
Answer MainFormTray(MainForm& self, HWND hwnd, int mouseMessage) {
  if (mouseMessage == WM_LBUTTONDOWN) TrayClick(self, hwnd);
  if (mouseMessage == WM_RBUTTONDOWN) TrayRightClick(self, hwnd);
  return std::nullopt;
}

// Item numbers are the indexes of kToolbarItems; the status cell, 4, falls to the default. Items 1
// to 3 are posted, so the click is finished before a window opens, and they take the same way
// through MainFormCommand as the menu. The chat is opened directly, with this window as owner,
// whereas the menu passes none.
LRESULT ButtonGroupClick(MainForm&, HWND hwnd, HWND, int item) {
  switch (item) {
    case 0: OpenChat(hwnd); break;
    case 1: PostMessageW(hwnd, WM_COMMAND, kCommandOptions, 0); break;
    case 2: PostMessageW(hwnd, WM_COMMAND, kCommandColorSchemes, 0); break;
    case 3: PostMessageW(hwnd, WM_COMMAND, kCommandKeyboard, 0); break;
    default: break;
  }
  return 0;
}

LRESULT CaptionBarNotify(MainForm& self, HWND hwnd, int code) {
  switch (code) {
    case 101: CloseKeyboard(); return 0;  // pin
    // The answer is handed back because a non-zero one stops the caption bar from minimising the
    // window itself.
    case 103: return MinimiseMainForm(self);
    case 106: self.PopupMenu1.Popup(hwnd, 0, 0); return 0;
    default: return 0;
  }
}

void TrayClick(MainForm& self, HWND) { ToggleFromTray(self); }

void TrayRightClick(MainForm& self, HWND hwnd) { self.PopupMenu1.Popup(hwnd, 0, 0); }

// Takes the form apart while its handle is still known: the tray icon and menu are given the
// window as owner before they are removed. The handle is cleared after the controls are released,
// and MainFormGone comes last because it ends the thread's message loops.
void MainFormUnload(MainForm& self, HWND hwnd) {
  self.TrayIco1.SetOwner(hwnd);
  self.TrayIco1.Remove();
  self.PopupMenu1.SetOwner(hwnd);
  self.PopupMenu1.Destruct();
  self.form.Destruct();
  self.QMbunGroup1.Destruct();
  self.HScroll1.Destruct();
  self.VScroll1.Destruct();
  self.Picture1.Destruct();
  self.form.SetHwnd(nullptr);
  if (MainFormGone) MainFormGone();
}

// The hover scroll bars hide when the pointer leaves them and hand the focus to the pad.
Answer ScrollBarMouseMove(HWND control) {
  // Windows sends WM_MOUSELEAVE only on request, and one request covers one leaving. Asking again
  // at each move keeps it armed; without it ScrollBarMouseLeave would not run and the bar would
  // stay visible.
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, control, HOVER_DEFAULT};
  TrackMouseEvent(&track);
  return std::nullopt;
}

Answer ScrollBarMouseLeave(ScrollBar& bar) {
  bar.SetVisible(false);
  return std::nullopt;
}

// A scroll bar can take the focus by a click or the Tab key; passing it on at once keeps typed
// keys going to the pad.
Answer ScrollBarFocus(MainForm& self) {
  self.Picture1.SetFocus();
  return std::nullopt;
}

}  // namespace
}  // namespace cb
