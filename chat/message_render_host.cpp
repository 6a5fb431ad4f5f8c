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

}  // namespace

RenderHost ChatRenderHost(ChatForm& form, ChatSession& session) {
  const Users& users = session.UserTable();
  RenderHost host;
  host.data_folder = WideToUtf8(ChatState.DataFolder.Get());
  host.server = ChatState.CurrentServer.Get();
  if (!users.empty()) host.own_name = WideToUtf8(users.front().Name);
  host.own_admin_level = OwnAdminLevel(users);
  host.file_exists = [](const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  };
  host.request_resource = [&form, &session](const std::string& path) { RequestResource(form, session.Awaited, path); };
  return host;
}

void RequestResource(ChatForm& form, AwaitedPayloads& awaited, const std::string& path) {
  const std::uint32_t now = ChatTickCount();
  if (form.LastRequestTick && now - *form.LastRequestTick < kResourceRequestGapMs) return;
  form.LastRequestTick = now;
  form.Network1.Send(BuildResourceRequestFrame({MakeNonceText(), ChatNow()}, path));
  awaited.AwaitResource(path);
}

}  // namespace cb
