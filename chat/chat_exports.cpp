#include "chat/chat_exports.h"

#include <mutex>

#include "chat/background_poll.h"
#include "chat/chat_state.h"
#include "chat/chat_window.h"
#include "chat/core/chat_frames.h"
#include "chat/data_folder.h"
#include "chat/chat_session.h"
#include "common/core/code_page.h"
#include "common/core/protocol_frame.h"
#include "common/win/ini_file.h"
#include "framework/careline/core/base64_standard.h"
#include "framework/careline/core/md5.h"
#include "framework/careline/core/rc4_crypt.h"
#include "framework/careline/network_control.h"
#include "framework/gdiplus_session.h"

namespace cb {
namespace {

// GDI+ starts at the first export call, never under the loader lock.
void StartOnce() {
  static std::once_flag once;
  std::call_once(once, [] { StartGdiplus(); });
}

// The data folder is looked up before its "setup.ini" is read.
void EnsureDataFolder() {
  if (ChatState.DataFolder.Get().empty()) InitDataFolder(nullptr);
}

}  // namespace

Account SavedAccount(std::int32_t program_id) {
  const std::wstring ini = SetupIniPath();
  Account saved{Base64DecodeStandard(WideToAnsiString(IniRead(ini, L"setup", L"user", L""))), "", program_id};
  const std::string stored = WideToAnsiString(IniRead(ini, L"setup", L"password", L""));
  if (stored.size() >= 2) {
    const std::string password = Rc4Crypt(stored.substr(0, 2), Base64DecodeStandard(stored.substr(2)));
    saved.password_hash = Md5TextVariant(password, 2);
  }
  return saved;
}

HWND OpenCareline(HWND parent, std::string user, std::string password, std::int32_t program_id) {
  StartOnce();
  Account account{std::move(user), std::move(password), program_id};
  if (account.user.empty()) {
    EnsureDataFolder();
    account = SavedAccount(program_id);
  }
  ChatState.Account.Set(std::move(account));
  ChatState.NewMessageCount = 0;
  PostHostNotification(0);
  return CreateChatWindow(ChatWindow, parent, false, 0);
}

void BackCareline(HWND host, std::uint32_t message, std::string user, std::string password, std::int32_t program_id) {
  StartOnce();
  ChatState.Account.Set({std::move(user), std::move(password), program_id});
  if (host != nullptr) ChatState.HostWindow = host;
  ChatState.HostMessage = message;
  // One thread serves every registration: a second would poll the same
  // account again and count its messages twice.
  static std::once_flag poll;
  std::call_once(poll, StartBackgroundPoll);
}

void CloseCareline() {
  StartOnce();
  const std::string server = ChatState.CurrentServer.Get();
  const Account account = ChatState.Account.Get();
  if (!server.empty() && !account.user.empty()) {
    const FrameStamp stamp{MakeNonceText(), LocalNowSerial()};
    const std::string frame = BuildLogoutFrame(stamp, account.user, account.program_id);
    // On the chat window's control while it exists, so the reply passes its
    // network handler; otherwise on one of its own.
    if (IsWindow(ChatWindowHandle())) {
      ChatWindow.Network1.Request(server, ChatState.ServerPort, frame);
    } else {
      NetworkControl().Request(server, ChatState.ServerPort, frame);
    }
  }
  Sleep(10);
}

}  // namespace cb
