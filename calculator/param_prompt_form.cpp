/*
 * Asks for a function's arguments in a small popup beside the caret and returns them as one
 * string. The data travels through window Tags: AskParamArguments puts the request in the main
 * window's Tag, ParamFormCreate reads it while the form is built, and ParamOk writes the joined
 * arguments into the pad's Tag, which is read back once the modal form has closed. While the user
 * types, UpdateParamCount keeps the entered count current, and ParamTextKeyDown compares it with
 * the required count to decide whether Enter confirms.
 */
#include "calculator/param_prompt_form.h"

#include "calculator/core/param_prompt_text.h"
#include "common/core/caught_trace.h"
#include "framework/core/form_rules.h"
#include "framework/form_proc.h"
#include "framework/modal_loop.h"
#include "framework/shadow_window.h"
#include "framework/window_layer.h"

namespace cb {

// The one prompt record, used again for every request. ParamFormUnload therefore has to clear its
// window handles before it is shown again.
ParamForm Form2;

namespace {

constexpr char kFont[] = "Microsoft YaHei,9,0";

using Answer = std::optional<LRESULT>;

LRESULT CALLBACK ParamFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ParamControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer ParamFormEvents(ParamForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer ParamControlEvents(ParamForm& self, HWND control, int id, UINT message, WPARAM wParam, LPARAM lParam);
void ParamFormCreate(ParamForm& self, HWND hwnd, const POINT* point);
void KeepInWorkArea(ParamForm& self);
void ParamFormPaint(ParamForm& self, HWND hwnd, DrawContext& context);
Answer ParamFormCommand(ParamForm& self, int id, int code);
void ParamFormUnload(ParamForm& self, HWND hwnd);
Answer ParamTextChanged(ParamForm& self);
void ParamTextKeyDown(ParamForm& self, int key);
Answer ParamOk(ParamForm& self);
Answer ParamCancel(ParamForm& self);
void UpdateParamCount(ParamForm& self);

// The table RunFormProc works from: it ties the form's window procedure to the event, paint and
// unload functions below.
constexpr FormShell<ParamForm> kParamFormShell{
    .events = ParamFormEvents, .paint = ParamFormPaint, .unload = ParamFormUnload, .shadow = true};

// The Tag of a window's record (a form or a windowed control); "" without one.
std::wstring RecordTag(HWND hwnd) {
  const ControlRecord* record = hwnd ? FindControlData(hwnd) : nullptr;
  return record ? record->Tag : std::wstring();
}

void SetRecordTag(HWND hwnd, std::wstring_view tag) {
  if (ControlRecord* record = hwnd ? FindControlData(hwnd) : nullptr) record->Tag.assign(tag);
}

// Picture1: where the pre-fill comes from and the answer goes.
HWND PadWindowOf(const ParamForm& self) {
  if (self.PadWindow) return self.PadWindow;
  const ControlRecord* record = FindControlData(self.form.GetHwnd());
  return record && record->ParentHwnd ? GetDlgItem(record->ParentHwnd, kPadControlId) : nullptr;
}

// The main window given to ShowParamForm, whose Tag holds the request.
HWND OwnerOf(const ParamForm& self) {
  const ControlRecord* record = FindControlData(self.form.GetHwnd());
  return record ? record->ParentHwnd : nullptr;
}

constexpr FormDesign kParamFormDesign{.className = L"calcboard_Form2",
                                      .caption = L"参数输入",
                                      .proc = ParamFormProc,
                                      .style = WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                      .exStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT,
                                      .rect = {0, 0, 211, 204},
                                      .centre = false,  // ParamFormCreate places it at the caret
                                      .recordName = "Form2",
                                      .createRoutine = "ShowParamForm"};

// `param` is the address ShowParamForm was given for the screen point; it may be null. The labels
// and controls come first because ParamFormCreate fills them in.
void ParamFormBuild(ParamForm& self, HWND hwnd, LPARAM param) {
  AttachWindowless(self.Label1, hwnd,
                   {kParamLabel1Id,
                    "Label1",
                    L"Label1",
                    {1, 1, 207, 14},
                    SystemColorValue(COLOR_WINDOWTEXT),
                    SystemColorValue(COLOR_BTNFACE),
                    kFont});
  AttachWindowless(
      self.Label2, hwnd,
      {kParamLabel2Id, "Label2", L"现有 0 个参数", {4, 18, 201, 17}, kDefaultColorValue, kDefaultColorValue, kFont});
  constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER;
  // ES_WANTRETURN lets Enter start a new line in the box, so that arguments can be typed on
  // several lines. ParamTextKeyDown turns the same key into a confirmation once there are enough.
  const DesignedControl controls[] = {
      {self.Text1,
       "TEXTBOX",
       {kParamText1Id,
        "Text1",
        L"",
        {3, 35, 204, 132},
        SystemColorValue(COLOR_WINDOWTEXT),
        SystemColorValue(COLOR_WINDOW),
        kFont},
       WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
       WS_EX_CLIENTEDGE},
      {self.Command1,
       "BUTTON",
       {kParamCommand1Id, "Command1", L"确定", {33, 173, 52, 26}, kDefaultColorValue, kDefaultColorValue, kFont},
       kButton},
      {self.Command2,
       "BUTTON",
       {kParamCommand2Id, "Command2", L"取消", {128, 173, 50, 25}, kDefaultColorValue, kDefaultColorValue, kFont},
       kButton},
  };
  CreateDesignedControls(hwnd, controls, ParamControlProc);
  ParamFormCreate(self, hwnd, reinterpret_cast<const POINT*>(param));
  self.Text1.SetFocus();
}

}  // namespace

INT_PTR ShowParamForm(ParamForm& self, HWND owner, int modal, const POINT* point) {
  // The point travels as a bare address, so it has to stay alive until the form has been built.
  return ShowDesignedForm(self, kParamFormDesign, owner, modal != 0, reinterpret_cast<LPARAM>(point), ParamFormBuild);
}

std::wstring AskParamArguments(ParamForm& self, HWND form1, HWND pad, std::wstring_view request, POINT point) {
  try {
    // Reset before the form opens: ParamCancel does not touch this Tag, so an earlier answer would
    // otherwise be returned after a cancel.
    SetRecordTag(pad, L"");
    SetRecordTag(form1, request);
    self.PadWindow = pad;
    // Must be modal: the call comes back only after the form has closed, and just then does the
    // pad's Tag hold the answer.
    ShowParamForm(self, form1, 1, &point);
    return RecordTag(pad);
  } catch (...) {
    // A failure is traced and gives an empty answer, so the exception does not travel on into the
    // pad's code.
    TraceCaught("AskParamArguments");
    return {};
  }
}

namespace {

LRESULT CALLBACK ParamFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kParamFormShell, hwnd, message, wParam, lParam);
}

Answer ParamFormEvents(ParamForm& self, HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_SIZE: return 0;
    case WM_COMMAND: return ParamFormCommand(self, LOWORD(wParam), HIWORD(wParam));
    default: return std::nullopt;
  }
}

LRESULT CALLBACK ParamControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<ParamForm>(ParamControlEvents, hwnd, message, wParam, lParam);
}

Answer ParamControlEvents(ParamForm& self, HWND, int id, UINT message, WPARAM wParam, LPARAM) {
  // The key is only observed: the empty return lets the edit box process it as well. The id test
  // leaves keys pressed on the buttons alone.
  if (id == kParamText1Id && message == WM_KEYDOWN) ParamTextKeyDown(self, static_cast<int>(wParam));
  return std::nullopt;
}

// The form is moved first, because KeepInWorkArea reads its real position back from the window.
void ParamFormCreate(ParamForm& self, HWND hwnd, const POINT* point) {
  self.form.Move(point ? point->x : 0, point ? point->y : 0, 0, 0);
  KeepInWorkArea(self);
  self.Text1.SetText(ParamPrefillText(RecordTag(PadWindowOf(self))));
  // From the end to the selection's end, which is still 0: all of the
  // pre-fill is selected, so typing replaces it.
  self.Text1.SetSelStart(self.Text1.GetTextLength());
  self.Text1.SetFocus();
  const ParamRequest request = ParseParamRequest(RecordTag(OwnerOf(self)));
  // The number of arguments Enter waits for in ParamTextKeyDown.
  self.RequiredArgCount = request.Count;
  self.Label1.SetParentHwnd(hwnd);
  self.Label1.SetCaption(ParamRequestCaption(request));
  // A multiline edit box sends no EN_CHANGE for text set by WM_SETTEXT, so the count for the
  // pre-fill is worked out here.
  UpdateParamCount(self);
}

// Below a caret near the screen's bottom the prompt would hang off the
// screen, and with it 确定, the only way to confirm a long argument list:
// it moves back inside the work area of its monitor.
void KeepInWorkArea(ParamForm& self) {
  RECT window{};
  // If the window or its monitor cannot be queried, the prompt stays where it is.
  if (!GetWindowRect(self.form.GetHwnd(), &window)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT& work = monitor.rcWork;
  // ClampToWorkArea gets only the work area's size, so the rectangle is made relative to its
  // corner and shifted back afterwards. With work.left = 1920, a window at 3700 is passed as 1780;
  // if 1709 comes back, the form moves to 3629.
  const Rect inside = ClampToWorkArea(
      {window.left - work.left, window.top - work.top, window.right - work.left, window.bottom - work.top},
      work.right - work.left, work.bottom - work.top);
  if (inside.left + work.left != window.left || inside.top + work.top != window.top)
    self.form.Move(inside.left + work.left, inside.top + work.top, inside.right - inside.left,
                   inside.bottom - inside.top);
}

// The labels have no windows of their own, so the form has to draw them.
void ParamFormPaint(ParamForm& self, HWND hwnd, DrawContext& context) {
  self.Label1.Draw(context, hwnd);
  self.Label2.Draw(context, hwnd);
}

Answer ParamFormCommand(ParamForm& self, int id, int code) {
  switch (id) {
    case kParamText1Id: return code == EN_CHANGE ? ParamTextChanged(self) : std::nullopt;
    case kParamCommand1Id: return code == BN_CLICKED ? ParamOk(self) : std::nullopt;
    case kParamCommand2Id: return code == BN_CLICKED ? ParamCancel(self) : std::nullopt;
    case IDCANCEL: return ParamCancel(self);  // Escape while a button has the focus
    default: return std::nullopt;
  }
}

// Order matters: the records are destructed while their handles are still set, with the labels
// given `hwnd` as parent for it, and only then are the handles cleared.
void ParamFormUnload(ParamForm& self, HWND hwnd) {
  self.form.Destruct();
  self.Text1.Destruct();
  self.Command1.Destruct();
  self.Command2.Destruct();
  self.Label1.SetParentHwnd(hwnd);
  self.Label1.Destruct();
  self.Label2.SetParentHwnd(hwnd);
  self.Label2.Destruct();
  self.Text1.Attach(nullptr);
  self.Command1.Attach(nullptr);
  self.Command2.Attach(nullptr);
  self.Label1.SetParentHwnd(nullptr);
  self.Label2.SetParentHwnd(nullptr);
  // Otherwise a later ShowParamForm without a pad would use this old handle instead of looking the
  // pad up.
  self.PadWindow = nullptr;
  self.form.SetHwnd(nullptr);
}

Answer ParamTextChanged(ParamForm& self) {
  UpdateParamCount(self);
  return 0;
}

void ParamTextKeyDown(ParamForm& self, int key) {
  // With two arguments required, Enter after one just adds a line, and Enter after two confirms.
  // The count is the one from the last text change, as WM_KEYDOWN arrives before the edit box
  // inserts the line break.
  if (key == VK_RETURN && self.EnteredArgCount >= self.RequiredArgCount) self.Command1.Click();
  else if (key == VK_ESCAPE) ParamCancel(self);
}

Answer ParamOk(ParamForm& self) {
  // Stored before closing, because ParamFormUnload clears PadWindow and AskParamArguments reads
  // the Tag as soon as the form is gone. The count is not checked here, so the button accepts
  // fewer arguments than required.
  SetRecordTag(PadWindowOf(self), JoinParamArguments(self.Text1.GetText()));
  self.form.Close();
  return 0;
}

Answer ParamCancel(ParamForm& self) {
  self.form.Close();
  return 0;
}

void UpdateParamCount(ParamForm& self) {
  // One reading of the text serves both the stored count and the caption, so what the user sees
  // matches what Enter is judged by.
  const std::wstring text = self.Text1.GetText();
  self.EnteredArgCount = CountParamArguments(text);
  self.Label2.SetCaption(ParamCountCaption(text));
}

}  // namespace
}  // namespace cb
