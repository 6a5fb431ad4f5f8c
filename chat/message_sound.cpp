#include "chat/message_sound.h"

#include <windows.h>
#include <mmsystem.h>

#include <cwchar>
#include <utility>

#include "chat/chat_state.h"
#include "chat/data_folder.h"
#include "common/core/locked.h"
#include "common/win/app_info.h"
#include "common/win/ini_file.h"

namespace cb {
namespace {

// Replaced by a test on the GUI thread, read by the poll thread too.
Locked<std::function<void()>> SoundPlayer;

// Before the first login nobody knows the flag but "setup.ini".
bool SavedShield() {
  if (ChatState.DataFolder.Get().empty()) return false;
  return std::wcstol(IniRead(SetupIniPath(), L"group", L"shield0", L"0").c_str(), nullptr, 10) != 0;
}

void PlayCallSound() { PlaySoundW(L"WAV_CALL", AppInstance(), SND_RESOURCE | SND_ASYNC | SND_NODEFAULT); }

}  // namespace

void PlayMessageSound(std::optional<bool> private_shielded) {
  if (private_shielded ? *private_shielded : SavedShield()) return;
  const std::function<void()> player = SoundPlayer.Get();
  if (player) {
    player();
  } else {
    PlayCallSound();
  }
}

void SetMessageSoundPlayer(std::function<void()> player) { SoundPlayer.Set(std::move(player)); }

}  // namespace cb
