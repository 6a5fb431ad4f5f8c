// Date serials of the chat (message times, mute ends, burst starts) as texts
// and whole seconds. A serial is days since 1899-12-30 with the time of day as
// its fraction; a negative serial counts its days back but its fraction
// forward (-1.25 is 1899-12-29 06:00), as the server writes them.
//
// Serials come from the server and the store, so any double may arrive: one
// that is not finite or whose date lies outside years 1..9999 is unusable, and
// every function here says what it gives for one. Window-free; never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cb {

// True for a finite serial whose date lies in years 1..9999.
bool IsUsableDateSerial(double serial);

// "yyyy-mm-dd hh:mm:ss", rounded to the nearest second; "" when unusable.
std::string FormatDateSerial(double serial);

// The serial as whole seconds since 1899-12-30 00:00, rounded to the nearest
// second (the unit of DateDiff in seconds); empty when unusable.
std::optional<std::int64_t> DateSerialSeconds(double serial);

}  // namespace cb
