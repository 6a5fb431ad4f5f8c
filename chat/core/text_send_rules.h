// The rules of sending a text message from the chat window's input box: the
// checks in their order (connection, mute, guest, length, speed, conversation,
// empty text, addressing), the speed burst shared with pictures and files,
// the texts of the refusals and of the toolbar's status item, and the idle
// auto-reply decision. The window code reads the controls, calls these and
// does what the verdict says.
//
// Clock and ticks are passed in (date serials, GetTickCount values), so the
// rules are tested with any time. Texts are UTF-8. Window-free; never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

inline constexpr std::size_t kMaxInputUnits = 300;  // UTF-16 units in the input box
inline constexpr int kBurstSeconds = 60;
inline constexpr int kMaxBurstMessages = 9;               // for an account with admin level 0
inline constexpr std::uint32_t kIdleReplyTicks = 180000;  // ms without input before auto-replying

// The own account's speed fields (entry 0 of the users), changed by each check.
struct SpeedBurst {
  double start = 0;  // date serial
  int count = 0;
};

// The own account's fields that the checks read.
struct SenderAccount {
  int admin_level = 0;
  double mute_until = 0;  // date serial
  int guest = 0;
};

struct TextSendRequest {
  bool connected = false;  // Network1 has an open client connection
  int conversation = -1;   // selection of List1; -1 none
  int conversation_count = 0;
  std::size_t text_units = 0;  // length of the input box in UTF-16 units
  std::string text;            // the input box in UTF-8
  bool user_selected = false;  // a row of List2 is selected
  std::string selected_user;   // its name, UTF-8
  double now = 0;              // date serial
};

enum class TextSendVerdict {
  kNotConnected,         // nothing at all happens
  kMuted,                // refusal, owner: the caller's window
  kGuestOutsidePrivate,  // refusal, owner: the chat window
  kTooLong,              // refusal, owner: the caller's window
  kTooFast,              // refusal with seconds_left, owner: the caller's window
  kNoConversation,       // silently not sent (the speed count has run)
  kEmpty,                // silently not sent, the box keeps its text
  kNoAddressee,          // refusal, owner: the caller's window
  kSend,                 // send `text` to the conversation
};

struct TextSendDecision {
  TextSendVerdict verdict = TextSendVerdict::kNotConnected;
  int seconds_left = 0;  // kTooFast
  std::string text;      // kSend: the UTF-8 text to send and record
};

// True while mute_until is a usable date later than now; a serial that is not
// finite or out of the date range counts as not muted.
bool IsMuted(double mute_until, double now);

// Counts one message against the burst for an account with admin level 0
// (administrators are never limited and their burst is left alone). A burst
// ends 60 whole seconds after its start (or when its start is unusable or
// lies after now): the message starts a new one with count 1. Otherwise the
// count goes up; from the 10th message on the result is the seconds left in
// the burst (refused messages keep counting), else 0.
int CountBurstMessage(SpeedBurst& burst, int admin_level, double now);

// The text as it goes on the wire: every 0x01 removed (it separates the
// protocol's fields), then every CR LF at the end.
std::string OutgoingText(std::string_view utf8);

// Runs the checks in order and returns the first that stops the message, or
// kSend with the text to send ("@" + the selected user + " " put before an
// administrator's text in conversation 0 that addresses nobody).
TextSendDecision DecideTextSend(const TextSendRequest& request, const SenderAccount& own, SpeedBurst& burst);

// The message box text of a refusal; "" for the verdicts that show none.
std::string TextSendRefusal(const TextSendDecision& decision);

// The toolbar status item for an input box holding `units` characters.
std::string InputStatusText(std::size_t units);

// True when `inserted` UTF-16 units over `selected` of the `held` units in
// the input box (they replace the selection) keep it within kMaxInputUnits.
// The box would cut what does not fit without a word.
bool FitsInInputBox(std::size_t held, std::size_t selected, std::size_t inserted);

// A paste that does not fit in the input box is refused whole: the notice
// that says how long it is and how much room there is; "" when it fits.
// Room is never below 0 (a text set by the program may be longer).
std::string PasteRefusal(std::size_t held, std::size_t selected, std::size_t pasted);

// The notice of an emoji whose markup does not fit in the input box.
std::string EmojiRefusal();

// The notice of an Enter while there is no connection: nothing was sent and
// the text stays.
std::string NotConnectedNotice();

struct IdleReplyCheck {
  int conversation = -1;  // of the received block
  int own_admin_level = 0;
  std::string_view own_name;  // UTF-8
  std::string_view sender;    // UTF-8, of the received block
  std::string_view text;      // UTF-8, of the received block
  std::uint32_t now_tick = 0;
  std::uint32_t last_input_tick = 0;
};

// True when an idle administrator answers a block of conversation 0: more than
// 180000 ms since the last input (unsigned tick difference). Never for the own
// account's message or for a text that is itself an auto-reply, so two idle
// administrators never answer each other without end.
bool ShouldAutoReply(const IdleReplyCheck& check);

// The auto-reply addressed to the sender, UTF-8.
std::string AutoReplyText(std::string_view sender);

}  // namespace cb
