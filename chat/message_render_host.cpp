#include "chat/message_render_host.h"

#include <windows.h>

#include <optional>

#include "chat/chat_clock.h"
#include "chat/chat_form.h"
#include "chat/chat_state.h"
#include "chat/core/chat_frames.h"
#include "common/core/code_page.h"
#include "common/core/protocol_frame.h"

namespace cb {
namespace {

// Requests closer together than this are dropped.
constexpr std::uint32_t kResourceRequestGapMs = 500;

// None yet: the first request of a chat window always goes.
std::optional<std::uint32_t> LastRequestTick;

}  // namespace

RenderHost ChatRenderHost(const Users& users) {
  RenderHost host;
  host.data_folder = WideToUtf8(ChatState.DataFolder.Get());
  host.server = ChatState.CurrentServer.Get();
  if (!users.empty()) host.own_name = WideToUtf8(users.front().Name);
  host.own_admin_level = OwnAdminLevel(users);
  host.file_exists = [](const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  };
  host.request_resource = [](const std::string& path) { RequestResource(path); };
  return host;
}

void RequestResource(const std::string& path) {
  const std::uint32_t now = ChatTickCount();
  if (LastRequestTick && now - *LastRequestTick < kResourceRequestGapMs) return;
  LastRequestTick = now;
  ChatWindow.Network1.Send(BuildResourceRequestFrame({MakeNonceText(), ChatNow()}, path));
}

void ForgetResourceRequests() { LastRequestTick.reset(); }

}  // namespace cb
