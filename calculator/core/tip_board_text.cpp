/*
 * Both functions go through one locked string, and readers get copies, never references into it.
 */
#include "calculator/core/tip_board_text.h"

#include <utility>

#include "common/core/locked.h"

namespace cb {

namespace {

Locked<std::string> board_text;

}  // namespace

std::string TipBoardText() { return board_text.Get(); }

void PublishTipBoardText(std::string text) { board_text.Set(std::move(text)); }

}  // namespace cb
