// ColorSetForm, the colour-scheme window "calcboard_ColorSetForm": the stored
// schemes of "ThemesWin" in List2 (selecting one previews it on Form1), the
// three colours of the selected scheme that the program applies in List1
// (a click on a colour block edits it through the colour dialog), and the
// buttons 新增, 删除, 更名, 确定 and 取消. Every change is written to
// "zir.ini" at once. 确定 makes the selected scheme the one in use; 取消 and
// every other close bring the scheme in use back.
//
// The rules live in calculator/core/colour_scheme_store.h. This file gives
// them the settings file, the input box, the message box and the colour
// dialog, and mirrors their state into the window. Modeless, at most one
// window. While it is open, Form1's toolbar shows item 2 pressed. GUI thread
// only.
#pragma once

#include <windows.h>

#include "calculator/core/colour_scheme_store.h"
#include "calculator/main_form_record.h"
#include "framework/caption_bar.h"
#include "framework/form.h"
#include "framework/label_frame.h"
#include "framework/standard_controls.h"

namespace cb {

// Ids of the window's members.
inline constexpr int kSchemeMyDrawWin1Id = 102;
inline constexpr int kSchemeCommand1Id = 103;  // 确定
inline constexpr int kSchemeCommand2Id = 104;  // 取消
inline constexpr int kSchemeLabel1Id = 105;
inline constexpr int kSchemeCommand3Id = 106;  // 新增
inline constexpr int kSchemeCommand4Id = 107;  // 删除
inline constexpr int kSchemeList1Id = 108;     // the colour rows
inline constexpr int kSchemeLabel5Id = 109;
inline constexpr int kSchemeList2Id = 110;     // the scheme names
inline constexpr int kSchemeCommand5Id = 111;  // 更名

inline constexpr wchar_t kColorSetFormClass[] = L"calcboard_ColorSetForm";
// Form1's toolbar item that the window marks while it is open.
inline constexpr int kColorSchemesItem = 2;

// The form object: the Form followed by its members, then the window's state.
struct SchemeForm {
  Form form;
  CaptionBar MyDrawWin1;
  Button Command1;
  Button Command2;
  Label Label1;
  Button Command3;
  Button Command4;
  ListBox List1;
  Label Label5;
  ListBox List2;
  Button Command5;
  SchemeWindowState State;
  MainForm* Main = nullptr;  // the main window it previews on and marks, as the create routine was given
};

// The process's colour-scheme window.
extern SchemeForm ColorSetForm;

// Opens the window for `main` centred over `owner`, inside the work area,
// and returns it. When the window exists, it is only brought forward and
// returned.
// Returns 0 when it cannot be made. `modal` non-zero runs the framework's
// modal loop and returns its result. `param` is not used. Never throws.
INT_PTR ShowColorSetForm(SchemeForm& self, MainForm& main, HWND owner, int modal, LPARAM param);

}  // namespace cb
