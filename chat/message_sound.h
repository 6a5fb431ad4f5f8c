// The call sound of a new message.
#pragma once

#include <functional>

namespace cb {

// Plays the call sound "WAV_CALL" asynchronously unless the private channel
// is shielded. Safe on the background poll thread: off the chat window's
// thread it reads only the atomic copy of the shield flag and "setup.ini".
void PlayMessageSound();

// Test seam: plays the sound once the shield flag allows it (default:
// "WAV_CALL"); an empty function restores the default.
void SetMessageSoundPlayer(std::function<void()> player);

}  // namespace cb
