/*
 * Passes a chat message box to the sink a test installed or, while that sink is empty, to
 * ShowProductMessage.
 */
#include "chat/chat_prompts.h"

#include "common/win/message_boxes.h"

namespace cb {
namespace {

ChatMessageSink& Sink() {
  static ChatMessageSink sink;
  return sink;
}

}  // namespace

int ShowChatMessage(HWND owner, const std::wstring& text, UINT type) {
  if (Sink()) return Sink()(owner, text, type);
  return ShowProductMessage(owner, text, type);
}

void SetChatMessageSink(ChatMessageSink sink) { Sink() = std::move(sink); }

}  // namespace cb
