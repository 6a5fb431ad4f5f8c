/*
 * Splits a request into port and payload, cuts the host out of an address, checks and decodes the
 * reply, and works out the waiting panel's time text and dot positions. No state is kept here: the
 * caller holds the spinner angle and passes it back in for the next step.
 */
#include "common/core/server_request_rules.h"

#include <cmath>
#include <cstdio>

#include "common/core/code_page.h"
#include "common/core/compressed_text.h"

namespace cb {

namespace {

// The leading decimal number of a text (blanks skipped, optional sign), as the
// numeric-prefix reading takes it; 0 when there is none.
long long LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // From 1000000000 on, further digits are passed over but not added, so the value stays at or
    // below 9999999999 and cannot overflow.
    if (value < 1000000000LL) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

RequestTarget ApplyPortRule(std::string_view request) {
  RequestTarget target;
  const std::size_t magic = request.find("qmtx");
  long long port = 0;
  if (magic == 0) {
    port = kDefaultServerPort;
    target.payload = request;
  } else if (magic != std::string_view::npos) {
    port = LeadingNumber(request.substr(0, magic));
    target.payload = request.substr(magic);
  } else {
    port = LeadingNumber(request.substr(0, 3));
    target.payload = request.size() > 3 ? request.substr(3) : std::string_view();
  }
  // Only the low 16 bits count: 70000 becomes 4464, -1 becomes 65535, and 65536 becomes 0, which
  // the next line turns into the default.
  target.port = static_cast<std::uint16_t>(port & 0xFFFF);
  if (target.port == 0) target.port = kDefaultServerPort;
  return target;
}

std::string HostOfAddress(std::string_view address) {
  const std::size_t scheme = address.find("://");
  // The scheme has to go first, since its colon would otherwise end the host in the cut below.
  if (scheme != std::string_view::npos) address.remove_prefix(scheme + 3);
  while (!address.empty() && address.front() == ' ') address.remove_prefix(1);
  while (!address.empty() && address.back() == ' ') address.remove_suffix(1);
  const std::size_t end = address.find_first_of("/\\:");
  return std::string(address.substr(0, end));
}

bool ReadTipBoardReply(std::string_view reply, std::string& text) {
  text.clear();
  if (reply.substr(0, kReplyOkPrefix.size()) != kReplyOkPrefix) return false;
  const std::string utf8 = UncompressText(reply.substr(kReplyOkPrefix.size()));
  // An empty result counts as failure, and `text` was cleared on entry, so a caller never sees an
  // earlier reply's text after false.
  if (utf8.empty()) return false;
  text = Utf8ToAnsi(utf8);
  return true;
}

std::string ElapsedText(long long tenths) {
  if (tenths < 0) tenths = 0;
  char text[48];
  if (tenths < 600) {
    std::snprintf(text, sizeof text, "%lld.%llds", tenths / 10, tenths % 10);
  } else {
    // The seconds are not padded: 600 tenths give "1n0.0s".
    const long long rest = tenths % 600;
    std::snprintf(text, sizeof text, "%lldn%lld.%llds", tenths / 600, rest / 10, rest % 10);
  }
  return text;
}

float AdvanceSpinnerAngle(float angle) {
  if (angle < 110) {
    angle += 4;
  } else if (angle < 200) {
    angle += 3;
  } else if (angle < 290) {
    angle += 1;
  } else {
    angle += 5;
  }
  // Exactly 360 is kept: 355 steps to 360, and the step after that reaches 365 and wraps to 5.
  if (angle > 360) angle -= 360;
  return angle;
}

SpinnerPoint SpinnerDotCentre(float angle) {
  const double radians = static_cast<double>(angle) * 0.017453292519943295;
  // Angle 0 gives (115, 60) and 90 gives (60, 115).
  return {static_cast<int>(std::lrint(std::cos(radians) * 55 + 60)),
          static_cast<int>(std::lrint(std::sin(radians) * 55 + 60))};
}

}  // namespace cb
