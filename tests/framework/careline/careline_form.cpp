/*
 * Builds, fills, paints and tears down a form holding the chat controls, and gives the tests ways
 * to open it and look at it. ShowCarelineForm passes the design to ShowDesignedForm with
 * CarelineFormBuild as its build step, which creates the child windows and then has
 * CarelineFormLoad fill them. Messages reach CarelineFormProc, which finds the CarelineForm behind
 * the window and passes on painting, notifications and destruction. CarelineFormPaint serves both
 * WM_PAINT and RenderedMembers, so a test reads the same drawing from a bitmap as the window
 * shows. The fixture starts GDI+ before a form opens and destroys the form before stopping it.
 */
#include "tests/framework/careline/careline_form.h"
#include "tests/support/win/pump.h"

#include <commctrl.h>

#include "framework/app_info.h"
#include "framework/draw_context.h"
#include "framework/form_proc.h"
#include "framework/gdiplus_session.h"
#include "framework/modal_loop.h"
#include "framework/window_layer.h"

namespace cb::test {
namespace {

LRESULT CALLBACK CarelineFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CarelineControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void CarelineFormLoad(CarelineForm& self, HWND hwnd);
void CarelineFormPaint(CarelineForm& self, HWND hwnd, DrawContext& context);
LRESULT CarelineFormNotify(CarelineForm& self, const NMHDR& header);
void CarelineFormUnload(CarelineForm& self, HWND hwnd);

// The cast is unchecked, so the window's FormObject must be a CarelineForm. Null means that no
// window object goes with the message yet, and CarelineFormProc then falls back to DefWindowProcW.
CarelineForm* FormOf(HWND hwnd, UINT message, LPARAM lParam) {
  WindowObject* object = WindowObjectFromMessage(hwnd, message, lParam);
  return object ? static_cast<CarelineForm*>(object->FormObject) : nullptr;
}

// One box goes both to the created window and to its control record, so the two agree from the
// start.
HWND MakeControl(const char* keyword, HWND form, int id, const wchar_t* text, Box r, DWORD style, const char* name) {
  HWND hwnd = CreateControl(keyword, form, id, text, r.left, r.top, r.width, r.height, WS_CHILD | WS_VISIBLE | style, 0,
                            CarelineControlProc);
  AddControlRecord(hwnd, form, {id, name, text, r, kDefaultColorValue, kDefaultColorValue, "Microsoft YaHei,9,0"});
  return hwnd;
}

// WS_CLIPCHILDREN keeps the form's own painting out of the child windows' areas.
constexpr FormDesign kCarelineFormDesign{.className = L"澄禾软件客服用户端_CarelineForm",
                                         .caption = L"聊天控件测试",
                                         .proc = CarelineFormProc,
                                         .style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                                         .rect = {0, 0, 660, 470},
                                         .recordName = "CarelineForm"};

// CarelineFormLoad has to come last: it sends messages to the handles attached here.
void CarelineFormBuild(CarelineForm& self, HWND hwnd, LPARAM) {
  self.ListView1.Attach(MakeControl("LISTVIEW", hwnd, kListView1, L"", {8, 8, 200, 150},
                                    WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, "ListView1"));
  self.TabControl1.Attach(MakeControl("TABCONTROL", hwnd, kTabControl1, L"", {8, 166, 200, 150},
                                      WS_TABSTOP | WS_CLIPCHILDREN, "TabControl1"));
  self.ProgressBar1.Attach(MakeControl("PROGRESSBAR", hwnd, kProgressBar1, L"", {8, 324, 200, 18}, 0, "ProgressBar1"));

  // This box repeats the numbers CarelineFormLoad passes to WebBrowser1.Create; change both
  // together.
  AddWindowlessRecord(
      hwnd, {kWebBrowser1, "WebBrowser1", L"", {216, 8, 300, 250}, kDefaultColorValue, kDefaultColorValue, ""});
  AddWindowlessRecord(hwnd, {kWinHook1, "WinHook1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  AddWindowlessRecord(hwnd, {kLine1, "Line1", L"", {216, 270, 200, 40}, 0xFF0000C0u, kDefaultColorValue, ""});
  AddWindowlessRecord(
      hwnd, {kImage1, "Image1", L"RCDATA_REDBLUE", {430, 270, 100, 100}, kDefaultColorValue, kDefaultColorValue, ""});

  CarelineFormLoad(self, hwnd);
}

}  // namespace

HWND ShowCarelineForm(CarelineForm& self, HWND owner) {
  return reinterpret_cast<HWND>(ShowDesignedForm(self, kCarelineFormDesign, owner, false, 0, CarelineFormBuild));
}

bool PumpUntil(const std::function<bool()>& done, int deadlineMs) { return WaitFor(done, deadlineMs); }

void PumpPending() { PumpUntilIdle(); }

RenderedMembers::RenderedMembers(CarelineForm& self, HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  HDC screen = GetDC(nullptr);
  dc_ = CreateCompatibleDC(screen);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and one compatible
  // with it would lose the colours.
  bitmap_ = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ReleaseDC(nullptr, screen);
  old_ = SelectObject(dc_, bitmap_);
  DrawContext context;
  context.BeginOnDC(dc_, true);
  // The same white that CarelineFormPaint gives the image as its background.
  context.Clear(RGB(255, 255, 255));
  CarelineFormPaint(self, hwnd, context);
  context.End();
}

RenderedMembers::~RenderedMembers() {
  // A bitmap cannot be deleted while a DC has it selected, so the old object goes back first.
  SelectObject(dc_, old_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

void CarelineFormTest::SetUp() {
  InitAppInfo(kCalcboardVersion);
  // At ratio 1 the design's coordinates equal client pixels, which lets tests name pixels by the
  // numbers in the form's layout.
  OverrideDpiRatio(1.0f, 1.0f);
  // A failure here skips the test body, but TearDown still runs, with hwnd null.
  ASSERT_TRUE(StartGdiplus());
}

void CarelineFormTest::TearDown() {
  // A test may have closed the window itself, and hwnd keeps the old value then. DestroyWindow
  // delivers WM_DESTROY before it returns, so CarelineFormUnload has finished before GDI+ stops.
  if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  PumpPending();
  StopGdiplus();
  OverrideDpiRatio(0.0f, 0.0f);
}

HWND CarelineFormTest::Open() {
  hwnd = ShowCarelineForm(self, nullptr);
  PumpPending();
  return hwnd;
}

namespace {

LRESULT CALLBACK CarelineFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // An exception must not travel through the system code that calls a window procedure, so it ends
  // here and the message counts as answered with 0.
  try {
    CarelineForm* self = FormOf(hwnd, message, lParam);
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (IsFormReady(message, wParam)) {
      AnswerFormReady(hwnd);
      RefreshForm(hwnd);
      return 0;
    }
    switch (message) {
      case WM_SIZE:
        // A minimized window has an empty client area, which is no basis for placing anchored
        // controls.
        if (wParam != SIZE_MINIMIZED) ApplyAnchors(hwnd);
        break;
      case WM_PAINT:
        PaintForm(hwnd, [self, hwnd](DrawContext& context) { CarelineFormPaint(*self, hwnd, context); });
        return 0;
      case WM_NOTIFY: return CarelineFormNotify(*self, *reinterpret_cast<const NMHDR*>(lParam));
      // Breaks rather than returns, so FormDefaultProc also sees WM_DESTROY, after the members are
      // shut down.
      case WM_DESTROY: CarelineFormUnload(*self, hwnd); break;
      default: break;
    }
    return FormDefaultProc(hwnd, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

LRESULT CALLBACK CarelineControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return ControlDefaultProc(hwnd, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

void CarelineFormLoad(CarelineForm& self, HWND hwnd) {
  // Read once while the form is built, so a test has to change checkBoxes before Open.
  if (self.checkBoxes) {
    // The pair goes in as mask and as value: both styles are switched on and the other extended
    // styles stay untouched.
    SendMessageW(self.ListView1.GetHwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  }
  self.ListView1.AddColumn(L"名称", 0, 90);
  self.ListView1.AddColumn(L"数量", 1, 60);
  self.ListView1.AddColumn(L"备注", 0, 40);
  // The cells tell the sort rules apart: 10, 9, 100 rise as 9, 10, 100 by value but as 10, 100, 9
  // by text, and b, A, c need a comparison without case to give A, b, c.
  self.ListView1.AddRow(0, 1, L"b", {L"10", L"甲"});
  self.ListView1.AddRow(0, 2, L"A", {L"9", L"乙"});
  self.ListView1.AddRow(0, 3, L"c", {L"100", L"丙"});

  self.TabControl1.AddTab(L"客服", 0, -1);
  self.TabControl1.AddTab(L"群组", 0, -1);
  self.TabControl1.AddTab(L"文件", 0, -1);

  self.ProgressBar1.SetMax(100);
  self.ProgressBar1.SetPosition(60);

  self.WebBrowser1.Create(hwnd, kWebBrowser1, ScaleXi(216), ScaleYi(8), ScaleXi(300), ScaleYi(250),
                          WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE);
  // The handler holds self by reference, so the CarelineForm must outlive the browser, which
  // CarelineFormUnload shuts down. Cancelling keeps the new window from opening; its address is
  // noted for the test instead.
  self.WebBrowser1.RegisterEvent(L"NewWindow3", [&self](BrowserHost&, const DISPPARAMS& params) {
    if (auto args = ReadNewWindow3(params)) {
      self.newWindowUrls.emplace_back(args->url);
      *args->cancel = VARIANT_TRUE;
    }
  });

  self.WinHook1.SetOwner(hwnd);
  self.WinHook1.SetId(kWinHook1);
  self.Line1.SetParentHwnd(hwnd);
  self.Line1.SetId(kLine1);
  self.Line1.SetPenWidth(3);
  // Direction 4 is the falling diagonal in LineForDirection: for this line's box, from (216, 270)
  // to (416, 310).
  self.Line1.SetDirection(4);
  self.Line1.SetEndCapWidth(4);
  self.Line1.SetEndCapHeight(4);
  self.Image1.SetParentHwnd(hwnd);
  self.Image1.SetId(kImage1);
  self.Image1.SetSizeMode(0);
}

void CarelineFormPaint(CarelineForm& self, HWND hwnd, DrawContext& context) {
  self.Line1.Draw(context, hwnd);
  self.Image1.Draw(context, hwnd, RGB(255, 255, 255));
}

LRESULT CarelineFormNotify(CarelineForm& self, const NMHDR& header) {
  // The id keeps out column clicks from other lists. LVN_COLUMNCLICK comes with an NMLISTVIEW that
  // begins with the NMHDR, which makes the cast valid.
  if (header.idFrom == kListView1 && header.code == LVN_COLUMNCLICK) {
    self.ListView1.SortItems(reinterpret_cast<const NMLISTVIEW&>(header));
  }
  return 0;
}

// Runs during WM_DESTROY, when the child windows still exist. The form's own handle is cleared
// last, after both members have been given it as owner and shut down.
void CarelineFormUnload(CarelineForm& self, HWND hwnd) {
  self.WebBrowser1.SetOwner(hwnd);
  self.WebBrowser1.Destruct();
  self.WinHook1.SetOwner(hwnd);
  self.WinHook1.Destruct();
  self.form.SetHwnd(nullptr);
}

}  // namespace
}  // namespace cb::test
