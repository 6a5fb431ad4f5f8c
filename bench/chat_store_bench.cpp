// Loading the chat's message store at login: a file of 100 000 messages
// against the floor of any reader of it, reading the bytes and inflating
// every block once. Finding where each block ends takes one inflate per
// block (a block is not cut at every "<qm>"), so the loader may cost at most
// about twice the floor: the boundaries, then the 1001 newest blocks again.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chat/core/conversations.h"
#include "chat/core/message_blocks.h"
#include "chat/core/message_store.h"
#include "common/core/compressed_text.h"

namespace {

constexpr int kMessages = 100000;

struct StoreFile {
  StoreFile() {
    const char* texts[] = {"你好，请问这个软件怎么注册？", "[i=01微笑] 好的，谢谢", "计算结果不对：1+2=3 吗",
                           "@客服小李 已经发了截图 [i=p截图.jpg]"};
    for (int i = 0; i < kMessages; ++i) {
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
    path = "/tmp/chat_store_bench_" + std::to_string(::getpid()) + ".ls";
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~StoreFile() { std::remove(path.c_str()); }

  std::string bytes;
  std::vector<std::size_t> offsets;
  std::string path;
};

const StoreFile& Store() {
  static const StoreFile store;
  return store;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The floor: read the file, inflate every block at its known place.
void BM_ReadAndInflateEveryBlock(benchmark::State& state) {
  const StoreFile& store = Store();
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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(store.bytes.size()));
}
BENCHMARK(BM_ReadAndInflateEveryBlock)->Unit(benchmark::kMillisecond);

// The login: read the file and load it into four conversations.
void BM_LoadMessageStore100k(benchmark::State& state) {
  const StoreFile& store = Store();
  for (auto _ : state) {
    const std::string bytes = ReadFile(store.path);
    cb::Conversations conversations(4);
    const cb::StoreLoadResult result = cb::LoadMessageStore(bytes, conversations, 0);
    benchmark::DoNotOptimize(result.RecordsAppended);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(store.bytes.size()));
}
BENCHMARK(BM_LoadMessageStore100k)->Unit(benchmark::kMillisecond);

}  // namespace
