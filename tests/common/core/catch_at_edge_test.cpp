// What the exports' edge lets through: the body's result, or the safe value
// whatever the body throws, and the one trace line, under the edge's name,
// of what it swallowed.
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
  // The comma expression counts the call and then yields 42. No other body touches the counter, so
  // the 1 expected at the end shows that the body ran exactly once.
  EXPECT_EQ(CatchAtEdge("Export", 0, [&] { return ++calls, 42; }), 42);
  EXPECT_EQ(CatchAtEdge("Export", 0, [&]() -> int { throw std::bad_alloc(); }), 0);
  EXPECT_EQ(CatchAtEdge("Export", -1, [&]() -> int { throw std::length_error("basic_string"); }), -1);
  EXPECT_EQ(CatchAtEdge("Export", 7, [&]() -> int { throw 3; }), 7);
  // A handle's safe value is null.
  int x = 0;
  // The body names int* as its return type, so the null safe value and a real pointer come back
  // through the same kind of call.
  EXPECT_EQ(CatchAtEdge("Export", nullptr, []() -> int* { throw std::runtime_error("no window"); }), nullptr);
  EXPECT_EQ(CatchAtEdge("Export", nullptr, [&] { return &x; }), &x);
  EXPECT_EQ(calls, 1);
}

TEST(CatchAtEdge, ABodyWithoutAResultEndsQuietlyAfterWhatItDid) {
  std::string done;
  // Without a safe value the body returns nothing. Work done before the throw is not undone.
  CatchAtEdge("Export", [&] {
    done = "first half";
    throw std::bad_alloc();
  });
  EXPECT_EQ(done, "first half");
  CatchAtEdge("Export", [&] { done += ", whole"; });
  EXPECT_EQ(done, "first half, whole");
}

// Stands at namespace scope because the sink below is a lambda without captures and can reach no
// local or member.
std::vector<std::string> TraceLines;

class CaughtTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TraceLines.clear();
    SetTraceSink([](const char* line) { TraceLines.emplace_back(line); });
  }
  // Unhooks the sink so that edges in later tests do not add to these lines.
  void TearDown() override { SetTraceSink(nullptr); }
};

TEST_F(CaughtTraceTest, TheEdgeWritesOneLineWithItsNameAndWhatItCaught) {
  EXPECT_EQ(CatchAtEdge("Export", 0, [] { return 1; }), 1);
  CatchAtEdge("Export", [] {});
  EXPECT_TRUE(TraceLines.empty());

  CatchAtEdge("OPENWINDOW", 0, []() -> int { throw std::runtime_error("no window"); });
  CatchAtEdge("WorkerThread", [] { throw std::bad_alloc(); });
  // An int has no what(), so the line falls back to a fixed text.
  CatchAtEdge("wWinMain", [] { throw 3; });
  EXPECT_EQ(TraceLines,
            (std::vector<std::string>{"OPENWINDOW: caught no window\n", "WorkerThread: caught std::bad_alloc\n",
                                      "wWinMain: caught unknown exception\n"}));
}

// Neither function is handed the exception: both look at the one being handled, which is why the
// text is empty before the try and filled inside the catch.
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
