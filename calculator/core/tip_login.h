// The text that the About window's "打赏" hands to the member component
// (operation 5): the program id in decimal, byte 0x01, the saved account in
// UTF-8, byte 0x01, the password as decoded. Pure; nothing throws but
// allocation.
#pragma once

#include <cstdint>
#include <string>

#include "common/core/saved_account.h"

namespace cb {

// The operation number of the member login for the tip board.
inline constexpr std::int32_t kTipLoginOperation = 5;

std::string TipLoginText(std::int32_t programId, const SavedAccount& account);

}  // namespace cb
