/*
 * Runs the options window: one table describes its controls, the calculator state fills them, and
 * a user's change goes straight back into that state and through SettingsFileWriter. Clicks and
 * selections reach SettingsFormCommand through the form procedure, while text boxes report key
 * releases through their own control procedure. Formula handlers follow one round trip: TypedBoxes
 * collects the text, the Editor model decides, and ShowEditor brings the controls in line with the
 * model. The controls must be created and attached before SettingsFormShown fills them, and that
 * step also makes the Editor the formula handlers dereference. Closing settles a pending formula
 * edit first; unloading then drops the model and detaches the objects.
 */
#include "calculator/options_form.h"

#include <shlobj.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "calculator/core/calculator_state.h"
#include "calculator/keyboard_hook.h"
#include "calculator/main_settings.h"
#include "calculator/pad_window.h"
#include "calculator/sound_player.h"
#include "common/core/code_page.h"
#include "common/win/component_loader.h"
#include "common/win/folders.h"
#include "common/win/message_boxes.h"
#include "common/win/shell_ops.h"
#include "framework/app_info.h"
#include "framework/core/control_flags.h"
#include "framework/form_proc.h"
#include "framework/modal_loop.h"
#include "framework/window_layer.h"

namespace cb {

// One object serves every opening of the window, which is why SettingsFormUnload has to leave its
// handles null and its Editor empty.
SettingsForm Form4;

namespace {

using Answer = std::optional<LRESULT>;

// Shared by all rows of the table; ControlRow has no font of its own.
constexpr char kFont[] = "Microsoft YaHei,9,0";
// QMbunGroup1's item that shows the window open, and its pressed state.
constexpr int kOptionsItem = 1;
constexpr int kItemPressed = 10;

// Label and Frame are the windowless kinds: they are drawn by SettingsFormPaint and have no HWND.
// The other five become child windows.
enum class Kind { CheckBox, Button, ComboBox, TextBox, ListBox, Label, Frame };

// One control of the design: the designer's name and element (-1 outside a
// control array), caption, rectangle (96-DPI units) and, for text boxes, the
// text limit. Colours left empty take the kind's.
struct ControlRow {
  // Must agree with SettingsFormId, kCheck1Ids and kText5Ids in the header, because the control
  // objects find their windows by this number and commands are routed by it.
  int id;
  Kind kind;
  const char* name;
  int index;
  const wchar_t* caption;
  Box rect;
  // Sent as EM_LIMITTEXT for text boxes only, so the 0 of the other kinds is never used. Text1
  // with 2 takes at most two typed characters, Text2 with 3 takes three.
  int limit = 0;
  DWORD extraStyle = 0;
  // An empty optional and a stored kDefaultColorValue are different things. Check2 leaves fore
  // empty and so gets the check box text colour, but its back holds kDefaultColorValue, which
  // replaces the button-face colour the other check boxes use.
  std::optional<ColorValue> fore = {};
  std::optional<ColorValue> back = {};
};

// Used by the two hint labels, Label7(3) and Label7(4), to set them apart from the field names.
constexpr ColorValue kGreyText = SystemColorValue(COLOR_GRAYTEXT);

// In creation order, which is the tab order of the windowed ones.
constexpr ControlRow kControls[] = {
    {102, Kind::CheckBox, "Check2", -1, L"开机启动软件", {508, 219, 124, 22}, 0, 0, {}, kDefaultColorValue},
    {103, Kind::Button, "Command5", -1, L"客服", {7, 530, 73, 27}},
    {104, Kind::CheckBox, "Check1", 0, L"关闭软件时保存zir中内容", {21, 28, 195, 20}},
    {105, Kind::CheckBox, "Check1", 1, L"计算结果复制到下一行。Ctrl+回车同样效果", {21, 45, 264, 20}},
    {106, Kind::CheckBox, "Check1", 2, L"结果，显示为每千(3位数)用“，”分割。", {21, 86, 244, 20}},
    {107, Kind::CheckBox, "Check1", 3, L"结果，显示为每万(4位数)用“ ＇”分割。", {21, 105, 244, 20}},
    {108, Kind::CheckBox, "Check1", 4, L"当按 +-*/^ 按钮时，自动替换成 ＋－×÷＾", {21, 192, 262, 20}},
    {109, Kind::CheckBox, "Check1", 5, L"笔记本模式（启用笔记本数字键盘）", {21, 212, 262, 20}},
    {110, Kind::CheckBox, "Check1", 6, L"计算结果自动复制到系统剪贴板", {21, 63, 262, 20}},
    {111, Kind::CheckBox, "Check1", 7, L"用空格代替千分隔和万分隔的 , ' 符号", {21, 124, 262, 20}},
    {112, Kind::CheckBox, "Check1", 8, L"真人读数字", {317, 212, 137, 20}},
    {113, Kind::ComboBox, "Combo1", -1, L"", {311, 179, 170, 25}},
    {114, Kind::ComboBox, "Combo2", -1, L"", {317, 30, 159, 25}},
    {115, Kind::Label, "Label3", 0, L"名称：", {316, 89, 40, 19}},
    {116, Kind::ComboBox, "Combo3", -1, L"", {358, 85, 124, 25}, 0, CBS_SORT},
    {117, Kind::Label, "Label3", 1, L"大小：", {316, 118, 40, 19}},
    {118, Kind::TextBox, "Text1", -1, L"9", {361, 118, 39, 24}, 2},
    {119, Kind::CheckBox, "Check1", 9, L"没在前台时停靠屏幕边缘就自动折叠", {20, 171, 262, 20}},
    {120, Kind::Label, "Label4", -1, L"1--100：", {519, 33, 51, 21}},
    {121, Kind::TextBox, "Text2", -1, L"9", {577, 30, 44, 24}, 3},
    {122, Kind::Label, "Label5", -1, L"0--200：", {519, 93, 51, 21}},
    {123, Kind::TextBox, "Text3", -1, L"9", {577, 90, 44, 24}, 3},
    {124, Kind::Label, "Label6", -1, L"0--99：", {519, 151, 51, 21}},
    {125, Kind::TextBox, "Text4", -1, L"9", {577, 148, 44, 24}, 2},
    {126, Kind::ListBox, "List1", -1, L"", {17, 266, 128, 250}},
    {127, Kind::Label, "Label7", 0, L"名称：", {158, 268, 39, 16}},
    {128, Kind::TextBox, "Text5", 0, L"", {198, 266, 79, 23}, 20},
    {129, Kind::Label, "Label7", 1, L"公式：", {158, 297, 38, 16}},
    {130, Kind::TextBox, "Text5", 1, L"", {198, 295, 430, 23}, 100},
    {131, Kind::Label, "Label7", 2, L"说明：", {159, 362, 38, 16}},
    {132, Kind::TextBox, "Text5", 2, L"", {199, 360, 429, 23}, 200},
    {133, Kind::Label, "Label7", 3, L"1-20个英文或中文，不要用符号或数字", {285, 269, 213, 16}, 0, 0, kGreyText},
    {134, Kind::Label, "Label7", 4, L"用ABC...等26个作为26个参数。", {198, 323, 298, 16}, 0, 0, kGreyText},
    {135, Kind::Button, "Command1", -1, L"确定", {568, 529, 73, 27}},
    {136, Kind::Button, "Command2", -1, L"新增", {165, 486, 53, 26}},
    {137, Kind::Button, "Command3", -1, L"删除", {228, 486, 53, 26}},
    {138, Kind::Button, "Command4", -1, L"保存修改", {293, 486, 70, 26}},
    {139, Kind::CheckBox, "Check1", 10, L"显示行号", {21, 143, 195, 20}},
    {140, Kind::Frame, "Frame1", -1, L"可选", {7, 9, 285, 232}},
    {141, Kind::Frame, "Frame3", -1, L"屏幕键盘位置", {299, 10, 192, 55}},
    {142, Kind::Frame, "Frame6", -1, L"透明度", {500, 10, 139, 52}},
    {143, Kind::Frame, "Frame7", -1, L"小数点位数", {500, 70, 139, 52}},
    {144, Kind::Frame, "Frame8", -1, L"窗口边缘", {500, 128, 139, 52}},
    {145, Kind::Frame, "Frame5", -1, L"字体", {299, 68, 194, 82}},
    {146, Kind::Frame, "Frame2", -1, L"按键声音", {300, 155, 192, 85}},
    {147, Kind::Frame, "Frame9", -1, L"自定义函数", {7, 245, 633, 278}},
};

// What each kind looks like; every windowed control is a visible child that
// clips its siblings.
struct KindLook {
  // Window class keyword given to CreateControl; empty for the windowless kinds, which never get
  // that far.
  const char* keyword;
  DWORD style;
  DWORD exStyle;
  ColorValue fore;
  ColorValue back;
};

// Supplies the defaults of a kind; a row can add style bits with extraStyle and replace either
// colour, but cannot take style bits away.
KindLook LookOf(Kind kind) {
  const ColorValue text = SystemColorValue(COLOR_WINDOWTEXT), window = SystemColorValue(COLOR_WINDOW),
                   face = SystemColorValue(COLOR_BTNFACE);
  switch (kind) {
    case Kind::CheckBox:
      // BS_AUTOCHECKBOX makes the control flip its own mark before BN_CLICKED arrives, so the
      // click handlers read the new state from GetValue and do not toggle anything themselves.
      return {"CHECKBOX",
              WS_TABSTOP | WS_CLIPCHILDREN | BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER | BS_MULTILINE | BS_NOTIFY, 0, text,
              face};
    case Kind::Button:
      return {"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER, 0, kDefaultColorValue, kDefaultColorValue};
    case Kind::ComboBox:
      // CBS_DROPDOWNLIST allows no typing, so the text read after a selection change is the text
      // of a list item.
      return {"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, WS_EX_CLIENTEDGE, text, window};
    case Kind::TextBox: return {"TEXTBOX", WS_TABSTOP | ES_AUTOHSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE, text, window};
    case Kind::ListBox:
      return {"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, text, window};
    case Kind::Label:
    case Kind::Frame: return {"", 0, 0, text, face};
  }
  // Reached only by a value outside the enumeration, since every kind returns above.
  return {};
}

// The drop-down height of the combo boxes, and the item heights of the
// combos' fields and lists (96-DPI units).
constexpr int kComboDropHeight = 300;
// Height of the closed field, set apart from the row's rectangle: the height passed when a combo
// box is created covers the dropped list as well.
constexpr int kComboFieldHeight = 20;
constexpr int kItemHeight = 15;
// The frames' border (COLOR_BTNSHADOW): pen width and corner radius.
constexpr std::uint32_t kFrameBorderWidth = 1;
constexpr std::uint32_t kFrameCornerRadius = 5;

// A function-local static is built on first use, so the seams can be set or read without depending
// on the order in which globals are initialised.
SettingsFormSeams& Seams() {
  static SettingsFormSeams seams;
  return seams;
}

// Declared ahead because the shell and design constants below take the addresses of handlers that
// are defined further down.
LRESULT CALLBACK SettingsFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SettingsControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer SettingsFormEvents(SettingsForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer SettingsControlEvents(SettingsForm& self, HWND control, int id, UINT message, WPARAM wParam, LPARAM lParam);
void CreateSettingsControls(SettingsForm& self, HWND hwnd);
void SettingsFormShown(SettingsForm& self, HWND hwnd, LPARAM param);
void SettingsFormPaint(SettingsForm& self, HWND hwnd, DrawContext& context);
Answer SettingsFormCommand(SettingsForm& self, HWND hwnd, int id, int code);
Answer SettingsFormClosing(SettingsForm& self);
void SettingsFormUnload(SettingsForm& self, HWND hwnd);
void SettingsTextKeyUp(SettingsForm& self, int id);
Answer ToggleStartupShortcut(SettingsForm& self);
Answer SettingsOpenChat(SettingsForm& self);
Answer SaveCheckOption(SettingsForm& self, int index);
Answer SaveKeySound(SettingsForm& self);
Answer SaveKeyboardPosition(SettingsForm& self);
Answer SaveFontName(SettingsForm& self);
void SaveFontSize(SettingsForm& self);
void SaveTransparency(SettingsForm& self);
void SaveDecimalPlaces(SettingsForm& self);
void SaveWindowEdge(SettingsForm& self);
Answer SelectFormula(SettingsForm& self);
void FormulaEdited(SettingsForm& self);
Answer NewFormula(SettingsForm& self);
Answer DeleteFormula(SettingsForm& self);
Answer SaveFormula(SettingsForm& self);
Answer SettingsOk(SettingsForm& self);
void FillFontNames(SettingsForm& self);
int CALLBACK AddFontName(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data);
void FillKeySounds(SettingsForm& self);
void ShowEditor(SettingsForm& self);
FormulaBoxes TypedBoxes(const SettingsForm& self);
std::string StartupLinkPath();
bool FileOpensForReading(const std::string& path);
int AskBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
void RepaintPad(SettingsForm& self);

// The shell hands messages to SettingsFormEvents and calls the other three for showing, painting
// and unloading, so the handlers here deal only with what is particular to this window.
constexpr FormShell<SettingsForm> kSettingsFormShell{
    .events = SettingsFormEvents, .shown = SettingsFormShown, .paint = SettingsFormPaint, .unload = SettingsFormUnload};

// WS_EX_CONTROLPARENT lets the dialog keyboard functions move the focus among the children with
// Tab. WS_CLIPCHILDREN keeps the painting of frames and labels out of the windowed controls that
// lie inside the frames.
constexpr FormDesign kSettingsFormDesign{
    .className = kSettingsFormClass,
    .caption = L"选项",
    .proc = SettingsFormProc,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
    .exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE,
    .rect = {0, 0, 653, 588},
    .recordName = "Form4",
    .createRoutine = "ShowSettingsForm"};

// The focus can only be set once CreateSettingsControls has attached Check2 to its window. Check2
// is also the first row of the table, so the focus starts at the head of the tab order.
void SettingsFormBuild(SettingsForm& self, HWND hwnd, LPARAM) {
  CreateSettingsControls(self, hwnd);
  self.Check2.SetFocus();
}

}  // namespace

// Main is stored before the window is made because filling the controls already uses it: the font
// list needs the pad's device and the toolbar item is marked on the main window. The caller's
// MainForm must therefore outlive the options window.
INT_PTR ShowSettingsForm(SettingsForm& self, MainForm& main, HWND owner, int modal, LPARAM param) {
  self.Main = &main;
  return ShowDesignedForm(self, kSettingsFormDesign, owner, modal != 0, param, SettingsFormBuild);
}

// Replaces the whole set at once; a member left empty in the new set goes back to the platform's
// function.
void SetSettingsFormSeams(SettingsFormSeams seams) { Seams() = std::move(seams); }

namespace {

LRESULT CALLBACK SettingsFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kSettingsFormShell, hwnd, message, wParam, lParam);
}

// An empty answer leaves the message to the framework, while a value is the final result.
// WM_COMMAND carries the control id in the low word of wParam and the notification code in the
// high word.
Answer SettingsFormEvents(SettingsForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_COMMAND: return SettingsFormCommand(self, hwnd, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE: return SettingsFormClosing(self);
    default: return std::nullopt;
  }
}

LRESULT CALLBACK SettingsControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<SettingsForm>(SettingsControlEvents, hwnd, message, wParam, lParam);
}

// Every key release in a text box stores its value, whichever key it was;
// the control then gets the message as well.
Answer SettingsControlEvents(SettingsForm& self, HWND, int id, UINT message, WPARAM, LPARAM) {
  // Key-up is used, not key-down, because by then the typed character is already in the box and
  // GetText returns the new content.
  if (message == WM_KEYUP) SettingsTextKeyUp(self, id);
  return std::nullopt;
}

// Creates one windowed control from its row, with the row's style bits added to those of its kind,
// and records its design and array index.
HWND MakeControl(HWND hwnd, const ControlRow& row, const KindLook& look, const ControlDesign& design) {
  // For a combo box the creation height includes the drop-down list, so Combo1 is created 300
  // units high although its row says 25. With the row's height the list would have almost no room
  // to open.
  const int height = row.kind == Kind::ComboBox ? kComboDropHeight : row.rect.height;
  HWND control =
      CreateControl(look.keyword, hwnd, row.id, row.caption, row.rect.left, row.rect.top, row.rect.width, height,
                    WS_VISIBLE | WS_CLIPSIBLINGS | look.style | row.extraStyle, look.exStyle, SettingsControlProc);
  // The record may be null, in which case the control stays without an array index and creation
  // goes on.
  if (ControlRecord* record = AddControlRecord(control, hwnd, design)) record->Index = row.index;
  if (control && row.kind == Kind::TextBox) SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(row.limit), 0);
  return control;
}

// Every windowed control's object with its id.
std::vector<std::pair<Control*, int>> WindowedControls(SettingsForm& self) {
  // The single list that links objects to ids; CreateSettingsControls attaches by it and
  // SettingsFormUnload releases by it. A new windowed control has to be added here, or its object
  // never gets a handle.
  std::vector<std::pair<Control*, int>> controls = {
      {&self.Check2, kCheck2Id},      {&self.Command5, kCommand5Id}, {&self.Combo1, kCombo1Id},
      {&self.Combo2, kCombo2Id},      {&self.Combo3, kCombo3Id},     {&self.Text1, kText1Id},
      {&self.Text2, kText2Id},        {&self.Text3, kText3Id},       {&self.Text4, kText4Id},
      {&self.List1, kFormulaList1Id}, {&self.Command1, kCommand1Id}, {&self.Command2, kCommand2Id},
      {&self.Command3, kCommand3Id},  {&self.Command4, kCommand4Id},
  };
  // Array elements and ids are paired by position: Check1[9] gets id 119 and Check1[10] gets 139,
  // so the ids need not be consecutive.
  for (std::size_t i = 0; i < self.Check1.size(); ++i) controls.emplace_back(&self.Check1[i], kCheck1Ids[i]);
  for (std::size_t i = 0; i < self.Text5.size(); ++i) controls.emplace_back(&self.Text5[i], kText5Ids[i]);
  return controls;
}

void CreateSettingsControls(SettingsForm& self, HWND hwnd) {
  // Counters that hand out the elements of Labels and Frames in table order. The table's ten label
  // rows and eight frame rows match the array sizes exactly; another row of either kind needs a
  // larger array, or the index runs past its end.
  std::size_t label = 0, frame = 0;
  for (const ControlRow& row : kControls) {
    const KindLook look = LookOf(row.kind);
    const ControlDesign design{
        row.id, row.name, row.caption, row.rect, row.fore.value_or(look.fore), row.back.value_or(look.back), kFont};
    if (row.kind == Kind::Label || row.kind == Kind::Frame) {
      const bool isFrame = row.kind == Kind::Frame;
      // The design is const and shared by all kinds, so the border bits go into a copy. The inner
      // call sets the pen width of 1, and the outer one adds the corner radius of 5 to the same
      // flags.
      ControlDesign windowless = design;
      if (isFrame)
        windowless.flags =
            SetFrameCornerRadius(SetFrameBorderWidth(windowless.flags, kFrameBorderWidth), kFrameCornerRadius);
      // The cast gives both branches of the conditional one base type, so labels and frames can
      // share the attaching code.
      CaptionedWindowless& object =
          isFrame ? static_cast<CaptionedWindowless&>(self.Frames[frame++]) : self.Labels[label++];
      if (ControlRecord* record = AttachWindowless(object, hwnd, windowless)) {
        record->Index = row.index;
        if (isFrame) record->ClassProps[0] = static_cast<LONG_PTR>(SystemColorValue(COLOR_BTNSHADOW));
      }
      // Windowless rows stop here; they have no window for MakeControl to create.
      continue;
    }
    MakeControl(hwnd, row, look, design);
  }

  // Runs after the loop, when all child windows exist and GetDlgItem can find each by its id.
  for (const auto& [control, id] : WindowedControls(self)) control->Attach(GetDlgItem(hwnd, id));
  for (ComboBox* combo : {&self.Combo1, &self.Combo2, &self.Combo3}) {
    // These heights are scaled here by hand because they are given in 96-DPI units; the field's 20
    // units come to 30 pixels at 144 DPI.
    combo->SetEditHeight(ScaleYi(kComboFieldHeight));
    combo->SetItemHeight(ScaleYi(kItemHeight));
  }
  self.List1.SetItemHeight(ScaleYi(kItemHeight));
}

// Fills every control from the calculator state. Nothing here sends a change
// notification that the window acts on, so nothing is written while filling.
void SettingsFormShown(SettingsForm& self, HWND hwnd, LPARAM) {
  CalculatorState& state = TheCalculatorState;
  // The model asks its questions through this callback, which captures the window handle so that
  // the boxes are owned by the options window. The handle is good for as long as the Editor lives,
  // since unloading resets the Editor.
  self.Editor = std::make_unique<FormulaEditor>(state.UserFormulaTable, FunctionNameList, SettingsFileWriter(),
                                                [hwnd](std::wstring_view text, std::uint32_t type) {
                                                  return AskBox(hwnd, std::wstring(text), kFormulaEditorCaption, type);
                                                });
  self.Editor->Fill();
  ShowEditor(self);

  for (const wchar_t* item : kKeyboardPositionItems) self.Combo2.AddItem(item);
  // Valid positions are 0 to 3. A stored 4 or -1 selects nothing, so the combo box stays blank
  // instead of being given an index outside its list.
  const bool knownPosition = state.KeyboardPosition >= 0 && state.KeyboardPosition < 4;
  self.Combo2.SetListIndex(knownPosition ? state.KeyboardPosition : -1);

  FillFontNames(self);
  self.Text1.SetText(std::to_wstring(state.FontSize));
  FillKeySounds(self);
  self.Text2.SetText(std::to_wstring(state.WindowTransparency));
  self.Text3.SetText(std::to_wstring(state.DecimalPlaces));
  self.Text4.SetText(std::to_wstring(state.PadMargin));
  // Each option row holds a pointer to a member of the state, so box i shows whichever field row i
  // names; any non-zero value counts as checked.
  for (std::size_t i = 0; i < self.Check1.size(); ++i) self.Check1[i].SetValue(state.*CheckOptions()[i].Field != 0);
  // The start-up option is not kept in the settings file: the link's presence in the Start-up
  // folder is the state, and it is looked up afresh each time the window opens.
  const std::string link = StartupLinkPath();
  self.Check2.SetValue(!link.empty() && FileOpensForReading(link));
  // Marks the options item as pressed on the main window while this window is open;
  // SettingsFormClosing sets it back to 0.
  self.Main->QMbunGroup1.SetItemState(kOptionsItem, kItemPressed);
}

// The form's back colour first (the shell), then the eight frames, then the
// ten labels.
void SettingsFormPaint(SettingsForm& self, HWND hwnd, DrawContext& context) {
  // Labels lie inside frames, as Label3(0) at 316,89 does inside Frame5, which spans 299 to 493
  // across and 68 to 150 down. Drawing the frames first leaves the label text on top.
  for (Frame& frame : self.Frames) frame.Draw(context, hwnd, kNoColor);
  for (Label& label : self.Labels) label.Draw(context, hwnd);
}

// Check1(index) for its id, -1 for any other id.
int CheckOptionIndex(int id) {
  // A search is needed because the ids have gaps: 112 gives 8 and 119 gives 9, while 113, a combo
  // box, gives -1.
  for (std::size_t i = 0; i < kCheck1Ids.size(); ++i)
    if (kCheck1Ids[i] == id) return static_cast<int>(i);
  return -1;
}

Answer SettingsFormCommand(SettingsForm& self, HWND, int id, int code) {
  const bool clicked = code == BN_CLICKED;
  // The eleven check boxes are settled before the switch. The same ids also send other codes, such
  // as focus changes through BS_NOTIFY, and those must not store anything.
  if (const int index = CheckOptionIndex(id); index >= 0) return clicked ? SaveCheckOption(self, index) : std::nullopt;
  switch (id) {
    case kCheck2Id: return clicked ? ToggleStartupShortcut(self) : std::nullopt;
    case kCommand5Id: return clicked ? SettingsOpenChat(self) : std::nullopt;
    case kCombo1Id: return code == CBN_SELCHANGE ? SaveKeySound(self) : std::nullopt;
    case kCombo2Id: return code == CBN_SELCHANGE ? SaveKeyboardPosition(self) : std::nullopt;
    case kCombo3Id: return code == CBN_SELCHANGE ? SaveFontName(self) : std::nullopt;
    case kFormulaList1Id: return code == LBN_SELCHANGE ? SelectFormula(self) : std::nullopt;
    case kCommand1Id: return clicked ? SettingsOk(self) : std::nullopt;
    case kCommand2Id: return clicked ? NewFormula(self) : std::nullopt;
    case kCommand3Id: return clicked ? DeleteFormula(self) : std::nullopt;
    case kCommand4Id: return clicked ? SaveFormula(self) : std::nullopt;
    default: return std::nullopt;
  }
}

// WM_CLOSE: a pending formula edit is settled first; Cancel keeps the window
// (answer -1). Otherwise the toolbar item is released and the framework
// closes the window.
Answer SettingsFormClosing(SettingsForm& self) {
  // The typed text is passed in because the model holds only what it was last given. ShowEditor
  // runs before the answer is examined, so the controls follow the model even when the window
  // stays open.
  if (self.Editor) {
    const int keep = self.Editor->SettingsFormClosing(TypedBoxes(self));
    ShowEditor(self);
    // A non-zero answer becomes the result of WM_CLOSE and ends its handling here, before the
    // toolbar item is released, so the item stays pressed for a window that stays open.
    if (keep != 0) return keep;
  }
  self.Main->QMbunGroup1.SetItemState(kOptionsItem, 0);
  return std::nullopt;
}

// Undoes the set-up in an order that matters: the model goes first, then the objects are
// destructed while they still have their handles, and the form's own handle is cleared last.
void SettingsFormUnload(SettingsForm& self, HWND hwnd) {
  self.Editor.reset();
  self.form.Destruct();
  for (const auto& [control, id] : WindowedControls(self)) {
    control->Destruct();
    // Leaves the object without a handle, ready to be attached to a new window at the next
    // opening.
    control->Attach(nullptr);
  }
  // A windowless control has no handle of its own, so it is given the form's handle for the length
  // of Destruct and then loses it again.
  auto release = [hwnd](WindowlessControl& control) {
    control.SetParentHwnd(hwnd);
    control.Destruct();
    control.SetParentHwnd(nullptr);
  };
  for (Label& label : self.Labels) release(label);
  for (Frame& frame : self.Frames) release(frame);
  self.form.SetHwnd(nullptr);
}

// Picks the handler by box. The four number boxes write their setting at once, whereas the three
// formula boxes only inform the model, and storing waits for a separate command.
void SettingsTextKeyUp(SettingsForm& self, int id) {
  switch (id) {
    case kText1Id: return SaveFontSize(self);
    case kText2Id: return SaveTransparency(self);
    case kText3Id: return SaveDecimalPlaces(self);
    case kText4Id: return SaveWindowEdge(self);
    case kText5Ids[0]:
    case kText5Ids[1]:
    case kText5Ids[2]: return FormulaEdited(self);
    default: return;
  }
}

// Checked: the main window's placement is stored (the link starts the program at
// log-on, which restores it), then the link is made. Unchecked: the link is
// deleted. A failure is reported and the box keeps the user's state.
Answer ToggleStartupShortcut(SettingsForm& self) {
  const std::string link = StartupLinkPath();
  const HWND hwnd = self.form.GetHwnd();
  // The box has already flipped when this runs, so a true value means the user has just asked for
  // the link.
  if (self.Check2.GetValue()) {
    self.Main->form.SavePlacement(SettingsFilePath(), L"Form1");
    if (!link.empty()) {
      CreateShortcut(link, WideToAnsiString(kStartupLinkDescription),
                     WideToAnsiString(AppInfo.AppPath + AppInfo.ExeName), SW_SHOWNORMAL, "1", "", "", "");
    }
    // Success is judged by whether the link can be opened afterwards, not by a result of
    // CreateShortcut. An empty path, from an unknown Start-up folder, counts as a failure too.
    if (link.empty() || !FileOpensForReading(link))
      AskBox(hwnd, kStartupCreateFailedText, kStartupBoxCaption, MB_ICONERROR);
  } else {
    // The first test avoids deleting a link that is not there. The second looks again after the
    // attempt, so an absent link passes without a message and one that could not be deleted is
    // reported.
    if (!link.empty() && FileOpensForReading(link)) DeleteFileW(AnsiToWide(link).c_str());
    if (!link.empty() && FileOpensForReading(link))
      AskBox(hwnd, kStartupDeleteFailedText, kStartupBoxCaption, MB_ICONERROR);
  }
  return 0;
}

// The chat with the program's own account: no owner, empty user and password.
Answer SettingsOpenChat(SettingsForm&) {
  std::string empty;
  const BoundaryText user = LendBoundaryText(empty), password = LendBoundaryText(empty);
  OPENCARELINE(nullptr, &user, &password, kProgramId);
  return 0;
}

// Shares its name with the rule function it calls; the differing argument lists pick the overload,
// so this is not recursion. The same holds for SaveKeySound, SaveKeyboardPosition and SaveFontName
// below.
Answer SaveCheckOption(SettingsForm& self, int index) {
  SaveCheckOption(TheCalculatorState, index, self.Check1[static_cast<std::size_t>(index)].GetValue(),
                  SettingsFileWriter());
  // Compares the field the option row names instead of a fixed index, so reordering the rows
  // cannot break it. Line numbers are the one check option that repaints the pad here.
  if (CheckOptions()[static_cast<std::size_t>(index)].Field == &CalculatorState::ShowLineNumbers) RepaintPad(self);
  return 0;
}

Answer SaveKeySound(SettingsForm& self) {
  // The sound is played as a sample only when the rule function returns true, and the name comes
  // from the state it has just updated, not from the combo box.
  if (SaveKeySound(TheCalculatorState, self.Combo1.GetText(), SettingsFileWriter())) {
    if (Seams().PlaySound) Seams().PlaySound(TheCalculatorState.KeySound);
    else PlaySoundFile(TheCalculatorState.KeySound);
  }
  return 0;
}

Answer SaveKeyboardPosition(SettingsForm& self) {
  SaveKeyboardPosition(TheCalculatorState, self.Combo2.GetListIndex(), SettingsFileWriter());
  // Tested before the call because the hook can be empty; the new position is then stored without
  // moving anything.
  if (PlaceOpenKeyboard) PlaceOpenKeyboard(self.Main->form.GetHwnd());
  return 0;
}

// The state has to hold the new face first, because the caret update and the repaint that follow
// are there to show it.
Answer SaveFontName(SettingsForm& self) {
  SaveFontName(TheCalculatorState, self.Combo3.GetText(), SettingsFileWriter());
  ThePad().UpdateCaret();
  RepaintPad(self);
  return 0;
}

void SaveFontSize(SettingsForm& self) {
  SaveNumberOption(TheCalculatorState, kFontSizeOption, self.Text1.GetText(), SettingsFileWriter());
  RepaintPad(self);
}

void SaveTransparency(SettingsForm& self) {
  // The window gets the number returned by SaveNumberOption, not the raw text of the box, so the
  // effect on screen follows the rule's result.
  const int value =
      SaveNumberOption(TheCalculatorState, kTransparencyOption, self.Text2.GetText(), SettingsFileWriter());
  self.Main->form.SetTransparency(value);
}

// Stores the number without a repaint, unlike the font size and window edge handlers.
void SaveDecimalPlaces(SettingsForm& self) {
  SaveNumberOption(TheCalculatorState, kDecimalPlacesOption, self.Text3.GetText(), SettingsFileWriter());
}

void SaveWindowEdge(SettingsForm& self) {
  SaveNumberOption(TheCalculatorState, kWindowEdgeOption, self.Text4.GetText(), SettingsFileWriter());
  RepaintPad(self);
}

Answer SelectFormula(SettingsForm& self) {
  // The typed text goes along with the new list position because ShowEditor may overwrite the
  // boxes next; an unsaved edit would be lost if the model did not receive it here.
  self.Editor->SelectFormula(self.List1.GetListIndex(), TypedBoxes(self));
  ShowEditor(self);
  return 0;
}

// Runs on every key release in a formula box. ShowEditor leaves a box alone when its text equals
// the model's, which keeps the caret in place while the user types.
void FormulaEdited(SettingsForm& self) {
  self.Editor->FormulaEdited(TypedBoxes(self));
  ShowEditor(self);
}

Answer NewFormula(SettingsForm& self) {
  self.Editor->NewFormula(TypedBoxes(self));
  ShowEditor(self);
  return 0;
}

// Which formula is meant comes from the model's own selection; only the box texts are passed in.
Answer DeleteFormula(SettingsForm& self) {
  self.Editor->DeleteFormula(TypedBoxes(self));
  ShowEditor(self);
  return 0;
}

Answer SaveFormula(SettingsForm& self) {
  self.Editor->SaveFormula(TypedBoxes(self));
  ShowEditor(self);
  return 0;
}

// Posts WM_CLOSE, so the close runs through SettingsFormClosing.
Answer SettingsOk(SettingsForm& self) {
  self.form.Close();
  return 0;
}

// One item per installed face of the pad's device, vertical-writing ("@")
// faces left out, listed and compared in their code-page-936 form.
void FillFontNames(SettingsForm& self) {
  // Drawing is switched off while the list is filled, to avoid flicker, and must be switched on
  // again at the end or the combo box would stay unpainted.
  self.Combo3.SetRedraw(false);
  HWND pad = self.Main->Picture1.GetHwnd();
  // The device context belongs to the pad's window and has to be given back with the same handle.
  // Enumeration runs synchronously, so passing the address of self through LPARAM is sound.
  HDC dc = GetDC(pad);
  EnumFontsW(dc, nullptr, AddFontName, reinterpret_cast<LPARAM>(&self));
  ReleaseDC(pad, dc);
  // The list is sorted: a face added later may move the stored one, so it is
  // selected once every face is in.
  self.Combo3.SetListIndex(-1);
  // The stored face name is an 8-bit string, so each wide item is converted before comparing. If
  // no item matches, the selection stays at -1 and the box is blank.
  for (int i = 0, n = self.Combo3.GetCount(); i < n; ++i) {
    if (WideToAnsiString(self.Combo3.GetItemText(i)) == TheCalculatorState.FontName) {
      self.Combo3.SetListIndex(i);
      break;
    }
  }
  self.Combo3.SetRedraw(true);
}

int CALLBACK AddFontName(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto& self = *reinterpret_cast<SettingsForm*>(data);
  const std::wstring face = font->lfFaceName;
  // Returning 1 asks the enumeration to go on. A 0 here would end it at the first face that is
  // left out, and the rest would be missing from the list.
  if (!IsListedFontFace(face)) return 1;
  // The trip to 8-bit and back makes the item's text what the later comparison and saving can
  // reproduce; characters the code page lacks are already replaced at this point.
  const std::wstring listed = AnsiToWide(WideToAnsiString(face));
  // The platform may enumerate a face once per character set and style.
  if (self.Combo3.FindItemExact(-1, listed) < 0) self.Combo3.AddItem(listed);
  return 1;
}

// "没声" and the key sounds of the sound folder, in the order the file
// system gives them; the stored one selected (file names ignoring case).
void FillKeySounds(SettingsForm& self) {
  self.Combo1.SetRedraw(false);
  // Added first, so the no-sound entry is item 0 and the file names start at item 1.
  self.Combo1.AddItem(kNoKeySound);
  for (const std::wstring& name : KeySoundFiles()) self.Combo1.AddItem(name);
  self.Combo1.SetListIndex(-1);
  // The loop does not stop at a match, so if several items match the stored name, the last one is
  // selected.
  for (int i = 0, n = self.Combo1.GetCount(); i < n; ++i) {
    if (KeySoundItemMatches(self.Combo1.GetItemText(i), TheCalculatorState.KeySound)) self.Combo1.SetListIndex(i);
  }
  self.Combo1.SetRedraw(true);
}

// Shows the editor's model: the list (each item's table index in its item
// data), the selection, the three boxes, 删除 and 保存修改 with the edited
// index in its Tag. Only what differs is changed, so the list keeps its
// scroll position and a box its caret.
void ShowEditor(SettingsForm& self) {
  // Called after every model operation, so handlers need not know which controls an operation
  // touched. Editor must exist.
  const FormulaEditor& editor = *self.Editor;
  const std::vector<FormulaListItem>& items = editor.Items();
  ListBox& list = self.List1;
  const int count = static_cast<int>(items.size());
  while (list.GetCount() > count) list.RemoveItem(list.GetCount() - 1);
  // With two items in the list and three in the model, positions 0 and 1 are compared and renamed
  // where needed, and position 2 is appended. Surplus items were removed from the end beforehand,
  // so both counts agree after the loop.
  for (int p = 0; p < count; ++p) {
    const FormulaListItem& item = items[static_cast<std::size_t>(p)];
    if (p >= list.GetCount()) list.AddItem(item.Name);
    else if (list.GetItemText(p) != item.Name) list.SetItemText(p, item.Name);
    // Written on every pass, even for an unchanged name, because the table index behind a position
    // can change while its text does not.
    list.SetItemData(p, item.Index);
  }
  // Comes after the items are in place, since a position can be selected only once it exists.
  // Setting it from code sends no LBN_SELCHANGE, so SelectFormula is not entered again.
  if (list.GetListIndex() != editor.SelectedItem()) list.SetListIndex(editor.SelectedItem());
  const FormulaBoxes& boxes = editor.Boxes();
  // The order must match Text5: name, expression, description. TypedBoxes reads the boxes in the
  // same order.
  const std::wstring* fields[] = {&boxes.Name, &boxes.Expression, &boxes.Description};
  for (std::size_t i = 0; i < self.Text5.size(); ++i) {
    if (self.Text5[i].GetText() != *fields[i]) self.Text5[i].SetText(*fields[i]);
  }
  self.Command3.SetEnabled(editor.CanDelete());
  self.Command4.SetEnabled(editor.EditPending());
  self.Command4.SetTag(std::to_wstring(editor.EditedIndex()));
}

FormulaBoxes TypedBoxes(const SettingsForm& self) {
  return {self.Text5[0].GetText(), self.Text5[1].GetText(), self.Text5[2].GetText()};
}

// The Start-up folder's "calcboard.lnk"; "" when the shell does not know the folder.
std::string StartupLinkPath() {
  const std::string folder = Seams().StartupFolder ? Seams().StartupFolder() : GetSpecialFolder(CSIDL_STARTUP);
  // A lone backslash is what remains when a separator is appended to an empty path, so it counts
  // as an unknown folder just as an empty string does.
  if (folder.empty() || folder == "\\") return {};
  // Plain joining works because the folder ends in a backslash: "C:\Startup\" gives
  // "C:\Startup\calcboard.lnk".
  return folder + kStartupLinkName;
}

// OPEN_EXISTING means the test never creates the file. It answers whether the file can be read
// now: one that exists but is denied or locked against sharing also gives false.
bool FileOpensForReading(const std::string& path) {
  HANDLE file = CreateFileW(AnsiToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// The one way to a message box in this window, for the editor's questions as well as the shortcut
// failures, so a single seam covers them all.
int AskBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  if (Seams().MessageBox) return Seams().MessageBox(owner, text, caption, type);
  return ShowMessageBox(owner, text, caption, type);
}

void RepaintPad(SettingsForm& self) { self.Main->Picture1.Refresh(); }

}  // namespace
}  // namespace cb
