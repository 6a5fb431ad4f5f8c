// Loading the chat's message store at login, against the floor of any reader
// of it: reading the bytes and inflating every block once. Two files: 1,000
// messages (a real store: a login keeps the 1001 newest blocks and trims the
// file past 1501) and 100,000 (a store that grew without a login). The
// reader inflates each block once, to find where it ends, and the loader
// takes the text it kept, so a load should cost little more than the floor.
// The login itself reads only the end of a large file: BM_LoginLoad.
#include <benchmark/benchmark.h>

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
#include "common/core/compressed_text.h"

namespace {

struct StoreFile {
  explicit StoreFile(int messages) {
    const char* texts[] = {"你好，请问这个软件怎么注册？", "[i=01微笑] 好的，谢谢", "计算结果不对：1+2=3 吗",
                           "@客服小李 已经发了截图 [i=p截图.jpg]"};
    for (int i = 0; i < messages; ++i) {
      cb::MessageRecord record;
      record.MessageId = static_cast<std::uint32_t>(100000 + i);
      record.Time = 46366.0 + i / 1440.0;
      record.Sender = "用户" + std::to_string(i % 97);
      record.Points = i % 5000;
      record.ProgramId = 40;
      record.Text = texts[i % 4] + std::to_string(i);
      offsets.push_back(bytes.size());
      bytes += cb::MakeMessageBlock(record, i % 4);
    }
    path = "/tmp/chat_store_bench_" + std::to_string(::getpid()) + "_" + std::to_string(messages) + ".ls";
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~StoreFile() { std::remove(path.c_str()); }

  std::string bytes;
  std::vector<std::size_t> offsets;
  std::string path;
};

const StoreFile& Store(int messages) {
  static std::map<int, StoreFile> stores;
  auto found = stores.find(messages);
  if (found == stores.end()) found = stores.try_emplace(messages, messages).first;
  return found->second;
}

// The file in one read of its size, as the login's reader takes it: a
// stream copied through a growing buffer would cost more than the inflating.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void CountBytes(benchmark::State& state, const StoreFile& store) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(store.bytes.size()));
}

// The floor: read the file, inflate every block at its known place.
void BM_ReadAndInflateEveryBlock(benchmark::State& state) {
  const StoreFile& store = Store(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::string bytes = ReadFile(store.path);
    std::size_t total = 0;
    for (std::size_t i = 0; i < store.offsets.size(); ++i) {
      const std::size_t begin = store.offsets[i] + 8;
      const std::size_t end = i + 1 < store.offsets.size() ? store.offsets[i + 1] : bytes.size();
      total += cb::UncompressText(std::string_view(bytes).substr(begin, end - begin)).size();
    }
    benchmark::DoNotOptimize(total);
  }
  CountBytes(state, store);
}
BENCHMARK(BM_ReadAndInflateEveryBlock)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Read the whole file and load it into four conversations.
void BM_LoadMessageStore(benchmark::State& state) {
  const StoreFile& store = Store(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::string bytes = ReadFile(store.path);
    cb::Conversations conversations(4);
    const cb::StoreLoadResult result = cb::LoadMessageStore(bytes, conversations, 0);
    benchmark::DoNotOptimize(result.RecordsAppended);
  }
  CountBytes(state, store);
}
BENCHMARK(BM_LoadMessageStore)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The login's path: the end of the file only (kStoreReadBytes), loaded; the
// trim it would write is left out, so every iteration sees the same file.
void BM_LoginLoad(benchmark::State& state) {
  const StoreFile& store = Store(static_cast<int>(state.range(0)));
  cb::MessageStoreFile file;
  file.ReadRange = [&store](std::uint64_t offset, std::size_t max_bytes) {
    std::ifstream in(store.path, std::ios::binary | std::ios::ate);
    const auto size = static_cast<std::uint64_t>(in.tellg());
    const std::uint64_t start = std::min(offset, size);
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size - start, max_bytes));
    std::string bytes(count, '\0');
    in.seekg(static_cast<std::streamoff>(start));
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    return std::optional<cb::StoreRead>(cb::StoreRead{std::move(bytes), size});
  };
  for (auto _ : state) {
    cb::Conversations conversations(4);
    const cb::StoreFileLoad result = cb::LoadMessageStoreFile(file, conversations, 0);
    benchmark::DoNotOptimize(result.Load.RecordsAppended);
  }
  CountBytes(state, store);
}
BENCHMARK(BM_LoginLoad)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
