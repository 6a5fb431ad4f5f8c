// The reads a closing chat window leaves behind: what reached this end of
// the connection counts as delivered for the server, so it is stored, not
// handled. The connection's receive thread hands each read over, off the
// window's thread; the message and recall blocks among them go to a pending
// file first (chat/core/pending_appends.h), then, once the reads end, to the
// store. Whatever the store does not take then, or a kill cuts short, the
// next login stores. Window-free; its calls may come from two threads.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "chat/core/awaited_payloads.h"
#include "chat/core/message_store_file.h"
#include "chat/core/pending_appends.h"
#include "chat/core/server_stream.h"

namespace cb {

class ClosingReads {
 public:
  // `splitter` holds what the window had of a message in progress;
  // `awaited`, the answers the connection still owed: a payload in flight is
  // taken whole by its count, so what a user's file holds is never a block.
  ClosingReads(std::unique_ptr<ServerStreamSplitter> splitter, AwaitedPayloads awaited, MessageStoreFile store,
               std::unique_ptr<PendingFile> file);
  // One read of the connection.
  void Feed(std::string_view read);
  // A message the window had cut from a read and not handled when it
  // closed (a handler's dispatch ran the close): it comes before any read
  // fed after it.
  void Take(const ServerMessage& message);
  // The reads have ended: a held message is taken as it stands, and what
  // the reads brought is appended to the store, after what the window's
  // queue left (the pending files nobody holds). True when it is in the
  // store; otherwise the pending file keeps it.
  bool Finish();
  // Message blocks taken so far.
  std::size_t Messages();

 private:
  void Keep(const std::vector<ServerMessage>& messages);

  std::mutex mutex_;
  AwaitedPayloads awaited_;  // the splitter's own copy: the session's stays with the window's thread
  std::unique_ptr<ServerStreamSplitter> splitter_;
  MessageStoreFile store_;
  PendingJournal journal_;
  std::string bytes_;  // what the store is to get, as the pending file keeps it
  std::size_t messages_ = 0;
};

}  // namespace cb
