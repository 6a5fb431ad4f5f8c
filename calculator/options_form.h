// Form4, the options window "选项": every option of the calculator applied and
// written to "zir.ini" the moment it changes (the rules are
// calculator/core/options_rules.h), the start-at-log-on shortcut, the chat
// button, and the user-formula editor (the model is
// calculator/core/formula_editor.h; this window shows it and routes its
// events). Modeless, owned by Form1, at most one. GUI thread only.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "calculator/core/formula_editor.h"
#include "calculator/core/options_rules.h"
#include "calculator/main_form_record.h"
#include "framework/control.h"
#include "framework/form.h"
#include "framework/label_frame.h"
#include "framework/standard_controls.h"

namespace cb {

// Control ids of Form4 (windowless labels and frames included).
enum SettingsFormId : int {
  kCheck2Id = 102,
  kCommand5Id = 103,
  kCombo1Id = 113,
  kCombo2Id = 114,
  kCombo3Id = 116,
  kText1Id = 118,
  kText2Id = 121,
  kText3Id = 123,
  kText4Id = 125,
  kFormulaList1Id = 126,
  kCommand1Id = 135,
  kCommand2Id = 136,
  kCommand3Id = 137,
  kCommand4Id = 138,
};
// Check1(0) to Check1(10), index order.
inline constexpr std::array<int, kCheckOptionCount> kCheck1Ids = {104, 105, 106, 107, 108, 109,
                                                                  110, 111, 112, 119, 139};
// Text5(0) to Text5(2): name, expression, description.
inline constexpr std::array<int, 3> kText5Ids = {128, 130, 132};

inline constexpr const wchar_t* kSettingsFormClass = L"calcboard_Form4";
// The Start-up link and what it says.
inline constexpr const char* kStartupLinkName = "calcboard.lnk";
inline constexpr const wchar_t* kStartupLinkDescription = L"简单易用的多功能、多行、表达式计算工具";
inline constexpr const wchar_t* kStartupBoxCaption = L"calcboard";
inline constexpr const wchar_t* kStartupCreateFailedText =
    L"创建开机启动失败\r\n如果杀毒软件拦截，请允许通过\r\n"
    L"如果是WIN7或者以上系统，请用\r\n管理员方式打开本软件后，再设置。\r\n"
    L"正常使用软件时可以不用管理员方式打开";
inline constexpr const wchar_t* kStartupDeleteFailedText =
    L"取消开机启动失败\r\n如果杀毒软件拦截，请允许通过\r\n"
    L"如果是WIN7或者以上系统，请用\r\n管理员方式打开本软件后，再设置。";

// The form object: the Form followed by its windowed controls, the
// windowless labels and frames in creation order, and the editor's model
// (alive while the window is).
struct SettingsForm {
  Form form;
  CheckBox Check2;  // 开机启动软件
  Button Command5;  // 客服
  std::array<CheckBox, kCheckOptionCount> Check1;
  ComboBox Combo1;               // key sounds
  ComboBox Combo2;               // keyboard positions
  ComboBox Combo3;               // font faces
  TextBox Text1;                 // font size
  TextBox Text2;                 // transparency
  TextBox Text3;                 // decimal places
  TextBox Text4;                 // window edge
  ListBox List1;                 // formula names
  std::array<TextBox, 3> Text5;  // name, expression, description
  Button Command1;               // 确定
  Button Command2;               // 新增
  Button Command3;               // 删除
  Button Command4;               // 保存修改; its Tag is the edited index
  std::array<Label, 10> Labels;  // Label3(0), Label3(1), Label4, Label5, Label6, Label7(0..4)
  std::array<Frame, 8> Frames;   // Frame1, 3, 6, 7, 8, 5, 2, 9
  std::unique_ptr<FormulaEditor> Editor;
  MainForm* Main = nullptr;  // the main window it marks, repaints and places, as the create routine was given
};

// The process's options window.
extern SettingsForm Form4;

// Creates Form4 for `main` centred over `owner` and shows it: modeless (returns
// the window) or, with `modal` non-zero, in the framework's modal loop.
// While its window exists only brings it forward and returns it. 0 when the
// window cannot be made. `param` is posted with the form-ready message.
// Never throws.
INT_PTR ShowSettingsForm(SettingsForm& self, MainForm& main, HWND owner, int modal, LPARAM param);

// What Form4 leaves to the platform; tests replace them. An empty member
// uses the real one.
struct SettingsFormSeams {
  // MessageBoxW owned by Form4: the editor's questions and warnings, the
  // shortcut's failures. Returns the button chosen.
  std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)> MessageBox;
  // PlaySoundFile: a file of the sound folder "声音\" played once.
  std::function<void(const std::string& name)> PlaySound;
  // GetSpecialFolder(CSIDL_STARTUP): the Start-up folder, 8-bit, ending in "\".
  std::function<std::string()> StartupFolder;
};
void SetSettingsFormSeams(SettingsFormSeams seams);

}  // namespace cb
