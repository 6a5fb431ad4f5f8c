// What the exports' edge lets through: the body's result, or the safe value
// whatever the body throws, and the one trace line of what it swallowed.
#include "common/core/catch_at_edge.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace cb {
namespace {

TEST(CatchAtEdge, GivesTheResultOrTheSafeValueWhateverIsThrown) {
  int calls = 0;
  EXPECT_EQ(CatchAtEdge(0, [&] { return ++calls, 42; }), 42);
  EXPECT_EQ(CatchAtEdge(0, [&]() -> int { throw std::bad_alloc(); }), 0);
  EXPECT_EQ(CatchAtEdge(-1, [&]() -> int { throw std::length_error("basic_string"); }), -1);
  EXPECT_EQ(CatchAtEdge(7, [&]() -> int { throw 3; }), 7);
  // A handle's safe value is null.
  int x = 0;
  EXPECT_EQ(CatchAtEdge(nullptr, []() -> int* { throw std::runtime_error("no window"); }), nullptr);
  EXPECT_EQ(CatchAtEdge(nullptr, [&] { return &x; }), &x);
  EXPECT_EQ(calls, 1);
}

TEST(CatchAtEdge, ABodyWithoutAResultEndsQuietlyAfterWhatItDid) {
  std::string done;
  CatchAtEdge([&] {
    done = "first half";
    throw std::bad_alloc();
  });
  EXPECT_EQ(done, "first half");
  CatchAtEdge([&] { done += ", whole"; });
  EXPECT_EQ(done, "first half, whole");
}

std::vector<std::string> TraceLines;

class CaughtTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TraceLines.clear();
    SetTraceSink([](const char* line) { TraceLines.emplace_back(line); });
  }
  void TearDown() override { SetTraceSink(nullptr); }
};

TEST_F(CaughtTraceTest, TheEdgeWritesOneLineWithWhatItCaught) {
  EXPECT_EQ(CatchAtEdge(0, [] { return 1; }), 1);
  CatchAtEdge([] {});
  EXPECT_TRUE(TraceLines.empty());

  CatchAtEdge(0, []() -> int { throw std::runtime_error("no window"); });
  CatchAtEdge([] { throw std::bad_alloc(); });
  CatchAtEdge([] { throw 3; });
  EXPECT_EQ(TraceLines, (std::vector<std::string>{"edge: caught no window\n", "edge: caught std::bad_alloc\n",
                                                  "edge: caught unknown exception\n"}));
}

TEST_F(CaughtTraceTest, OutsideAHandlerThereIsNothingToDescribe) {
  EXPECT_EQ(CaughtExceptionText(), "");
  try {
    throw std::length_error("basic_string");
  } catch (...) {
    EXPECT_EQ(CaughtExceptionText(), "basic_string");
    TraceCaught("thread");
  }
  EXPECT_EQ(TraceLines, std::vector<std::string>{"thread: caught basic_string\n"});
}

}  // namespace
}  // namespace cb
