/*
 * Works out thumbnail sizes and decides whether an attachment may be sent, from the values passed
 * in. The only state it changes is the caller's speed burst, so the order of the checks decides
 * which attempts count.
 */
#include "chat/core/attachment_rules.h"

#include <algorithm>
#include <utility>

#include "common/core/number_text.h"

namespace cb {
namespace {

int RoundedSide(double value) { return std::max(1, static_cast<int>(RoundHalfEven(value))); }

TextSendDecision Stop(TextSendVerdict verdict, int seconds_left = 0) { return {verdict, seconds_left, {}}; }

}  // namespace

ThumbnailSize ThumbnailSizeFor(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  if (width <= kThumbnailMaxWidth && height <= kThumbnailMaxHeight) return {width, height};
  ThumbnailSize size{width, height};
  if (size.width > kThumbnailMaxWidth) {
    // For 1000 x 500 the width is cut to 180 and the height becomes 90; that is still over 80, so
    // the next step gives 160 x 80.
    size.height = RoundedSide(height / (width / static_cast<double>(kThumbnailMaxWidth)));
    size.width = kThumbnailMaxWidth;
  }
  if (size.height > kThumbnailMaxHeight) {
    size.width = RoundedSide(size.width / (size.height / static_cast<double>(kThumbnailMaxHeight)));
    size.height = kThumbnailMaxHeight;
  }
  return size;
}

TextSendDecision DecideAttachmentSend(const AttachmentSendRequest& request, const SenderAccount& own,
                                      SpeedBurst& burst) {
  if (!request.connected) return Stop(TextSendVerdict::kNotConnected);
  const int c = request.conversation;
  if (IsMuted(own.mute_until, request.now)) return Stop(TextSendVerdict::kMuted);
  // A selection of -1 passes this check and is refused further down as no conversation.
  if (c >= 1 && own.guest != 0) return Stop(TextSendVerdict::kGuestOutsidePrivate);
  // Counting happens here, so attempts refused above leave the burst alone, while those refused
  // below for a missing conversation or addressee have already been counted.
  if (const int left = CountBurstMessage(burst, own.admin_level, request.now); left > 0) {
    return Stop(TextSendVerdict::kTooFast, left);
  }
  if (c < 0 || c >= request.conversation_count) return Stop(TextSendVerdict::kNoConversation);
  std::string addressee;
  if (c == 0 && own.admin_level != 0) {
    if (!request.user_selected) return Stop(TextSendVerdict::kNoAddressee);
    addressee = OutgoingText(request.selected_user);
  }
  return TextSendDecision{TextSendVerdict::kSend, 0, std::move(addressee)};
}

}  // namespace cb
