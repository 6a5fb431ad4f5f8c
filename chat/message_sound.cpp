#include "chat/message_sound.h"

#include <windows.h>
#include <mmsystem.h>

#include <cwchar>
#include <utility>

#include "chat/chat_form.h"
#include "chat/chat_session.h"
#include "chat/chat_state.h"
#include "chat/data_folder.h"
#include "common/win/app_info.h"
#include "common/win/ini_file.h"

namespace cb {
namespace {

std::function<void()> SoundPlayer;

bool OnChatWindowThread() {
  HWND window = ChatWindow.form.GetHwnd();
  return window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// The shield flag of the private channel: its entry in the table on the
// chat window's thread; elsewhere the table may be rebuilt at this moment,
// so only its atomic copy is read. Before the first login, "setup.ini".
bool PrivateChannelShielded() {
  if (OnChatWindowThread()) {
    if (Chat.Conversations.size() > 1) return Chat.Conversations.front().Shield != 0;
  } else if (Chat.PrivateShielded.load()) {
    return true;
  }
  if (ChatState.DataFolder.Get().empty()) return false;
  return std::wcstol(IniRead(SetupIniPath(), L"group", L"shield0", L"0").c_str(), nullptr, 10) != 0;
}

void PlayCallSound() { PlaySoundW(L"WAV_CALL", AppInstance(), SND_RESOURCE | SND_ASYNC | SND_NODEFAULT); }

}  // namespace

void PlayMessageSound() {
  if (PrivateChannelShielded()) return;
  if (SoundPlayer) {
    SoundPlayer();
  } else {
    PlayCallSound();
  }
}

void SetMessageSoundPlayer(std::function<void()> player) { SoundPlayer = std::move(player); }

}  // namespace cb
