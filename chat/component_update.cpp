/*
 * Fetches a newer component image from the server in use and leaves it as a file beside the
 * library. The request carries the time and the current version; its reply is classified, and only
 * an update reply is inflated and written. The user is told to restart in every case, after the
 * request has ended.
 */
#include "chat/component_update.h"

#include "chat/chat_prompts.h"
#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/core/chat_frames.h"
#include "chat/core/poll_requests.h"
#include "common/core/app_record.h"
#include "common/win/app_info.h"
#include "common/win/file_io.h"
#include "common/win/local_time.h"
#include "framework/careline/core/unix_time.h"
#include "framework/careline/http_post.h"

namespace cb {
namespace {

constexpr UINT kUpdateNoticeBox = 0x40030;  // warning icon, topmost

}  // namespace

std::wstring UpdateFilePath() { return AppInfo.AppPath + L"Careline.dll.up"; }

// A missing file and a failed query both count as no update, and so does a folder of that name.
bool UpdatePending() {
  const DWORD attributes = GetFileAttributesW(UpdateFilePath().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool WriteUpdateFile(const std::string& image) { return SaveFileBytes(UpdateFilePath(), image) == kSaveOk; }

std::int32_t UnixTimeNow() { return DateToUnixTime(ChatNow(), LocalTimeBiasMinutes()); }

std::string ComponentVersion() {
  const auto& version = AppInfo.ProductVersion;
  return VersionFieldText(version[0], version[1], version[2]);
}

void OnComponentOutdated(HWND chat_window) {
  const std::string server = ChatState.CurrentServer.Get();
  if (!server.empty() && !UpdatePending()) {
    const std::string url = PollUrl(server, ChatState.ServerPort);
    const std::string reply = HttpPost(url, BuildUpdateRequestBody(UnixTimeNow(), ComponentVersion()), "", "", "");
    const PollReply parsed = ClassifyPollReply(reply);
    if (parsed.kind == PollReplyKind::kUpdate) {
      const std::string image = InflateUpdateImage(parsed.rest);
      // An empty image means there is nothing usable in the reply, so no file is written for the
      // loader to find.
      if (!image.empty()) WriteUpdateFile(image);
    }
  }
  ShowChatMessage(chat_window, L"客服组件已经旧了，需要更新！\r\n重新开启主软件后会更新，请重启软件。",
                  kUpdateNoticeBox);
}

}  // namespace cb
