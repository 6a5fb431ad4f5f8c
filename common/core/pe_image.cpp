/*
 * Decides from a few header fields whether some bytes are a DLL for a given machine. ReadLe checks
 * no bounds, so CheckDllImage makes sure that each field lies inside the bytes before reading it.
 */
#include "common/core/pe_image.h"

namespace cb {

namespace {

// Goes from the last byte to the first, so the bytes 4C 01 give 0x014C.
std::uint32_t ReadLe(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

constexpr std::size_t kPeOffsetField = 0x3C;
constexpr std::size_t kFileHeaderSize = 4 + 20;  // signature + COFF file header
constexpr std::uint16_t kDllFlag = 0x2000;       // IMAGE_FILE_DLL

}  // namespace

PeImageCheck CheckDllImage(std::string_view bytes, std::uint16_t machine) {
  if (bytes.size() < kPeOffsetField + 4 || bytes.substr(0, 2) != "MZ") return PeImageCheck::kNotAnImage;
  const std::size_t pe = ReadLe(bytes, kPeOffsetField, 4);
  // The first test keeps the subtraction from wrapping below zero.
  if (pe > bytes.size() || bytes.size() - pe < kFileHeaderSize) return PeImageCheck::kNotAnImage;
  if (bytes.substr(pe, 4) != std::string_view("PE\0\0", 4)) return PeImageCheck::kNotAnImage;
  const std::uint16_t imageMachine = static_cast<std::uint16_t>(ReadLe(bytes, pe + 4, 2));
  // The flags lie 18 bytes into the COFF header, behind the 4-byte signature: 4 + 18 = 22.
  const std::uint16_t characteristics = static_cast<std::uint16_t>(ReadLe(bytes, pe + 22, 2));
  if ((characteristics & kDllFlag) == 0) return PeImageCheck::kNotADll;
  if (imageMachine != machine) return PeImageCheck::kOtherMachine;
  return PeImageCheck::kDllForMachine;
}

}  // namespace cb
