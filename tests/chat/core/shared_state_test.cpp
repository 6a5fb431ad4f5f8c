// The shared account as one value: a reader on another thread sees one
// registered account or another, never one's name with the other's hash.
#include "chat/core/shared_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace cb {
namespace {

TEST(SharedAccount, AReaderNeverSeesOneAccountsNameWithAnothersHash) {
  const Account alice{"alice", "0123456789abcdef0123456789abcdef", 40};
  const Account bob{"bob", "fedcba9876543210fedcba9876543210", 41};
  const Account guest{"[guest]10.0.0.1", "", 41};
  Locked<Account> shared;
  shared.Set(alice);
  std::atomic<bool> stop{false};
  // The exports replace the account whole; the login window changes name
  // and hash together.
  std::thread writer([&] {
    while (!stop) {
      shared.Set(alice);
      std::this_thread::yield();
      shared.Set(bob);
      std::this_thread::yield();
      shared.Update([&](Account& account) {
        account.user = guest.user;
        account.password_hash = guest.password_hash;
      });
      std::this_thread::yield();
    }
  });
  // Reads until the writer has been seen at work often enough to have split
  // a pair, had it been written in parts.
  int mixed = 0, changes = 0;
  Account last = alice;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (changes < 100 && std::chrono::steady_clock::now() < deadline) {
    const Account seen = shared.Get();
    mixed += !(seen == alice || seen == bob || seen == guest);
    changes += !(seen == last);
    last = seen;
  }
  stop = true;
  writer.join();
  EXPECT_EQ(mixed, 0);
  EXPECT_GT(changes, 0);
}

}  // namespace
}  // namespace cb
