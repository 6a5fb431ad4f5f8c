/*
 * Builds a test window from a fixed design and turns its messages into text entries and callbacks
 * on one shared ControlsForm, which the tests read back. ShowControlsForm passes ControlsFormBuild
 * to the framework; it attaches the controls and finishes with ControlsFormLoad, which fills them.
 * Messages then reach the handlers through the shell table for the form and through
 * ControlsControlProc for child windows, and ControlsFormUnload releases what was set up.
 * RenderedForm calls the same paint handler on a memory bitmap. The fixtures set the DPI ratio and
 * start GDI+ before a form opens, and stop GDI+ after it is gone.
 */
#include "tests/framework/controls_form.h"
#include "tests/support/win/event_text.h"
#include "tests/support/win/pump.h"

#include <algorithm>
#include <optional>
#include <string>

#include "framework/app_info.h"
#include "framework/color_resolve.h"
#include "framework/form_proc.h"
#include "framework/modal_loop.h"
#include "framework/shadow_window.h"
#include "framework/window_layer.h"

namespace cb::test {
namespace {

// Declared ahead because the shell table, MakeControl and the form design take these addresses
// before the definitions appear.
LRESULT CALLBACK ControlsFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ControlsControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> ControlsFormEvents(ControlsForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> ControlsFormMembers(ControlsForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> ControlsControlEvents(ControlsForm& self, HWND control, int id, UINT message, WPARAM wParam,
                                             LPARAM lParam);
void ControlsFormLoad(ControlsForm& self, HWND hwnd);
void ControlsFormShown(ControlsForm& self, HWND hwnd, LPARAM param);
void ControlsFormPaint(ControlsForm& self, HWND hwnd, DrawContext& context);
LRESULT ControlsFormNotify(ControlsForm& self, const NMHDR& header);
LRESULT ControlsFormCommand(ControlsForm& self, int id, int code);
LRESULT ControlsFormScroll(ControlsForm& self, HWND bar, int code, int track);
LRESULT ControlsFormTimer(ControlsForm& self);
LRESULT ControlsFormTray(ControlsForm& self, int mouseMessage);
void ControlsFormUnload(ControlsForm& self, HWND hwnd);

// A function rather than a value, because the shell table is one constant for all forms while the
// option belongs to a single form. Set it before the form is shown.
bool ControlsFormCastsShadow(const ControlsForm& self) { return self.options.withShadow; }

constexpr FormShell<ControlsForm> kControlsShell{.events = ControlsFormEvents,
                                                 .members = ControlsFormMembers,
                                                 .shown = ControlsFormShown,
                                                 .paint = ControlsFormPaint,
                                                 .unload = ControlsFormUnload,
                                                 .shadowWhen = ControlsFormCastsShadow};

// Creates the child window and its record from the same id, text and rectangle, so the two start
// out in agreement. The windows made here share ControlsControlProc, which tells them apart by id.
HWND MakeControl(const char* keyword, HWND form, int id, const wchar_t* text, Box r, DWORD style, DWORD exStyle,
                 const char* name, ColorValue fore = kDefaultColorValue, ColorValue back = kDefaultColorValue) {
  HWND hwnd = CreateControl(keyword, form, id, text, r.left, r.top, r.width, r.height, WS_CHILD | WS_VISIBLE | style,
                            exStyle, ControlsControlProc);
  AddControlRecord(hwnd, form, {id, name, text, r, fore, back, "Microsoft YaHei,9,0", 0});
  return hwnd;
}

// There is no WS_CAPTION because the attached caption bar takes that role. WS_CLIPCHILDREN keeps
// the form's own painting, including the windowless label and frame, off the child windows.
constexpr FormDesign kControlsFormDesign{
    .className = L"calcboard_ControlsForm",
    .caption = L"控件测试窗体",
    .proc = ControlsFormProc,
    .style = WS_POPUP | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU | WS_CLIPCHILDREN,
    .exStyle = WS_EX_CONTROLPARENT,
    .rect = {0, 0, 480, 330},
    .recordName = "ControlsForm"};

void ControlsFormBuild(ControlsForm& self, HWND hwnd, LPARAM) {
  // The caption bar first: it decides the client area.
  AttachCaptionBar(self.MyDrawWin1, hwnd, kMyDrawWin1);
  self.MyDrawWin1.ActiveColor = 0x00A05020;
  self.MyDrawWin1.InactiveColor = 0x00C0A080;
  self.MyDrawWin1.ShowMenuButton = 1;
  self.MyDrawWin1.ShowPinButton = 1;
  self.MyDrawWin1.UserGlyphs = {0x41, 0x42};
  self.MyDrawWin1.UserCommands = {9010, 0};
  // SWP_FRAMECHANGED makes Windows work out the client area again now that the caption bar is
  // attached. The zeros are ignored because of the NOMOVE and NOSIZE flags. The children are
  // placed afterwards, inside the new client area.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // SS_NOTIFY matters here: a static control without it lets mouse hits fall through to its
  // parent, and the group would see no hover or click.
  HWND group = MakeControl("LABEL", hwnd, kGroup1, L"", {0, 0, 480, 28}, SS_NOTIFY, 0, "QMbunGroup1",
                           kDefaultColorValue, 0xFFF0E0D0);
  self.Group1.Attach(group);
  self.Group1.SetFont("Microsoft YaHei,9,0");
  self.Group1.SetSelectedColor(0x00B85600);
  self.Group1.SetSelectedTextColor(0xFFFFFF);
  self.Group1.SetHoverColor(0x00FFE6D1);
  self.Group1.SetCornerRadius(3);

  self.Text1.Attach(MakeControl("TEXTBOX", hwnd, kText1, L"文本框", {20, 52, 130, 24},
                                WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE, 0, "Text1"));
  self.Command1.Attach(MakeControl("BUTTON", hwnd, kCommand1, L"确定按钮", {160, 52, 130, 26},
                                   WS_TABSTOP | BS_PUSHBUTTON, 0, "Command1"));
  self.Check1.Attach(
      MakeControl("CHECKBOX", hwnd, kCheck1, L"复选框", {20, 84, 130, 22}, WS_TABSTOP | BS_AUTOCHECKBOX, 0, "Check1"));
  self.Option1.Attach(MakeControl("OPTION", hwnd, kOption1, L"单选按钮", {160, 84, 130, 22},
                                  WS_TABSTOP | BS_AUTORADIOBUTTON, 0, "Option1"));
  // The height of 200 includes the drop-down list, not just the edit line.
  self.Combo1.Attach(MakeControl("COMBOBOX", hwnd, kCombo1, L"", {20, 114, 130, 200},
                                 WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, 0, "Combo1"));
  self.Picture1.Attach(MakeControl("LABEL", hwnd, kPicture1, L"", {160, 114, 32, 32}, SS_ICON, 0, "Picture1"));
  self.List1.Attach(MakeControl("LISTBOX", hwnd, kList1, L"", {316, 36, 150, 150},
                                WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, "List1"));
  self.HScroll1.Attach(MakeControl("SCROLLBAR", hwnd, kHScroll1, L"", {8, 250, 440, 17}, SBS_HORZ, 0, "HScroll1"));
  self.VScroll1.Attach(MakeControl("SCROLLBAR", hwnd, kVScroll1, L"", {452, 196, 17, 70}, SBS_VERT, 0, "VScroll1"));

  // Frame1 and Label1 have a record but no window, so they show up only through ControlsFormPaint.
  AttachWindowless(
      self.Frame1, hwnd,
      {kFrame1, "Frame1", L"标准控件", {8, 32, 300, 152}, 0xFF800000, kDefaultColorValue, "Microsoft YaHei,9,0"});
  // ORs in 0x1000 | 0x50000 = 0x51000, which keeps whatever bits the record already has.
  if (ControlRecord* frame = self.Frame1.Record()) frame->Flags |= (1u << 12) | (5u << 16);  // border 1, radius 5
  AttachWindowless(
      self.Label1, hwnd,
      {kLabel1, "Label1", L"标签：中文显示正常", {8, 192, 300, 40}, 0xFF000080, 0xFFC0F0FF, "Microsoft YaHei,10,1"});
  // The label's layout differs from the frame's: its border is at bit 24, not 12. The value added
  // is 0x1000000 | 0x40000 = 0x1040000.
  if (ControlRecord* label = self.Label1.Record()) label->Flags |= (1u << 24) | (4u << 16);  // border 1, centred

  // These three have no window and nothing to draw, hence the empty rectangles. Load gives the
  // matching objects the same ids and this form as owner.
  AddWindowlessRecord(hwnd, {kTimer1, "Timer1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, "", 0, 0});
  AddWindowlessRecord(hwnd, {kTrayIco1, "TrayIco1", L"", {0, 0, 0, 0}});
  AddWindowlessRecord(hwnd, {kPopupMenu1, "PopupMenu1", L"", {0, 0, 0, 0}});

  // Has to come last, since Load fills controls that must already be attached.
  ControlsFormLoad(self, hwnd);
}

}  // namespace

// The handlers keep working on `self` for as long as the window lives, so `self` must outlive it.
// The fixture ensures this by destroying the window in TearDown.
INT_PTR ShowControlsForm(ControlsForm& self, HWND owner, bool modal, LPARAM param) {
  return ShowDesignedForm(self, kControlsFormDesign, owner, modal, param, ControlsFormBuild);
}

std::string ControlsEventText(const ControlsForm& self) { return JoinEvents(self.events); }

void PumpMessages(HWND form, int ms) { PumpFor(ms, form); }

RenderedForm::RenderedForm(ControlsForm& self, HWND hwnd) {
  RECT client{};
  // With no window or an empty client area the members stay null, so Pixel answers CLR_INVALID and
  // the destructor has nothing to free.
  if (!IsWindow(hwnd) || !GetClientRect(hwnd, &client) || client.right <= 0 || client.bottom <= 0) return;
  HDC screen = GetDC(nullptr);
  dc_ = CreateCompatibleDC(screen);
  // Made from the screen DC, because a new memory DC holds a 1 by 1 monochrome bitmap and a bitmap
  // compatible with it would have no colours.
  bitmap_ = CreateCompatibleBitmap(screen, client.right, client.bottom);
  // 96 DPI gives a factor of 1.0, and 120 DPI gives 1.25.
  const float factorX = GetDeviceCaps(screen, LOGPIXELSX) / 96.0f;
  const float factorY = GetDeviceCaps(screen, LOGPIXELSY) / 96.0f;
  ReleaseDC(nullptr, screen);
  oldBitmap_ = SelectObject(dc_, bitmap_);
  // The form's back colour, as the form's own paint resolves it.
  const ControlRecord* record = FindControlData(hwnd);
  // A missing record and an unresolved colour both end as kNoColor, which the next line replaces
  // with the button face colour.
  COLORREF back = record ? ResolveColor(record->BackColor, kNoColor) : kNoColor;
  if (back == kNoColor) back = SystemColor(COLOR_BTNFACE);
  DrawContext context;
  context.BeginOnDC(dc_, false, 0, 0, client.right, client.bottom, factorX, factorY);
  context.Clear(back);
  ControlsFormPaint(self, hwnd, context);
  context.End();
}

RenderedForm::~RenderedForm() {
  // The old bitmap goes back in first, because GDI does not delete a bitmap that is still selected
  // into a DC.
  if (dc_) {
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

COLORREF RenderedForm::Pixel(int x, int y) const { return dc_ ? GetPixel(dc_, x, y) : CLR_INVALID; }

bool PumpUntil(HWND form, const std::function<bool()>& done, int deadlineMs) { return WaitFor(done, deadlineMs, form); }

namespace {

LRESULT CALLBACK ControlsFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kControlsShell, hwnd, message, wParam, lParam);
}

// An empty result means the message was not handled here. The taskbar check stands before the
// switch because that message's number is registered at run time and cannot be a case label.
std::optional<LRESULT> ControlsFormEvents(ControlsForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (self.TrayIco1.HandleTaskbarCreated(hwnd, message)) return 0;
  switch (message) {
    case WM_NOTIFY: return ControlsFormNotify(self, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND: return ControlsFormCommand(self, LOWORD(wParam), HIWORD(wParam));
    case WM_HSCROLL:
    // Both directions share one handler, since lParam names the bar that sent the message. The
    // track position is the high word, so it carries just 16 bits.
    case WM_VSCROLL: return ControlsFormScroll(self, reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
    case WM_TIMER:
      // Ticks with another id are left for other handlers.
      if (wParam != kTimer1) return std::nullopt;
      return DispatchTimerTick(hwnd, wParam, [&self] { return ControlsFormTimer(self); });
    case WM_USER + kTrayCallback: return ControlsFormTray(self, LOWORD(lParam));
    default: return std::nullopt;
  }
}

std::optional<LRESULT> ControlsFormMembers(ControlsForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CaptionBarProc(self.MyDrawWin1, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ControlsControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<ControlsForm>(ControlsControlEvents, hwnd, message, wParam, lParam);
}

// The group's procedure answers 0 for what it lets the label's own procedure see too.
std::optional<LRESULT> ControlsControlEvents(ControlsForm& self, HWND control, int id, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  // The other controls share this procedure but have no handling of their own here.
  if (id != kGroup1) return std::nullopt;
  if (const LRESULT result = ButtonGroupProc(self.Group1, control, message, wParam, lParam)) return result;
  return std::nullopt;
}

void ControlsFormLoad(ControlsForm& self, HWND hwnd) {
  self.events.push_back("Load");
  // Items are addressed by a zero-based index in the order added, so inserting one earlier shifts
  // the indexes used by tests. Items()[1] is 颜色, for example.
  self.Group1.AddItem(L"选项", L"选项窗口", 0x2699, nullptr, 1, 0);
  self.Group1.AddItem(L"颜色", L"", 0, nullptr, 0, 0);
  self.Group1.AddItem(L"", L"", 0, nullptr, 3, 0);
  self.Group1.AddItem(L"键盘", L"", 0, nullptr, 10, 0);
  self.Group1.AddItem(L"状态：就绪", L"", 0, nullptr, 2, 1);

  // The range is set before the value because a Windows scroll bar clamps its position to the
  // current range. The vertical bar differs in minimum, page size and small change.
  self.HScroll1.SetMax(100);
  self.HScroll1.SetMin(0);
  self.HScroll1.SetValue(1);
  self.HScroll1.SetPageSize(10);
  self.HScroll1.SetSmallChange(1);
  self.HScroll1.SetLargeChange(10);
  self.VScroll1.SetMax(100);
  self.VScroll1.SetMin(1);
  self.VScroll1.SetValue(1);
  self.VScroll1.SetPageSize(0);
  self.VScroll1.SetSmallChange(3);
  self.VScroll1.SetLargeChange(10);

  self.List1.AddItem(L"第一项", 11);
  self.List1.AddItem(L"第二项", 22);
  self.List1.AddItem(L"第三项");
  self.Combo1.AddItem(L"甲", 1);
  self.Combo1.AddItem(L"乙", 2);
  // Selecting index 0 has to wait until the items are in.
  self.Combo1.SetListIndex(0);
  self.Check1.SetValue(true);
  // A stock icon loaded with a null instance is shared by the system and must not be destroyed.
  self.Picture1.SetIcon(LoadIconW(nullptr, IDI_INFORMATION));

  self.PopupMenu1.SetOwner(hwnd);
  self.PopupMenu1.SetId(kPopupMenu1);
  self.PopupMenu1.SetHandle(CreatePopupMenu());

  // Owner and id go first, as the timer has no window of its own to identify it. With the default
  // options the interval is 0 and the timer stays off.
  self.Timer1.SetOwner(hwnd);
  self.Timer1.SetId(kTimer1);
  self.Timer1.SetInterval(self.options.timerInterval);
  self.Timer1.SetEnabled(self.options.startTimer ? -1 : 0);

  self.TrayIco1.SetOwner(hwnd);
  self.TrayIco1.SetId(kTrayIco1);
  // The name is looked up in the module at AppInfo.hInstance, which is why CalcboardResourcesTest
  // replaces that handle before a test calls Open.
  self.TrayIco1.SetPicture("AAAAA_APPICON");
  self.TrayIco1.SetCallbackMessage(kTrayCallback);
  self.TrayIco1.SetToolTip(L"控件测试");
  if (self.options.showTray) self.TrayIco1.Show();
}

// The entry is added before the callback runs, so onShown already sees it. Open waits for exactly
// this text, so renaming it would make every Open run to its deadline.
void ControlsFormShown(ControlsForm& self, HWND, LPARAM) {
  self.events.push_back("Shown");
  if (self.onShown) self.onShown(self);
}

void ControlsFormPaint(ControlsForm& self, HWND hwnd, DrawContext& context) {
  self.Frame1.Draw(context, hwnd, kNoColor);
  self.Label1.Draw(context, hwnd, 0);
}

// Logs, calls onNotify, then looks up the answer, so the callback can still change the reply to
// the very notification it is handling. The code is made signed to match the map's keys: NM_CLICK
// is stored as -2.
LRESULT ControlsFormNotify(ControlsForm& self, const NMHDR& header) {
  const int id = static_cast<int>(header.idFrom), code = static_cast<int>(header.code);
  self.events.push_back("Notify " + std::to_string(id) + " " + std::to_string(code));
  if (self.onNotify) self.onNotify(self, id, code);
  const auto answer = self.notifyAnswers.find({id, code});
  return answer == self.notifyAnswers.end() ? 0 : answer->second;
}

LRESULT ControlsFormCommand(ControlsForm& self, int id, int code) {
  // A zero code is left out of the text: id 112 gives "Command 112" with code 0 and "Command 112
  // 1" with code 1.
  self.events.push_back("Command " + std::to_string(id) + (code ? " " + std::to_string(code) : ""));
  if (self.onCommand) self.onCommand(self, id);
  return 0;
}

LRESULT ControlsFormScroll(ControlsForm& self, HWND bar, int code, int track) {
  // Any bar other than HScroll1 is taken to be VScroll1, so a third bar would need its own case.
  ScrollBar& scroll = GetDlgCtrlID(bar) == kHScroll1 ? self.HScroll1 : self.VScroll1;
  const int position = scroll.OnScroll(bar, code, track);
  self.events.push_back("Scroll " + std::to_string(GetDlgCtrlID(bar)) + " " + std::to_string(position));
  return 0;
}

LRESULT ControlsFormTimer(ControlsForm& self) {
  // Ticks are counted and not logged, which keeps `events` independent of timing. The count rises
  // first, so onTimer sees 1 on the first tick.
  ++self.timerTicks;
  return self.onTimer ? self.onTimer(self) : 0;
}

LRESULT ControlsFormTray(ControlsForm& self, int mouseMessage) {
  // The text holds the plain message number: WM_LBUTTONUP, 0x0202, becomes "Tray 514".
  self.events.push_back("Tray " + std::to_string(mouseMessage));
  return 0;
}

// Undoes Build and Load while `hwnd` can still be used to find the controls, and clears the form's
// own handle last. The tray icon is removed explicitly because the shell can keep showing an icon
// after its window is gone.
void ControlsFormUnload(ControlsForm& self, HWND hwnd) {
  self.events.push_back("Unload");
  self.TrayIco1.SetOwner(hwnd);
  self.TrayIco1.Remove();
  self.PopupMenu1.SetOwner(hwnd);
  self.PopupMenu1.Destruct();
  self.form.Destruct();
  self.Group1.AttachFromParent(hwnd);
  self.Group1.Destruct();
  self.Label1.SetParentHwnd(hwnd);
  self.Frame1.SetParentHwnd(hwnd);
  self.form.SetHwnd(nullptr);
}

}  // namespace
}  // namespace cb::test

#include "common/core/code_page.h"
#include "framework/gdiplus_session.h"
#include "tests/support/build_paths.h"

namespace cb::test {

void ControlsFormTest::SetUp() {
  // The real pointer stays where the last program left it, and hover
  // tracking asks where it is: every test starts with it far from the form.
  SetCursorPos(1200, 1000);
  InitAppInfo(kCalcboardVersion);
  // A ratio of 1.0 makes the design's coordinates equal to pixels, which the pixel checks count
  // on.
  OverrideDpiRatio(1.0f, 1.0f);
  ASSERT_TRUE(StartGdiplus());
}

void ControlsFormTest::TearDown() {
  // A test may have closed the form already, so the handle is checked first. The short pump then
  // lets leftover messages run before GDI+ stops, as its objects must be released by then.
  if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  PumpMessages(nullptr, 20);
  StopGdiplus();
}

HWND ControlsFormTest::Open() {
  hwnd = reinterpret_cast<HWND>(ShowControlsForm(self, nullptr, false, 7));
  SetForegroundWindow(hwnd);
  // Every test starts after the Shown handler: its FormReady waits in the
  // queue behind the show, which a loaded machine can hold up for long.
  PumpUntil(hwnd, [this] {
    // A vanished window also ends the wait. Otherwise a form that closes early would cost the full
    // 10 seconds.
    return !IsWindow(hwnd) || std::find(self.events.begin(), self.events.end(), "Shown") != self.events.end();
  });
  PumpMessages(hwnd, 60);
  return hwnd;
}

void CalcboardResourcesTest::SetUp() {
  ControlsFormTest::SetUp();
  const std::wstring exe = L"Z:" + Utf8ToWide(cb::test::BuildDir() + "/calcboard.exe");
  // The flag maps the file without running its entry point or loading its imports, which is enough
  // for reading resources.
  resources_ = LoadLibraryExW(exe.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!resources_) GTEST_SKIP() << "calcboard.exe is not built";
  // Saved only once the load has worked. After a skip `resources_` is null, and TearDown leaves
  // AppInfo alone.
  savedInstance_ = AppInfo.hInstance;
  AppInfo.hInstance = resources_;
}

// The module is freed last, after the base class has destroyed the form that may still use its
// pictures.
void CalcboardResourcesTest::TearDown() {
  if (resources_) AppInfo.hInstance = savedInstance_;
  ControlsFormTest::TearDown();
  if (resources_) FreeLibrary(resources_);
}

}  // namespace cb::test
