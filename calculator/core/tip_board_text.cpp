#include "calculator/core/tip_board_text.h"

#include <mutex>
#include <utility>

namespace cb {

namespace {

std::mutex board_lock;
std::string board_text;

}  // namespace

std::string TipBoardText() {
  std::lock_guard<std::mutex> hold(board_lock);
  return board_text;
}

void PublishTipBoardText(std::string text) {
  std::lock_guard<std::mutex> hold(board_lock);
  board_text.swap(text);
}

}  // namespace cb
