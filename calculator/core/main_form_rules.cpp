/*
 * Steps the pad font size, words the chat button and splits the client area among the main form's
 * controls, each from its arguments alone.
 */
#include "calculator/core/main_form_rules.h"

#include <cmath>

namespace cb {

std::int32_t NextPadFontSize(std::int32_t s, int command) {
  if (command == kCommandPadFontLarger) {
    if (s < 10) s += 1;
    else if (s < 20) s += 2;
    else if (s < 30) s += 3;
    else if (s < 40) s += 5;
    else if (s < 70) s += 7;
    // Sizes from 70 up skip the steps and are only capped, so no addition can overflow; 58 becomes
    // 65, then 60.
    return s > 60 ? 60 : s;
  }
  if (command == kCommandPadFontSmaller) {
    if (s > 40) s -= 7;
    else if (s > 30) s -= 5;
    else if (s > 20) s -= 3;
    else if (s > 10) s -= 2;
    else if (s > 5) s -= 1;
    return s < 6 ? 6 : s;
  }
  return s;
}

std::wstring ChatButtonText(std::uint32_t unreadCount) {
  if (unreadCount == 0) return L"消息";
  return L"消息(" + std::to_wstring(unreadCount) + L")";
}

MainFormLayout LayOutMainForm(int w, int h, double ratio) {
  auto s = [ratio](int units) { return static_cast<int>(std::nearbyint(units * ratio)); };
  MainFormLayout layout;
  // At ratio 1.25 the bar starts at h - 45 and is 20 high, ending at the toolbar's top, h - 25.
  layout.HScroll = {0, h - s(36), w, s(16)};
  layout.VScroll = {w - s(16), 0, s(16), h};
  layout.Pad = {0, 0, w, h - s(20)};
  layout.Toolbar = {0, h - s(20), w, s(20)};
  return layout;
}

}  // namespace cb
