// The file that keeps an account's own messages that may not have arrived
// and its conversations' input texts from one opening of the chat window to
// the next (beside the message store, one file per account).
//
// Text, one entry a line, every free text in hexadecimal so that no byte of
// it can break a line or a field:
//   "CarelineOutbox 1" CR LF
//   "M" conversation name-hex time text-hex CR LF   a message (time: a date serial)
//   "I" conversation name-hex text-hex CR LF        an input text
// fields separated by one blank; names and texts UTF-8 before the hex. The
// file is read at start and may be torn or written by anyone: at most
// kOutboxFileMaxBytes are read, at most kOutboxFileMaxEntries entries taken,
// every field is checked, and a line that fails is skipped and counted.
// Window-free; never throws but for memory.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/outbox.h"

namespace cb {

inline constexpr std::size_t kOutboxFileMaxBytes = 1 << 20;
inline constexpr std::size_t kOutboxFileMaxEntries = 2000;
// Longest text (UTF-8 bytes) and name an entry may hold.
inline constexpr std::size_t kOutboxTextMaxBytes = 64 * 1024;
inline constexpr std::size_t kOutboxNameMaxBytes = 1024;

struct OutboxFileContent {
  std::vector<OwnSend> texts;  // conversation, name, record time, sender-less text
  std::vector<ConversationInput> inputs;
  bool recognised = false;     // the first line names the format
  std::size_t skipped = 0;     // lines that could not be read, or beyond the limits
};

struct OutboxFileWriting {
  std::string bytes;  // "" when there is nothing to keep
  // What the reader's limits leave no room for: an entry too long on its
  // own, then the oldest texts (the inputs go first: the user is still
  // writing them).
  std::vector<OwnSend> texts_left_out;
  std::vector<ConversationInput> inputs_left_out;
};

// The outbox's texts that may not have arrived or await their answer, and its
// inputs (`shown_input` of `shown_conversation` added, when not empty).
OutboxFileWriting WriteOutboxFile(const Outbox& outbox, int shown_conversation, const std::string& shown_name,
                                  const std::wstring& shown_input);
OutboxFileContent ReadOutboxFile(std::string_view bytes);

// The file's name for an account (UTF-8): "unsent_<its bytes in lower-case
// hex>.txt", so that any account names a file the file system takes.
std::string OutboxFileName(std::string_view account);

// Where the session keeps the file, per account (UTF-8 name); the window
// build puts it beside the message store, tests keep it in memory.
struct OutboxFile {
  // The file's bytes (at most kOutboxFileMaxBytes); none when there is no file.
  std::function<std::optional<std::string>(const std::string& account)> Read;
  // Replaces the file; "" removes it. False when that failed.
  std::function<bool(const std::string& account, std::string_view bytes)> Write;
  // Keeps an unreadable file under another name, so that writing the next
  // one loses nothing; the name it kept, "" when it could not.
  std::function<std::wstring(const std::string& account)> SetAside;
};

}  // namespace cb
