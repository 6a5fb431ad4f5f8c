#include "chat/core/message_store_file.h"

#include <algorithm>
#include <functional>

namespace cb {
namespace {

// The file's end from its first whole block on; nothing when the file could
// not be read.
struct StoreView {
  std::string bytes;
  std::size_t first = 0;  // where the first whole block begins (bytes.size() when none)
  bool partial = false;
  // The newest pieces a load keeps all lie in whole(): what precedes them,
  // read or not, is older than every one of them.
  bool window_complete = false;
  std::string_view whole() const { return std::string_view(bytes).substr(first); }
};

// Reads the file's end: first `first_step` bytes, then twice as much at each
// step up to CapBytes (the reach), until what was read is the whole file or
// `holds_window` finds the whole load window in it (from its first whole
// block on). A tail without a whole block, or with fewer blocks than the
// window, may sit after a torn write or behind blocks too large for the
// first step. `holds_window` is called at most once per step, so the caller
// may load what it is given and keep the last load.
std::optional<StoreView> ReadStoreEnd(const MessageStoreFile& file, std::size_t first_step,
                                      const std::function<bool(std::string_view whole)>& holds_window) {
  if (!file.ReadTail) return std::nullopt;
  const std::size_t reach = static_cast<std::size_t>(std::max<std::uint64_t>(file.CapBytes, file.ReadBytes));
  std::size_t step = std::min(std::max<std::size_t>(first_step, 1), reach);
  for (;;) {
    std::optional<StoreTail> tail = file.ReadTail(step);
    if (!tail) return std::nullopt;
    StoreView view;
    view.bytes = std::move(tail->Bytes);
    view.partial = tail->FileSize > view.bytes.size();
    if (view.partial) view.first = std::min(FirstWholeBlock(view.bytes), view.bytes.size());
    const bool last = !view.partial || step >= reach;
    // A tail without a whole block holds nothing to look at before the last step.
    if (!view.whole().empty() || last) view.window_complete = holds_window(view.whole()) || !view.partial;
    if (view.window_complete || last) return view;
    step = step > reach / 2 ? reach : step * 2;
  }
}

void TrimPastCap(const MessageStoreFile& file) {
  if (!file.ReadTail || !file.Replace) return;
  const std::optional<StoreTail> size = file.ReadTail(0);
  if (!size || size->FileSize <= file.CapBytes) return;
  std::size_t window = 0;  // where the window begins in what was read last
  const std::optional<StoreView> view = ReadStoreEnd(file, file.ReadBytes, [&window](std::string_view whole) {
    const StoreWindowSpan span = FindStoreWindow(whole);
    window = span.Offset;
    return span.Complete;
  });
  if (!view || view->whole().empty()) return;
  // With the window complete, what goes is older than it. Otherwise every
  // whole block within reach is kept; only bytes beyond the reach go, which
  // no login reads.
  const std::string_view whole = view->whole();
  file.Replace(view->window_complete ? whole.substr(window) : whole);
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
  // A step that falls short of the window is loaded again from the tables
  // as they were: each step's tail is walked once.
  const Conversations before = conversations;
  bool loaded = false;
  const std::optional<StoreView> view =
      ReadStoreEnd(file, file.ReadBytes, [&](std::string_view whole) {
        if (loaded) conversations = before;
        loaded = true;
        result.Load = LoadMessageStore(whole, conversations, own_admin_level);
        // A window start past the first piece means 1001 whole blocks after it.
        return result.Load.FirstPiece > 0;
      });
  if (!view) {
    if (loaded) conversations = before;
    result.Load = StoreLoadResult{};
    return result;
  }
  result.Partial = view->partial;
  result.WindowComplete = view->window_complete;
  const std::string_view whole = view->whole();
  if (whole.empty()) return result;
  // Only a window that lies whole in what was read may be written back:
  // anything else would delete blocks no one has looked at.
  if (view->window_complete && (result.Load.TrimDue || result.Partial) && file.Replace) {
    result.Trimmed = file.Replace(whole.substr(result.Load.TrimOffset));
  }
  return result;
}

bool ClearConversationInStore(const MessageStoreFile& file, std::int32_t index) {
  if (!file.Replace) return false;
  const std::lock_guard<std::mutex> lock(MessageStoreMutex());
  const std::optional<StoreView> view =
      ReadStoreEnd(file, static_cast<std::size_t>(file.CapBytes), [](std::string_view) { return true; });
  if (!view || (view->partial && view->whole().empty())) return false;
  const std::string kept = RemoveConversationBlocks(view->whole(), index);
  if (!view->partial && kept == view->whole()) return true;
  return file.Replace(kept);
}

}  // namespace cb
