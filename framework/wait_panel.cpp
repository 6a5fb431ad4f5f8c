/*
 * Animates the waiting panel through a closure: StartWaitPanel builds a WaitPanel, and each call
 * of the returned painter advances the six angles and then redraws the whole frame. Copies of the
 * painter share one panel, so they continue the same animation, and the drawing context is ended
 * when the last copy goes.
 */
#include "framework/wait_panel.h"

#include <memory>
#include <string>

#include "common/core/code_page.h"
#include "common/core/server_request_rules.h"
#include "framework/app_info.h"
#include "framework/draw_context.h"

namespace cb {

namespace {

class WaitPanel {
 public:
  explicit WaitPanel(HWND owner) {
    RECT client{};
    GetClientRect(owner, &client);
    // Half of 120 centres the square across, while 80 rather than 60 lifts it by 20. In an 800 x
    // 600 client area at scale 1 it starts at (340, 220).
    const int left = client.right / 2 - ScaleXi(60);
    const int top = client.bottom / 2 - ScaleYi(80);
    context_.Begin(owner, static_cast<COLORREF>(-1), false, left, top, ScaleXi(120), ScaleYi(120));
    context_.SetPen(1, RGB(255, 255, 255));
    context_.SetFont(L"Microsoft YaHei", 14);
  }
  ~WaitPanel() { context_.End(); }
  WaitPanel(const WaitPanel&) = delete;
  WaitPanel& operator=(const WaitPanel&) = delete;

  void Advance() {
    for (float& angle : angles_) angle = AdvanceSpinnerAngle(angle);
  }

  void Paint(const std::string& elapsed) {
    // COLORREF is laid out as 0x00BBGGRR, so the first dot is red and the third blue.
    static constexpr COLORREF kDotColors[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF};
    context_.Clear(static_cast<COLORREF>(-1));
    for (int i = 0; i < 6; ++i) DrawSpinnerDot(context_, angles_[i], kDotColors[i]);
    constexpr UINT kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    const COLORREF white = RGB(255, 255, 255);
    context_.DrawOutlinedText(10, 23, 100, 25, L"\x8054\x7f51\x4e2d", white, kFormat);        // 联网中
    context_.DrawOutlinedText(10, 49, 100, 25, L"\x8bf7\x7a0d\x7b49\x54e6", white, kFormat);  // 请稍等哦
    context_.DrawOutlinedText(10, 73, 100, 25, AnsiToWide(elapsed), white, kFormat);
    context_.Flush();
  }

 private:
  DrawContext context_;
  float angles_[6] = {0, 40, 80, 120, 160, 200};
};

}  // namespace

WaitFramePainter StartWaitPanel(HWND owner) {
  // Shared, so that the painter (a copyable function) owns the panel and its
  // destruction ends the panel.
  auto panel = std::make_shared<WaitPanel>(owner);
  return [panel](const std::string& elapsed) {
    panel->Advance();
    panel->Paint(elapsed);
  };
}

void DrawSpinnerDot(DrawContext& context, float angle, COLORREF color) {
  const SpinnerPoint centre = SpinnerDotCentre(angle);
  context.SetBrush(color);
  // Ellipse takes a corner and a size here, so half the diameter comes off the centre.
  context.Ellipse(centre.x - 5, centre.y - 5, 10, 10);
}

}  // namespace cb
