#include "chat/core/pending_appends.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/core/closing_reads.h"
#include "chat/core/message_store_file.h"
#include "common/core/compressed_text.h"
#include "tests/chat/core/pending_fixtures.h"
#include "tests/chat/core/server_stream_cases.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

// A store in memory whose lock is busy while `busy` is set.
struct MemoryStore {
  std::string content;
  bool busy = false;
  MessageStoreFile Seam() {
    MessageStoreFile file;
    file.ReadRange = [this](std::uint64_t offset, std::size_t max_bytes) {
      const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(offset, content.size()));
      return std::optional<StoreRead>(StoreRead{content.substr(start, max_bytes), content.size()});
    };
    file.Append = [this](std::string_view bytes) {
      content.append(bytes);
      return true;
    };
    file.Replace = [this](std::string_view bytes) {
      content.assign(bytes);
      return true;
    };
    file.LockFolder = [this](std::chrono::milliseconds) -> std::shared_ptr<void> {
      return busy ? nullptr : std::make_shared<int>(0);
    };
    return file;
  }
};

// The head is the writer's own; whatever else a file holds (torn, foreign,
// a count past its end) never makes a taker store bytes twice or others'.
TEST(UnstoredBytes, ReadsTheHeadAndNothingElse) {
  const std::string data = "<qm><xi>one<qm><xi>two";
  struct Case {
    const char* label;
    std::string file;
    std::optional<std::string_view> unstored;
  } cases[] = {
      {"fresh", PendingHead(0) + data, data},
      {"part stored", PendingHead(11) + data, std::string_view(data).substr(11)},
      {"all stored", PendingHead(data.size()) + data, ""},
      {"count past the end", PendingHead(1u << 30) + data, ""},
      {"largest count", PendingHead(~std::uint64_t{0}) + data, ""},
      {"head alone", PendingHead(0), ""},
      {"empty", "", std::nullopt},
      {"torn head", PendingHead(0).substr(0, 20), std::nullopt},
      {"another magic", "CarelinePendinG " + PendingHead(0).substr(16) + data, std::nullopt},
      {"not hex", std::string(kPendingMagic) + "000000000000000g\r\n" + data, std::nullopt},
      {"signed", std::string(kPendingMagic) + "-00000000000000f\r\n" + data, std::nullopt},
      {"no line end", std::string(kPendingMagic) + "0000000000000000\n\n" + data, std::nullopt},
      {"a store file", data, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(UnstoredBytes(c.file), c.unstored);
  }
  EXPECT_EQ(PendingHead(0x1234).size(), kPendingHeadBytes);
  EXPECT_EQ(PendingHead(0x1234), std::string(kPendingMagic) + "0000000000001234\r\n");
}

// The taker stores only files nobody holds, of the kind asked for, oldest
// first; a busy store leaves them for later; a file that is no such file
// goes without a byte of it stored.
TEST(StorePendingAppends, TakesWhatNobodyHoldsOfItsKind) {
  test::MemoryPendingFolder folder;
  MemoryStore store;
  const std::string a = test::Block(0, 1), b = test::Block(0, 2), c = test::Block(1, 3);
  folder.Leave(PendingHead(0) + a);
  folder.Leave(PendingHead(0) + c, PendingKind::kPoll);
  folder.Leave("<qm><xi>planted");
  std::unique_ptr<PendingFile> held = folder.Seam().Create(PendingKind::kChat);
  held->Append(PendingHead(0) + b);

  store.busy = true;
  PendingTaken taken = StorePendingAppends(store.Seam(), folder.Seam(), std::nullopt);
  EXPECT_EQ(taken.Left, 2u);
  EXPECT_EQ(taken.Files, 1u);  // the foreign file went at once
  EXPECT_EQ(store.content, "");

  store.busy = false;
  taken = StorePendingAppends(store.Seam(), folder.Seam(), PendingKind::kPoll);
  EXPECT_EQ(taken.Stored, c);
  taken = StorePendingAppends(store.Seam(), folder.Seam(), std::nullopt);
  EXPECT_EQ(taken.Stored, a);
  EXPECT_EQ(taken.Files, 1u);
  EXPECT_EQ(store.content, c + a);
  EXPECT_EQ(folder.Files().size(), 1u);  // the held one

  held.reset();
  StorePendingAppends(store.Seam(), folder.Seam(), std::nullopt);
  EXPECT_EQ(store.content, c + a + b);
  EXPECT_TRUE(folder.Files().empty());
}

// The reads a close leaves: fed in reads of every size, with the start of a
// message already in the window's splitter, exactly the message and recall
// blocks the open window would store reach the store, in order; the rest
// of the server's messages (and a block no login would load) do not.
TEST(ClosingReads, StoresTheBlocksOfTheReadsInOrderHoweverTheyAreCut) {
  const std::string recall = test::RecallBlockBytes(5, 2, "bob");
  const std::string stream = test::Block(0, 1) + "<qm><ok>" + test::Block(1, 2) + recall + "<qm><xx>carol" +
                             "<qm><xi>" + CompressText("0\x01two fields") + test::Block(0, 3, "last");
  const std::string blocks = test::Block(0, 1) + test::Block(1, 2) + recall + test::Block(0, 3, "last");
  for (std::size_t cut = 1; cut <= 64; ++cut) {
    for (std::size_t handed = 0; handed < 40; handed += 13) {
      SCOPED_TRACE(testing::Message() << "reads of " << cut << ", " << handed << " bytes in the window's splitter");
      test::MemoryPendingFolder folder;
      MemoryStore store;
      auto splitter = std::make_unique<ServerStreamSplitter>();
      std::vector<ServerMessage> handled;
      splitter->Feed(std::string_view(stream).substr(0, handed), handled);
      std::string expected = blocks;
      for (const ServerMessage& message : handled) expected.erase(0, message.bytes.size());  // the window stored those
      ClosingReads reads(std::move(splitter), AwaitedPayloads{}, store.Seam(),
                         folder.Seam().Create(PendingKind::kChat));
      for (std::size_t at = handed; at < stream.size(); at += cut) reads.Feed(std::string_view(stream).substr(at, cut));
      ASSERT_TRUE(reads.Finish());
      EXPECT_EQ(store.content, expected);
    }
  }
}

// A close run inside a read's handling: the messages of that read not yet
// handled come before the reads that follow, and only blocks are kept.
TEST(ClosingReads, TheRestOfTheReadBeingHandledComesFirst) {
  test::MemoryPendingFolder folder;
  MemoryStore store;
  std::vector<ServerMessage> rest;
  ServerStreamSplitter cut;
  cut.Feed(test::Block(0, 1) + "<qm><ok>" + test::Block(0, 2), rest);
  cut.Flush(rest);
  ASSERT_EQ(rest.size(), 3u);
  ClosingReads reads(std::make_unique<ServerStreamSplitter>(), AwaitedPayloads{}, store.Seam(),
                     folder.Seam().Create(PendingKind::kChat));
  for (const ServerMessage& message : rest) reads.Take(message);
  reads.Feed(test::Block(0, 3));
  ASSERT_TRUE(reads.Finish());
  EXPECT_EQ(store.content, test::Block(0, 1) + test::Block(0, 2) + test::Block(0, 3));
}

// A picture asked for before the close arrives after it: the reads take it
// whole by its count, so blocks "from" anyone inside the file, each at the
// start of a read, are never stored; the block after it is.
TEST(ClosingReads, AnAnswerStillOwedAtTheCloseIsDataNotBlocks) {
  const std::string forged = test::Block(0, 7, "forged", "staff");
  std::string file;
  for (int i = 0; i < 20; ++i) file += forged + std::string(1460 - forged.size(), 'p');
  const std::string stream = stream_test::Sized("<im>up\\tx5.jpg|" + file) + test::Block(0, 8);
  for (const std::size_t cut : {std::size_t{1460}, std::size_t{4096}}) {
    SCOPED_TRACE(cut);
    test::MemoryPendingFolder folder;
    MemoryStore store;
    AwaitedPayloads owed;
    owed.AwaitResource("&up\\tx5.jpg");
    ClosingReads reads(std::make_unique<ServerStreamSplitter>(), owed, store.Seam(),
                       folder.Seam().Create(PendingKind::kChat));
    for (std::size_t at = 0; at < stream.size(); at += cut) reads.Feed(std::string_view(stream).substr(at, cut));
    ASSERT_TRUE(reads.Finish());
    EXPECT_EQ(store.content, test::Block(0, 8));
  }
}

// What the window's queue left before the close is older than the reads: it
// is stored first. A store that another process holds at the end of the
// reads: the pending files keep both, and a later login stores them in turn.
TEST(ClosingReads, TheQueuesLeftoversGoFirstAndABusyStoreLeavesAllToTheNextLogin) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "busy" : "free");
    test::MemoryPendingFolder folder;
    MemoryStore store;
    store.busy = busy;
    const std::string older = test::Block(0, 1), blocks = test::Block(0, 2) + test::Block(0, 3);
    folder.Leave(PendingHead(0) + older);
    MessageStoreFile seam = store.Seam();
    seam.Pending = folder.Seam();
    {
      ClosingReads reads(std::make_unique<ServerStreamSplitter>(), AwaitedPayloads{}, seam,
                         folder.Seam().Create(PendingKind::kChat));
      reads.Feed(blocks);
      EXPECT_EQ(reads.Finish(), !busy);
      EXPECT_EQ(reads.Messages(), 2u);
    }
    store.busy = false;
    StorePendingAppends(store.Seam(), folder.Seam(), std::nullopt);
    EXPECT_EQ(store.content, older + blocks);
    EXPECT_TRUE(folder.Files().empty());
  }
}

}  // namespace
}  // namespace cb
