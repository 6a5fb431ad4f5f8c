// What the exports' edge lets through: the body's result, or the safe value
// whatever the body throws.
#include "common/core/catch_at_edge.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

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

}  // namespace
}  // namespace cb
