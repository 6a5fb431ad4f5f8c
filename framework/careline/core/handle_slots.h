// Window handles kept as 4-byte slots in a control record's class data block:
// the tab control's page windows (one slot per tab, in tab order) and the
// hook control's hook handles (slot n + 1 for hook type n, -1 to 14).
// Window and hook handles are 32-bit values sign-extended to pointer width on
// 64-bit Windows, so 4 bytes hold them in both builds. Window-free: a slot is
// a std::int32_t here; the Win32 side converts.
#pragma once

#include <cstdint>
#include <string>

namespace cb {

// The slot at `index`; 0 for a negative index or one whose 4 bytes lie
// beyond the block.
std::int32_t SlotAt(const std::string& block, int index);
// Writes the slot, growing the block with zero bytes as needed; a negative
// index writes nothing.
void SetSlotAt(std::string& block, int index, std::int32_t value);
// Removes the slot's 4 bytes so that later slots move down one index; an
// index without a slot changes nothing.
void RemoveSlotAt(std::string& block, int index);

// Hook control: types -1 (WH_MSGFILTER) to 14 (WH_MOUSE_LL); the block is
// made 150 bytes long when it is shorter than 100.
inline constexpr int kMinHookType = -1;
inline constexpr int kMaxHookType = 14;
inline constexpr std::size_t kHookBlockBytes = 150;
// Stores a hook: -1 for a type above 14, 0 for one below -1 (nothing stored),
// else 1.
int StoreHookSlot(std::string& block, int type, std::int32_t hook);
// The stored hook of a type, 0 outside -1..14 or without a block.
std::int32_t HookSlot(const std::string& block, int type);

}  // namespace cb
