/*
 * Builds and runs the options window over the chat session's conversation table and the background
 * flag in ChatState. Loading turns those flags into ticks, and every tick means the opposite of
 * the stored flag: ticked is "not shielded" or "not disabled". The two check boxes take effect and
 * are written to the settings file at each click, while the group ticks are read back only when
 * the window closes. OpenChatOptionsWindow must set the session before it creates the window,
 * because loading already reads it.
 */
#include "chat/chat_options_form.h"

#include <commctrl.h>

#include <optional>
#include <string>

#include "chat/chat_state.h"
#include "chat/chat_form.h"
#include "chat/data_folder.h"
#include "common/core/app_record.h"
#include "common/core/code_page.h"
#include "common/win/app_info.h"
#include "common/win/ini_file.h"
#include "framework/app_info.h"
#include "framework/form_proc.h"
#include "framework/modal_loop.h"
#include "framework/release_controls.h"
#include "framework/window_layer.h"

namespace cb {

// The one options form object, used again for each opening; OptionsFormUnload therefore has to
// release its controls and clear its handle.
OptionsForm ChatOptionsForm;

namespace {

using Answer = std::optional<LRESULT>;

constexpr char kFont[] = "Microsoft YaHei,9,0";
constexpr DWORD kCheckStyle =
    WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER | BS_MULTILINE | BS_NOTIFY;

// Declared ahead because the shell and the design below take the addresses of functions whose
// bodies come after CreateOptionsForm.
LRESULT CALLBACK OptionsFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK OptionsControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer OptionsFormEvents(OptionsForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer OptionsFormCommand(OptionsForm& self, int id, int code);
void OptionsFormLoad(OptionsForm& self, HWND hwnd, LPARAM param);
void OptionsFormPaint(OptionsForm& self, HWND hwnd, DrawContext& context);
void OptionsFormUnload(OptionsForm& self, HWND hwnd);
LRESULT OnOptionsOkClick(OptionsForm& self);
LRESULT OnBackgroundOptionClick(OptionsForm& self);
LRESULT OnSoundOptionClick(OptionsForm& self);
LRESULT OptionsFormClose(OptionsForm& self);

constexpr FormShell<OptionsForm> kOptionsShell{
    .events = OptionsFormEvents, .shown = OptionsFormLoad, .paint = OptionsFormPaint, .unload = OptionsFormUnload};

constexpr FormDesign kOptionsFormDesign{.className = kOptionsWindowClass,
                                        .caption = L"选项",
                                        .proc = OptionsFormProc,
                                        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                        .exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE,
                                        .rect = {0, 0, 420, 375},
                                        .recordName = "Form4",
                                        .createRoutine = "CreateOptionsForm"};

// Such a label has no window of its own, so each one added here also needs a Draw call in
// OptionsFormPaint and an entry in OptionsFormUnload.
void AddLabel(Label& label, HWND form, const ControlDesign& design, std::uint32_t alignment) {
  AttachWindowless(label, form, design);
  label.SetAlignment(alignment);
  label.SetMnemonic(1);
  label.SetEllipsis(0);
}

// Creates the controls in design units. Captions set here can still change: OptionsFormLoad
// replaces the text of Label2.
void CreateOptionsControls(OptionsForm& self, HWND hwnd) {
  const ColorValue text = SystemColorValue(COLOR_WINDOWTEXT);
  HWND list = CreateDesignedControl(
      "LISTVIEW", hwnd,
      {kOptionsListView1, "ListView1", L"", {9, 195, 315, 147}, text, SystemColorValue(COLOR_WINDOW), kFont},
      WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
          LVS_SHAREIMAGELISTS | LVS_NOCOLUMNHEADER,
      WS_EX_CLIENTEDGE, OptionsControlProc);
  self.ListView1.Attach(list);
  // The tick boxes are an extended list view style, which can only be set by a message once the
  // control exists. They carry the group choice that OptionsFormClose reads.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  SendMessageW(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_WINDOW)));
  self.ListView1.SetTextBackColor(GetSysColor(COLOR_WINDOW));
  // A report list shows no rows' text without a column; its title stays unseen because of
  // LVS_NOCOLUMNHEADER. At 289 of the list's 315 units it leaves space for the border and a scroll
  // bar.
  self.ListView1.AddColumn(L"Column1", 0, ScaleXi(289));

  AddLabel(self.Label5, hwnd,
           {kOptionsLabel5,
            "Label5",
            L"接收群消息（打勾的接收，没打勾的屏蔽）",
            {14, 177, 332, 15},
            text,
            kDefaultColorValue,
            kFont},
           0);
  self.Command1.Attach(CreateDesignedControl(
      "BUTTON", hwnd,
      {kOptionsCommand1, "Command1", L"确定", {352, 314, 53, 26}, kDefaultColorValue, kDefaultColorValue, kFont},
      WS_CLIPSIBLINGS | WS_TABSTOP | BS_CENTER | BS_VCENTER, 0, OptionsControlProc));

  // For the image the text field holds the name of a picture, here the icon that SetChatIcons
  // gives the window.
  AttachWindowless(
      self.Image1, hwnd,
      {kOptionsImage1, "Image1", L"ICON_KF", {19, 8, 131, 102}, kDefaultColorValue, kDefaultColorValue, ""});
  self.Image1.SetSizeMode(0);
  self.Image1.SetDimPercent(0);
  self.Image1.SetGrey(false);

  AttachWindowless(self.Line1, hwnd,
                   {kOptionsLine1, "Line1", L"", {11, 124, 395, 7}, kDefaultColorValue, kDefaultColorValue, ""});
  self.Line1.SetDirection(0);
  self.Line1.SetPenWidth(1);
  self.Line1.SetColor(RGB(0, 0, 0));

  AddLabel(self.Label1, hwnd,
           {kOptionsLabel1,
            "Label1",
            L"澄禾软件客服聊天室",
            {134, 7, 272, 25},
            text,
            kDefaultColorValue,
            "Microsoft YaHei,12"},
           1);
  self.Check1.Attach(CreateDesignedControl("CHECKBOX", hwnd,
                                           {kOptionsCheck1,
                                            "Check1",
                                            L"启用后台模式（其它澄禾软件的组件时，关闭客服后也能接收消息）",
                                            {11, 134, 455, 17},
                                            text,
                                            kDefaultColorValue,
                                            kFont},
                                           kCheckStyle, 0, OptionsControlProc));
  self.Check2.Attach(CreateDesignedControl(
      "CHECKBOX", hwnd,
      {kOptionsCheck2, "Check2", L"有消息时声音提示", {11, 156, 374, 17}, text, kDefaultColorValue, kFont}, kCheckStyle,
      0, OptionsControlProc));
  AddLabel(self.Label2, hwnd,
           {kOptionsLabel2,
            "Label2",
            L"澄禾软件客服用户端",
            {134, 34, 272, 25},
            text,
            kDefaultColorValue,
            "Microsoft YaHei,14,1"},
           1);
  AddLabel(self.Label3, hwnd,
           {kOptionsLabel3,
            "Label3",
            L"澄禾软件开发小组",
            {134, 65, 272, 25},
            text,
            kDefaultColorValue,
            "Microsoft YaHei,12"},
           1);
  AddLabel(self.Label4, hwnd,
           {kOptionsLabel4,
            "Label4",
            L"网站：www.calcboard.invalid",
            {134, 94, 272, 25},
            text,
            kDefaultColorValue,
            "Microsoft YaHei,12"},
           1);
}

// "-1" or "0", as the settings file keeps flags.
const wchar_t* FlagText(bool on) { return on ? L"-1" : L"0"; }

// Needed after a shield flag changes, since the rows of List1 draw the shield and hide the unread
// badge by it. The list may have no window, as the form object outlives the chat window.
void RepaintConversationList() {
  HWND list = ChatWindow.List1.GetHwnd();
  if (IsWindow(list)) ChatWindow.List1.Refresh();
}

}  // namespace

HWND CreateOptionsForm(OptionsForm& self, HWND owner, bool modal, LPARAM param) {
  ShowDesignedForm(self, kOptionsFormDesign, owner, modal, param, [](OptionsForm& form, HWND hwnd, LPARAM) {
    SetChatIcons(hwnd);
    CreateOptionsControls(form, hwnd);
    // Has to follow CreateOptionsControls, which creates the list and attaches it.
    form.ListView1.SetFocus();
  });
  return OpenFormWindow(self);
}

HWND OpenChatOptionsWindow(HWND owner, ChatSession& session) {
  // Only the address is kept, and unloading does not clear it, so the session must live as long as
  // the window can use it.
  ChatOptionsForm.Session = &session;
  return CreateOptionsForm(ChatOptionsForm, owner, false, 0);
}

namespace {

LRESULT CALLBACK OptionsFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kOptionsShell, hwnd, message, wParam, lParam);
}

// The framework's per-control duties only.
LRESULT CALLBACK OptionsControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<OptionsForm>(nullptr, hwnd, message, wParam, lParam);
}

Answer OptionsFormEvents(OptionsForm& self, HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_COMMAND: return OptionsFormCommand(self, LOWORD(wParam), HIWORD(wParam));
    // OptionsFormClose returns 0 on both of its paths, so the answer is empty and the closing goes
    // on after the ticks are stored; a nonzero result would end the message here.
    case WM_CLOSE: return OptionsFormClose(self) != 0 ? Answer(0) : std::nullopt;
    default: return std::nullopt;
  }
}

Answer OptionsFormCommand(OptionsForm& self, int id, int code) {
  // Controls send other notifications through WM_COMMAND too, such as focus changes from
  // BS_NOTIFY; these must not count as clicks.
  if (code != BN_CLICKED) return std::nullopt;
  switch (id) {
    case kOptionsCommand1: return OnOptionsOkClick(self);
    case kOptionsCheck1: return OnBackgroundOptionClick(self);
    case kOptionsCheck2: return OnSoundOptionClick(self);
    default: return std::nullopt;
  }
}

void OptionsFormLoad(OptionsForm& self, HWND hwnd, LPARAM) {
  self.Label2.SetParentHwnd(hwnd);
  // Overwrites the caption given at creation with the product version.
  self.Label2.SetCaption(VersionText(AppInfo.ProductVersion, 4));
  // Stands in for the table when there is no session: the list then stays empty and Check2 is not
  // set.
  const Conversations empty;
  const Conversations& conversations = self.Session ? self.Session->Conversations : empty;
  // Entry 0 is left out because it is no group that can be shielded in the list; its flag belongs
  // to Check2. Group n therefore lands in row n - 1, and OptionsFormClose relies on that order.
  for (std::size_t n = 1; n < conversations.size(); ++n) {
    const int row = self.ListView1.AddItem(Utf8ToWide(conversations[n].Name), 0, 0);
    self.ListView1.SetItemChecked(row, conversations[n].Shield == 0 ? 1 : 0);
  }
  // The Shield flag of entry 0 serves as the sound option: 0 means that sound is on.
  if (!conversations.empty()) self.Check2.SetValue(conversations[0].Shield == 0);
  self.Check1.SetValue(!ChatState.BackgroundDisable);
}

// Draws the windowless controls, which get no paint message of their own. The list, the button and
// the check boxes are real windows and paint themselves.
void OptionsFormPaint(OptionsForm& self, HWND hwnd, DrawContext& context) {
  self.Label4.Draw(context, hwnd);
  self.Label3.Draw(context, hwnd);
  self.Label2.Draw(context, hwnd);
  self.Label1.Draw(context, hwnd);
  self.Line1.Draw(context, hwnd);
  self.Image1.Draw(context, hwnd, GetSysColor(COLOR_BTNFACE));
  self.Label5.Draw(context, hwnd);
}

// Releases the window-based controls together and the windowless ones one by one, each given the
// form's handle before its Destruct. The form's own handle is cleared last.
void OptionsFormUnload(OptionsForm& self, HWND hwnd) {
  self.form.Destruct();
  ReleaseControls({&self.ListView1, &self.Command1, &self.Check1, &self.Check2});
  WindowlessControl* const members[] = {&self.Label5, &self.Image1, &self.Line1, &self.Label1,
                                        &self.Label2, &self.Label3, &self.Label4};
  for (WindowlessControl* member : members) {
    member->SetParentHwnd(hwnd);
    member->Destruct();
  }
  self.form.SetHwnd(nullptr);
}

LRESULT OnOptionsOkClick(OptionsForm& self) {
  // Stores nothing itself: closing leads to OptionsFormClose, which saves the group ticks, so this
  // button does the same as the title bar's close button.
  self.form.Close();
  return 0;
}

LRESULT OnBackgroundOptionClick(OptionsForm& self) {
  // Clearing the tick gives disable = true and writes "-1"; setting it writes "0". The shared flag
  // is changed first, so the running program follows the choice without reading the file again.
  const bool disable = !self.Check1.GetValue();
  ChatState.BackgroundDisable = disable;
  IniWrite(SetupIniPath(), L"group", L"BackgroundDisable", FlagText(disable));
  return 0;
}

LRESULT OnSoundOptionClick(OptionsForm& self) {
  // Without an entry 0 there is nowhere to keep the sound flag, so the click changes neither the
  // session nor the file.
  if (!self.Session || self.Session->Conversations.empty()) return 0;
  const bool silent = !self.Check2.GetValue();
  // Goes through the session's own method instead of setting the field, as OptionsFormClose does
  // for the groups.
  self.Session->ShieldConversation(0, silent);
  RepaintConversationList();
  IniWrite(SetupIniPath(), L"group", L"shield0", FlagText(silent));
  return 0;
}

// Every way of closing: the groups' ticks become their shield flags.
LRESULT OptionsFormClose(OptionsForm& self) {
  // With no session there are no ticks to store; the 0 still lets the window close.
  if (!self.Session) return 0;
  ChatSession& session = *self.Session;
  for (std::size_t n = 1; n < session.Conversations.size(); ++n) {
    // Row n - 1 shows group n, as OptionsFormLoad added them. If row 0 is unticked, conversation 1
    // is shielded and "shield1" is written as "-1".
    const bool received = self.ListView1.GetItemChecked(static_cast<int>(n - 1));
    session.ShieldConversation(static_cast<int>(n), !received);
    IniWrite(SetupIniPath(), L"group", L"shield" + std::to_wstring(n), FlagText(!received));
  }
  // One repaint after the loop covers all the changed groups.
  RepaintConversationList();
  return 0;
}

}  // namespace

}  // namespace cb
