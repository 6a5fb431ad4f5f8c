/*
 * Treats a byte string as an array of 4-byte integers, copied with memcpy so the block's alignment
 * does not matter. The hook functions check the type's range, then use the same slot access
 * shifted by one.
 */
#include "framework/careline/core/handle_slots.h"

#include <cstring>

namespace cb {

std::int32_t SlotAt(const std::string& block, int index) {
  if (index < 0) return 0;
  const std::size_t at = static_cast<std::size_t>(index) * 4;
  // A partial slot at the end counts as absent: in a 150-byte block, index 37 would need bytes 148
  // to 151.
  if (at + 4 > block.size()) return 0;
  std::int32_t value;
  std::memcpy(&value, block.data() + at, 4);
  return value;
}

void SetSlotAt(std::string& block, int index, std::int32_t value) {
  if (index < 0) return;
  const std::size_t at = static_cast<std::size_t>(index) * 4;
  if (block.size() < at + 4) block.resize(at + 4, '\0');
  std::memcpy(block.data() + at, &value, 4);
}

void RemoveSlotAt(std::string& block, int index) {
  if (index < 0) return;
  const std::size_t at = static_cast<std::size_t>(index) * 4;
  if (at + 4 > block.size()) return;
  block.erase(at, 4);
}

int StoreHookSlot(std::string& block, int type, std::int32_t hook) {
  if (type > kMaxHookType) return -1;
  if (type < kMinHookType) return 0;
  if (block.size() < 100) block.resize(kHookBlockBytes, '\0');
  SetSlotAt(block, type + 1, hook);
  return 1;
}

std::int32_t HookSlot(const std::string& block, int type) {
  if (type < kMinHookType || type > kMaxHookType) return 0;
  return SlotAt(block, type + 1);
}

}  // namespace cb
