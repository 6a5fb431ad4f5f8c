#include "chat/message_render_host.h"

#include <windows.h>

#include "chat/chat_session.h"
#include "chat/chat_state.h"
#include "chat/chat_form.h"
#include "chat/tab_pages.h"
#include "common/core/code_page.h"

namespace cb {

RenderHost ChatRenderHost() {
  RenderHost host;
  host.data_folder = WideToAnsiString(ChatState.DataFolder.Get());
  host.server = ChatState.CurrentServer.Get();
  if (!Chat.Users.empty()) host.own_name = WideToUtf8(Chat.Users.front().Name);
  host.own_admin_level = OwnAdminLevel(Chat.Users);
  host.file_exists = [](const std::string& path) {
    const DWORD attributes = GetFileAttributesW(AnsiToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  };
  host.request_resource = [](const std::string& path) { RequestResource(path); };
  return host;
}

}  // namespace cb
