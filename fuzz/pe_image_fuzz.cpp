// A downloaded component update is untrusted: its headers fed hostile bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/core/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const cb::PeImageCheck check = cb::CheckDllImage(bytes, cb::kMachineI386);
  // Nothing short of a DOS header and a file header passes.
  if (check == cb::PeImageCheck::kDllForMachine && size < 0x40 + 24) __builtin_trap();
  return 0;
}
