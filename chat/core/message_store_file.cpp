#include "chat/core/message_store_file.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace cb {
namespace {

// The longest block the reader looks for. A block begun before a region
// ends within this many bytes of the region's start.
constexpr std::size_t kMaxStoreBlockBytes = kMaxMessageBlockBytes;

// Both locks. The folder's lock is waited for first, holding nothing, and
// the process's lock only once it is held: a thread that waits for another
// process never keeps this process's other threads waiting with it.
struct StoreLocks {
  std::shared_ptr<void> folder;
  std::unique_lock<std::mutex> process;
  bool rewrite_allowed = true;  // the folder's lock is held, or there is none
};

StoreLocks TakeLocks(const MessageStoreFile& file) {
  StoreLocks locks;
  if (file.LockFolder) {
    locks.folder = file.LockFolder(file.LockWait);
    locks.rewrite_allowed = locks.folder != nullptr;
  }
  locks.process = std::unique_lock<std::mutex>(MessageStoreMutex());
  return locks;
}

std::optional<std::uint64_t> FileSize(const MessageStoreFile& file) {
  if (!file.ReadRange) return std::nullopt;
  const std::optional<StoreRead> read = file.ReadRange(0, 0);
  if (!read) return std::nullopt;
  return read->FileSize;
}

// The window, its blocks oldest first.
struct StoreWindow {
  std::vector<std::unique_ptr<std::string>> held;  // the bytes the pieces view
  std::vector<StorePiece> pieces;  // message blocks keep their Text when asked for
  std::uint64_t kept_bytes = 0;    // the blocks back to back, "<qm>" included
  std::uint64_t file_size = 0;
  bool partial = false;  // the read stopped short of the file's start
  bool refused_read = false;  // a message block the rule refuses was read on the way
};

// A whole block found in a region, newest first.
struct KeptBlock {
  std::uint64_t offset = 0;  // in the file, of its "<qm>" (of the block itself at the file's start)
  std::string_view bytes;    // without "<qm>"
  bool marked = false;
  std::size_t block_size = 0;
  bool recalled = false;
  std::string text;
};

// Reads the window from the file's end, region by region (see the header).
std::optional<StoreWindow> ReadStoreWindow(const MessageStoreFile& file, bool keep_texts) {
  const std::optional<std::uint64_t> size = FileSize(file);
  if (!size) return std::nullopt;
  const std::uint64_t budget = KeepBytes(file);
  const std::size_t largest_region = std::max(file.ReadBytes, 2 * kMaxStoreBlockBytes);
  std::size_t region = std::max<std::size_t>(file.ReadBytes, 1);
  std::vector<std::unique_ptr<std::string>> held;  // the kept blocks' bytes, region by region
  std::vector<KeptBlock> kept;
  std::uint64_t kept_bytes = 0;
  bool full = false;
  bool refused_read = false;
  std::uint64_t hi = *size;       // every byte from here on is decided
  std::uint64_t scanned = *size;  // every byte from here on has been read
  // A block found near where the reading began may lie inside an older one
  // begun before it (planted in its text): it counts only once the bytes
  // that such a block would take have been read too.
  const auto decided = [&] {
    return scanned == 0 || kept.empty() || kept.back().offset >= scanned + kMaxStoreBlockBytes;
  };
  while (hi > 0 && !(full && decided())) {
    const std::uint64_t lo = hi > region ? hi - region : 0;
    std::optional<StoreRead> read = file.ReadRange(lo, static_cast<std::size_t>(hi - lo));
    if (!read || read->Bytes.size() != hi - lo) return std::nullopt;
    const std::string_view bytes = read->Bytes;
    // At the file's start every byte is decided: its first piece may be a
    // block without "<qm>" (older trims).
    const std::size_t first = lo == 0 ? 0 : std::min(FirstWholeBlock(bytes), bytes.size());
    const auto walk = [&] {
      const std::size_t wanted = static_cast<std::size_t>(kStoreWindowPieces) + 1 - kept.size();
      return ReadStoreBlocks(bytes.substr(first), keep_texts ? wanted : 0);
    };
    std::vector<StorePiece> pieces = walk();
    // A message block cut by the region's end may run on past it: the
    // "<qm>" where the newer blocks began then lay inside its stream, and
    // what was taken for blocks there (and after it here) is no block. Read
    // whole, it goes in their place.
    std::size_t walked = pieces.size();
    const auto cut = std::find_if(pieces.begin(), pieces.end(), [](const StorePiece& piece) { return piece.Cut; });
    if (hi < *size && cut != pieces.end()) {
      const std::uint64_t at = lo + first + cut->Offset;
      const std::size_t mark = cut->Marked ? kChatMagic.size() : 0;
      // Most blocks end soon after the region: read a little past it first,
      // and as far as the longest block only when the stream runs on.
      const std::size_t near = static_cast<std::size_t>(
          std::min<std::uint64_t>(hi - (at + mark) + file.ReadBytes, kMaxStoreBlockBytes));
      std::optional<StoreRead> more = file.ReadRange(at + mark, near);
      if (!more) return std::nullopt;
      StorePiece block = ReadMessageBlock(more->Bytes);
      if (block.Cut && more->Bytes.size() == near && near < kMaxStoreBlockBytes) {
        more = file.ReadRange(at + mark, kMaxStoreBlockBytes);
        if (!more) return std::nullopt;
        block = ReadMessageBlock(more->Bytes);
      }
      // A refused block's stream holds no block either.
      const std::size_t own = block.BlockSize != 0 ? block.BlockSize : block.Refused ? block.Bytes.size() : 0;
      const std::uint64_t end = at + mark + own;
      if (own != 0 && end > hi) {
        walked = static_cast<std::size_t>(cut - pieces.begin());
        while (!kept.empty() && kept.back().offset < end) {
          kept_bytes -= kept.back().bytes.size() + (kept.back().marked ? kChatMagic.size() : 0);
          kept.pop_back();
        }
        if (block.BlockSize == 0) {
          // What it held counted towards the window: there is room again.
          refused_read = true;
          full = false;
        } else if (kept_bytes + mark + block.BlockSize > budget) {
          full = true;
        } else {
          held.push_back(std::make_unique<std::string>(block.Bytes));
          kept_bytes += mark + block.BlockSize;
          kept.push_back(KeptBlock{at, *held.back(), cut->Marked, block.BlockSize, block.RecalledMark,
                                   keep_texts ? std::move(block.Text) : std::string()});
          full = kept.size() > static_cast<std::size_t>(kStoreWindowPieces);
        }
        // Fewer blocks are kept than the walk kept texts for.
        pieces = walk();
      }
    }
    const std::size_t kept_before = kept.size();
    refused_read = refused_read || std::any_of(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(walked),
                                               [](const StorePiece& piece) { return piece.Refused; });
    for (std::size_t i = walked; i-- > 0 && !full;) {
      StorePiece& piece = pieces[i];
      const std::string_view own = WholeBlockBytes(piece);
      if (own.empty()) continue;
      const std::size_t size_with_mark = own.size() + (piece.Marked ? kChatMagic.size() : 0);
      if (kept_bytes + size_with_mark > budget) {
        full = true;
        break;
      }
      kept_bytes += size_with_mark;
      kept.push_back(KeptBlock{lo + first + piece.Offset, own, piece.Marked, piece.BlockSize, piece.RecalledMark,
                               std::move(piece.Text)});
      full = kept.size() > static_cast<std::size_t>(kStoreWindowPieces);
    }
    // Only the kept blocks' bytes stay, not the region, when they are less
    // than half of it: junk read on the way costs little memory. A region
    // mostly kept stays as it was read, not copied: a large window is held
    // once, as reading it takes.
    if (kept.size() > kept_before) {
      std::size_t size = 0;
      for (std::size_t i = kept_before; i < kept.size(); ++i) size += kept[i].bytes.size();
      if (2 * size >= read->Bytes.size() && read->Bytes.capacity() > sizeof(std::string)) {
        // Moved, a string whose bytes lie outside it keeps them where they
        // are: the views stay valid.
        held.push_back(std::make_unique<std::string>(std::move(read->Bytes)));
      } else {
        held.push_back(std::make_unique<std::string>());
        std::string& copy = *held.back();
        copy.reserve(size);
        for (std::size_t i = kept_before; i < kept.size(); ++i) {
          const std::size_t at = copy.size();
          copy.append(kept[i].bytes);
          kept[i].bytes = std::string_view(copy).substr(at);
        }
      }
    }
    scanned = lo;
    if (lo == 0) {
      hi = 0;
      break;
    }
    // What precedes the first whole block is undecided: the end of a block
    // begun before the region, or junk. Past kMaxStoreBlockBytes it is junk.
    hi = lo + std::min(first, kMaxStoreBlockBytes);
    if (full && !kept.empty()) {
      // Only what decides the oldest blocks kept is still to be read.
      const std::uint64_t oldest = kept.back().offset;
      const std::uint64_t from = oldest > kMaxStoreBlockBytes ? oldest - kMaxStoreBlockBytes : 0;
      region = static_cast<std::size_t>(std::clamp<std::uint64_t>(hi - std::min(from, hi), 1, largest_region));
    } else if (kept.size() == kept_before) {
      // Junk, or the inside of a large block: look further back.
      region = region > largest_region / 2 ? largest_region : region * 2;
    } else {
      // Room for the blocks still wanted at the size of those kept so far
      // (no more than the budget left), and a quarter more: few blocks are
      // inflated that the window leaves out.
      const std::uint64_t average = kept_bytes / kept.size() + 1;
      const std::uint64_t wanted_bytes =
          std::min<std::uint64_t>(average * (kStoreWindowPieces + 1 - kept.size()), budget - kept_bytes) * 5 / 4;
      region = static_cast<std::size_t>(std::clamp<std::uint64_t>(
          wanted_bytes + (hi - lo), std::max<std::size_t>(file.ReadBytes / 4, 1), largest_region));
    }
  }
  StoreWindow window;
  window.file_size = *size;
  window.partial = hi > 0;
  window.refused_read = refused_read;
  window.kept_bytes = kept_bytes;
  window.pieces.reserve(kept.size());
  std::size_t offset = 0;
  for (auto block = kept.rbegin(); block != kept.rend(); ++block) {
    window.pieces.push_back(StorePiece{offset, block->bytes, block->marked, std::move(block->text), block->block_size,
                                       block->recalled});
    offset += (block->marked ? kChatMagic.size() : 0) + block->bytes.size();
  }
  window.held = std::move(held);
  return window;
}

// The window's blocks back to back, oldest first: what a rewrite writes.
std::string WindowBytes(const StoreWindow& window) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(window.kept_bytes));
  for (const StorePiece& piece : window.pieces) {
    if (piece.Marked) bytes.append(kChatMagic);
    bytes.append(piece.Bytes);
  }
  return bytes;
}

}  // namespace

std::mutex& MessageStoreMutex() {
  static std::mutex mutex;
  return mutex;
}

StoreAppend TryAppendMessageStore(const MessageStoreFile& file, std::string_view bytes) {
  if (bytes.empty()) return StoreAppend::kStored;
  if (!file.Append) return StoreAppend::kFailed;
  const StoreLocks locks = TakeLocks(file);
  // Appended without the folder's lock, the bytes could land in a file that
  // another process's rewrite is about to replace.
  if (!locks.rewrite_allowed) return StoreAppend::kLockBusy;
  if (!file.Append(bytes)) return StoreAppend::kFailed;
  if (!file.Replace) return StoreAppend::kStored;
  const std::optional<std::uint64_t> size = FileSize(file);
  if (!size || *size <= file.CapBytes) return StoreAppend::kStored;
  if (file.RemoveLeftovers) file.RemoveLeftovers();
  // The file stays bounded whatever was appended: junk and blocks beyond
  // the window go, even when no whole block is left.
  if (const std::optional<StoreWindow> window = ReadStoreWindow(file, false)) file.Replace(WindowBytes(*window));
  return StoreAppend::kStored;
}

bool AppendMessageStore(const MessageStoreFile& file, std::string_view bytes) {
  return TryAppendMessageStore(file, bytes) == StoreAppend::kStored;
}

StoreFileLoad LoadMessageStoreFile(const MessageStoreFile& file, Conversations& conversations,
                                   std::int32_t own_admin_level) {
  StoreFileLoad result;
  const StoreLocks locks = TakeLocks(file);
  if (locks.rewrite_allowed && file.RemoveLeftovers) file.RemoveLeftovers();
  std::optional<StoreWindow> window = ReadStoreWindow(file, true);
  if (!window) return result;
  result.FileSize = window->file_size;
  result.KeptBytes = window->kept_bytes;
  result.Partial = window->partial;
  result.RefusedRead = window->refused_read;
  result.Load.LastPiece = static_cast<int>(window->pieces.size()) - 1;
  result.Load.RecordsAppended = LoadStorePieces(window->pieces, 0, conversations, own_admin_level);
  if (!locks.rewrite_allowed || !file.Replace) return result;
  if (window->pieces.empty()) {
    // A file without a whole block is left as it is (it may be no store at
    // all), unless it is larger than this store ever grows: then it was read
    // whole for nothing, and would be at every login.
    if (!window->partial && window->file_size > file.CapBytes) result.Trimmed = file.Replace({});
    return result;
  }
  const std::uint64_t dropped = window->file_size - window->kept_bytes;
  // Refused blocks would be read again at every login: they go at once.
  result.Load.TrimDue =
      window->file_size > file.CapBytes || dropped > window->kept_bytes / 2 || window->refused_read;
  if (result.Load.TrimDue) result.Trimmed = file.Replace(WindowBytes(*window));
  return result;
}

bool ClearConversationInStore(const MessageStoreFile& file, std::int32_t index) {
  if (!file.Replace) return false;
  const StoreLocks locks = TakeLocks(file);
  if (!locks.rewrite_allowed) return false;
  const std::optional<std::uint64_t> size = FileSize(file);
  if (!size) return false;
  if (file.RemoveLeftovers) file.RemoveLeftovers();
  std::string bytes;
  if (*size <= file.CapBytes) {
    std::optional<StoreRead> read = file.ReadRange(0, static_cast<std::size_t>(*size));
    if (!read || read->Bytes.size() != *size) return false;
    bytes = std::move(read->Bytes);
  } else {
    const std::optional<StoreWindow> window = ReadStoreWindow(file, false);
    if (!window) return false;
    bytes = WindowBytes(*window);
  }
  const std::string kept = RemoveConversationBlocks(bytes, index);
  if (*size <= file.CapBytes && kept == bytes) return true;
  return file.Replace(kept);
}

}  // namespace cb
