#include "chat/chat_exports.h"

#include <mutex>

#include "chat/background_poll.h"
#include "chat/chat_state.h"
#include "chat/chat_window.h"
#include "chat/core/account.h"
#include "chat/core/chat_frames.h"
#include "chat/data_folder.h"
#include "chat/chat_clock.h"
#include "chat/setup_account.h"
#include "common/core/code_page.h"
#include "common/core/protocol_frame.h"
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

HWND OpenCareline(HWND parent, std::string user, std::string password, std::int32_t program_id) {
  StartOnce();
  Account account{std::move(user), std::move(password), program_id};
  if (account.user.empty()) {
    EnsureDataFolder();
    account = SavedChatAccount(program_id);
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
    const std::string frame = BuildLogoutFrame(stamp, WireUserName(account), account.program_id);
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
