#include "chat/tab_pages.h"

#include <optional>

#include "chat/chat_prompts.h"
#include "chat/chat_session.h"
#include "chat/chat_state.h"
#include "chat/core/chat_frames.h"
#include "chat/core/conversations.h"
#include "chat/core/large_payload.h"
#include "chat/core/link_address.h"
#include "chat/core/tab_page_html.h"
#include "chat/message_render_host.h"
#include "chat/progress_form.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/core/protocol_frame.h"
#include "common/win/file_io.h"
#include "common/win/message_pump.h"
#include "common/win/shell_ops.h"

namespace cb {
namespace {

// Requests closer together than this are dropped.
constexpr std::uint32_t kResourceRequestGapMs = 500;

// What the chat window's requests remember; it ends with the window.
struct ResourceRequests {
  std::optional<std::uint32_t> lastTick;  // none yet: the first request always goes
  // The data-folder file a link asked to see ("up\td..." in code page 936).
  std::string awaitedDataFile;
};
ResourceRequests Requests;

FrameStamp Stamp() { return {MakeNonceText(), ChatNow()}; }

void OpenEmptyDocument(ChatForm& self) {
  MessageView(self).Navigate(L"about:blank");
  PumpMessages();
}

// An empty document open for writing, then `page` (UTF-8) written into it.
// The page is a copy: the table may change while messages are dispatched.
void WritePage(ChatForm& self, std::string page) {
  OpenEmptyDocument(self);
  MessageView(self).WriteDocument(Utf8ToWide(page), false);
  PumpMessages();
}

void ScrollToEnd(ChatForm& self) {
  MessageView(self).ExecScript(L"window.scrollTo(0,document.body.scrollHeight)", L"JavaScript");
}

// The page is built after the document is open (the table is looked up again:
// a handler run meanwhile may have rebuilt it) and cached before messages are
// dispatched again, so a record appended by a handler is never missing from a
// cached page.
void ShowChatPage(ChatForm& self, int index) {
  OpenEmptyDocument(self);
  Conversation* conversation = ConversationAt(Chat.Conversations, index);
  if (!conversation) return;
  const std::string page = BuildChatPage(*conversation, index == 0, ChatRenderHost());
  conversation->UnreadCount = 0;
  MessageView(self).WriteDocument(Utf8ToWide(page), false);
  conversation->CachedPages[0] = page;
  PumpMessages();
  ScrollToEnd(self);
  self.Text1.SetFocus();
  InvalidateRect(self.Picture3.GetHwnd(), nullptr, TRUE);
  InvalidateRect(self.List2.GetHwnd(), nullptr, TRUE);
  self.Timer2.SetEnabled(0);
  self.TrayIco1.SetPicture("AAAAA_APPICON");
}

// Saves a download the user asked for at the path chosen for it, and shows
// it in its folder. Without a chosen path, or after the user stopped the
// wait, the payload is nobody's and is dropped.
void SaveDownload(ChatForm& self, std::string_view payload, bool compressed) {
  const std::wstring path = self.form.GetTag();
  // The chosen path is for this one download: a later one nobody asked for is dropped.
  self.form.SetTag(L"");
  if (path.empty() || ProgressCancelled()) return;
  const std::string_view body = PayloadBody(payload);
  std::string bytes(body);
  if (compressed) {
    std::size_t consumed = 0;
    bytes = UncompressTextPrefix(body, consumed, kMaxDownloadBytes);
    if (consumed == 0) {
      if (ProgressVisible()) CloseProgress();
      ShowChatMessage(self.form.GetHwnd(), kDamagedDownloadText, kChatErrorBox);
      return;
    }
  }
  if (SaveFileBytes(path, bytes) == kSaveOk) ExecuteFile(L"Explorer.exe", L"/select," + path, L"open");
  if (ProgressVisible()) CloseProgress();
}

// Writes an icon, emoji, thumbnail or picture into the data folder; the
// picture the user is waiting for is opened, and no other file.
void SaveDataFile(std::string_view payload) {
  const std::optional<DataFilePayload> file = SplitDataFilePayload(payload);
  if (!file) return;
  const std::optional<std::string> relative = DataFilePath(file->path);
  if (!relative) return;
  const std::wstring path = ChatState.DataFolder.Get() + AnsiToWide(*relative);
  if (SaveFileBytes(path, file->bytes) != kSaveOk) return;
  if (ProgressVisible() && OpensOnArrival(AnsiToWide(*relative), AnsiToWide(Requests.awaitedDataFile))) {
    Requests.awaitedDataFile.clear();
    ExecuteFile(path, L"", L"open");
    CloseProgress();
  }
}

// Caches an information page and shows it when its tab is on screen.
void TakeInformationPage(ChatForm& self, std::string_view payload) {
  const std::optional<InformationPage> page = ParseInformationPage(UncompressText(payload));
  if (!page || page->tab < 0 || page->tab >= kConversationTabCount) return;
  Conversation* conversation = ConversationAt(Chat.Conversations, page->conversation);
  if (!conversation) return;
  std::string& cached = conversation->CachedPages[page->tab];
  cached = page->html;
  if (self.List1.GetListIndex() != page->conversation || self.TabControl1.GetSelectedTab() != page->tab) return;
  // Shown, the empty page is cached as the notice, so the tab does not ask again.
  if (cached.empty()) cached = EmptyInformationPage();
  WritePage(self, cached);
}

}  // namespace

void ShowTabPage(ChatWindowHost& host, int tab) {
  ChatForm& self = host.Form();
  if (tab < 0 || tab >= kConversationTabCount) return;
  const int index = self.List1.GetListIndex();
  Conversation* conversation = ConversationAt(Chat.Conversations, index);
  if (!conversation) return;
  conversation->CurrentTab = tab;
  const std::string cached = conversation->CachedPages[tab];
  if (!cached.empty()) {
    WritePage(self, cached);
    ScrollToEnd(self);
    return;
  }
  if (tab == 0) {
    ShowChatPage(self, index);
    return;
  }
  // The waiting page is not cached: every visit asks until the page arrives.
  WritePage(self, WaitingPage(tab));
  self.Network1.Send(BuildTabPageRequestFrame(Stamp(), index, tab));
}

void OnTabChanged(ChatWindowHost& host) { ShowTabPage(host, host.Form().TabControl1.GetSelectedTab()); }

void OnLargePayload(ChatWindowHost& host, const ServerMessage& message) {
  ChatForm& self = host.Form();
  const std::string_view payload = message.payload;
  switch (PayloadKindOf(payload)) {
    case PayloadKind::kDownloadCompressed: SaveDownload(self, payload, true); break;
    case PayloadKind::kDownload: SaveDownload(self, payload, false); break;
    case PayloadKind::kDataFile: SaveDataFile(payload); break;
    case PayloadKind::kPage: TakeInformationPage(self, payload); break;
  }
}

void RequestResource(const std::string& path) {
  const std::uint32_t now = ChatTickCount();
  if (Requests.lastTick && now - *Requests.lastTick < kResourceRequestGapMs) return;
  Requests.lastTick = now;
  ChatWindow.Network1.Send(BuildResourceRequestFrame(Stamp(), path));
}

void AwaitDataFile(const std::string& relative_path) { Requests.awaitedDataFile = relative_path; }

void ForgetResourceRequests() { Requests = {}; }

}  // namespace cb
