// Handling incoming messages in an open chat: the session's work for each
// "<xi>" block of the conversation on screen (cut, inflate, store, record,
// render and write to the view), past the store's window of 1,001 records,
// where the view is rebuilt from the records now and then. The view keeps
// its document in memory; the counters say how many view writes and how
// many characters one message costs, the rebuilds included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chat/core/memory_chat_view.h"
#include "common/core/code_page.h"
#include "tests/chat/core/chat_rig.h"
#include "tests/chat/core/session_fixtures.h"
#include "tests/chat/core/store_fixtures.h"

namespace {

class CountingView final : public cb::ChatView {
 public:
  void Navigate(std::wstring_view url) override {
    ++navigations;
    inner.Navigate(url);
  }
  void WriteDocument(std::wstring_view html, bool line) override {
    ++writes;
    characters += html.size();
    inner.WriteDocument(html, line);
  }
  long ExecScript(std::wstring_view script, std::wstring_view language) override {
    return inner.ExecScript(script, language);
  }
  void SetElementHtml(std::wstring_view id, std::wstring_view html) override { inner.SetElementHtml(id, html); }
  void SetEnabled(bool enabled) override { inner.SetEnabled(enabled); }
  void SetNewWindowHandler(NewWindowHandler handler) override { inner.SetNewWindowHandler(std::move(handler)); }

  cb::MemoryChatView inner;
  std::uint64_t navigations = 0, writes = 0, characters = 0;
};

struct CountingHost final : cb::test::RecordingChatHost {
  cb::ChatView& View() override { return counting; }
  CountingView counting;
};

// Messages of `text_bytes` of text each on the conversation on screen, after
// 1,001 that fill the window.
void BM_OpenChatHandlesMessages(benchmark::State& state) {
  const auto text_bytes = static_cast<std::size_t>(state.range(0));
  cb::test::ChatRig rig;
  CountingHost host;
  host.in_front = true;
  host.conversation = 0;
  const auto receive = [&](const std::string& bytes) {
    std::vector<cb::ServerMessage> messages;
    rig.splitter.Feed(bytes, messages);
    rig.splitter.Flush(messages);
    for (const cb::ServerMessage& message : messages) rig.session.OnServerMessage(host, message);
  };
  receive(cb::test::Accepted(cb::test::StandardLogin()));
  const std::string text = cb::test::RandomText(text_bytes, 7);
  std::uint32_t id = 1;
  for (; id <= 1001; ++id) receive(cb::test::Block(0, id, text, "bob"));
  std::vector<std::string> blocks;
  for (std::uint32_t i = 0; i < 4004; ++i) blocks.push_back(cb::test::Block(0, id + i, text, "bob"));
  host.counting.navigations = host.counting.writes = host.counting.characters = 0;
  std::size_t next = 0;
  std::uint64_t handled = 0;
  for (auto _ : state) {
    receive(blocks[next]);
    next = (next + 1) % blocks.size();
    ++handled;
    if (rig.store.size() > (64u << 20)) rig.store.clear();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(handled));
  state.counters["writes/msg"] = static_cast<double>(host.counting.writes) / static_cast<double>(handled);
  state.counters["rebuilds/msg"] = static_cast<double>(host.counting.navigations) / static_cast<double>(handled);
  state.counters["chars/msg"] = static_cast<double>(host.counting.characters) / static_cast<double>(handled);
}
BENCHMARK(BM_OpenChatHandlesMessages)->Arg(20)->Arg(300)->Arg(2000)->Iterations(4004)->Unit(benchmark::kMicrosecond);

}  // namespace
