/*
 * Shows a popup grid of emoji, tracks the cell under the mouse and types the clicked emoji's
 * markup into the chat input box. Window messages go from EmojiFormProc through RunFormProc and
 * kEmojiShell to the handlers here, which share their state through the form's user-data slots.
 * The mouse handlers write the slots and ask for a refresh; PaintEmojiGrid reads them and draws
 * the grid from one cached bitmap. That bitmap belongs to the EmojiForm and is released at unload.
 * Cells are numbered from 1, and 0 stands for no cell throughout.
 */
#include "chat/emoji_form.h"

#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <optional>
#include <string>

#include "chat/chat_form.h"
#include "chat/chat_prompts.h"
#include "chat/core/emoji_grid.h"
#include "chat/core/text_send_rules.h"
#include "chat/send_text.h"
#include "common/core/code_page.h"
#include "framework/app_info.h"
#include "framework/form_proc.h"
#include "framework/gdiplus_session.h"
#include "framework/modal_loop.h"

namespace cb {

EmojiForm EmojiWindow;

namespace {

using Answer = std::optional<LRESULT>;

// User-data slots of the form's record.
constexpr int kSlotCell = 0;       // the emoji under the mouse, 0 when none
constexpr int kSlotPressed = 1;    // -1 while the left button is down over the window
constexpr int kSlotPressedOn = 2;  // the emoji the button went down on, 0 when none
constexpr int kSlotCached = 3;     // 1 once the sheet is cached

// The sheet resource holds the pictures at twice their shown size.
constexpr int kSheetUnitsWidth = 370, kSheetUnitsHeight = 202;
constexpr int kSheetSourceWidth = 740, kSheetSourceHeight = 400;
constexpr COLORREF kFrameColor = RGB(0, 0, 229);

LRESULT CALLBACK EmojiFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer EmojiFormEvents(EmojiForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void EmojiFormLoad(EmojiForm& self, HWND hwnd, LPARAM param);
void PaintEmojiGrid(EmojiForm& self, HWND hwnd, DrawContext& context);
void EmojiMouseMove(EmojiForm& self, int keys, int x, int y);
void EmojiMouseDown(EmojiForm& self, int x, int y);
void InsertEmoji(EmojiForm& self, int x, int y);
void EmojiMouseLeave(EmojiForm& self);
void EmojiFormActivate(EmojiForm& self, bool active);
void EmojiFormUnload(EmojiForm& self, HWND hwnd);

constexpr FormShell<EmojiForm> kEmojiShell{
    .events = EmojiFormEvents, .shown = EmojiFormLoad, .paint = PaintEmojiGrid, .unload = EmojiFormUnload};

constexpr FormDesign kEmojiFormDesign{.className = kEmojiWindowClass,
                                      .caption = L"表情",
                                      .proc = EmojiFormProc,
                                      .style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
                                      .exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE,
                                      .rect = {0, 0, 382, 235},
                                      .centre = false,  // EmojiFormLoad puts it at the cursor
                                      .recordName = "Form3",
                                      .createRoutine = "CreateEmojiForm"};

}  // namespace

// The form object outlives its windows, so the callback clears the sheet handle for the new one; a
// leftover handle would name a bitmap that EmojiFormUnload has already deleted.
HWND CreateEmojiForm(EmojiForm& self, HWND owner, bool modal, LPARAM param) {
  // The record's icons, "AAAAA_APPICON" at 48 and 32 pixels, are the chat's "ICON_KF" picture.
  ShowDesignedForm(self, kEmojiFormDesign, owner, modal, param,
                   [](EmojiForm& form, HWND, LPARAM) { form.sheet = nullptr; });
  return OpenFormWindow(self);
}

HWND OpenEmojiWindow(HWND owner) { return CreateEmojiForm(EmojiWindow, owner, false, 0); }

namespace {

LRESULT CALLBACK EmojiFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kEmojiShell, hwnd, message, wParam, lParam);
}

// LOWORD and HIWORD are unsigned; the cast to short brings the sign back, so 0xFFFF reads as -1
// and not as 65535, left of or above the grid.
int MouseX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int MouseY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

Answer EmojiFormEvents(EmojiForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: EmojiMouseDown(self, MouseX(lParam), MouseY(lParam)); return 0;
    case WM_LBUTTONUP: InsertEmoji(self, MouseX(lParam), MouseY(lParam)); return 0;
    case WM_MOUSEMOVE: {
      EmojiMouseMove(self, static_cast<int>(wParam), MouseX(lParam), MouseY(lParam));
      // A leave request is used up once WM_MOUSELEAVE has been posted, so it is made again at each
      // move. Without it the last hovered cell would stay highlighted after the mouse has gone.
      TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&track);
      return 0;
    }
    case WM_MOUSELEAVE: EmojiMouseLeave(self); return 0;
    // Gives no answer of its own, unlike the mouse cases, so the message still gets its usual
    // handling after the form has reacted.
    case WM_NCACTIVATE: EmojiFormActivate(self, wParam != 0); return std::nullopt;
    default: return std::nullopt;
  }
}

// Left edge at the cursor, bottom at the cursor.
void EmojiFormLoad(EmojiForm& self, HWND hwnd, LPARAM) {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT window{};
  GetWindowRect(hwnd, &window);
  // The two zeros for the size are ignored under SWP_NOSIZE. With the cursor at y = 500 and a
  // window 235 pixels high, the top goes to 265.
  SetWindowPos(hwnd, nullptr, cursor.x, cursor.y - (window.bottom - window.top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  self.form.Refresh();
}

// Px scales horizontally and Py vertically, each with its own ratio; all drawing positions and
// sizes pass through them, while the constants stay in unscaled units.
int Px(int units) { return ScaleXi(static_cast<float>(units)); }
int Py(int units) { return ScaleYi(static_cast<float>(units)); }

// Draws the sheet's pictures scaled to the window into a new bitmap.
HBITMAP MakeSheet(HDC like) {
  if (!GdiplusRunning()) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> picture(LoadResourceImage(AppInstance(), "JPG_1"));
  if (!picture) return nullptr;
  const int width = Px(kSheetUnitsWidth), height = Py(kSheetUnitsHeight);
  // Made compatible with the caller's DC, not with the new memory DC: a fresh memory DC holds a
  // monochrome bitmap, and a sheet made from it would lose its colours.
  HBITMAP sheet = CreateCompatibleBitmap(like, width, height);
  HDC dc = CreateCompatibleDC(like);
  // Either of the two may have failed alone, so whichever was made is freed here.
  if (!sheet || !dc) {
    if (sheet) DeleteObject(sheet);
    if (dc) DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, sheet);
  {
    // The inner block ends the Graphics object before its DC is deleted. The sheet is also
    // selected out of that DC, because a bitmap can be in only one DC at a time and PaintEmojiGrid
    // selects it into another.
    Gdiplus::Graphics graphics(dc);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    // The source area is given in pixels, so the resolution stored in the picture has no influence
    // on the scaling.
    graphics.DrawImage(picture.get(), Gdiplus::Rect(0, 0, width, height), 0, 0, kSheetSourceWidth, kSheetSourceHeight,
                       Gdiplus::UnitPixel);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return sheet;
}

void PaintEmojiGrid(EmojiForm& self, HWND, DrawContext& context) {
  HDC buffer = context.GetBufferDC();
  if (!buffer) return;
  if (self.form.GetUserData(kSlotCached) == 0) {
    // Marked before the attempt, so a sheet that could not be made is not tried again at every
    // repaint; the handle stays null and the paint ends below.
    self.form.SetUserData(kSlotCached, 1);
    self.sheet = MakeSheet(buffer);
  }
  if (!self.sheet) return;
  HDC sheetDC = CreateCompatibleDC(buffer);
  HGDIOBJ old = SelectObject(sheetDC, self.sheet);
  BitBlt(buffer, 0, 0, Px(kSheetUnitsWidth), Py(kSheetUnitsHeight), sheetDC, 0, 0, SRCCOPY);
  const int n = static_cast<int>(self.form.GetUserData(kSlotCell));
  if (n > 0) {
    // Cell numbers start at 1, hence n - 1: emoji 1 lies in column 0 of row 0, and emoji
    // kEmojiColumns + 1 starts the second row.
    const int x = kEmojiGridOrigin + kEmojiCellUnits * ((n - 1) % kEmojiColumns);
    const int y = kEmojiGridOrigin + kEmojiCellUnits * ((n - 1) / kEmojiColumns);
    // Hovered: the cell drawn larger; pressed: smaller, as if pushed in.
    const bool pressed = self.form.GetUserData(kSlotPressed) == -1;
    // Offsets from the cell's corner, in units: hovered, the picture spans -2 to 28; pressed, 1 to
    // 27. The pixels come from the untouched sheet, so the enlargement never builds up from one
    // paint to the next.
    const int at = pressed ? 1 : -2, size = pressed ? 26 : 30;
    const int oldMode = SetStretchBltMode(buffer, HALFTONE);
    // Windows requires the brush origin to be set again after choosing HALFTONE, or the brush may
    // be misaligned.
    SetBrushOrgEx(buffer, 0, 0, nullptr);
    StretchBlt(buffer, Px(x + at), Py(y + at), Px(size), Py(size), sheetDC, Px(x), Py(y), Px(kEmojiCellUnits),
               Py(kEmojiCellUnits), SRCCOPY);
    SetStretchBltMode(buffer, oldMode);
    HPEN pen = CreatePen(PS_SOLID, 1, kFrameColor);
    HGDIOBJ oldPen = SelectObject(buffer, pen);
    HGDIOBJ oldBrush = SelectObject(buffer, GetStockObject(HOLLOW_BRUSH));
    // Position and size are scaled separately, so rounding cannot make the frame a pixel wider in
    // some columns than in others. The hollow brush leaves the picture inside visible.
    Rectangle(buffer, Px(x - 2), Py(y - 2), Px(x - 2) + Px(kEmojiCellUnits), Py(y - 2) + Py(kEmojiCellUnits));
    SelectObject(buffer, oldBrush);
    // The inner call puts the old pen back and returns the frame pen, which may be deleted only
    // once it is out of the DC.
    DeleteObject(SelectObject(buffer, oldPen));
  }
  SelectObject(sheetDC, old);
  DeleteDC(sheetDC);
}

int EmojiUnder(int x, int y) { return EmojiAt(x, y, DpiRatioX(), DpiRatioY()); }

// Stores the cell and the pressed state; repaints when either changed.
bool SetCellState(EmojiForm& self, int n, int pressed) {
  // Moves within one cell end here, so the window is not repainted for every mouse message.
  if (self.form.GetUserData(kSlotCell) == n && self.form.GetUserData(kSlotPressed) == pressed) return false;
  self.form.SetUserData(kSlotCell, n);
  self.form.SetUserData(kSlotPressed, pressed);
  self.form.Refresh();
  return true;
}

// For emoji 5 this gives "表情  5 - " followed by its name; outside the cells, the plain window
// title.
std::wstring EmojiCaption(int n) {
  if (n < 1) return L"表情";
  return L"表情  " + std::to_wstring(n) + L" - " + Utf8ToWide(EmojiName(n));
}

void EmojiMouseMove(EmojiForm& self, int keys, int x, int y) {
  const int n = EmojiUnder(x, y);
  // Compares the whole key state, so the cell is drawn as pressed only while the left button is
  // down with no other button, Shift or Ctrl.
  const int pressed = keys == MK_LBUTTON ? -1 : 0;
  // The slots still hold the previous state here; the test must come before SetCellState, which
  // overwrites them.
  if (self.form.GetUserData(kSlotCell) != n || self.form.GetUserData(kSlotPressed) != pressed) {
    self.form.SetCaption(EmojiCaption(n));
  }
  SetCellState(self, n, pressed);
}

void EmojiMouseDown(EmojiForm& self, int x, int y) {
  const int n = EmojiUnder(x, y);
  // A press beside the cells stores 0. The release may then match it, but InsertEmoji also wants n
  // to be at least 1.
  self.form.SetUserData(kSlotPressedOn, n);
  SetCellState(self, n, -1);
}

// The button goes up over the cell it went down on (moving over other cells
// on the way does not change that cell): the markup goes into Text1 at the
// caret, as typing would put it, and the clipboard is left alone.
void InsertEmoji(EmojiForm& self, int x, int y) {
  const int n = EmojiUnder(x, y);
  const bool pressedHere = self.form.GetUserData(kSlotPressedOn) == n;
  self.form.SetUserData(kSlotPressedOn, 0);
  if (n >= 1 && pressedHere) {
    const std::wstring markup = Utf8ToWide(EmojiMarkup(n));
    HWND input = ChatWindow.Text1.GetHwnd();
    // Closed before anything else happens in the chat window, so that a refusal appears over the
    // chat. The markup and the input handle were taken beforehand.
    self.form.Close();
    if (!IsWindow(input)) return;
    // The box would keep a cut markup, which goes out as plain text.
    const InputRoom room = ReadInputRoom(ChatWindow);
    // The insertion replaces the selected text, which is why the selection counts in the check
    // along with the text held.
    if (!FitsInInputBox(room.held, room.selected, markup.size())) {
      ShowChatMessage(ChatWindow.form.GetHwnd(), Utf8ToWide(EmojiRefusal()), kChatErrorBox);
      return;
    }
    // TRUE lets the user undo the insertion.
    SendMessageW(input, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(markup.c_str()));
    return;
  }
  // No insertion took place: the cell under the mouse goes back from pressed to hovered.
  SetCellState(self, n, 0);
}

// Leaves the pressed-on slot alone, so dragging out of the window and back to the same cell before
// releasing still inserts the emoji.
void EmojiMouseLeave(EmojiForm& self) {
  self.form.SetUserData(kSlotCell, 0);
  self.form.SetUserData(kSlotPressed, 0);
  self.form.SetCaption(L"表情");
  self.form.Refresh();
}

void EmojiFormActivate(EmojiForm& self, bool active) {
  if (!active) self.form.Close();
}

// The null handles let the same EmojiForm serve the next opening, which builds a sheet of its own.
void EmojiFormUnload(EmojiForm& self, HWND) {
  if (self.sheet) DeleteObject(self.sheet);
  self.sheet = nullptr;
  self.form.SetHwnd(nullptr);
}

}  // namespace

}  // namespace cb
