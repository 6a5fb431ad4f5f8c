// The window-free rules of the one-shot server request: which port a request
// goes to, which host an address names, which replies are accepted, and the
// texts and geometry of the waiting panel.
//
// Nothing here throws or touches a window or a socket.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

inline constexpr std::uint16_t kDefaultServerPort = 5252;
inline constexpr std::string_view kReplyOkPrefix = "//qm//ok";

// Where a request goes and what is sent:
// - it begins with "qmtx": port 5252, all of it;
// - "qmtx" further on: the decimal number at its start (0 when none), and the
//   text from "qmtx" on;
// - no "qmtx": the decimal number in its first 3 characters, and the text
//   from the 4th character on.
// A port of 0 becomes 5252; the port is cut to 16 bits.
struct RequestTarget {
  std::uint16_t port = kDefaultServerPort;
  std::string_view payload;  // a view into the request
};
RequestTarget ApplyPortRule(std::string_view request);

// The host part of an address: everything up to and including the first
// "://" cut, blanks trimmed, cut before the first "/", "\" or ":".
std::string HostOfAddress(std::string_view address);

// The tip board's reply: accepted only when it begins with "//qm//ok"; the
// bytes after it are inflated (UncompressText) and the UTF-8 result is turned
// into code page 936. False for any other reply, or one that does not inflate.
bool ReadTipBoardReply(std::string_view reply, std::string& text);

// The waiting panel's elapsed text from tenths of a second: "12.3s" below one
// minute, then minutes, "n" and the seconds ("2n5.3s").
std::string ElapsedText(long long tenths);

// One animation step of a spinner dot: +4 below 110 degrees, +3 below 200,
// +1 below 290, +5 from 290 on; less 360 when above 360.
float AdvanceSpinnerAngle(float angle);

// Centre of a spinner dot on the circle of radius 55 around (60, 60) of the
// 120-unit panel (units at 96 DPI).
struct SpinnerPoint {
  int x = 0;
  int y = 0;
};
SpinnerPoint SpinnerDotCentre(float angle);

}  // namespace cb
