// Internal to the chat core tests: pending-append files kept in memory, held
// by whoever has them open, as the Windows side holds them.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "chat/core/pending_file.h"

namespace cb::test {

// Keeps pending files in memory behind the PendingFolder seam: the lambdas set by Seam() and the
// File handles they give out all work on one map of entries under one mutex. A file is held from
// Create or TakeAll until its handle is destroyed, and meanwhile TakeAll passes it over. The
// lambdas capture this and each handle refers back to the folder, so the folder must outlive them.
class MemoryPendingFolder {
 public:
  struct Entry {
    std::string bytes;
    PendingKind kind = PendingKind::kChat;
    bool held = false;
    bool removed = false;
  };

  PendingFolder Seam() {
    PendingFolder folder;
    folder.Create = [this](PendingKind kind) -> std::unique_ptr<PendingFile> {
      const std::lock_guard<std::mutex> lock(mutex_);
      const int name = next_++;
      entries_[name] = Entry{{}, kind, true, false};
      return std::make_unique<File>(*this, name);
    };
    folder.TakeAll = [this](std::optional<PendingKind> kind) {
      const std::lock_guard<std::mutex> lock(mutex_);
      std::vector<std::unique_ptr<PendingFile>> taken;
      // Files come out in creation order, since the map is keyed by a rising number. Without a
      // kind, files of every kind are taken.
      for (auto& [name, entry] : entries_) {
        if (entry.held || entry.removed || (kind && entry.kind != *kind)) continue;
        entry.held = true;
        taken.push_back(std::make_unique<File>(*this, name));
      }
      return taken;
    };
    return folder;
  }

  // Files that exist (not removed), their bytes.
  std::vector<std::string> Files() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> files;
    for (const auto& [name, entry] : entries_) {
      if (!entry.removed) files.push_back(entry.bytes);
    }
    return files;
  }
  // Puts a file there as a process that is gone left it.
  void Leave(std::string bytes, PendingKind kind = PendingKind::kChat) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Not held, so the next TakeAll that matches its kind picks it up.
    entries_[next_++] = Entry{std::move(bytes), kind, false, false};
  }

 private:
  class File final : public PendingFile {
   public:
    File(MemoryPendingFolder& folder, int name) : folder_(folder), name_(name) {}
    ~File() override {
      const std::lock_guard<std::mutex> lock(folder_.mutex_);
      Entry& entry = folder_.entries_[name_];
      entry.held = false;
      // Removal takes effect only here: until the handle is destroyed, Files() still lists an
      // entry on which Remove() was called.
      if (remove_) entry.removed = true;
    }
    bool Append(std::string_view bytes) override {
      const std::lock_guard<std::mutex> lock(folder_.mutex_);
      folder_.entries_[name_].bytes.append(bytes);
      return true;
    }
    bool WriteAt(std::uint64_t offset, std::string_view bytes) override {
      const std::lock_guard<std::mutex> lock(folder_.mutex_);
      std::string& file = folder_.entries_[name_].bytes;
      // Grows first, because replace throws when the offset lies past the end; the gap is filled
      // with zero bytes. Writing 2 bytes at offset 5 of a 3-byte file gives 7 bytes, with bytes 3
      // and 4 zero.
      if (file.size() < offset + bytes.size()) file.resize(static_cast<std::size_t>(offset) + bytes.size());
      file.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
      return true;
    }
    bool Truncate(std::uint64_t size) override {
      const std::lock_guard<std::mutex> lock(folder_.mutex_);
      // A size beyond the current end lengthens the file with zero bytes.
      folder_.entries_[name_].bytes.resize(static_cast<std::size_t>(size));
      return true;
    }
    std::optional<std::string> ReadAll() override {
      const std::lock_guard<std::mutex> lock(folder_.mutex_);
      return folder_.entries_[name_].bytes;
    }
    bool Remove() override {
      remove_ = true;
      return true;
    }

   private:
    MemoryPendingFolder& folder_;
    int name_;
    bool remove_ = false;
  };

  std::mutex mutex_;
  std::map<int, Entry> entries_;
  int next_ = 0;
};

}  // namespace cb::test
