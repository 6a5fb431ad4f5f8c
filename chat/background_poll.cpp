#include "chat/background_poll.h"

#include <utility>

#include "chat/chat_prompts.h"
#include "chat/chat_window.h"
#include "chat/chat_state.h"
#include "chat/message_store_files.h"
#include "chat/component_update.h"
#include "chat/core/background_poll_loop.h"
#include "chat/core/chat_frames.h"
#include "chat/core/message_store_file.h"
#include "chat/core/pending_appends.h"
#include "chat/pending_files.h"
#include "chat/core/poll_requests.h"
#include "chat/data_folder.h"
#include "chat/message_sound.h"
#include "chat/service_resources.h"
#include "chat/setup_account.h"
#include "common/core/app_record.h"
#include "common/core/caught_trace.h"
#include "common/core/locked.h"
#include "common/win/app_info.h"
#include "common/win/file_io.h"
#include "common/win/local_time.h"
#include "framework/careline/core/unix_time.h"
#include "framework/careline/file_helpers.h"
#include "framework/careline/http_post.h"
#include "framework/careline/network_control.h"

namespace cb {
namespace {

Locked<std::function<bool(std::uint32_t)>> SleepSeam;

bool PollSleep(std::uint32_t ms) {
  const std::function<bool(std::uint32_t)> sleep = SleepSeam.Get();
  if (sleep) return sleep(ms);
  Sleep(ms);
  return true;
}

// The chat client's state, network and files as the poll's schedule uses
// them. Its one-shot requests go through a network control of its own,
// which has no owner: the chat window ignores requests' replies anyway, and
// the thread never waits for the GUI thread to handle an event.
class ChatPollHost final : public PollHost {
 public:
  bool InitDataFolder() override { return cb::InitDataFolder(nullptr) != 0; }
  void InitServiceResources() override { cb::InitServiceResources(); }
  std::string CurrentServer() override { return ChatState.CurrentServer.Get(); }
  void SetCurrentServer(std::string server) override { ChatState.CurrentServer.Set(std::move(server)); }
  std::string ServerAddress(int slot) override { return ChatServerAddress(slot); }
  std::uint16_t ServerPort() override { return ChatState.ServerPort; }
  std::string Request(const std::string& server, std::uint16_t port, const std::string& data) override {
    return network_.Request(server, port, data);
  }
  bool Sleep(std::uint32_t ms) override { return PollSleep(ms); }

  PollAccount Account() override { return ChatState.Account.Get(); }
  // The saved account and the guest name fill only an account still
  // without a name: one the exports register meanwhile is kept whole.
  void TakeSavedAccount() override {
    ChatState.Account.Update([saved = SavedChatAccount(0)](PollAccount& account) {
      if (!account.user.empty()) return;
      account.user = saved.user;
      account.password_hash = saved.password_hash;
    });
  }
  std::string LocalIP() override { return network_.GetLocalIP(); }
  void TakeGuestName(std::string name) override {
    ChatState.Account.Update([&name](PollAccount& account) {
      if (!account.user.empty()) return;
      account.user = std::move(name);
      account.guest = true;
    });
  }

  bool BackgroundDisabled() override { return ChatState.BackgroundDisable; }
  bool ChatWindowExists() override { return IsWindow(ChatWindowHandle()) != FALSE; }
  bool UpdatePending() override { return cb::UpdatePending(); }
  std::int32_t UnixNow() override { return UnixTimeNow(); }
  std::string Version() override { return ComponentVersion(); }
  std::string Post(const std::string& url, const std::string& body) override { return HttpPost(url, body, "", "", ""); }

  bool AppendToStore(std::string_view blocks) override { return AppendToMessageStore(blocks); }
  void KeepForLater(std::string_view blocks) override {
    KeepPendingAppend(ChatPendingFolder(), PendingKind::kPoll, blocks);
  }
  std::string StoreKept() override {
    MessageStoreFile store = ChatMessageStoreFile();
    store.LockWait = std::chrono::milliseconds(10000);
    return StorePendingAppends(store, ChatPendingFolder(), PendingKind::kPoll).Stored;
  }
  std::uint32_t AddNewMessages(std::uint32_t count) override {
    return AddNewMessageCount(ChatState.NewMessageCount, count);
  }
  void NotifyHost(std::uint32_t total) override { PostHostNotification(total); }
  // The table is the GUI thread's: only its atomic copy is read here, and it
  // knows only a shield that a login or the options set.
  void PlayMessageSound() override {
    cb::PlayMessageSound(Chat.PrivateShielded.load() ? std::optional<bool>(true) : std::nullopt);
  }
  bool WriteUpdate(const std::string& image) override { return WriteUpdateFile(image); }

 private:
  NetworkControl network_;
};

}  // namespace

namespace {

DWORD WINAPI PollThreadEntry(void* module) {
  BackgroundPollThread();
  if (module) FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
  return 0;
}

}  // namespace

void StartBackgroundPoll() {
  // The thread holds a reference on its library: a host that frees the
  // library while the thread sleeps would otherwise unmap its code.
  HMODULE module = nullptr;
  if (CurrentModule() != GetModuleHandleW(nullptr)) {
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&PollThreadEntry), &module);
  }
  HANDLE thread = CreateThread(nullptr, 0, PollThreadEntry, module, 0, nullptr);
  if (thread) {
    CloseHandle(thread);
  } else if (module) {
    FreeLibrary(module);  // no thread: the chat client works without the poll
  }
}

void BackgroundPollThread() {
  try {
    ChatPollHost host;
    RunBackgroundPoll(host);
  } catch (...) {
    TraceCaught("BackgroundPollThread");
    // Nothing leaves a thread of the library.
  }
}

void SetBackgroundPollSleep(std::function<bool(std::uint32_t ms)> sleep) { SleepSeam.Set(std::move(sleep)); }

}  // namespace cb
