// The chat's frames against raw zlib on the same bytes: building a command
// frame (plain body, checksum, compression, head) against zlib `compress` of
// its plain body, and cutting and inflating a server message block with the
// stream splitter against zlib `uncompress` of its compressed body. Aim: the
// frame paths at least 0.8x the speed of raw zlib.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "chat/core/chat_frames.h"
#include "chat/core/server_stream.h"
#include "common/core/compressed_text.h"
#include "common/core/protocol_frame.h"

namespace {

// Chat-like text: words from a small vocabulary, so it compresses as
// messages and pages do; the same for a given length.
std::string ChatText(std::size_t length) {
  static const char* const kWords[] = {"hello ",  "the ",  "update ", "\xe4\xbd\xa0\xe5\xa5\xbd ",
                                       "file ",   "calc ", "1.5.10 ", "price ",
                                       "thanks ", "<br>"};
  std::mt19937 rng(7);
  std::string text;
  while (text.size() < length) text += kWords[rng() % 10];
  text.resize(length);
  return text;
}

// Each zlib call allocates some 300 KB of state, on both sides alike; both
// run with the allocator's defaults, as the program does.

const cb::FrameStamp kStamp{"0.8147236863931789", 46368.5};

void BM_FrameEncode(benchmark::State& state) {
  const std::string text = ChatText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(cb::BuildTextMessageFrame(kStamp, 2, text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_RawZlibCompress(benchmark::State& state) {
  const std::string plain =
      cb::BuildPlainBody(kStamp.nonce, {"2", ChatText(static_cast<std::size_t>(state.range(0))), "46368.5"});
  std::string out(compressBound(static_cast<uLong>(plain.size())), '\0');
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
             static_cast<uLong>(plain.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// A server message block of the given text length, cut from reads of 4096
// bytes as the network control delivers them.
void BM_FrameDecode(benchmark::State& state) {
  const std::string block = "<qm><xi>" + cb::CompressText(ChatText(static_cast<std::size_t>(state.range(0))));
  cb::ServerStreamSplitter splitter;
  std::vector<cb::ServerMessage> out;
  for (auto _ : state) {
    out.clear();
    for (std::size_t at = 0; at < block.size(); at += 4096) {
      splitter.Feed(std::string_view(block).substr(at, 4096), out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_RawZlibUncompress(benchmark::State& state) {
  const std::string text = ChatText(static_cast<std::size_t>(state.range(0)));
  const std::string packed = cb::CompressText(text);
  std::string out(text.size(), '\0');
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
               static_cast<uLong>(packed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_FrameEncode)->Arg(200)->Arg(4096)->Arg(65536);
BENCHMARK(BM_RawZlibCompress)->Arg(200)->Arg(4096)->Arg(65536);
BENCHMARK(BM_FrameDecode)->Arg(200)->Arg(4096)->Arg(65536);
BENCHMARK(BM_RawZlibUncompress)->Arg(200)->Arg(4096)->Arg(65536);
