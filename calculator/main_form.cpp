#include "calculator/main_form.h"

#include <windowsx.h>

#include <string>

#include "calculator/core/calculator_state.h"
#include "calculator/core/main_form_rules.h"
#include "calculator/core/settings_load.h"
#include "calculator/app_startup.h"
#include "calculator/main_settings.h"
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

namespace {

LRESULT CALLBACK MainFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MainControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MainFormEvents(MainForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& done);
void MainFormCreate(MainForm& self, HWND hwnd, LPARAM param);
void MainFormShown(MainForm& self, HWND hwnd, LPARAM param);
LRESULT MainFormMessage(MainForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MainFormCommand(MainForm& self, HWND hwnd, HWND control, int code, int id);
LRESULT MainFormResize(MainForm& self, HWND hwnd, int sizeType, int width, int height);
LRESULT ButtonGroupClick(MainForm& self, HWND hwnd, HWND group, int item);
LRESULT CaptionBarNotify(MainForm& self, HWND hwnd, int code);
void TrayClick(MainForm& self, HWND hwnd);
void TrayRightClick(MainForm& self, HWND hwnd);
void MainFormUnload(MainForm& self, HWND hwnd);

MainForm* FormOf(HWND hwnd, UINT message, LPARAM lParam) {
  WindowObject* object = WindowObjectFromMessage(hwnd, message, lParam);
  return object ? static_cast<MainForm*>(object->FormObject) : nullptr;
}

HWND MakeControl(const char* keyword, HWND form, int id, const char* name, Box r, DWORD style,
                 ColorValue fore = kDefaultColorValue, ColorValue back = kDefaultColorValue,
                 std::string_view font = {}) {
  HWND hwnd = CreateControl(keyword, form, id, L"", r.left, r.top, r.width, r.height, style, 0, MainControlProc);
  if (hwnd) AddControlRecord(hwnd, form, {id, name, L"", r, fore, back, font, 0});
  return hwnd;
}

// The popup menu's items 107 to 127; a glyph of 0 marks a separator.
struct MenuItemDesign {
  int id;
  const wchar_t* caption;
  int glyph;
};
constexpr MenuItemDesign kMenuItems[] = {
    {107, L"打开", 0xE601}, {108, L"保存", 0xE652}, {109, L"-", 0},      {110, L"撤消", 0xE7CB},
    {111, L"重做", 0xE749}, {112, L"-", 0},         {113, L"剪切", 0xE649}, {114, L"复制", 0xE62E},
    {115, L"粘贴", 0xE62C}, {116, L"-", 0},         {117, L"全选", 0xE61D}, {118, L"清空", 0xE604},
    {119, L"-", 0},         {120, L"键盘", 0xE609}, {121, L"配色", 0xE600}, {122, L"选项", 0xE603},
    {123, L"帮助", 0xE9A7}, {124, L"客服", 0xE61A}, {125, L"关于", 0xE64A}, {126, L"-", 0},
    {127, L"关闭", 0xE606},
};

std::string GlyphPicture(int glyph) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(glyph));
  return std::string("iconfont|iconfont|&H0|&H") + hex;
}

void OpenChat(HWND owner) {
  std::string empty;
  const BoundaryText user = LendBoundaryText(empty), password = LendBoundaryText(empty);
  OPENCARELINE(owner, &user, &password, kProgramId);
}

}  // namespace

INT_PTR ShowMainForm(MainForm& self, HWND owner, bool modal, LPARAM param, bool* created) {
  if (created) *created = false;
  if (!self.form.GetMultiInstance() && IsWindow(self.form.GetHwnd())) {
    if (created) *created = true;
    self.form.Activate();
    return reinterpret_cast<INT_PTR>(self.form.GetHwnd());
  }
  FormWindowSpec spec;
  spec.className = kMainWindowClass;
  spec.caption = L"";
  spec.proc = MainFormProc;
  spec.classStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  spec.style = 0x86CE0000;  // popup, caption, system menu, sizing frame, minimise box, clipping; no maximise box
  spec.exStyle = WS_EX_TOOLWINDOW;
  spec.left = 0;
  spec.top = 0;
  spec.width = 500;
  spec.height = 310;
  spec.owner = owner;
  spec.centre = false;
  spec.formObject = &self;
  WindowObject* object = CreateFormWindow(spec);
  if (!object) return 0;
  if (created) *created = true;
  HWND hwnd = object->Hwnd;
  self.form.SetHwnd(hwnd);
  ControlRecord* record = RegisterFormRecord(hwnd, owner, "Form1");
  record->MinWidth = 300;
  record->MinHeight = 200;

  const DWORD labelStyle = 0x56010100;  // child, visible, clipping, tab stop, SS_NOTIFY
  HWND group = MakeControl("LABEL", hwnd, kQMbunGroup1, "QMbunGroup1", {26, 243, 370, 20}, labelStyle,
                           SystemColorValue(COLOR_BTNTEXT), SystemColorValue(COLOR_BTNFACE), "Microsoft YaHei,9,0");
  self.QMbunGroup1.Attach(group);
  self.QMbunGroup1.SetVertical(0);
  self.QMbunGroup1.SetItemWidth(-1);
  self.QMbunGroup1.SetItemHeight(-1);
  self.QMbunGroup1.SetFrameStyle(0);
  self.QMbunGroup1.SetCornerRadius(0);
  self.QMbunGroup1.SetSelectedColor(SystemColor(COLOR_HIGHLIGHT));
  self.QMbunGroup1.SetSelectedTextColor(SystemColor(COLOR_HIGHLIGHTTEXT));
  self.QMbunGroup1.SetHoverColor(SystemColor(COLOR_BTNSHADOW));
  self.QMbunGroup1.SetFont("Microsoft YaHei,9,0");
  self.QMbunGroup1.SetIconSize(16);
  self.QMbunGroup1.SetSpacing(5);

  self.HScroll1.Attach(MakeControl("SCROLLBAR", hwnd, kHScroll1, "HScroll1", {4, 203, 460, 16}, 0x44010000 | SBS_HORZ));
  self.HScroll1.SetMax(100);
  self.HScroll1.SetMin(0);
  self.HScroll1.SetValue(1);
  self.HScroll1.SetPageSize(10);
  self.HScroll1.SetSmallChange(1);
  self.HScroll1.SetLargeChange(10);
  self.VScroll1.Attach(MakeControl("SCROLLBAR", hwnd, kVScroll1, "VScroll1", {466, 1, 16, 268}, 0x44010000 | SBS_VERT));
  self.VScroll1.SetMax(100);
  self.VScroll1.SetMin(1);
  self.VScroll1.SetValue(1);
  self.VScroll1.SetPageSize(10);
  self.VScroll1.SetSmallChange(1);
  self.VScroll1.SetLargeChange(10);

  AddWindowlessRecord(hwnd, {kTrayIco1, "TrayIco1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  self.TrayIco1.SetOwner(hwnd);
  self.TrayIco1.SetId(kTrayIco1);
  self.TrayIco1.SetPicture("AAAAA_APPICON");
  self.TrayIco1.SetCallbackMessage(kTrayCallback);
  self.TrayIco1.SetToolTip(L"");
  self.TrayIco1.Show();

  self.Picture1.Attach(MakeControl("LABEL", hwnd, kPicture1, "Picture1", {176, 86, 170, 92}, labelStyle));

  AddWindowlessRecord(hwnd, {kPopupMenu1, "PopupMenu1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  self.PopupMenu1.SetOwner(hwnd);
  self.PopupMenu1.SetId(kPopupMenu1);
  self.PopupMenu1.SetHandle(CreatePopupMenu());
  for (const MenuItemDesign& item : kMenuItems) {
    self.PopupMenu1.AddItem(0, item.caption, item.id, item.glyph ? GlyphPicture(item.glyph) : std::string(), true,
                            false, false, "");
  }

  AddWindowlessRecord(hwnd, {kMyDrawWin1, "MyDrawWin1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  if (ControlRecord* bar = FindWindowlessRecord(hwnd, kMyDrawWin1)) bar->TypeCode = kCaptionBarTypeCode;
  self.MyDrawWin1 = CaptionBar{};
  self.MyDrawWin1.SetOwner(hwnd);
  self.MyDrawWin1.SetId(kMyDrawWin1);
  self.MyDrawWin1.ShowMenuButton = 1;
  self.MyDrawWin1.ShowPinButton = 1;
  self.MyDrawWin1.ShowSkinButton = 0;
  self.MyDrawWin1.ActiveColor = SystemColor(COLOR_ACTIVECAPTION);
  self.MyDrawWin1.InactiveColor = SystemColor(COLOR_INACTIVECAPTION);
  self.MyDrawWin1.CaptionHeight = ScaleYi(24);
  self.MyDrawWin1.SideBorder = ScaleYi(3);
  self.MyDrawWin1.BottomBorder = ScaleYi(3);
  self.MyDrawWin1.CornerSize = ScaleYi(10);

  MainFormCreate(self, hwnd, param);
  PostFormReady(hwnd, param);
  SetFocus(group);
  return ShowForm(object, modal ? -1 : 0, hwnd, owner, SW_SHOWNORMAL, 0);
}

void MenuCommand(HWND window, int id) {
  PadModel& pad = ThePad();
  switch (id) {
    case 107: OpenDocumentCommand(); break;
    case 108: SaveDocumentAsCommand(); break;
    case 110: pad.UndoCommand(); break;
    case 111: pad.RedoCommand(); break;
    case 113: pad.CutSelection(); break;
    case 114: pad.CopySelection(); break;
    case 115: pad.PasteText(); break;
    case 117: pad.SelectAll(); break;
    case 118: pad.ClearPad(); break;
    case 123: pad.ShowHelpText(); break;
    case 124: OpenChat(nullptr); break;
    case 127: Form1.form.Close(); break;
    // 120 keyboard, 121 colour schemes, 122 options and 125 about open tool
    // windows that this build does not have yet.
    default: break;
  }
  (void)window;
}

namespace {

LRESULT CALLBACK MainFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    MainForm* self = FormOf(hwnd, message, lParam);
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED) ApplyAnchors(hwnd);
    if (message == WM_PAINT) PaintForm(hwnd, {});
    bool done = false;
    const LRESULT result = MainFormEvents(*self, hwnd, message, wParam, lParam, done);
    if (done) return result;
    if (self->TrayIco1.HandleTaskbarCreated(hwnd, message)) return 0;
    if (message == WM_USER + kTrayCallback) {
      if (LOWORD(lParam) == WM_LBUTTONDOWN) TrayClick(*self, hwnd);
      if (LOWORD(lParam) == WM_RBUTTONDOWN) TrayRightClick(*self, hwnd);
    }
    if (message == WM_COMMAND && LOWORD(wParam) >= 107 && LOWORD(wParam) <= 128) {
      self->PopupMenu1.SetOwner(hwnd);
      MenuCommand(hwnd, LOWORD(wParam));
    }
    ShadowFormDuties(hwnd, message, wParam, lParam);
    MainFormMessage(*self, hwnd, message, wParam, lParam);
    if (const LRESULT bar = CaptionBarProc(self->MyDrawWin1, hwnd, message, wParam, lParam)) return bar;
    if (message == WM_DESTROY) MainFormUnload(*self, hwnd);
    if (message == WM_PAINT) return 0;
    return FormDefaultProc(hwnd, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

// The event table: only the first matching row runs; `done` ends the message.
LRESULT MainFormEvents(MainForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& done) {
  if (IsFormReady(message, wParam)) {
    AnswerFormReady(hwnd);
    MainFormShown(self, hwnd, lParam);
    RefreshForm(hwnd);
    CreateShadow(hwnd);
    done = true;
    return 0;
  }
  switch (message) {
    case WM_COMMAND:
      MainFormCommand(self, hwnd, reinterpret_cast<HWND>(lParam), HIWORD(wParam), LOWORD(wParam));
      if (LOWORD(wParam) == kPicture1 && HIWORD(wParam) == STN_DBLCLK) ThePad().SelectCaretLine();
      return 0;
    case WM_HSCROLL:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kHScroll1) {
        ThePad().HScrollChanged(self.HScroll1.OnScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam)));
      }
      return 0;
    case WM_VSCROLL:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kVScroll1) {
        ThePad().VScrollChanged(self.VScroll1.OnScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam)));
      }
      return 0;
    case WM_CLOSE:
      if (const LRESULT refused = MainFormClose(hwnd)) {
        done = true;
        return refused;
      }
      return 0;
    case WM_SIZE: return MainFormResize(self, hwnd, static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam));
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      LRESULT answer = 0;
      if (header->idFrom == kQMbunGroup1) answer = ButtonGroupClick(self, hwnd, header->hwndFrom, static_cast<int>(header->code));
      if (header->idFrom == kMyDrawWin1) answer = CaptionBarNotify(self, hwnd, static_cast<int>(header->code));
      done = answer != 0;
      return answer;
    }
    default: return 0;
  }
}

LRESULT CALLBACK MainControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    HWND form = GetParent(hwnd);
    WindowObject* object = FindWindowObject(form);
    MainForm* self = object ? static_cast<MainForm*>(object->FormObject) : nullptr;
    if (!self) return ControlDefaultProc(hwnd, message, wParam, lParam);
    const int id = GetDlgCtrlID(hwnd);
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    if (id == kPicture1) {
      switch (message) {
        case WM_MOUSEMOVE: ThePad().PadMouseMove(static_cast<int>(wParam), x, y); break;
        case WM_LBUTTONDOWN: ThePad().PadMouseDown(static_cast<int>(wParam), x, y); break;
        case WM_RBUTTONDOWN: ThePad().PadContextMenu(); break;
        case WM_MOUSEWHEEL: ThePad().PadMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam)); break;
        case WM_PAINT: return PadPaint(form, hwnd);
        default: break;
      }
    } else if ((id == kVScroll1 || id == kHScroll1) && message == WM_MOUSELEAVE) {
      (id == kVScroll1 ? self->VScroll1 : self->HScroll1).SetVisible(false);
    }
    if (id == kQMbunGroup1 && message == WM_MOUSEMOVE) ShowFromScreenEdge(self->form);  // ButtonGroupHover

    if ((id == kVScroll1 || id == kHScroll1) && message == WM_MOUSEMOVE) {
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, HOVER_DEFAULT};
      TrackMouseEvent(&track);
    }
    if (id == kQMbunGroup1) {
      if (const LRESULT result = ButtonGroupProc(self->QMbunGroup1, hwnd, message, wParam, lParam)) return result;
    }
    if ((id == kVScroll1 || id == kHScroll1) && message == WM_SETFOCUS) self->Picture1.SetFocus();
    if (id == kPicture1) {
      if (const LRESULT result = PadMessage(form, hwnd, message, wParam, lParam)) return result;
    }
    return ControlDefaultProc(hwnd, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

void MainFormCreate(MainForm& self, HWND, LPARAM) {
  const auto& v = AppInfo.ProductVersion;
  self.form.SetCaption(AppInfo.ProductName + L" " + std::to_wstring(v[0]) + L"." + std::to_wstring(v[1]) + L"." +
                       std::to_wstring(v[2]));
  IniPath = MakeIniPath(WideToAnsiString(AppInfo.AppPath));
  self.form.RestorePlacement(SettingsFilePath(), L"Form1");
  LoadMainFormScheme();
  ReadMainFormSettings(TheCalculatorState, SettingsFileReader());

  self.MyDrawWin1.UserGlyphs = {0xE65C, 0xE61C, 0xE749, 0xE7CB, 0xE604};
  self.MyDrawWin1.UserCommands = {kCommandPadFontSmaller, kCommandPadFontLarger, kCommandRedo, kCommandUndo,
                                  kCommandClearPad};

  // The form object outlives its window: a form made again starts without the old items.
  while (self.QMbunGroup1.GetItemCount() > 0) self.QMbunGroup1.RemoveItem(0);
  self.QMbunGroup1.AddItem(L"消息", L"", 0xE61A, nullptr, 0, 0);
  self.QMbunGroup1.AddItem(L"设置", L"", 0xE603, nullptr, 0, 1);
  self.QMbunGroup1.AddItem(L"配色", L"", 0xE600, nullptr, 0, 1);
  self.QMbunGroup1.AddItem(L"键盘", L"", 0xE609, nullptr, 0, 1);
  self.QMbunGroup1.AddItem(L"", L"", 0, nullptr, 2, 0);

  PadDocument& d = TheCalculatorState.Document;
  d.FirstLine = 1;
  d.ScrollX = 0;
  d.CaretColumn = 1;
  d.CaretLine = 1;
  InstallMessageBoxHook();
}

void MainFormShown(MainForm& self, HWND hwnd, LPARAM) {
  LoadSettings();
  self.Picture1.SetFocus();
  ThePad().UpdateCaret();
  std::string empty;
  const BoundaryText user = LendBoundaryText(empty), password = LendBoundaryText(empty);
  BACKCARELINE(hwnd, kHostNotification, &user, &password, kProgramId);
  self.Picture1.SetFocus();
  if (CommandLineText() == L"1") {
    Sleep(1000);
    HideAtScreenEdge(self.form, true);
  }
}

LRESULT MainFormMessage(MainForm& self, HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case kHostNotification:
      self.QMbunGroup1.SetItemText(0, ChatButtonText(static_cast<std::int32_t>(wParam)));
      break;
    case WM_NCACTIVATE: {
      if (!wParam && TheCalculatorState.EdgeAutoHide != 0) HideAtScreenEdge(self.form, false);
      const auto& palette = TheCalculatorState.SchemePalette;
      ColourToolbar(wParam ? palette[kCaptionActiveColor] : palette[kCaptionInactiveColor]);
      break;
    }
    case WM_NCMOUSEMOVE: ShowFromScreenEdge(self.form); break;
    default: break;
  }
  return 0;
}

void MainFormCommand(MainForm& self, HWND, HWND, int, int id) {
  if (id != kCommandPadFontLarger && id != kCommandPadFontSmaller) return;
  CalculatorState& state = TheCalculatorState;
  state.FontSize = NextPadFontSize(state.FontSize, id);
  IniWrite(SettingsFilePath(), setting_keys::kSection, setting_keys::kFontSize, std::to_wstring(state.FontSize));
  ThePad().UpdateCaret();
  self.Picture1.Refresh();
}

LRESULT MainFormResize(MainForm& self, HWND, int, int width, int height) {
  const MainFormLayout layout = LayOutMainForm(width, height, DpiRatioX());
  self.HScroll1.Move(layout.HScroll.left, layout.HScroll.top, layout.HScroll.width, layout.HScroll.height);
  self.VScroll1.Move(layout.VScroll.left, layout.VScroll.top, layout.VScroll.width, layout.VScroll.height);
  self.Picture1.Move(layout.Pad.left, layout.Pad.top, layout.Pad.width, layout.Pad.height);
  self.QMbunGroup1.Move(layout.Toolbar.left, layout.Toolbar.top, layout.Toolbar.width, layout.Toolbar.height);
  ThePad().UpdatePadMetrics();
  return 0;
}

LRESULT ButtonGroupClick(MainForm&, HWND hwnd, HWND, int item) {
  switch (item) {
    case 0: OpenChat(hwnd); break;
    case 1: PostMessageW(hwnd, WM_COMMAND, 122, 0); break;
    case 2: PostMessageW(hwnd, WM_COMMAND, 121, 0); break;
    case 3: PostMessageW(hwnd, WM_COMMAND, 120, 0); break;
    default: break;
  }
  return 0;
}

LRESULT CaptionBarNotify(MainForm& self, HWND hwnd, int code) {
  switch (code) {
    case 103: return MinimiseMainForm(self);
    case 106: self.PopupMenu1.Popup(hwnd, 0, 0); return 0;
    default: return 0;
  }
}

void TrayClick(MainForm& self, HWND) { ToggleFromTray(self); }

void TrayRightClick(MainForm& self, HWND hwnd) { self.PopupMenu1.Popup(hwnd, 0, 0); }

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
}

}  // namespace
}  // namespace cb
