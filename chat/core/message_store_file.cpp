#include "chat/core/message_store_file.h"

namespace cb {
namespace {

// The file's end from its first whole block on; nothing when the file could
// not be read, or was read in part and holds no whole block there.
struct StoreView {
  std::string bytes;
  std::size_t first = 0;  // where the first whole block begins
  bool partial = false;
  std::string_view whole() const { return std::string_view(bytes).substr(first); }
};

std::optional<StoreView> ReadStoreEnd(const MessageStoreFile& file, std::size_t max_bytes) {
  if (!file.ReadTail) return std::nullopt;
  std::optional<StoreTail> tail = file.ReadTail(max_bytes);
  if (!tail) return std::nullopt;
  StoreView view;
  view.bytes = std::move(tail->Bytes);
  view.partial = tail->FileSize > view.bytes.size();
  if (view.partial) {
    view.first = FirstWholeBlock(view.bytes);
    if (view.first == std::string_view::npos) return std::nullopt;
  }
  return view;
}

void TrimPastCap(const MessageStoreFile& file) {
  if (!file.ReadTail || !file.Replace) return;
  const std::optional<StoreTail> size = file.ReadTail(0);
  if (!size || size->FileSize <= file.CapBytes) return;
  const std::optional<StoreView> view = ReadStoreEnd(file, file.ReadBytes);
  if (!view) return;
  const std::string_view whole = view->whole();
  file.Replace(whole.substr(StoreWindowOffset(whole)));
}

}  // namespace

std::mutex& MessageStoreMutex() {
  static std::mutex mutex;
  return mutex;
}

bool AppendMessageStore(const MessageStoreFile& file, std::string_view bytes) {
  if (bytes.empty()) return true;
  if (!file.Append) return false;
  const std::lock_guard<std::mutex> lock(MessageStoreMutex());
  if (!file.Append(bytes)) return false;
  TrimPastCap(file);
  return true;
}

StoreFileLoad LoadMessageStoreFile(const MessageStoreFile& file, Conversations& conversations,
                                   std::int32_t own_admin_level) {
  StoreFileLoad result;
  const std::lock_guard<std::mutex> lock(MessageStoreMutex());
  const std::optional<StoreView> view = ReadStoreEnd(file, file.ReadBytes);
  if (!view || view->whole().empty()) return result;
  const std::string_view whole = view->whole();
  result.Partial = view->partial;
  result.Load = LoadMessageStore(whole, conversations, own_admin_level);
  if ((result.Load.TrimDue || result.Partial) && file.Replace) {
    result.Trimmed = file.Replace(whole.substr(result.Load.TrimOffset));
  }
  return result;
}

bool ClearConversationInStore(const MessageStoreFile& file, std::int32_t index) {
  if (!file.Replace) return false;
  const std::lock_guard<std::mutex> lock(MessageStoreMutex());
  const std::optional<StoreView> view = ReadStoreEnd(file, static_cast<std::size_t>(file.CapBytes));
  if (!view) return false;
  const std::string kept = RemoveConversationBlocks(view->whole(), index);
  if (!view->partial && kept == view->whole()) return true;
  return file.Replace(kept);
}

}  // namespace cb
