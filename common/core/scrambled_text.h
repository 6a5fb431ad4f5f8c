// Texts that calcboard stores scrambled (server addresses, the About window's
// texts) and their decoders. The scrambling only keeps the addresses out of a
// plain look at the program file; it is no protection.
//
// Decoders never throw and never read outside their input.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cb {

// A scrambled text: the first byte is the key k; every following byte is k
// plus a 6-bit value, four values making up to three bytes as in Base64
// (a byte position past the end counts as code 0, so it holds -k and
// suppresses its byte). "" in, "" out.
std::string UnscrambleText(std::string_view scrambled);

// The inverse of UnscrambleText for a key from 1 to 192 (the stored forms of
// the project use '0', which keeps them printable). Used to make stored texts
// and by tests.
std::string ScrambleText(std::string_view plain, unsigned char key = '0');

// A stored scrambled literal: a 16-bit little-endian word holding n XOR 10,
// the key byte, then n - 1 bytes of groups assembled as in UnscrambleText.
// The span form stops at the end of `stored` (missing bytes count as code 0);
// the pointer form trusts the literal's own length word.
std::string UnscrambleLiteral(std::span<const unsigned char> stored);
std::string UnscrambleLiteral(const unsigned char* stored);

// The stored form of `plain` as UnscrambleLiteral reads it.
std::string ScrambleLiteral(std::string_view plain, unsigned char key = '0');

// The three tip-board server addresses as calcboard stores them (scrambled).
// They lie under the reserved ".invalid" domain, so they never resolve and a
// request takes its quiet failure path.
const std::array<std::string_view, 3>& StoredServerTexts();

}  // namespace cb
