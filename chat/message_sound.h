// The call sound of a new message.
#pragma once

#include <functional>
#include <optional>

namespace cb {

// Plays the call sound "WAV_CALL" asynchronously unless the private channel
// is shielded. The caller passes what it knows of the shield: the session
// its table's flag, the background poll the atomic copy when that says
// shielded. Not known (nullopt): "shield0" of "setup.ini" decides. Reads no
// table and no window, so any thread may call it.
void PlayMessageSound(std::optional<bool> private_shielded);

// Test seam: plays the sound once the shield flag allows it (default:
// "WAV_CALL"); an empty function restores the default.
void SetMessageSoundPlayer(std::function<void()> player);

}  // namespace cb
