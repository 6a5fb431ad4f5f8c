/*
 * Takes a thread through three stages: settle on a server, settle on an account, then poll on a
 * one-second counter until something ends it. The stages hand their results on through the
 * PollHost, where an empty current server means none has been found. PollOnce gives one poll's
 * outcome as a bool, and RunBackgroundPoll turns true into the reason to end.
 */
#include "chat/core/background_poll_loop.h"

#include <algorithm>

#include "chat/core/chat_frames.h"

namespace cb {
namespace {

// One attempt on both slots; the counter ends at the last slot tried.
void ProbeSlots(PollHost& host, int& counter) {
  const std::string probe = BuildProbeFrame();
  for (counter = 1; counter <= 2; ++counter) {
    const std::string server = host.ServerAddress(counter);
    // Set before the reply is known and cleared again on failure: FindServer takes a non-empty
    // address as success, so a slot that did not answer must not stay here.
    host.SetCurrentServer(server);
    const std::string reply = host.Request(server, host.ServerPort(), probe);
    if (reply.starts_with("<sj>")) return;
    host.SetCurrentServer("");
  }
}

// False when the host asked the thread to end while it searched.
bool FindServer(PollHost& host) {
  if (!host.CurrentServer().empty()) return true;
  host.InitServiceResources();
  int counter = kPollCounterPreset;
  while (host.CurrentServer().empty()) {
    if (++counter > kPollCounterDue) ProbeSlots(host, counter);
    if (!host.Sleep(kPollStepMs)) return false;
  }
  return true;
}

void ChooseAccount(PollHost& host) {
  if (!host.Account().user.empty()) return;
  host.TakeSavedAccount();
  if (host.Account().user.empty()) host.TakeGuestName(GuestUserName(host.LocalIP()));
}

}  // namespace

std::uint32_t AddNewMessageCount(std::atomic<std::uint32_t>& total, std::uint32_t count) {
  std::uint32_t old = total.load();
  std::uint32_t sum = 0;
  do {
    // Compares with the room left, because old + count could wrap. With old 0x7FFFFFFE and count 5
    // the room is 1, so the sum is the maximum. A failed exchange reloads old, and the sum is
    // worked out afresh.
    sum = count > kMaxNewMessageCount - std::min(old, kMaxNewMessageCount) ? kMaxNewMessageCount : old + count;
  } while (!total.compare_exchange_weak(old, sum));
  return sum;
}

namespace {

void AnnounceStored(PollHost& host, std::uint32_t messages) {
  if (messages == 0) return;
  host.NotifyHost(host.AddNewMessages(messages));
  host.PlayMessageSound();
}

}  // namespace

bool PollOnce(PollHost& host) {
  // What earlier polls could not store, stored now, is new now.
  std::uint32_t stored = static_cast<std::uint32_t>(CountMessageBlocks(host.StoreKept()));
  const std::string url = PollUrl(host.CurrentServer(), host.ServerPort());
  const std::string reply = host.Post(url, BuildPollBody(host.Account(), host.UnixNow(), host.Version()));
  const PollReply parsed = ClassifyPollReply(reply);
  switch (parsed.kind) {
    case PollReplyKind::kMessages: {
      // Only what decodes is stored; only message blocks are new messages.
      const PolledBlocks polled = TakePolledBlocks(parsed.rest);
      if (host.AppendToStore(polled.StoreBytes)) {
        stored += polled.Messages;
      } else {
        host.KeepForLater(polled.StoreBytes);
      }
      AnnounceStored(host, stored);
      return false;
    }
    case PollReplyKind::kUpdate: {
      AnnounceStored(host, stored);
      const std::string image = InflateUpdateImage(parsed.rest);
      // An image that does not inflate or cannot be written gives false, so the thread lives on
      // and polls again at a later turn.
      return !image.empty() && host.WriteUpdate(image);
    }
    case PollReplyKind::kNothing: AnnounceStored(host, stored); return false;
  }
  return false;
}

PollEnd RunBackgroundPoll(PollHost& host) {
  if (!host.InitDataFolder()) return PollEnd::kNoDataFolder;
  if (!FindServer(host)) return PollEnd::kStopped;
  ChooseAccount(host);
  int counter = kPollCounterPreset;
  for (;;) {
    if (++counter > kPollCounterDue) {
      // Reset before the checks, so a turn skipped for an open chat window also waits the full
      // round before the next one.
      counter = 0;
      if (!host.BackgroundDisabled() && !host.ChatWindowExists()) {
        if (host.UpdatePending()) return PollEnd::kUpdatePending;
        if (PollOnce(host)) return PollEnd::kUpdateWritten;
      }
    }
    if (!host.Sleep(kPollStepMs)) return PollEnd::kStopped;
  }
}

}  // namespace cb
