/*
 * Keeps store bytes in a file until the message store has them. A writer's PendingJournal appends
 * the bytes behind a fixed-size head, then raises the number in that head as the store takes them,
 * so the file alone tells what still waits. StorePendingAppends works from the other end: it takes
 * files left behind, lets UnstoredBytes cut off the part already stored, and appends the rest to
 * the store. KeepPendingAppend writes a file for such a later run. Add must come before the
 * MarkStored that counts the same bytes.
 */
#include "chat/core/pending_appends.h"

#include <charconv>
#include <utility>

namespace cb {

// The number is padded to 16 digits so that every head has the same length and WriteAt can replace
// it in place without touching the bytes behind it. For 300 the digits are "12c", with 13 zeros
// before them. Sixteen hex digits hold any 64-bit value, so the conversion cannot run out of room.
std::string PendingHead(std::uint64_t stored) {
  std::string head(kPendingMagic);
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, stored, 16).ptr;
  head.append(16 - static_cast<std::size_t>(end - digits), '0');
  head.append(digits, end);
  head += "\r\n";
  return head;
}

std::optional<std::string_view> UnstoredBytes(std::string_view file) {
  // The size test comes first: it keeps the substr calls below within the file.
  if (file.size() < kPendingHeadBytes || !file.starts_with(kPendingMagic) ||
      file.substr(kPendingHeadBytes - 2, 2) != "\r\n") {
    return std::nullopt;
  }
  const std::string_view digits = file.substr(kPendingMagic.size(), 16);
  std::uint64_t stored = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), stored, 16);
  // from_chars stops at the first character that is no hex digit, so the end must be checked too,
  // or "12x..." would pass as 12.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  const std::string_view rest = file.substr(kPendingHeadBytes);
  // A number past the end (a torn write) keeps nothing back.
  return stored >= rest.size() ? std::string_view() : rest.substr(static_cast<std::size_t>(stored));
}

PendingJournal::PendingJournal(std::unique_ptr<PendingFile> file) : file_(std::move(file)) {
  // The head goes in at once, so that even a file with nothing added yet is recognised as a
  // pending file.
  if (file_) healthy_ = file_->Append(PendingHead(0));
}

PendingJournal::~PendingJournal() {
  // A journal that was never added to has 0 >= 0 and leaves no file. After a failed write the
  // counters no longer describe the file, so it stays.
  if (file_ && healthy_ && stored_ >= written_) file_->Remove();
}

bool PendingJournal::Add(std::string_view bytes) {
  if (!file_) return true;
  if (!healthy_) return false;
  if (!file_->Append(bytes)) {
    // Whatever part went in is still unstored by the head: a later login
    // stores it as junk at worst, which the store's reader passes over.
    healthy_ = false;
    return false;
  }
  // The head needs no change here: bytes beyond its number count as unstored by themselves.
  written_ += bytes.size();
  return true;
}

// `count` is added to what was marked before. After adding 100 and 50 bytes, MarkStored(100)
// writes a head of 100, and MarkStored(50) then reaches 150 and starts the file over.
void PendingJournal::MarkStored(std::uint64_t count) {
  if (!file_ || !healthy_) return;
  stored_ += count;
  if (stored_ >= written_) {
    // All stored: the file starts over, so it stays as small as what waits.
    stored_ = written_ = 0;
    healthy_ = file_->WriteAt(0, PendingHead(0)) && file_->Truncate(kPendingHeadBytes);
    return;
  }
  healthy_ = file_->WriteAt(0, PendingHead(stored_));
}

// Does not ask for healthy_ first: writing the file anew is also how a journal recovers after a
// failed write. If an Add fails here, the journal is unhealthy again and the remaining entries are
// not written.
void PendingJournal::Rewrite(const std::vector<std::string>& waiting) {
  if (!file_) return;
  stored_ = written_ = 0;
  healthy_ = file_->Truncate(0) && file_->Append(PendingHead(0));
  for (const std::string& bytes : waiting) {
    if (!Add(bytes)) return;
  }
}

// An empty string means that everything is stored; nullopt means that the file cannot tell.
std::optional<std::string> PendingJournal::Unstored() const {
  if (!file_ || !healthy_) return std::nullopt;
  const std::optional<std::string> bytes = file_->ReadAll();
  if (!bytes) return std::nullopt;
  const std::optional<std::string_view> unstored = UnstoredBytes(*bytes);
  if (!unstored) return std::nullopt;
  return std::string(*unstored);
}

PendingTaken StorePendingAppends(const MessageStoreFile& store, const PendingFolder& folder,
                                 std::optional<PendingKind> kind) {
  PendingTaken taken;
  if (!folder.TakeAll) return taken;
  bool storing = true;
  for (const std::unique_ptr<PendingFile>& file : folder.TakeAll(kind)) {
    const std::optional<std::string> bytes = file->ReadAll();
    // An unreadable file is left, but it does not stop the files after it from being stored.
    if (!bytes) {
      ++taken.Left;
      continue;
    }
    const std::optional<std::string_view> unstored = UnstoredBytes(*bytes);
    if (unstored && !unstored->empty()) {
      // Once `storing` is false the && skips the append, so later files are not tried and cannot
      // enter the store ahead of an earlier one.
      storing = storing && TryAppendMessageStore(store, *unstored) == StoreAppend::kStored;
      if (!storing) {
        ++taken.Left;
        taken.Unstored.append(*unstored);
        continue;
      }
      taken.Stored.append(*unstored);
    }
    // A file that cannot be removed says it is all stored: no later taker
    // stores it again.
    if (!file->Remove() && unstored && !unstored->empty()) {
      // For a file of 134 bytes with its 34-byte head this writes 100, and UnstoredBytes then
      // finds nothing left in it.
      file->WriteAt(0, PendingHead(static_cast<std::uint64_t>(bytes->size() - kPendingHeadBytes)));
    }
    ++taken.Files;
  }
  return taken;
}

bool KeepPendingAppend(const PendingFolder& folder, PendingKind kind, std::string_view bytes) {
  if (bytes.empty()) return true;
  if (!folder.Create) return false;
  std::unique_ptr<PendingFile> file = folder.Create(kind);
  if (!file) return false;
  // The journal goes away on return, but its file stays: the added bytes are not marked as stored,
  // so the destructor does not remove it.
  PendingJournal journal(std::move(file));
  return journal.Keeping() && journal.Add(bytes);
}

}  // namespace cb
