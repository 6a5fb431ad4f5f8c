/*
 * Builds tiny executable headers in memory and checks how they are classified when an i386 DLL is
 * wanted. The table varies machine, flags, header position and length, and adds patterned and cut
 * data, so no real DLL is needed.
 */
#include "common/core/pe_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A minimal image header: "MZ", the PE offset at 0x3C, then the signature,
// the machine and the characteristics of the COFF file header.
std::string Image(std::uint16_t machine, std::uint16_t characteristics, std::uint32_t peOffset = 0x40) {
  // The signature takes 4 bytes and the COFF header 20, so the characteristics are the last two
  // bytes. The cut case relies on this: dropping one byte leaves the header incomplete.
  std::string bytes(peOffset + 24, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  for (int i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<char>(peOffset >> (8 * i));
  bytes.replace(peOffset, 4, std::string("PE\0\0", 4));
  bytes[peOffset + 4] = static_cast<char>(machine);
  bytes[peOffset + 5] = static_cast<char>(machine >> 8);
  bytes[peOffset + 22] = static_cast<char>(characteristics);
  bytes[peOffset + 23] = static_cast<char>(characteristics >> 8);
  return bytes;
}

TEST(CheckDllImage, Table) {
  using cb::PeImageCheck;
  std::string garbage(3000, '\0');
  // A fixed formula, so the bytes are the same in every run.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::string mzGarbage = garbage;
  mzGarbage[0] = 'M';
  mzGarbage[1] = 'Z';
  std::string pastTheEnd = Image(cb::kMachineI386, 0x2102);
  // Together with the next line the little-endian offset becomes 0x7F0000F0.
  pastTheEnd[0x3C] = '\xF0';  // points past the end
  pastTheEnd[0x3F] = '\x7F';
  const std::string full = Image(cb::kMachineI386, 0x2102);
  // The DLL flag is 0x2000 in the characteristics: 0x2102 and 0x2022 have it, 0x0102 does not.
  struct Case {
    const char* what;
    std::string bytes;
    PeImageCheck expected;
  } const cases[] = {
      {"i386 DLL", full, PeImageCheck::kDllForMachine},
      {"signature further on", Image(cb::kMachineI386, 0x2102, 0x100), PeImageCheck::kDllForMachine},
      {"amd64 DLL", Image(cb::kMachineAmd64, 0x2022), PeImageCheck::kOtherMachine},
      {"i386 program", Image(cb::kMachineI386, 0x0102), PeImageCheck::kNotADll},
      {"random bytes", garbage, PeImageCheck::kNotAnImage},
      {"MZ then random bytes", mzGarbage, PeImageCheck::kNotAnImage},
      {"PE offset past the end", pastTheEnd, PeImageCheck::kNotAnImage},
      {"cut inside the file header", full.substr(0, full.size() - 1), PeImageCheck::kNotAnImage},
      {"empty", "", PeImageCheck::kNotAnImage},
      {"MZ only", "MZ", PeImageCheck::kNotAnImage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cb::CheckDllImage(c.bytes, cb::kMachineI386), c.expected);
  }
}

}  // namespace
