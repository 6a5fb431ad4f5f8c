/*
 * Asks the user for one line of text in a modal window and returns it, or an empty string when
 * cancelled. InputBox puts the form object on its stack, and ShowDesignedForm makes the window,
 * calls the lambda that builds the controls and runs the modal loop. The OK and Cancel commands
 * set Answer in that object and close the form; the unload step then detaches the handles, and
 * InputBox returns Answer. A replacement function, when set, answers instead and no window is
 * made.
 */
#include "framework/input_box.h"

#include "common/core/caught_trace.h"
#include "framework/caption_bar.h"
#include "framework/color_resolve.h"
#include "framework/control_record.h"
#include "framework/form.h"
#include "framework/form_proc.h"
#include "framework/modal_loop.h"
#include "framework/standard_controls.h"
#include "framework/window_layer.h"

namespace cb {

namespace {

constexpr char kFont[] = "Microsoft YaHei,9,0";
constexpr Box kPromptBox{10, 10, 258, 60};

// One box per call: the object lives on the caller's stack for the modal loop.
struct InputBoxForm {
  Form form;
  CaptionBar MyDrawWin1;
  TextBox Text1;
  Button Command1;  // 确定
  Button Command2;  // 取消
  std::wstring Prompt;
  int MaxLength = 0;
  std::wstring Answer;
};

using Answer = std::optional<LRESULT>;

LRESULT CALLBACK InputBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK InputBoxControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer InputBoxEvents(InputBoxForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer InputBoxMembers(InputBoxForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void InputBoxCreate(InputBoxForm& self, std::wstring_view defaultText);
void InputBoxPaint(InputBoxForm& self, HWND hwnd, DrawContext& context);
Answer InputBoxCommand(InputBoxForm& self, int id);
Answer InputBoxOk(InputBoxForm& self);
Answer InputBoxCancel(InputBoxForm& self);
void InputBoxUnload(InputBoxForm& self, HWND hwnd);

// RunFormProc asks events first, so the button commands are settled before the caption bar sees a
// message; unload comes after both.
constexpr FormShell<InputBoxForm> kInputBoxShell{.events = InputBoxEvents,
                                                 .members = InputBoxMembers,
                                                 .paint = InputBoxPaint,
                                                 .unload = InputBoxUnload,
                                                 .shadow = true};

// A function-local static holds the one replacement, and the reference lets SetInputBoxForTesting
// write it. Empty means the real box is shown.
InputBoxFunction& TestAnswer() {
  static InputBoxFunction ask;
  return ask;
}

COLORREF CaptionColorOr(COLORREF asked, int systemColor) {
  return asked != CLR_INVALID ? asked : SystemColor(systemColor);
}

// With a limit of 4, "abcdef" becomes "abcd"; a limit of 0 or less returns the text whole. Length
// counts UTF-16 units.
std::wstring Clipped(std::wstring_view text, int maxLength) {
  if (maxLength > 0 && text.size() > static_cast<std::size_t>(maxLength)) text = text.substr(0, maxLength);
  return std::wstring(text);
}

}  // namespace

std::wstring InputBox(HWND owner, const InputBoxRequest& request) {
  try {
    if (const InputBoxFunction ask = TestAnswer()) return ask(owner, request);
    InputBoxForm self;
    self.Prompt = request.Prompt;
    self.MaxLength = request.MaxLength;
    // Centred by default, so left and top of the rectangle do not count. With bringForward off,
    // each call makes a window of its own.
    const FormDesign design{.className = kInputBoxClass,
                            .caption = request.Title,
                            .proc = InputBoxProc,
                            .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                            .exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE,
                            .rect = {0, 0, 360, 150},
                            .recordName = "InputBox",
                            .bringForward = false,
                            .createRoutine = "InputBox"};
    // The returned modal result is not used: the answer travels in self. If the window cannot be
    // made or the build throws, Answer is still empty. Capturing request by reference holds
    // because the build runs before this call returns.
    ShowDesignedForm(self, design, owner, true, 0, [&request](InputBoxForm& form, HWND hwnd, LPARAM) {
      AttachToolCaptionBar(form.MyDrawWin1, hwnd, kInputBoxCaptionBarId,
                           CaptionColorOr(request.ActiveColor, COLOR_ACTIVECAPTION),
                           CaptionColorOr(request.InactiveColor, COLOR_INACTIVECAPTION));
      const DesignedControl controls[] = {
          {form.Text1,
           "TEXTBOX",
           {kInputBoxTextId,
            "Text1",
            L"",
            {10, 78, 334, 24},
            SystemColorValue(COLOR_WINDOWTEXT),
            SystemColorValue(COLOR_WINDOW),
            kFont},
           WS_TABSTOP | ES_AUTOHSCROLL,
           WS_EX_CLIENTEDGE},
          {form.Command1,
           "BUTTON",
           {IDOK, "Command1", L"确定", {276, 10, 68, 24}, kDefaultColorValue, kDefaultColorValue, kFont},
           WS_TABSTOP | BS_DEFPUSHBUTTON},
          {form.Command2,
           "BUTTON",
           {IDCANCEL, "Command2", L"取消", {276, 40, 68, 24}, kDefaultColorValue, kDefaultColorValue, kFont},
           WS_TABSTOP | BS_PUSHBUTTON},
      };
      // The windows must exist before InputBoxCreate fills, focuses and selects in Text1.
      CreateDesignedControls(hwnd, controls, InputBoxControlProc);
      InputBoxCreate(form, request.DefaultText);
    });
    return self.Answer;
  } catch (...) {
    TraceCaught("InputBox");
    return {};
  }
}

void SetInputBoxForTesting(InputBoxFunction ask) { TestAnswer() = std::move(ask); }

namespace {

LRESULT CALLBACK InputBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kInputBoxShell, hwnd, message, wParam, lParam);
}

Answer InputBoxEvents(InputBoxForm& self, HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_COMMAND: return InputBoxCommand(self, LOWORD(wParam));
    default: return std::nullopt;
  }
}

// The caption bar draws the frame: it sees every message the form left.
Answer InputBoxMembers(InputBoxForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CaptionBarProc(self.MyDrawWin1, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK InputBoxControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<InputBoxForm>(nullptr, hwnd, message, wParam, lParam);
}

// The whole default text selected, so the first key typed replaces it.
void InputBoxCreate(InputBoxForm& self, std::wstring_view defaultText) {
  if (self.MaxLength > 0) self.Text1.SetMaxLength(self.MaxLength);
  // An edit control's limit binds typed text, not text set by code, so the default is clipped
  // here.
  self.Text1.SetText(Clipped(defaultText, self.MaxLength));
  self.Text1.SetFocus();
  self.Text1.SetSel(0, -1);
}

void InputBoxPaint(InputBoxForm& self, HWND, DrawContext& context) {
  context.SetFont(std::string_view(kFont));
  context.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  // The prompt wraps inside a box 258 wide that ends at 268, short of the buttons at 276.
  // DT_NOPREFIX keeps an ampersand in it as a plain character.
  context.DrawText(kPromptBox.left, kPromptBox.top, kPromptBox.width, kPromptBox.height, self.Prompt,
                   DT_WORDBREAK | DT_NOPREFIX);
}

// Enter and Escape arrive as IDOK and IDCANCEL from the modal loop's dialog keys.
Answer InputBoxCommand(InputBoxForm& self, int id) {
  switch (id) {
    case IDOK: return InputBoxOk(self);
    case IDCANCEL: return InputBoxCancel(self);
    default: return std::nullopt;
  }
}

Answer InputBoxOk(InputBoxForm& self) {
  // Read while Text1 still has its window; closing leads to InputBoxUnload, which detaches it.
  self.Answer = Clipped(self.Text1.GetText(), self.MaxLength);
  self.form.Close();
  return 0;
}

Answer InputBoxCancel(InputBoxForm& self) {
  // Closing the window without either button also gives an empty answer, since only InputBoxOk
  // fills it.
  self.Answer.clear();
  self.form.Close();
  return 0;
}

// Runs at WM_DESTROY, before FormDefaultProc frees the window object and records. The form object
// outlives its window on InputBox's stack, so these handles are cleared here rather than left
// naming destroyed windows.
void InputBoxUnload(InputBoxForm& self, HWND) {
  self.form.Destruct();
  for (Control* control : {static_cast<Control*>(&self.Text1), static_cast<Control*>(&self.Command1),
                           static_cast<Control*>(&self.Command2)}) {
    control->Destruct();
    control->Attach(nullptr);
  }
  self.form.SetHwnd(nullptr);
}

}  // namespace
}  // namespace cb
