// The rules of sending a screenshot, a picture or a file: the thumbnail's
// size and the checks that come before an upload. The checks are those of a
// text message (mute, guest, speed with the same burst, addressing) without
// the length and empty-text checks; a picture counts as one message of the
// burst. Window-free; never throws.
#pragma once

#include <string>

#include "chat/core/text_send_rules.h"

namespace cb {

// The box a thumbnail must fit.
inline constexpr int kThumbnailMaxWidth = 180;
inline constexpr int kThumbnailMaxHeight = 80;

struct ThumbnailSize {
  int width = 0;
  int height = 0;
  bool operator==(const ThumbnailSize&) const = default;
};

// A picture of `width` x `height` pixels scaled to fit 180 x 80: kept when it
// fits; otherwise first cut to the width 180, then, when still too high, to
// the height 80, each side rounded half to even. A side that would round to 0
// becomes 1, so that every picture has a thumbnail that can be drawn and
// saved. {0, 0} for a picture without pixels.
ThumbnailSize ThumbnailSizeFor(int width, int height);

struct AttachmentSendRequest {
  bool connected = false;  // Network1 has an open client connection
  int conversation = -1;   // selection of List1; -1 none
  int conversation_count = 0;
  bool user_selected = false;  // a row of List2 is selected
  std::string selected_user;   // its name, UTF-8
  double now = 0;              // date serial
};

// Runs the checks in order. The verdict is one of kNotConnected, kMuted,
// kGuestOutsidePrivate, kTooFast, kNoConversation, kNoAddressee or kSend;
// with kSend the decision's text is the addressee: the selected user for an
// administrator in conversation 0, else "". Refusal texts come from
// TextSendRefusal.
TextSendDecision DecideAttachmentSend(const AttachmentSendRequest& request, const SenderAccount& own,
                                      SpeedBurst& burst);

}  // namespace cb
