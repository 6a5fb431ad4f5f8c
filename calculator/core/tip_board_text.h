// TipBoardText: the tip board as last received, for the whole process. The
// fetch thread and the member login publish a complete text; the About
// window's paint takes a copy. One lock guards it, so a paint never reads a
// text that is being replaced. It outlives the About window: a later opening
// shows it at once and asks the server only while it is empty.
#pragma once

#include <string>

namespace cb {

// A copy of the board text (code page 936); "" before any board arrived.
std::string TipBoardText();

// Replaces the board text as a whole.
void PublishTipBoardText(std::string text);

}  // namespace cb
