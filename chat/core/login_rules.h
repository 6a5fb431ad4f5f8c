// The rules of the chat client's login: what the login window accepts as an
// account, the saved forms of a password, and the count of the reconnect
// timer. Window-free; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// What is wrong with a typed account, in the order the checks run.
enum class LoginInputProblem { kNone, kEmptyName, kNameTooLong, kEmptyPassword, kSpecialCharacter };

// A name (UTF-8) has at most this many bytes: seven Chinese characters (21
// bytes) are one too many.
inline constexpr std::size_t kMaxLoginNameBytes = 20;

// Checks a typed name (UTF-8) and password (code page 936): the name is not
// empty, has at most kMaxLoginNameBytes bytes, the password is not empty,
// and the name holds none of the 30 characters ` ~ @ # $ % ^ & * ( ) + = { [
// } ] | \ : ; ' < > , . ? / blank and double quote.
LoginInputProblem CheckLoginInput(std::string_view name, std::string_view password);

// The message the login window shows for a problem ("" for kNone).
std::wstring LoginInputMessage(LoginInputProblem problem);

// The hash form of a saved password, as other programs keep it: two decimal
// digits (the password's length) and 32 hex digits, the MD5 digest's groups
// of eight in the order G2 G4 G1 G3.
bool IsSavedHashForm(std::string_view password);
// How many "*" the login window shows for a hash form (its two digits).
int SavedHashLength(std::string_view hash_form);
// The 32 digits of a hash form without its length digits.
std::string_view SavedHashDigits(std::string_view hash_form);
// The saved digits (G2 G4 G1 G3) put back in plain order G1 G2 G3 G4, as
// the server takes the password hash: digits 17-24, 1-8, 25-32, 9-16. Any
// other length is returned unchanged.
std::string PlainOrderHash(std::string_view saved_digits);

// The cipher key of a stored password: the random number in [0, 1) times
// 100, rounded, as two upper-case hex digits ("00" to "64").
std::string StoredPasswordKey(double random);

// One tick of the reconnect timer, whose counter is `counter` before it.
struct ReconnectStep {
  enum Action { kStop, kLogin, kCountdown } action = kStop;
  std::int32_t counter = 0;       // to store (not stored for kStop)
  std::int32_t seconds_left = 0;  // of the countdown text
};
// Stops while reconnection is disabled or a connection exists; logs in once
// the counter passes kReconnectTicks (counting starts over at 0); else counts
// down kReconnectTicks minus the counter.
inline constexpr std::int32_t kReconnectTicks = 180;
// The counter an automatic login starts from: it logs in about three ticks on.
inline constexpr std::int32_t kAutoLoginPreset = 177;
ReconnectStep NextReconnectStep(std::int32_t counter, bool no_reconnect, bool connected);

// The whole seconds from `now` to the ban end (date serials), negative when
// the ban has passed; an end text that is not a number counts as serial 0.
long long BanSecondsLeft(std::string_view end_text, double now);

}  // namespace cb
