/*
 * Draws a form's non-client area and turns its frame and mouse messages into caption button
 * behaviour. CaptionBarProc copies the hover and press fields into a CaptionInteraction, lets the
 * rule functions change that copy, stores it back and then repaints, since painting reads the
 * fields from the bar. Hit testing and painting both start from GeometryOf and so work from the
 * same measures. A click goes through Click, which asks the form by WM_NOTIFY before it starts the
 * default action. AttachCaptionBar must come first, because it resets the bar and sets its sizes.
 */
#include "framework/caption_bar.h"

#include "common/core/colour_model.h"
#include "framework/app_info.h"
#include "framework/core/caption_bar_paint.h"
#include "framework/core/caption_bar_rules.h"
#include "framework/core/dpi_math.h"
#include "framework/draw_context.h"
#include "framework/form_messages.h"
#include "framework/form_proc.h"
#include "framework/windows_version.h"

namespace cb {

namespace {

// True for major versions up to 5 and for platforms other than NT: 5.1 gives true, 6.0 gives
// false.
bool OlderThanNt6() {
  const WindowsVersion version = ReadWindowsVersion();
  return version.PlatformId != VER_PLATFORM_WIN32_NT || version.Major <= 5;
}

// Adds the horizontal and the vertical frame thickness; with both at 3 pixels the sum is 6.
// WM_NCCALCSIZE takes this sum off all four sides of a maximised form.
int DlgFrame() { return GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CYDLGFRAME); }

// Reads the window afresh on each call, so a changed size or style bit counts from the next paint
// or hit test on. The maximise and minimise boxes follow the window style; the menu, pin and skin
// buttons follow the bar's own fields.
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

// Takes the active look from the foreground window. Handlers that already know the state call
// PaintCaptionBar themselves.
void Paint(CaptionBar& bar, HWND hwnd) { PaintCaptionBar(bar, hwnd, GetForegroundWindow() == hwnd); }

void SetRegion(const CaptionBar& bar, HWND hwnd, int w, int h) {
  // w and h are the client size from WM_SIZE, which is why the borders and the caption height go
  // into the region size too. A maximised form first gets 10 units more width: at 96 DPI, 1920
  // becomes 1930.
  if (IsZoomed(hwnd)) w = RoundHalfEvenInt(w + ScaleX(10.0f));
  const RegionSize size = CaptionRegionSize(bar.SideBorder, bar.BottomBorder, bar.CaptionHeight, w, h);
  if (size.Right <= 0) return;
  HRGN region = CreateRoundRectRgn(0, 0, size.Right, size.Bottom, ScaleXi(static_cast<float>(bar.CornerSize)),
                                   ScaleYi(static_cast<float>(bar.CornerSize)));
  // After a success Windows owns the region and it must not be deleted here; after a failure it is
  // still ours to free.
  if (region && !SetWindowRgn(hwnd, region, TRUE)) DeleteObject(region);
}

void Click(CaptionBar& bar, HWND hwnd, int hit) {
  const CaptionClick click = CaptionClickFor(hit);
  if (!click.Valid) return;
  NMHDR header{};
  header.hwndFrom = hwnd;
  header.idFrom = static_cast<UINT_PTR>(bar.Id);
  header.code = static_cast<UINT>(click.NotifyCode);
  // Sent, not posted: the answer is needed before the default action, and the header lives on this
  // stack frame.
  if (SendMessageW(hwnd, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) != 0) return;
  // The form may have destroyed itself while it handled the notification.
  if (!IsWindow(hwnd)) return;
  switch (click.Action) {
    // The system commands are posted, so they run after the current mouse message has been dealt
    // with and not inside it.
    case CaptionDefault::PostClose: PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case CaptionDefault::PostMaxOrRestore:
      PostMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    case CaptionDefault::PostMinimize: PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case CaptionDefault::ToggleTopMost: {
      const bool topmost = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      // The flags make Windows ignore the zero position and size; just the topmost state changes.
      SetWindowPos(hwnd, topmost ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      break;
    }
    case CaptionDefault::PostUserCommand: {
      // A command of 0 means that the button has no default action beyond the notification.
      const int command = bar.UserCommands[static_cast<std::size_t>(click.UserIndex)];
      if (command != 0) PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(command), 0);
      break;
    }
    case CaptionDefault::None: break;
  }
}

void DrawStroke(DrawContext& dc, const CaptionStroke& s) {
  switch (s.Shape) {
    case CaptionStroke::Line: dc.GdipLine(s.X1, s.Y1, s.X2, s.Y2); break;
    case CaptionStroke::RoundRect: dc.GdipRoundRect(s.X1, s.Y1, s.X2, s.Y2, 2, 2, 15); break;
    // Drops the outline, then falls through to draw the filled rectangle. The empty pen also
    // applies to later strokes of the same button; PaintCaptionBar sets the pen again for the next
    // one.
    case CaptionStroke::UnframedRect: dc.SetGdipPen(0.0f, 0); [[fallthrough]];
    case CaptionStroke::Rect: dc.GdipRectangle(s.X1, s.Y1, s.X2, s.Y2); break;
  }
}

}  // namespace

// ---- accessors ------------------------------------------------------------------

ControlRecord* CaptionBar::FindRecord() const { return Owner ? FindWindowlessRecord(Owner, Id) : nullptr; }

// A bar without a record counts as disabled.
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

// Slots run from 0 to 99. Another slot or a missing record reads as 0, which a caller can't tell
// from a stored 0.
LONG_PTR CaptionBar::GetUserData(int slot) const {
  const ControlRecord* record = FindRecord();
  return (record && slot >= 0 && slot < 100) ? record->UserData[slot] : 0;
}

void CaptionBar::SetUserData(int slot, LONG_PTR value) {
  ControlRecord* record = FindRecord();
  if (record && slot >= 0 && slot < 100) record->UserData[slot] = value;
}

void AttachToolCaptionBar(CaptionBar& bar, HWND form, int id, COLORREF activeColor, COLORREF inactiveColor) {
  AttachCaptionBar(bar, form, id);
  // The colours must follow the attach, which resets every field of the bar.
  bar.ActiveColor = activeColor;
  bar.InactiveColor = inactiveColor;
}

// ---- messages -------------------------------------------------------------------

int CaptionBarHitTest(const CaptionBar& bar, HWND hwnd, POINT screenPoint) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  // The rules work in window coordinates: with the window at (100, 50), the screen point (110, 60)
  // becomes (10, 10).
  return CaptionHitTest(GeometryOf(bar, hwnd), screenPoint.x - window.left, screenPoint.y - window.top);
}

std::optional<LRESULT> CaptionBarProc(CaptionBar& bar, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Comes before the check below, which would return early for a form destroyed while minimised
  // and skip this.
  if (message == WM_DESTROY) {
    // Kill the hover timer with the form: no tick may reach a destroyed form.
    if (bar.HoverTimerOn) KillTimer(hwnd, kCaptionHoverTimer);
    bar.HoverTimerOn = 0;
    return std::nullopt;
  }
  if (!IsWindow(hwnd) || IsIconic(hwnd)) return std::nullopt;
  // The rules change this copy; the bar sees the change when store() runs, which must be before a
  // paint.
  CaptionInteraction state{bar.HotHit, bar.HitPressed, bar.HoverTimerOn};
  auto store = [&] {
    bar.HotHit = state.HotHit;
    bar.HitPressed = state.HitPressed;
    bar.HoverTimerOn = state.HoverTimerOn;
  };
  switch (message) {
    case WM_CREATE:
      // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, so that the bar's own borders
      // apply.
      if (OlderThanNt6())
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
      return std::nullopt;
    case WM_SIZE:
      if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
        SetRegion(bar, hwnd, LOWORD(lParam), HIWORD(lParam));
        if (wParam == SIZE_MAXIMIZED) {
          InvalidateRect(hwnd, nullptr, TRUE);
          UpdateWindow(hwnd);
        }
      }
      // The buttons may have moved under the mouse, so the old highlight no longer holds.
      bar.HotHit = 0;
      Paint(bar, hwnd);
      return std::nullopt;
    case WM_NCCALCSIZE: {
      if (!wParam) return std::nullopt;
      // The first rectangle comes in as the proposed window and goes out as the client area. With
      // side and bottom borders of 3 and a caption of 24, (0, 0, 800, 600) becomes (3, 24, 797,
      // 597).
      RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
      r.left += bar.SideBorder;
      r.right -= bar.SideBorder;
      r.top += bar.CaptionHeight;
      r.bottom -= bar.BottomBorder;
      if (IsZoomed(hwnd)) {
        // A maximised window reaches past the screen edges by its frame, so its client area is
        // pulled in further.
        const int d = DlgFrame();
        r.left += d;
        r.right -= d;
        r.top += d;
        r.bottom -= d;
      }
      return -1;
    }
    case WM_NCHITTEST: {
      // The casts keep the sign. On a monitor left of the primary one, 0xFF38 must read as -200,
      // not 65336.
      const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const int code = CaptionBarHitTest(bar, hwnd, point);
      if (CaptionOnHitTest(state, code)) {
        store();
        Paint(bar, hwnd);
      }
      if (code == 0) return std::nullopt;
      // Windows passes this code back as wParam of the non-client mouse messages, where the cases
      // below read it.
      return code;
    }
    case WM_NCPAINT:
      bar.HotHit = 0;
      Paint(bar, hwnd);
      return -1;
    case WM_NCACTIVATE:
      bar.HotHit = 0;
      // wParam names the state being switched to, so the foreground window isn't asked.
      PaintCaptionBar(bar, hwnd, wParam != 0);
      return -1;
    case kThemedCaptionDrawMessage:
    case kThemedFrameDrawMessage: Paint(bar, hwnd); return -1;
    case WM_NCMOUSEMOVE: {
      bool startTimer = false;
      const bool leftDown = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
      const bool repaint = CaptionOnMouseMove(state, static_cast<int>(wParam), leftDown, startTimer);
      store();
      // Once the mouse leaves the non-client area no more WM_NCMOUSEMOVE arrives, so a timer every
      // 100 ms has to notice that it has gone.
      if (startTimer) SetTimer(hwnd, kCaptionHoverTimer, 100, nullptr);
      if (repaint) Paint(bar, hwnd);
      return std::nullopt;
    }
    case WM_NCLBUTTONDOWN: {
      long result = 0;
      if (CaptionOnButtonDown(state, static_cast<int>(wParam), result)) {
        store();
        PaintCaptionBar(bar, hwnd, true);
      }
      if (result == 0) return std::nullopt;
      return result;
    }
    case WM_NCLBUTTONUP: {
      const int click = CaptionOnButtonUp(state, static_cast<int>(wParam));
      // Read before store() overwrites it: the click counts if the button released is the one that
      // was highlighted until now.
      const int hot = bar.HotHit;
      store();
      if (click != 0 && click == hot) Click(bar, hwnd, click);
      // The notification sent by Click may have destroyed the form.
      if (IsWindow(hwnd)) PaintCaptionBar(bar, hwnd, true);
      return std::nullopt;
    }
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
      // Ending the message here keeps the default double-click and right-button handling away from
      // these buttons.
      if (IsFixedCaptionButton(static_cast<int>(wParam))) return -1;
      return std::nullopt;
    case WM_TIMER: {
      if (wParam != kCaptionHoverTimer) return std::nullopt;
      RECT band{};
      GetWindowRect(hwnd, &band);
      // The band is the full window width and as high as the caption. With the top at 100 and a
      // height of 24 it covers rows 100 to 123, since PtInRect leaves out the bottom edge.
      band.bottom = band.top + bar.CaptionHeight;
      POINT cursor{};
      GetCursorPos(&cursor);
      bool repaint = false;
      if (CaptionOnHoverTick(state, PtInRect(&band, cursor) != FALSE, repaint)) {
        store();
        KillTimer(hwnd, kCaptionHoverTimer);
        if (repaint) Paint(bar, hwnd);
      }
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// ---- painting -------------------------------------------------------------------

void PaintCaptionBar(CaptionBar& bar, HWND hwnd, bool active) {
  if (!IsWindow(hwnd)) return;
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  // Maps the client corners to the screen and then to the window's origin: a client corner at
  // (103, 124) in a window at (100, 100) gives (3, 24). ExcludeClipRect needs it in this form.
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -window.left, -window.top);
  const int W = window.right - window.left, H = window.bottom - window.top;

  HICON icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 96));
  CaptionPaintState state;
  state.Active = active;
  state.ActiveColor = bar.ActiveColor;
  state.InactiveColor = bar.InactiveColor;
  state.HotHit = bar.HotHit;
  state.Pressed = bar.HitPressed != 0;
  state.TopMost = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  state.HasIcon = icon != nullptr;
  const CaptionPaintPlan plan = PlanCaptionBarPaint(GeometryOf(bar, hwnd), state);

  HDC target = GetWindowDC(hwnd);
  if (!target) return;
  DrawContext dc;
  dc.BeginOnDC(target, false, 0, 0, W, H, DpiRatioX(), DpiRatioY());
  dc.Clear(plan.Back);
  if (icon) {
    DrawIconEx(dc.GetBufferDC(), plan.IconX, plan.IconY, icon, plan.IconWidth, plan.IconHeight, 0, nullptr, DI_NORMAL);
  }
  // A fully transparent brush leaves the inside alone, so both calls draw outlines. W - 1 and H -
  // 1 keep the one-pixel line within the window.
  dc.SetGdipBrush(0);
  dc.SetGdipPen(1.0f, plan.OuterFrame);
  dc.GdipRoundRect(0.0f, 0.0f, static_cast<float>(W - 1), static_cast<float>(H - 1), plan.CornerWidth,
                   plan.CornerHeight, 15);
  dc.SetGdipPen(1.0f, plan.InnerFrame);
  dc.GdipRoundRect(0.0f, 0.0f, static_cast<float>(W - 1), static_cast<float>(H - 1), plan.CornerWidth + 1,
                   plan.CornerHeight + 1, 15);
  bool userFontSet = false;
  for (const CaptionButtonPlan& button : plan.Buttons) {
    if (button.Hot) {
      dc.SetGdipPen(0.0f, 0);
      dc.SetGdipBrush(button.Fill);
      dc.GdipRectangle(static_cast<float>(button.BoxLeft), static_cast<float>(button.BoxTop), 24.0f, 24.0f);
    }
    dc.SetGdipPen(1.0f, RgbToArgb(plan.TitleColor));
    dc.SetGdipBrush(button.Fill);
    for (const CaptionStroke& s : button.Strokes) DrawStroke(dc, s);
    if (button.UserGlyph != 0) {
      // The glyph font is selected once, at the first user glyph, and stays for the rest of the
      // loop.
      if (!userFontSet) {
        dc.SetTextColor(plan.TitleColor, kNoColor);
        dc.SetFont(L"ICONFONT", 12, false);
        userFontSet = true;
      }
      const wchar_t glyph[2] = {button.UserGlyph, L'\0'};
      dc.DrawText(button.BoxLeft, button.GlyphTop, 24, 24, glyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }

  dc.SetFont(L"Microsoft YaHei", 9, false);
  dc.SetTextColor(plan.TitleColor, kNoColor);
  const int length = GetWindowTextLengthW(hwnd);
  // GetWindowTextW also writes a terminating null, hence one unit more, which the resize cuts off:
  // a title of 4 characters needs a buffer of 5.
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(hwnd, title.data(), length + 1);
  title.resize(static_cast<std::size_t>(length));
  dc.DrawText(plan.TitleLeft, plan.TitleTop, plan.TitleWidth, plan.TitleHeight, title,
              DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);

  // Only the frame and the caption reach the screen.
  ExcludeClipRect(target, client.left, client.top, client.right, client.bottom);
  // The drawing ends while the window DC with its clipping is still held; the DC is released after
  // that.
  dc.End();
  ReleaseDC(hwnd, target);
}

void AttachCaptionBar(CaptionBar& bar, HWND form, int id) {
  // Clears everything a former use left behind, including colours, buttons and the hover state.
  bar = CaptionBar{};
  ControlRecord* record =
      AttachWindowless(bar, form, {id, "MyDrawWin1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  if (record) record->TypeCode = kCaptionBarTypeCode;
  // Stored in pixels, scaled once here: at 144 DPI a caption of 24 units becomes 36.
  bar.CaptionHeight = ScaleYi(24);
  bar.SideBorder = ScaleYi(3);
  bar.BottomBorder = ScaleYi(3);
  bar.CornerSize = ScaleYi(10);
}

}  // namespace cb
