#include "chat/login_form.h"

#include <chrono>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "chat/chat_prompts.h"
#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/chat_window.h"
#include "chat/chat_window_host.h"
#include "chat/core/account.h"
#include "chat/core/chat_frames.h"
#include "chat/core/login_rules.h"
#include "chat/data_folder.h"
#include "chat/service_resources.h"
#include "chat/send_text.h"
#include "chat/setup_account.h"
#include "common/core/app_record.h"
#include "common/core/code_page.h"
#include "common/core/protocol_frame.h"
#include "common/core/saved_account.h"
#include "common/win/component_loader.h"
#include "common/win/folders.h"
#include "common/win/ini_file.h"
#include "common/win/message_pump.h"
#include "framework/careline/core/base64_standard.h"
#include "framework/careline/core/md5.h"
#include "framework/careline/core/rc4_crypt.h"
#include "framework/form_proc.h"
#include "framework/modal_loop.h"
#include "framework/release_controls.h"
#include "framework/window_layer.h"

namespace cb {

LoginForm LoginWindow;

namespace {

using Answer = std::optional<LRESULT>;

constexpr char kFont[] = "Microsoft YaHei,9,0";
constexpr int kWaitCursor = 13;
constexpr std::int32_t kAutoLoginPreset = 177;

LRESULT CALLBACK LoginFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LoginControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer LoginFormEvents(LoginForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void LoginFormLoad(LoginForm& self, HWND hwnd, LPARAM param);
void LoginFormPaint(LoginForm& self, HWND hwnd, DrawContext& context);
void LoginFormUnload(LoginForm& self, HWND hwnd);
Answer LoginFormCommand(LoginForm& self, int id, int code);
Answer LoginFormClose(LoginForm& self);
Answer OnLoginClick(LoginForm& self);
Answer LoginCommand4Click(LoginForm& self);
Answer LoginCommand1Click(LoginForm& self);
Answer LoginCommand2Click(LoginForm& self);
Answer LoginCheck1Click(LoginForm& self);
Answer LoginText2Change(LoginForm& self);

constexpr FormShell<LoginForm> kLoginShell{
    .events = LoginFormEvents, .shown = LoginFormLoad, .paint = LoginFormPaint, .unload = LoginFormUnload};

constexpr FormDesign kLoginFormDesign{.className = kLoginWindowClass,
                                      .caption = L"澄禾软件客服聊天室",
                                      .proc = LoginFormProc,
                                      .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                      .exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE,
                                      .rect = {0, 0, 292, 179},
                                      .recordName = "Form2",
                                      .createRoutine = "CreateLoginForm"};

void AddLabel(Label& label, HWND form, const ControlDesign& design, int index) {
  if (ControlRecord* record = AttachWindowless(label, form, design)) record->Index = index;
}

void CreateLoginControls(LoginForm& self, HWND hwnd) {
  const ColorValue windowText = SystemColorValue(COLOR_WINDOWTEXT), window = SystemColorValue(COLOR_WINDOW);
  AttachWindowless(self.Line1, hwnd,
                   {kLoginLine1,
                    "Line1",
                    L"",
                    {13, 93, 262, 10},
                    SystemColorValue(COLOR_BTNSHADOW),
                    kDefaultColorValue,
                    "",
                    0,
                    kFlagEnabled});
  self.Line1.SetColor(GetSysColor(COLOR_BTNSHADOW));
  self.Line1.SetPenWidth(1);

  const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
  const auto button = [](int id, const char* name, const wchar_t* caption, Box rect) {
    return ControlDesign{id, name, caption, rect, kDefaultColorValue, kDefaultColorValue, kFont};
  };
  const DesignedControl controls[] = {
      {self.Text1,
       "TEXTBOX",
       {kLoginText1, "Text1", L"", {47, 7, 147, 23}, windowText, window, kFont},
       edit,
       WS_EX_CLIENTEDGE},
      {self.Text2,
       "TEXTBOX",
       {kLoginText2, "Text2", L"", {47, 45, 147, 23}, windowText, window, kFont},
       edit | ES_PASSWORD,
       WS_EX_CLIENTEDGE},
      {self.Check1, "CHECKBOX", button(kLoginCheck1, "Check1", L"保存账号和密码", {46, 83, 145, 17}), WS_TABSTOP},
      {self.Command1, "BUTTON", button(kLoginCommand1, "Command1", L"注册账号", {211, 6, 61, 24}), WS_TABSTOP},
      {self.Command2, "BUTTON", button(kLoginCommand2, "Command2", L"修改密码", {211, 45, 61, 24}), WS_TABSTOP},
      {self.Command3, "BUTTON", button(kLoginCommand3, "Command3", L"登录", {45, 112, 146, 24}), WS_TABSTOP},
      {self.Command4, "BUTTON", button(kLoginCommand4, "Command4", L"游客登录", {210, 112, 61, 24}), WS_TABSTOP},
  };
  CreateDesignedControls(hwnd, controls, LoginControlProc);
  self.Text1.SetMaxLength(32);
  self.Text2.SetMaxLength(32);
  self.Text2.SetPasswordChar(L"*");

  AddLabel(self.Label2, hwnd,
           {kLoginLabel2,
            "Label2",
            L"登录中，请稍后.......",
            {53, 44, 213, 38},
            windowText,
            kDefaultColorValue,
            "Microsoft YaHei,15,1",
            0,
            kFlagEnabled},
           -1);

  AddLabel(self.Label1[0], hwnd,
           {kLoginLabel1Password, "Label1", L"密码：", {13, 48, 37, 21}, windowText, kDefaultColorValue, kFont}, 1);
  AddLabel(self.Label1[1], hwnd,
           {kLoginLabel1Account, "Label1", L"账号：", {12, 11, 37, 21}, windowText, kDefaultColorValue, kFont}, 2);

  // Out of sight below the window, as designed; they do nothing.
  for (int i = 0; i < static_cast<int>(self.Command5.size()); ++i) {
    const std::wstring caption = std::to_wstring(i + 1);
    HWND button = CreateDesignedControl("BUTTON", hwnd,
                                        {kLoginCommand5 + i,
                                         "Command5",
                                         caption,
                                         {10 + 50 * i, 358 + (34 * i) / 4, 45, 24},
                                         kDefaultColorValue,
                                         kDefaultColorValue,
                                         kFont},
                                        0, 0, LoginControlProc);
    if (ControlRecord* record = button ? FindControlData(button) : nullptr) record->Index = i;
    self.Command5[i].Attach(button);
  }
}

// --- Accounts -------------------------------------------------------------

struct FoundAccount {
  std::wstring source;   // the settings file it came from
  std::string name;      // UTF-8
  std::string password;  // code page 936, or a saved hash form
};

FoundAccount ReadSettingsAccount(const std::wstring& ini) {
  SetupAccount saved = ReadSetupAccount(ini);
  return {ini, std::move(saved.user), std::move(saved.password)};
}

// Source 1: the "*.ini" files of other programs in the library's folder.
FoundAccount ReadOtherProgramAccount() {
  std::vector<WIN32_FIND_DATAW> entries;
  FindFiles(AppInfo.AppPath + L"*.ini", entries);
  std::vector<std::wstring> files;
  for (const WIN32_FIND_DATAW& entry : entries) {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(AppInfo.AppPath + entry.cFileName);
  }
  // The search ends at the file whose account key is set: the last one read.
  std::wstring last;
  const SavedAccount found = FindSavedAccount(files, [&last](const std::wstring& file, std::wstring_view key) {
    last = file;
    return WideToAnsiString(IniRead(file, std::wstring(kSavedAccountSection), std::wstring(key), L""));
  });
  return {last, AnsiToUtf8(found.Account), found.Password};
}

FoundAccount FindLoginAccount() {
  FoundAccount account = ReadOtherProgramAccount();
  if (account.name.empty()) account = ReadSettingsAccount(AppInfo.AppPath + L"..\\Settings\\tdw.ini");
  if (account.name.empty()) account = ReadSettingsAccount(SetupIniPath());
  return account;
}

bool IsOwnSettingsFile(const std::wstring& path) {
  return !path.empty() && _wcsicmp(path.c_str(), SetupIniPath().c_str()) == 0;
}

void ForgetSavedAccount(const std::wstring& ini) {
  IniWrite(ini, L"setup", L"user", L"");
  IniWrite(ini, L"setup", L"password", L"");
}

double RandomFraction() {
  std::mt19937_64 generator(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

// Only the data folder's own "setup.ini" is written, never another
// program's file. A saved hash form is saved back as it was: the "*" that
// stand for it are no password.
void SaveLoginAccount(LoginForm& self, std::string_view name, std::string_view password) {
  if (!IsOwnSettingsFile(self.AccountSource)) return;
  if (!self.Check1.GetValue()) {
    ForgetSavedAccount(self.AccountSource);
    return;
  }
  const std::string key = StoredPasswordKey(RandomFraction());
  const std::string plain = self.Text2.GetTag().empty() ? std::string(password) : self.SavedHashForm;
  IniWrite(self.AccountSource, L"setup", L"user", Utf8ToWide(Base64EncodeStandard(name)));
  IniWrite(self.AccountSource, L"setup", L"password", Utf8ToWide(key + Base64EncodeStandard(Rc4Crypt(key, plain))));
}

// --- Connection -------------------------------------------------------------

std::string LoginFrame(bool fromLoginButton) {
  const auto& version = AppInfo.ProductVersion;
  const Account account = ChatState.Account.Get();
  const LoginFields login{WireUserName(account), account.password_hash, account.program_id,
                          VersionFieldText(version[0], version[1], version[2])};
  return BuildLoginFrame({MakeNonceText(), ChatNow()}, login, fromLoginButton);
}

// Server slot 1, then 2; CurrentServer is the one connected, "" when none
// answers. A connection still open (a refused login's) is closed first.
bool ConnectToChatServer(ChatForm& chat) {
  CloseConnection(chat);
  for (int slot : {1, 2}) {
    const std::string address = ChatServerAddress(slot);
    ChatState.CurrentServer.Set(address);
    if (!address.empty() && chat.Network1.Connect(address, ChatState.ServerPort) != 0) return true;
  }
  ChatState.CurrentServer.Set("");
  return false;
}

// --- The form ---------------------------------------------------------------

LRESULT CALLBACK LoginFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kLoginShell, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK LoginControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<LoginForm>(nullptr, hwnd, message, wParam, lParam);
}

Answer LoginFormEvents(LoginForm& self, HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_COMMAND: return LoginFormCommand(self, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE: return LoginFormClose(self);
    default: return std::nullopt;
  }
}

void LoginFormLoad(LoginForm& self, HWND, LPARAM) {
  const FoundAccount account = FindLoginAccount();
  self.AccountSource = account.source;
  const bool own = IsOwnSettingsFile(account.source);
  self.Check1.SetVisible(own);
  self.Line1.SetVisible(!own);
  if (own) self.Check1.SetValue(!account.name.empty() && !account.password.empty());
  self.Text1.SetText(Utf8ToWide(account.name));
  // Setting Text2 clears its Tag: the Tag comes after.
  if (IsSavedHashForm(account.password)) {
    self.Text2.SetText(std::wstring(static_cast<std::size_t>(SavedHashLength(account.password)), L'*'));
    self.Text2.SetTag(Utf8ToWide(SavedHashDigits(account.password)));
    self.SavedHashForm = account.password;
  } else {
    self.Text2.SetText(AnsiToWide(account.password));
    self.Text2.SetTag(L"");
    self.SavedHashForm.clear();
  }
  self.Text1.SetFocus();
}

void LoginFormPaint(LoginForm& self, HWND hwnd, DrawContext& context) {
  self.Line1.Draw(context, hwnd);
  for (Label& label : self.Label1) label.Draw(context, hwnd);
  self.Label2.Draw(context, hwnd);
}

void LoginFormUnload(LoginForm& self, HWND hwnd) {
  self.form.Destruct();
  ReleaseControls(
      {&self.Text1, &self.Text2, &self.Check1, &self.Command1, &self.Command2, &self.Command3, &self.Command4});
  for (Button& button : self.Command5) ReleaseControls({&button});
  for (WindowlessControl* member :
       std::initializer_list<WindowlessControl*>{&self.Line1, &self.Label2, &self.Label1[0], &self.Label1[1]}) {
    member->SetParentHwnd(hwnd);
    member->Destruct();
    member->SetParentHwnd(nullptr);
  }
  self.Waiting = false;
  self.form.SetHwnd(nullptr);
}

Answer LoginFormCommand(LoginForm& self, int id, int code) {
  switch (id) {
    case kLoginCommand3: return code == BN_CLICKED ? OnLoginClick(self) : std::nullopt;
    case kLoginCommand4: return code == BN_CLICKED ? LoginCommand4Click(self) : std::nullopt;
    case kLoginCommand1: return code == BN_CLICKED ? LoginCommand1Click(self) : std::nullopt;
    case kLoginCommand2: return code == BN_CLICKED ? LoginCommand2Click(self) : std::nullopt;
    case kLoginCheck1: return code == BN_CLICKED ? LoginCheck1Click(self) : std::nullopt;
    case kLoginText2: return code == EN_CHANGE ? LoginText2Change(self) : std::nullopt;
    default: return std::nullopt;
  }
}

// Without a connection the chat window has nothing to show: it closes too.
Answer LoginFormClose(LoginForm& self) {
  HWND chat = self.ForChat->form.GetHwnd();
  if (self.ForChat->Network1.GetClientSocket() == 0 && IsWindow(chat)) PostMessageW(chat, WM_CLOSE, 0, 0);
  return std::nullopt;
}

void ShowWaiting(LoginForm& self) {
  for (Control* control : std::initializer_list<Control*>{&self.Text1, &self.Text2, &self.Command1, &self.Command2,
                                                          &self.Command3, &self.Command4}) {
    control->SetVisible(false);
  }
  for (Label& label : self.Label1) label.SetVisible(false);
  self.Label2.SetVisible(true);
  self.Check1.SetUserData(0, self.Check1.GetVisible() ? 1 : 0);
  self.Line1.SetUserData(0, self.Line1.GetVisible() ? 1 : 0);
  self.Check1.SetVisible(false);
  self.Line1.SetVisible(false);
  self.form.SetMousePointer(kWaitCursor);
  self.Command3.SetMousePointer(kWaitCursor);
  self.Waiting = true;
  PumpMessages();
}

Answer OnLoginClick(LoginForm& self) {
  std::string name = WideToUtf8(self.Text1.GetText());
  const std::string password = WideToAnsiString(self.Text2.GetText());
  std::string hash;
  const bool guest = self.Command4.GetUserData(0) != 0;
  if (guest) {
    self.Command4.SetUserData(0, 0);
    name = GuestUserName(self.ForChat->Network1.GetLocalIP());
  } else {
    const LoginInputProblem problem = CheckLoginInput(name, password);
    if (problem != LoginInputProblem::kNone) {
      ShowChatMessage(self.form.GetHwnd(), LoginInputMessage(problem), kChatErrorBox);
      return 0;
    }
    SaveLoginAccount(self, name, password);
    const std::wstring saved = self.Text2.GetTag();
    hash = saved.empty() ? Md5TextVariant(password, 2) : PlainOrderHash(WideToUtf8(saved));
  }
  ChatState.Account.Update([&](Account& account) {
    account.user = name;
    account.password_hash = hash;
    account.guest = guest;
  });
  const std::string frame = LoginFrame(true);
  ShowWaiting(self);
  // The pumped messages may have closed either window.
  if (!IsWindow(self.form.GetHwnd()) || !IsWindow(self.ForChat->form.GetHwnd())) return 0;
  if (ConnectToChatServer(*self.ForChat)) {
    self.ForChat->Network1.Send(frame);
  } else {
    ShowLoginError(L"连接客服服务器失败，可能服务器暂时出问题，请等会再试试。");
  }
  return 0;
}

Answer LoginCommand4Click(LoginForm& self) {
  self.Command4.SetUserData(0, 1);
  self.Command3.Click();
  return 0;
}

Answer LoginCommand1Click(LoginForm& self) {
  const std::string name = OpenRosterbay(self.form.GetHwnd(), 0, 0, "");
  if (name.empty()) return 0;
  self.Text1.SetText(Utf8ToWide(name));
  self.Text2.SetText(L"");
  self.Text2.SetFocus();
  return 0;
}

Answer LoginCommand2Click(LoginForm& self) {
  OpenRosterbay(self.form.GetHwnd(), 0, 1, WideToUtf8(self.Text1.GetText()));
  return 0;
}

Answer LoginCheck1Click(LoginForm& self) {
  if (!self.Check1.GetValue() && IsOwnSettingsFile(self.AccountSource)) ForgetSavedAccount(self.AccountSource);
  return 0;
}

// A typed password replaces a saved hash.
Answer LoginText2Change(LoginForm& self) {
  self.Text2.SetTag(L"");
  self.SavedHashForm.clear();
  return 0;
}

}  // namespace

INT_PTR CreateLoginForm(LoginForm& self, ChatForm& chat, HWND owner, bool modal, LPARAM param) {
  return ShowDesignedForm(self, kLoginFormDesign, owner, modal, param, [&chat](LoginForm& form, HWND hwnd, LPARAM) {
    form.ForChat = &chat;
    form.Waiting = false;
    SetChatIcons(hwnd);
    CreateLoginControls(form, hwnd);
  });
}

void OpenLoginForm(ChatForm& self) { CreateLoginForm(LoginWindow, self, self.form.GetHwnd(), true, 0); }

bool LoginFormOpen() { return IsWindow(LoginWindow.form.GetHwnd()) != FALSE; }

void ShowLoginError(const std::wstring& text) {
  LoginForm& self = LoginWindow;
  HWND login = self.form.GetHwnd();
  const bool open = IsWindow(login);
  if (open) {
    self.Label2.SetVisible(false);
    self.form.SetMousePointer(0);
    self.Command3.SetMousePointer(0);
  }
  ShowChatMessage(open ? login : ChatWindowHandle(), L"登录出错！！\r\n" + text, kChatErrorBox);
  if (!open || !IsWindow(login)) return;
  for (Control* control : std::initializer_list<Control*>{&self.Text1, &self.Text2, &self.Command1, &self.Command2,
                                                          &self.Command3, &self.Command4}) {
    control->SetVisible(true);
  }
  for (Label& label : self.Label1) label.SetVisible(true);
  // Only a login in progress hid them; otherwise they stay as they are.
  if (self.Waiting) {
    self.Check1.SetVisible(self.Check1.GetUserData(0) != 0);
    self.Line1.SetVisible(self.Line1.GetUserData(0) != 0);
    self.Waiting = false;
  }
  self.Text1.SetFocus();
}

void CloseLoginForm() {
  HWND login = LoginWindow.form.GetHwnd();
  if (!IsWindow(login)) return;
  // The owner comes back before the window goes, so that it gets the activation.
  if (HWND owner = GetWindow(login, GW_OWNER)) EnableWindow(owner, TRUE);
  DestroyWindow(login);
}

void StartAutoLogin(ChatForm& self) {
  // The box and the toolbar are the user's once the login is accepted.
  ChatWindowHost(self, Chat).SetInputEnabled(false);
  self.Timer5.SetUserData(0, kAutoLoginPreset);
  self.Timer5.SetEnabled(-1);
  ReconnectTimerTick(self);
}

void ReconnectTimerTick(ChatForm& self) {
  const ReconnectStep step = NextReconnectStep(static_cast<std::int32_t>(self.Timer5.GetUserData(0)),
                                               ChatState.NoReconnect, self.Network1.GetClientSocket() != 0);
  switch (step.action) {
    case ReconnectStep::kStop:
      self.Timer5.SetEnabled(0);
      if (ChatState.NoReconnect) ShowInputStatus(self, Chat, L"已经被禁用，可重启软件，再登录试试。");
      return;
    case ReconnectStep::kCountdown:
      self.Timer5.SetUserData(0, step.counter);
      ShowInputStatus(self, Chat,
                      L"你已经离线，无法发送和接收消息，正在尝试重新连线_" + std::to_wstring(step.seconds_left));
      return;
    case ReconnectStep::kLogin: {
      self.Timer5.SetUserData(0, step.counter);
      const std::string frame = LoginFrame(false);
      // Nothing is typed or sent until the login is accepted (it gives the box back).
      ChatWindowHost host(self, Chat);
      Chat.ShowInputStatus(host, L"正在重新登录中请稍后....");
      host.SetInputEnabled(false);
      PumpMessages();
      if (!IsWindow(self.form.GetHwnd())) return;
      // No answer from either slot: the count starts over.
      if (ConnectToChatServer(self)) self.Network1.Send(frame);
      return;
    }
  }
}

void KeepAliveTick(ChatForm& self) {
  if (self.Network1.GetClientSocket() == 0) return;
  self.Network1.Send(BuildKeepAliveFrame({MakeNonceText(), ChatNow()}));
}

}  // namespace cb
