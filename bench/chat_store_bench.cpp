// Loading the chat's message store at login, against the floor of any reader
// of it: reading the bytes and inflating each block the login keeps once.
// Files of short messages (1,000: a real store; 100,000: a store that grew
// without a login), windows of large blocks (1,001 blocks of 9, 18, 36 and
// 60 KB of text: files of about 7.5, 15, 30 and 50 MB), and 1,000 short
// messages among 400 planted blocks of 8 KB that would unfold to 8 MiB
// each, which the message rule refuses; 100 such bombs among 1,001 blocks of
// 9 KB, at a login and in a poll reply, beside the same blocks without them.
// Beside them, appends to stores of large blocks (one block each, the
// rewrites they cause included) and the clear of one conversation in a
// 30 MiB store of 60 KB texts, with the process's peak memory. Each case is
// meant to run in a process of its own (bench/compare.sh does), and builds
// its file on first use.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chat/core/conversations.h"
#include "chat/core/message_blocks.h"
#include "chat/core/message_store.h"
#include "chat/core/message_store_file.h"
#include "chat/core/poll_requests.h"
#include "common/core/compressed_text.h"

namespace {

std::string RandomText(std::size_t size, std::uint32_t seed) {
  std::string text(size, '\0');
  for (char& c : text) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>('!' + (seed >> 16) % 94);
  }
  return text;
}

cb::MessageRecord Record(int i, std::string text) {
  cb::MessageRecord record;
  record.MessageId = static_cast<std::uint32_t>(100000 + i);
  record.Time = 46366.0 + i / 1440.0;
  record.Sender = "用户" + std::to_string(i % 97);
  record.Points = i % 5000;
  record.ProgramId = 40;
  record.Text = std::move(text);
  return record;
}

enum class Kind { kShort, kLarge, kPlanted, kClear, kLargeBombs };

struct StoreFile {
  StoreFile(Kind kind, int size) {
    const char* texts[] = {"你好，请问这个软件怎么注册？", "[i=01微笑] 好的，谢谢", "计算结果不对：1+2=3 吗",
                           "@客服小李 已经发了截图 [i=p截图.jpg]"};
    std::string bomb;
    if (kind == Kind::kPlanted || kind == Kind::kLargeBombs) {
      bomb = cb::MakeMessageBlock(Record(0, std::string((8u << 20) - 100, 'x')), 0);
    }
    const bool large = kind == Kind::kLarge || kind == Kind::kLargeBombs;
    const int messages = kind == Kind::kShort || kind == Kind::kPlanted ? size : large ? 1001 : 600;
    for (int i = 0; i < messages; ++i) {
      std::string text = large                  ? RandomText(static_cast<std::size_t>(size) * 1000, i + 1)
                         : kind == Kind::kClear ? RandomText(60000, i + 1)
                                                : texts[i % 4] + std::to_string(i);
      offsets.push_back(bytes.size());
      bytes += cb::MakeMessageBlock(Record(i, std::move(text)), i % 4);
      // 400 planted blocks among the newest 1,000 messages.
      if (kind == Kind::kPlanted && i % 5 >= 3 && planted < 400) {
        bytes += bomb;
        ++planted;
      }
      // 100 bombs among the 1,001 large blocks, one after every tenth.
      if (kind == Kind::kLargeBombs && i % 10 == 9 && planted < 100) {
        bytes += bomb;
        ++planted;
      }
    }
    path = "/tmp/chat_store_bench_" + std::to_string(::getpid()) + "_" + std::to_string(static_cast<int>(kind)) +
           "_" + std::to_string(size) + ".ls";
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~StoreFile() { std::remove(path.c_str()); }

  std::string bytes;
  std::vector<std::size_t> offsets;  // of the message blocks
  int planted = 0;
  std::string path;
};

const StoreFile& Store(Kind kind, int size) {
  static std::map<std::pair<Kind, int>, StoreFile> stores;
  auto found = stores.find({kind, size});
  if (found == stores.end()) found = stores.try_emplace({kind, size}, kind, size).first;
  return found->second;
}

std::string ReadRange(const std::string& path, std::uint64_t offset, std::size_t max_bytes, std::uint64_t& size) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  size = static_cast<std::uint64_t>(in.tellg());
  const std::uint64_t start = std::min(offset, size);
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size - start, max_bytes)), '\0');
  in.seekg(static_cast<std::streamoff>(start));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The store seam over a file on disk.
void ReadFromDisk(cb::MessageStoreFile& file, const std::string& path) {
  file.ReadRange = [path](std::uint64_t offset, std::size_t max_bytes) {
    std::uint64_t size = 0;
    std::string bytes = ReadRange(path, offset, max_bytes, size);
    return std::optional<cb::StoreRead>(cb::StoreRead{std::move(bytes), size});
  };
}

void WriteToDisk(cb::MessageStoreFile& file, const std::string& path) {
  file.Append = [path](std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  };
  file.Replace = [path](std::string_view bytes) {
    const std::string temporary = path + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
  };
}

std::string ReadFile(const std::string& path) {
  std::uint64_t size = 0;
  return ReadRange(path, 0, SIZE_MAX, size);
}

void CountBytes(benchmark::State& state, const StoreFile& store) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(store.bytes.size()));
}

// The floor: read the blocks a login keeps and inflate each once at its
// known place. A window of large blocks keeps only those within three
// quarters of the cap (24 MiB).
void Floor(benchmark::State& state, const StoreFile& store) {
  std::size_t first = 0;
  if (store.offsets.size() > 1001) first = store.offsets.size() - 1001;
  while (store.bytes.size() - store.offsets[first] > cb::kStoreFileCap - cb::kStoreFileCap / 4) ++first;
  for (auto _ : state) {
    std::uint64_t size = 0;
    const std::string bytes = ReadRange(store.path, store.offsets[first], SIZE_MAX, size);
    std::size_t total = 0;
    for (std::size_t i = first; i < store.offsets.size(); ++i) {
      const std::size_t begin = store.offsets[i] - store.offsets[first] + 8;
      const std::size_t end = i + 1 < store.offsets.size() ? store.offsets[i + 1] - store.offsets[first] : bytes.size();
      total += cb::UncompressText(std::string_view(bytes).substr(begin, end - begin)).size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["blocks"] = static_cast<double>(store.offsets.size() - first);
}

void BM_ReadAndInflateEveryBlock(benchmark::State& state) {
  const StoreFile& store = Store(Kind::kShort, static_cast<int>(state.range(0)));
  Floor(state, store);
  CountBytes(state, store);
}
BENCHMARK(BM_ReadAndInflateEveryBlock)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadAndInflateLargeWindow(benchmark::State& state) {
  Floor(state, Store(Kind::kLarge, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ReadAndInflateLargeWindow)->Arg(9)->Arg(18)->Arg(36)->Arg(60)->Unit(benchmark::kMillisecond);

// Read the whole file and load it into four conversations.
void BM_LoadMessageStore(benchmark::State& state) {
  const StoreFile& store = Store(Kind::kShort, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::string bytes = ReadFile(store.path);
    cb::Conversations conversations(4);
    const cb::StoreLoadResult result = cb::LoadMessageStore(bytes, conversations, 0);
    benchmark::DoNotOptimize(result.RecordsAppended);
  }
  CountBytes(state, store);
}
BENCHMARK(BM_LoadMessageStore)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The login's path, without its rewrite, so that every iteration sees the
// same file.
void Login(benchmark::State& state, const StoreFile& store) {
  cb::MessageStoreFile file;
  ReadFromDisk(file, store.path);
  int records = 0;
  for (auto _ : state) {
    cb::Conversations conversations(4);
    records = cb::LoadMessageStoreFile(file, conversations, 0).Load.RecordsAppended;
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = records;
}

void BM_LoginLoad(benchmark::State& state) {
  const StoreFile& store = Store(Kind::kShort, static_cast<int>(state.range(0)));
  Login(state, store);
  CountBytes(state, store);
}
BENCHMARK(BM_LoginLoad)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoginLargeWindow(benchmark::State& state) { Login(state, Store(Kind::kLarge, static_cast<int>(state.range(0)))); }
BENCHMARK(BM_LoginLargeWindow)->Arg(9)->Arg(18)->Arg(36)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_LoginAmongPlantedBlocks(benchmark::State& state) {
  Login(state, Store(Kind::kPlanted, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LoginAmongPlantedBlocks)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100 planted bombs among 1,001 blocks of 9 KB: the login that meets them
// (without its rewrite, which would take them away), against the same file
// without them (BM_LoginLargeWindow/9).
void BM_LoginAmongBombs(benchmark::State& state) {
  Login(state, Store(Kind::kLargeBombs, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LoginAmongBombs)->Arg(9)->Unit(benchmark::kMillisecond);

// A poll reply of 1,001 blocks of 9 KB, and the same with 100 bombs among
// them: what the poll takes for the store and counts.
void PollReply(benchmark::State& state, const StoreFile& store) {
  std::uint32_t messages = 0;
  for (auto _ : state) {
    messages = cb::TakePolledBlocks(store.bytes).Messages;
    benchmark::DoNotOptimize(messages);
  }
  state.counters["messages"] = messages;
  CountBytes(state, store);
}

void BM_PollReplyLargeBlocks(benchmark::State& state) {
  PollReply(state, Store(Kind::kLarge, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PollReplyLargeBlocks)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_PollReplyAmongBombs(benchmark::State& state) {
  PollReply(state, Store(Kind::kLargeBombs, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PollReplyAmongBombs)->Arg(9)->Unit(benchmark::kMillisecond);

// Appends of large blocks to a store of 1,001 of them, on disk, rewrites
// included: the time per append, averaged over 256 appends. Blocks of 36 KB
// of text (a 30 MB store, 9 MB appended), and of 60 KB (a 50 MB store whose
// newest 1,001 blocks pass the cap, 15 MB appended).
void BM_AppendLargeBlocks(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const StoreFile& store = Store(Kind::kLarge, size);
  const std::string path = store.path + ".append";
  std::ofstream(path, std::ios::binary) << store.bytes;
  cb::MessageStoreFile file;
  ReadFromDisk(file, path);
  WriteToDisk(file, path);
  int rewrites = 0;
  const auto counted = file.Replace;
  file.Replace = [&](std::string_view bytes) {
    ++rewrites;
    return counted(bytes);
  };
  int i = 2000;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string block =
        cb::MakeMessageBlock(Record(i, RandomText(static_cast<std::size_t>(size) * 1000, i)), i % 4);
    ++i;
    state.ResumeTiming();
    benchmark::DoNotOptimize(cb::AppendMessageStore(file, block));
  }
  state.counters["rewrites"] = rewrites;
  std::remove(path.c_str());
}
BENCHMARK(BM_AppendLargeBlocks)->Arg(36)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(256);

// Clearing one of four conversations in a 30 MiB store of 60 KB texts, on
// disk; "peak_MiB" is the most memory the process held (the file is built
// before the first clear and restored between clears).
void BM_ClearConversation(benchmark::State& state) {
  const StoreFile& store = Store(Kind::kClear, 60);
  const std::string path = store.path + ".clear";
  cb::MessageStoreFile file;
  ReadFromDisk(file, path);
  WriteToDisk(file, path);
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(path, std::ios::binary) << store.bytes;
    state.ResumeTiming();
    benchmark::DoNotOptimize(cb::ClearConversationInStore(file, 1));
  }
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  state.counters["file_MiB"] = static_cast<double>(store.bytes.size()) / (1 << 20);
  state.counters["peak_MiB"] = static_cast<double>(after.ru_maxrss) / 1024;
  state.counters["peak_before_MiB"] = static_cast<double>(before.ru_maxrss) / 1024;
  std::remove(path.c_str());
}
BENCHMARK(BM_ClearConversation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
