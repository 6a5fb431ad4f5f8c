// Checking that a file is a library this program can load, from its PE
// headers alone: a downloaded component update is only put in place of the
// working one when it passes. Window-free; the bytes are untrusted.
#pragma once

#include <cstdint>
#include <string_view>

namespace cb {

inline constexpr std::uint16_t kMachineI386 = 0x014C;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;

enum class PeImageCheck {
  kDllForMachine,  // a DLL for the machine asked for
  kNotAnImage,     // no "MZ" header, no "PE\0\0" signature where it points, or cut short
  kNotADll,        // an image, but an executable program
  kOtherMachine,   // a DLL for another machine type
};

// Reads the DOS header's pointer to the PE signature (checked against the
// size before it is followed), the signature, the machine type and the
// characteristics' DLL flag. Never throws, never reads past `bytes`.
PeImageCheck CheckDllImage(std::string_view bytes, std::uint16_t machine);

// The machine type of the running program's own build.
constexpr std::uint16_t OwnMachine() {
#if defined(__x86_64__) || defined(_M_X64)
  return kMachineAmd64;
#else
  return kMachineI386;
#endif
}

}  // namespace cb
