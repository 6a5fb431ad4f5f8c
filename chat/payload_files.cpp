#include "chat/payload_files.h"

#include <optional>

#include "chat/chat_prompts.h"
#include "chat/chat_state.h"
#include "chat/core/large_payload.h"
#include "chat/core/link_address.h"
#include "chat/progress_form.h"
#include "common/core/compressed_text.h"
#include "common/win/file_io.h"
#include "common/win/shell_ops.h"
#include "common/win/folders.h"

namespace cb {
namespace {

// Saves a download the user asked for at the path chosen for it, and shows
// it in its folder. Without a chosen path, or after the user stopped the
// wait, the payload is nobody's and is dropped.
void SaveDownload(ChatForm& self, std::string_view payload, bool compressed) {
  const std::wstring path = self.form.GetTag();
  // The chosen path is for this one download: a later one nobody asked for is dropped.
  self.form.SetTag(L"");
  if (path.empty() || ProgressCancelled()) return;
  const std::string_view body = PayloadBody(payload);
  std::string bytes(body);
  if (compressed) {
    std::size_t consumed = 0;
    bytes = UncompressTextPrefix(body, consumed, kMaxDownloadBytes);
    if (consumed == 0) {
      if (ProgressVisible()) CloseProgress();
      ShowChatBox(self, self.form.GetHwnd(), kDamagedDownloadText, kChatErrorBox);
      return;
    }
  }
  if (SaveFileBytes(path, bytes) == kSaveOk) ExecuteFile(L"Explorer.exe", L"/select," + path, L"open");
  if (ProgressVisible()) CloseProgress();
}

// Writes an icon, emoji, thumbnail or picture into the data folder; the
// picture the user is waiting for is opened, and no other file.
void SaveDataFile(ChatForm& self, std::string_view payload) {
  const std::optional<DataFilePayload> file = SplitDataFilePayload(payload);
  if (!file) return;
  const std::optional<std::wstring> relative = DataFilePath(file->path);
  if (!relative) return;
  const std::wstring path = ChatState.DataFolder.Get() + *relative;
  if (SaveFileBytes(path, file->bytes) != kSaveOk) return;
  if (ProgressVisible() && OpensOnArrival(*relative, self.AwaitedDataFile)) {
    self.AwaitedDataFile.clear();
    ExecuteFile(path, L"", L"open");
    CloseProgress();
  }
}

}  // namespace

void OnLargePayload(ChatForm& self, const ServerMessage& message) {
  const std::string_view payload = message.payload;
  switch (PayloadKindOf(payload)) {
    case PayloadKind::kDownloadCompressed: SaveDownload(self, payload, true); break;
    case PayloadKind::kDownload: SaveDownload(self, payload, false); break;
    case PayloadKind::kDataFile: SaveDataFile(self, payload); break;
    case PayloadKind::kPage: break;
  }
}

void DeleteTransferredFiles(const std::vector<std::uint32_t>& message_ids) {
  const std::wstring folder = ChatState.DataFolder.Get() + L"up\\";
  std::vector<WIN32_FIND_DATAW> listed;
  FindFiles(folder + L"*.*", listed);
  for (const std::uint32_t message_id : message_ids) {
    const std::wstring id = std::to_wstring(message_id);
    DeleteFileW((folder + L"tx" + id + L".jpg").c_str());
    const std::wstring prefix = L"td" + id + L".";
    for (const WIN32_FIND_DATAW& entry : listed) {
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
          !std::wstring_view(entry.cFileName).starts_with(prefix)) {
        continue;
      }
      DeleteFileW((folder + entry.cFileName).c_str());
      break;
    }
  }
}

}  // namespace cb
