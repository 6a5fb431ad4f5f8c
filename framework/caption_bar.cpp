#include "framework/caption_bar.h"

#include <cmath>

#include "common/core/colour_model.h"
#include "framework/app_info.h"
#include "framework/core/caption_bar_rules.h"
#include "framework/core/dpi_math.h"
#include "framework/draw_context.h"
#include "framework/windows_version.h"

namespace cb {

namespace {

bool OlderThanNt6() {
  const WindowsVersion version = ReadWindowsVersion();
  return version.PlatformId != VER_PLATFORM_WIN32_NT || version.Major <= 5;
}

int DlgFrame() { return GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CYDLGFRAME); }

CaptionGeometry GeometryOf(const CaptionBar& bar, HWND hwnd) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  CaptionGeometry g;
  g.WindowWidth = window.right - window.left;
  g.WindowHeight = window.bottom - window.top;
  g.Maximized = IsZoomed(hwnd) != FALSE;
  g.DlgFrame = DlgFrame();
  g.Sizable = (style & WS_THICKFRAME) != 0;
  g.HasMaxBox = (style & WS_MAXIMIZEBOX) != 0;
  g.HasMinBox = (style & WS_MINIMIZEBOX) != 0;
  g.ShowMenuButton = bar.ShowMenuButton != 0;
  g.ShowPinButton = bar.ShowPinButton != 0;
  g.ShowSkinButton = bar.ShowSkinButton != 0;
  g.UserGlyphs = bar.UserGlyphs;
  g.SideBorder = bar.SideBorder;
  g.BottomBorder = bar.BottomBorder;
  g.CaptionHeight = bar.CaptionHeight;
  g.CornerSize = bar.CornerSize;
  g.RatioX = DpiRatioX();
  g.RatioY = DpiRatioY();
  return g;
}

void Paint(CaptionBar& bar, HWND hwnd) { PaintCaptionBar(bar, hwnd, GetForegroundWindow() == hwnd); }

void SetRegion(const CaptionBar& bar, HWND hwnd, int w, int h) {
  if (IsZoomed(hwnd)) w = RoundHalfEvenInt(w + ScaleX(10.0f));
  const RegionSize size = CaptionRegionSize(bar.SideBorder, bar.BottomBorder, bar.CaptionHeight, w, h);
  if (size.Right <= 0) return;
  HRGN region = CreateRoundRectRgn(0, 0, size.Right, size.Bottom, ScaleXi(static_cast<float>(bar.CornerSize)),
                                   ScaleYi(static_cast<float>(bar.CornerSize)));
  if (region && !SetWindowRgn(hwnd, region, TRUE)) DeleteObject(region);
}

void Click(CaptionBar& bar, HWND hwnd, int hit) {
  const CaptionClick click = CaptionClickFor(hit);
  if (!click.Valid) return;
  NMHDR header{};
  header.hwndFrom = hwnd;
  header.idFrom = static_cast<UINT_PTR>(bar.Id);
  header.code = static_cast<UINT>(click.NotifyCode);
  if (SendMessageW(hwnd, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) != 0) return;
  if (!IsWindow(hwnd)) return;
  switch (click.Action) {
    case CaptionDefault::PostClose: PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case CaptionDefault::PostMaxOrRestore:
      PostMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    case CaptionDefault::PostMinimize: PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case CaptionDefault::ToggleTopMost: {
      const bool topmost = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      SetWindowPos(hwnd, topmost ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      break;
    }
    case CaptionDefault::PostUserCommand: {
      const int command = bar.UserCommands[static_cast<std::size_t>(click.UserIndex)];
      if (command != 0) PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(command), 0);
      break;
    }
    case CaptionDefault::None: break;
  }
}

// Hover and pressed colours of each button (ARGB).
struct ButtonColors { std::uint32_t hover, pressed; };
ButtonColors ColorsOf(int hit) {
  switch (hit) {
    case kHitClose: return {0xA4FF0000, 0xA45A0000};
    case kHitMaxButton: return {0x7400FF00, 0x74006400};
    case kHitMinButton: return {0x7400D2EE, 0x74003CEE};
    case kHitMenuButton: return {0xA8FFFF00, 0xA8A8A600};
    case kHitPinButton: return {0x8AFF00FF, 0x8A8000FF};
    case kHitSkinButton: return {0x400000FF, 0x8C0000FF};
    default: return {0x9000FFFF, 0x7A00C6FF};
  }
}

}  // namespace

// ---- accessors ------------------------------------------------------------------

ControlRecord* CaptionBar::FindRecord() const { return Owner ? FindWindowlessRecord(Owner, Id) : nullptr; }

bool CaptionBar::GetEnabled() const {
  const ControlRecord* record = FindRecord();
  return record && (record->Flags & kFlagEnabled);
}

void CaptionBar::SetEnabled(bool enabled) {
  if (ControlRecord* record = FindRecord())
    record->Flags = enabled ? (record->Flags | kFlagEnabled) : (record->Flags & ~kFlagEnabled);
}

std::wstring CaptionBar::GetTag() const {
  const ControlRecord* record = FindRecord();
  return record ? record->Tag : std::wstring();
}

void CaptionBar::SetTag(const std::wstring& tag) {
  if (ControlRecord* record = FindRecord()) record->Tag = tag;
}

LONG_PTR CaptionBar::GetUserData(int slot) const {
  const ControlRecord* record = FindRecord();
  return (record && slot >= 0 && slot < 100) ? record->UserData[slot] : 0;
}

void CaptionBar::SetUserData(int slot, LONG_PTR value) {
  ControlRecord* record = FindRecord();
  if (record && slot >= 0 && slot < 100) record->UserData[slot] = value;
}

// ---- messages -------------------------------------------------------------------

int CaptionBarHitTest(const CaptionBar& bar, HWND hwnd, POINT screenPoint) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  return CaptionHitTest(GeometryOf(bar, hwnd), screenPoint.x - window.left, screenPoint.y - window.top);
}

LRESULT CaptionBarProc(CaptionBar& bar, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    // Kill the hover timer with the form (mended fault).
    if (bar.HoverTimerOn) KillTimer(hwnd, kCaptionHoverTimer);
    bar.HoverTimerOn = 0;
    return 0;
  }
  if (!IsWindow(hwnd) || IsIconic(hwnd)) return 0;
  CaptionInteraction state{bar.HotHit, bar.HitPressed, bar.HoverTimerOn};
  auto store = [&] {
    bar.HotHit = state.HotHit;
    bar.HitPressed = state.HitPressed;
    bar.HoverTimerOn = state.HoverTimerOn;
  };
  switch (message) {
    case WM_CREATE:
      if (OlderThanNt6())
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
        SetRegion(bar, hwnd, LOWORD(lParam), HIWORD(lParam));
        if (wParam == SIZE_MAXIMIZED) {
          InvalidateRect(hwnd, nullptr, TRUE);
          UpdateWindow(hwnd);
        }
      }
      bar.HotHit = 0;
      Paint(bar, hwnd);
      return 0;
    case WM_NCCALCSIZE: {
      if (!wParam) return 0;
      RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
      r.left += bar.SideBorder;
      r.right -= bar.SideBorder;
      r.top += bar.CaptionHeight;
      r.bottom -= bar.BottomBorder;
      if (IsZoomed(hwnd)) {
        const int d = DlgFrame();
        r.left += d;
        r.right -= d;
        r.top += d;
        r.bottom -= d;
      }
      return -1;
    }
    case WM_NCHITTEST: {
      const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const int code = CaptionBarHitTest(bar, hwnd, point);
      if (CaptionOnHitTest(state, code)) {
        store();
        Paint(bar, hwnd);
      }
      return code;
    }
    case WM_NCPAINT:
      bar.HotHit = 0;
      Paint(bar, hwnd);
      return -1;
    case WM_NCACTIVATE:
      bar.HotHit = 0;
      PaintCaptionBar(bar, hwnd, wParam != 0);
      return -1;
    case 0xAE:
    case 0xAF:
      Paint(bar, hwnd);
      return -1;
    case WM_NCMOUSEMOVE: {
      bool startTimer = false;
      const bool leftDown = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
      const bool repaint = CaptionOnMouseMove(state, static_cast<int>(wParam), leftDown, startTimer);
      store();
      if (startTimer) SetTimer(hwnd, kCaptionHoverTimer, 100, nullptr);
      if (repaint) Paint(bar, hwnd);
      return 0;
    }
    case WM_NCLBUTTONDOWN: {
      long result = 0;
      if (CaptionOnButtonDown(state, static_cast<int>(wParam), result)) {
        store();
        PaintCaptionBar(bar, hwnd, true);
      }
      return result;
    }
    case WM_NCLBUTTONUP: {
      const int click = CaptionOnButtonUp(state, static_cast<int>(wParam));
      const int hot = bar.HotHit;
      store();
      if (click != 0 && click == hot) Click(bar, hwnd, click);
      if (IsWindow(hwnd)) PaintCaptionBar(bar, hwnd, true);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
      return IsFixedCaptionButton(static_cast<int>(wParam)) ? -1 : 0;
    case WM_TIMER: {
      if (wParam != kCaptionHoverTimer) return 0;
      RECT band{};
      GetWindowRect(hwnd, &band);
      band.bottom = band.top + bar.CaptionHeight;
      POINT cursor{};
      GetCursorPos(&cursor);
      bool repaint = false;
      if (CaptionOnHoverTick(state, PtInRect(&band, cursor) != FALSE, repaint)) {
        store();
        KillTimer(hwnd, kCaptionHoverTimer);
        if (repaint) Paint(bar, hwnd);
      }
      return 0;
    }
    default:
      return 0;
  }
}

// ---- painting -------------------------------------------------------------------

void PaintCaptionBar(CaptionBar& bar, HWND hwnd, bool active) {
  if (!IsWindow(hwnd)) return;
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -window.left, -window.top);
  const int W = window.right - window.left, H = window.bottom - window.top;

  const COLORREF k = active ? bar.ActiveColor : bar.InactiveColor;
  const COLORREF t = CaptionTitleColor(k);
  const std::uint32_t kArgb = RgbToArgb(k);

  HDC target = GetWindowDC(hwnd);
  if (!target) return;
  DrawContext dc;
  dc.BeginOnDC(target, false, 0, 0, W, H, DpiRatioX(), DpiRatioY());
  dc.Clear(k);

  const bool maximized = IsZoomed(hwnd) != FALSE;
  const int d = maximized ? UnscaleXi(static_cast<float>(DlgFrame())) : 0;

  // Icon.
  HICON icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 96));
  if (icon) {
    DrawIconEx(dc.GetBufferDC(), RoundHalfEvenInt(ScaleX(2.0f) + d + bar.SideBorder),
               RoundHalfEvenInt(bar.CaptionHeight - ScaleY(18.0f) + d), icon, RoundHalfEvenInt(ScaleX(16.0f)),
               RoundHalfEvenInt(ScaleY(16.0f)), 0, nullptr, DI_NORMAL);
  }

  // Frame: grey, then K darkened, one corner unit larger.
  const float cw = ScaleX(static_cast<float>(bar.CornerSize)) / 2.0f;
  const float ch = ScaleY(static_cast<float>(bar.CornerSize)) / 2.0f;
  dc.SetGdipBrush(0);
  dc.SetGdipPen(1.0f, 0xFF7C7C7C);
  dc.GdipRoundRect(0.0f, 0.0f, static_cast<float>(W - 1), static_cast<float>(H - 1), cw, ch, 15);
  dc.SetGdipPen(1.0f, CaptionDarkFrameArgb(k));
  dc.GdipRoundRect(0.0f, 0.0f, static_cast<float>(W - 1), static_cast<float>(H - 1), cw + 1, ch + 1, 15);

  // Buttons, from the right.
  int x = RoundHalfEvenInt(UnscaleX(static_cast<float>(W)) - UnscaleX(static_cast<float>(bar.SideBorder)) - 19 - d);
  const int y0 = RoundHalfEvenInt(d + 6 - (24 - UnscaleY(static_cast<float>(bar.CaptionHeight))) / 2.0);
  const LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
  const std::vector<int> order = CaptionButtonOrder(GeometryOf(bar, hwnd));
  bool userFontSet = false;
  for (const int hit : order) {
    const bool hot = bar.HotHit == hit;
    const bool pressed = hot && bar.HitPressed != 0;
    const ButtonColors colors = ColorsOf(hit);
    const std::uint32_t fill = hot ? (pressed ? colors.pressed : colors.hover) : kArgb;
    if (hot) {
      dc.SetGdipPen(0.0f, 0);
      dc.SetGdipBrush(fill);
      dc.GdipRectangle(static_cast<float>(x - 6), static_cast<float>(y0 - 6), 24.0f, 24.0f);
    }
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(pressed ? y0 + 1 : y0);
    dc.SetGdipPen(1.0f, RgbToArgb(t));
    dc.SetGdipBrush(fill);
    auto line = [&](float x1, float y1, float x2, float y2) { dc.GdipLine(fx + x1, fy + y1, fx + x2, fy + y2); };
    switch (hit) {
      case kHitClose:
        line(0, 0, 11, 11);
        line(0, 11, 11, 0);
        break;
      case kHitMaxButton:
        if (!IsZoomed(hwnd)) {
          dc.GdipRoundRect(fx, fy, 12, 12, 2, 2, 15);
        } else {
          dc.GdipRoundRect(fx + 3, fy - 1, 10, 10, 2, 2, 15);
          dc.GdipRoundRect(fx - 1, fy + 3, 10, 10, 2, 2, 15);
        }
        break;
      case kHitMinButton:
        line(0, 8, 11, 8);
        break;
      case kHitMenuButton:
        line(0, 1, 1, 1); line(0, 6, 1, 6); line(0, 11, 1, 11);
        line(3, 1, 11, 1); line(3, 6, 11, 6); line(3, 11, 11, 11);
        break;
      case kHitPinButton:
        if (exStyle & WS_EX_TOPMOST) {
          line(0, 10, 4, 7); line(0, 3, 8, 11); line(7, -1, 12, 4); line(7, 2, 8, 1);
          line(9, 4, 11, 3); line(7, 2, 0, 3); line(9, 4, 8, 11);
        } else {
          line(0, 5, 4, 5); line(4, 0, 4, 11); line(11, 2, 11, 9); line(9, 4, 11, 4);
          line(9, 7, 11, 7); line(9, 4, 4, 0); line(9, 7, 4, 11);
        }
        break;
      case kHitSkinButton:
        dc.GdipRectangle(fx, fy, 5, 5);
        dc.GdipRectangle(fx + 7, fy, 5, 5);
        dc.GdipRectangle(fx + 2, fy + 3, 8, 9);
        dc.SetGdipPen(0.0f, 0);
        dc.GdipRectangle(fx + 1, fy + 2, 4, 3);
        dc.GdipRectangle(fx + 7, fy + 2, 4, 3);
        break;
      default: {  // user button
        if (!userFontSet) {
          dc.SetTextColor(t, kNoColor);
          dc.SetFont(L"ICONFONT", 12, false);
          userFontSet = true;
        }
        const wchar_t glyph[2] = {static_cast<wchar_t>(bar.UserGlyphs[static_cast<std::size_t>(hit - kHitUserButton0)]), L'\0'};
        dc.DrawText(x - 6, static_cast<int>(fy) - 6, 24, 24, glyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
      }
    }
    x -= 24;
  }

  // Title.
  dc.SetFont(L"Microsoft YaHei", 9, false);
  dc.SetTextColor(t, kNoColor);
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(hwnd, title.data(), length + 1);
  title.resize(static_cast<std::size_t>(length));
  const int left = icon ? d + 24 : d + 3;
  dc.DrawText(left, d, x - d, RoundHalfEvenInt(UnscaleY(static_cast<float>(bar.CaptionHeight)) - 1), title,
              DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);

  // Only the frame and the caption reach the screen.
  ExcludeClipRect(target, client.left, client.top, client.right, client.bottom);
  dc.End();
  ReleaseDC(hwnd, target);
}

}  // namespace cb
