// The thread's store of working buffers: what it keeps is bounded in count
// and in bytes, a line far larger than that leaves nothing behind, and the
// buffers of a line that ends early come back. Each case runs on a thread of
// its own, so its store starts empty.
#include "engine/scratch_buffers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/core/code_page.h"
#include "engine/eval_expression.h"
#include "engine/limb_math.h"

namespace cb::scratch {
namespace {

template <typename Work>
void OnFreshThread(Work work) {
  std::thread thread(work);
  thread.join();
}

std::string Digits(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string digits(n, '0');
  for (char& c : digits) c = static_cast<char>('0' + rng() % 10);
  digits.front() = '7';
  return digits;
}

std::string WithCapacity(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  return text;
}

TEST(ScratchBuffers, KeepAtMostSixteenOfAType) {
  OnFreshThread([] {
    // A text without memory of its own takes no place.
    Give(std::string("short"));
    Give(std::string());
    EXPECT_EQ(ThreadStore<std::string>().Buffers(), 0u);
    for (int i = 0; i < 20; ++i) Give(WithCapacity(1000));
    EXPECT_EQ(ThreadStore<std::string>().Buffers(), kKeptBuffers);
    EXPECT_EQ(KeptBytes(), ThreadStore<std::string>().Bytes());
  });
}

TEST(ScratchBuffers, KeepAtMostTheirBytesInAllTypesTogether) {
  OnFreshThread([] {
    digits::Limbs limbs;
    limbs.reserve(kKeptBytes / 2 / sizeof(digits::Limb));
    Give(std::move(limbs));
    for (int i = 0; i < 4; ++i) Give(WithCapacity(kKeptBytes / 5));
    EXPECT_EQ(ThreadStore<std::string>().Buffers(), 2u);
    EXPECT_LE(KeptBytes(), kKeptBytes);
    EXPECT_EQ(KeptBytes(), ThreadStore<digits::Limbs>().Bytes() + ThreadStore<std::string>().Bytes());
    // What is taken leaves the count, and makes room again.
    const std::string taken = Take<std::string>();
    EXPECT_GE(taken.capacity(), kKeptBytes / 5);
    EXPECT_EQ(KeptBytes(), ThreadStore<digits::Limbs>().Bytes() + ThreadStore<std::string>().Bytes());
    Give(WithCapacity(kKeptBytes + 1));  // never fits
    EXPECT_EQ(ThreadStore<std::string>().Buffers(), 1u);
  });
}

// 199 brackets around a product of two 32,000-digit operands hold some 13 MB
// of texts at once: none of it stays; a plain long product's buffers do,
// for the next one.
TEST(ScratchBuffers, ALineFarLargerThanTheStoreLeavesNothingBehind) {
  OnFreshThread([] {
    const std::string product = Digits(32000, 1) + "*" + Digits(32000, 2);
    const EvalResult deep = EvalExpression(std::string(199, '(') + product + std::string(199, ')'));
    EXPECT_EQ(deep.text.size(), 64000u);
    EXPECT_EQ(KeptBytes(), 0u);
    EXPECT_EQ(ThreadStore<std::string>().Buffers(), 0u);
    EXPECT_EQ(ThreadStore<digits::Limbs>().Buffers(), 0u);

    EXPECT_EQ(EvalExpression(product).text, deep.text);
    EXPECT_GT(KeptBytes(), 0u);
    EXPECT_LE(KeptBytes(), kKeptBytes);
  });
}

// Every buffer a line borrows comes back, however it ends: an inner level's
// error, a bracket too deep, a text that outgrows its bound, a formula that
// expands without end, a missing bracket. (A buffer handed up with a result
// is given back by the level above.)
TEST(ScratchBuffers, EveryLineGivesItsBuffersBack) {
  const std::array<std::string, 2> formulas = {"Again|AGAIN(a)|", ""};
  const std::string inner = Digits(5000, 3);
  const std::string lines[] = {
      "1+(" + inner + ")",
      "1+(" + inner + "+)",
      "1+(" + inner + Utf8ToAnsi("错误") + ")",
      "(" + inner + "/0)*2",
      std::string(201, '(') + inner + std::string(201, ')'),
      "1" + [] {
        std::string divisions;
        for (int i = 0; i < 2000; ++i) divisions += "/3";
        return divisions;
      }(),
      "1+AGAIN(" + inner + ")",
      "((" + inner,
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(AnsiToUtf8(line.substr(line.size() - 8)));
    OnFreshThread([&] {
      const EvalResult result = EvalExpression(line, formulas);
      EXPECT_LE(ThreadAccount().lent, 0) << AnsiToUtf8(result.text.substr(0, 40));
    });
  }
}

}  // namespace
}  // namespace cb::scratch
