/*
 * Start-up work that must precede any use of the server table. InitServiceResources fills the
 * table with scrambled addresses, and ChatServerAddress unscrambles one slot on request, so
 * whatever is stored there has to be scrambled first.
 */
#include "chat/service_resources.h"

#include <windows.h>

#include <mutex>

#include "chat/chat_state.h"
#include "chat/core/server_address.h"
#include "common/core/code_page.h"
#include "common/core/scrambled_text.h"
#include "common/win/app_info.h"
#include "common/win/message_boxes.h"
#include "common/win/resource_data.h"

namespace cb {
namespace {

void RegisterIconFont() {
  static const std::string font = LoadResourceData("FONT_ICONFONT", AppInstance());
  if (font.empty()) return;
  DWORD installed = 0;
  AddFontMemResourceEx(const_cast<char*>(font.data()), static_cast<DWORD>(font.size()), nullptr, &installed);
}

// An unset variable gives "". At most 255 characters fit; for a longer value the call returns the
// size it needs, 257 for 256 characters, and the result is "" rather than a cut text.
std::wstring EnvironmentText(const wchar_t* name) {
  wchar_t value[256] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, 256);
  return length < 256 ? std::wstring(value, length) : std::wstring();
}

}  // namespace

int InitServiceResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterIconFont();
    InstallMessageBoxHook();
  });
  const auto& stored = StoredChatServerTexts();
  for (std::size_t slot = 0; slot < stored.size(); ++slot) ChatState.ServerTable[slot].Set(std::string(stored[slot]));
  ChatState.ServerPort = kChatServerPort;
  // Must follow the loop above, which would otherwise overwrite the override.
  if (const auto target = ParseServerOverride(WideToUtf8(EnvironmentText(kChatServerVariable)))) {
    ChatState.ServerTable[1].Set(ScrambleText(target->host));
    ChatState.ServerTable[2].Set(ScrambleText(target->host));
    ChatState.ServerPort = target->port;
  }
  return 1;
}

std::string ChatServerAddress(int slot) {
  if (slot < 0 || slot >= static_cast<int>(ChatState.ServerTable.size())) return "";
  return UnscrambleText(ChatState.ServerTable[slot].Get());
}

}  // namespace cb
