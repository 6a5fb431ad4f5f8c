/*
 * Paints the owner-drawn rows and panels of the chat window straight from the session's tables,
 * keeping no state between calls. Each routine opens its own DrawContext, draws and calls End. The
 * row routines first turn the item's pixel rectangle into DPI-free units through BeginRow, then
 * lay everything out relative to the row's width W and height H. Rows paint their own background,
 * so EraseListBackground fills just the area that no row covers.
 */
#include "chat/chat_lists.h"

#include <array>
#include <cmath>
#include <string>

#include "chat/core/list_glyphs.h"
#include "chat/core/product_tags.h"
#include "common/core/code_page.h"
#include "framework/draw_context.h"

namespace cb {
namespace {

constexpr wchar_t kIconFace[] = L"servicefont";
constexpr wchar_t kTextFace[] = L"Microsoft YaHei";
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kSelectedRow = RGB(179, 217, 255);
constexpr COLORREF kSelectionBar = RGB(51, 51, 255);
constexpr COLORREF kCountGrey = RGB(180, 180, 180);
constexpr COLORREF kShieldGrey = RGB(150, 150, 150);
constexpr std::uint32_t kBadgeArgb = 0xFFDC0011;  // opaque (220, 0, 17)
constexpr wchar_t kShieldGlyph = 0xE62F;
constexpr UINT kCentred = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX;
constexpr UINT kRowText = DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX;

// The item rectangle in DPI-free units: W is its width plus 1, H its height.
struct RowSize {
  int W = 0;
  int H = 0;
};

// Starts drawing on the item's rectangle and measures it in units. At a factor of 1.25 a row of
// 200 by 30 pixels gives W = 161 and H = 24.
RowSize BeginRow(DrawContext& context, const DRAWITEMSTRUCT& item) {
  const RECT& r = item.rcItem;
  context.BeginOnDC(item.hDC, false, r.left, r.top, r.right - r.left, r.bottom - r.top);
  context.SetPen(0, kBlack);
  // A factor of zero or less would break the divisions below, so 1 stands in for it.
  const float fx = context.GetFactorX() > 0 ? context.GetFactorX() : 1.0f;
  const float fy = context.GetFactorY() > 0 ? context.GetFactorY() : 1.0f;
  return {static_cast<int>(std::lround((r.right - r.left) / fx)) + 1,
          static_cast<int>(std::lround((r.bottom - r.top) / fy))};
}

// ODA_FOCUS alone draws nothing.
bool DrawsRow(const DRAWITEMSTRUCT& item) { return (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0; }

void FillRowBackground(DrawContext& context, RowSize row, bool selected) {
  context.SetBrush(selected ? kSelectedRow : kWhite);
  // The extra unit makes up for rounding: 33 pixels at 1.25 are 26.4 units, so H is 26 and would
  // stop short of the row's bottom edge.
  context.Rectangle(0, 0, row.W + 1, row.H + 1);
}

void DrawGlyph(DrawContext& context, wchar_t code, int size, COLORREF color, int x, int y, int width, int height) {
  // Code 0 means that there is no glyph; the font and the text colour are then left unchanged.
  if (code == 0) return;
  context.SetFont(kIconFace, size);
  context.SetTextColor(color);
  context.DrawText(x, y, width, height, std::wstring(1, code), kCentred);
}

void DrawConversationRow(DrawContext& context, RowSize row, int index, const Conversation& conversation,
                         bool selected) {
  const int W = row.W, H = row.H;
  FillRowBackground(context, row, selected);
  if (selected) {
    context.SetBrush(kSelectionBar);
    context.Rectangle(0, 0, 4, H + 1);
  }
  // The glyph takes a square cell of side H at the left edge, which is why the name starts at x =
  // H.
  DrawGlyph(context, ConversationGlyph(index), 30, kBlack, 0, 0, H, H);
  context.SetFont(kTextFace, 9);
  context.SetTextColor(kBlack);
  context.DrawText(H, 0, W - H, H, Utf8ToWide(conversation.Name), kRowText);
  if (conversation.MessageCount != 0) {
    context.SetTextColor(kCountGrey);
    // The box ends 5 units before the right and bottom edges, since it starts at x = H and is W -
    // H - 5 wide.
    context.DrawText(H, 0, W - H - 5, H - 5, std::to_wstring(conversation.MessageCount),
                     DT_SINGLELINE | DT_RIGHT | DT_BOTTOM | DT_NOPREFIX);
  }
  // A shielded group shows the shield in place of the unread badge, hence the early return. Row 0
  // is left out because its Shield flag holds the sound option, so its badge still appears.
  if (index > 0 && conversation.Shield != 0) {
    DrawGlyph(context, kShieldGlyph, 12, kShieldGrey, W - 20, 10, 20, 20);
    return;
  }
  const std::string badge = UnreadBadgeText(conversation.UnreadCount);
  if (badge.empty()) return;
  context.SetGdipPen(0, 0);
  context.SetGdipBrush(kBadgeArgb);
  context.GdipEllipse(static_cast<float>(W - 25), 5.0f, 17.0f, 17.0f);
  context.SetFont(kTextFace, 9);
  context.SetTextColor(kWhite);
  context.DrawText(W - 25, 5, 19, 17, Utf8ToWide(badge), kCentred);
}

// Two square glyph cells come first, role and then level, followed by the name with the product
// tag appended. With H = 20 the cells start at 0 and 20 and the text at 42.
void DrawUserRow(DrawContext& context, RowSize row, const UserRecord& user, bool selected) {
  const int W = row.W, H = row.H;
  FillRowBackground(context, row, selected);
  const ListGlyph role = UserRoleGlyph(user);
  DrawGlyph(context, role.code, 12, role.color, 0, 0, H, H);
  const ListGlyph level = UserLevelGlyph(user.Level);
  DrawGlyph(context, level.code, 12, level.color, H, 0, H, H);
  context.SetFont(kTextFace, 9);
  context.SetTextColor(kBlack);
  context.DrawText(2 * H + 2, 0, W - 2 * H, H, user.Name + Utf8ToWide(FindProductTag(user.ProgramId)), kRowText);
}

}  // namespace

LRESULT DrawConversationItem(const Conversations& conversations, const DRAWITEMSTRUCT& item) {
  // A list box sends item -1 when it has no item to draw, for example when an empty list gets the
  // focus.
  if (item.itemID == static_cast<UINT>(-1)) return 0;
  DrawContext context;
  const RowSize row = BeginRow(context, item);
  LRESULT answer = 0;
  // The result is null when the table has no such entry; the row is then not drawn and the answer
  // stays 0.
  const Conversation* conversation = ConversationAt(conversations, static_cast<int>(item.itemID));
  if (DrawsRow(item) && conversation) {
    DrawConversationRow(context, row, static_cast<int>(item.itemID), *conversation,
                        (item.itemState & ODS_SELECTED) != 0);
    answer = -1;
  }
  context.End();
  return answer;
}

LRESULT DrawUserItem(const Users& users, bool conversation_selected, const DRAWITEMSTRUCT& item) {
  if (item.itemID == static_cast<UINT>(-1)) return 0;
  DrawContext context;
  const RowSize row = BeginRow(context, item);
  // Starts as handled, unlike in DrawConversationItem: a row without a selected conversation or
  // beyond the table answers -1 with nothing drawn, and only a focus change on a valid row answers
  // 0.
  LRESULT answer = -1;
  if (conversation_selected && item.itemID < users.size()) {
    if (DrawsRow(item)) {
      DrawUserRow(context, row, users[item.itemID], (item.itemState & ODS_SELECTED) != 0);
    } else {
      answer = 0;
    }
  }
  context.End();
  return answer;
}

LRESULT PaintConversationGlyph(int conversation, HWND picture) {
  DrawContext context;
  context.Begin(picture, GetSysColor(COLOR_BTNFACE), true);
  // The box is a fixed 177 by 133 and does not follow the picture's size, so a change to that
  // control's design has to be repeated here.
  DrawGlyph(context, ConversationGlyph(conversation), 100, kBlack, 0, 0, 177, 133);
  context.End();
  return -1;
}

LRESULT PaintAccountPanel(const Users& users, HWND picture) {
  DrawContext context;
  context.Begin(picture, GetSysColor(COLOR_BTNFACE), true);
  context.SetTextColor(kBlack);
  if (!users.empty()) {
    const std::array<std::wstring, 3> lines = AccountPanelLines(users[0]);
    // The three lines start at y = 3, 18 and 33.
    for (std::size_t i = 0; i < lines.size(); ++i) context.TextOut(5, 3 + 15 * static_cast<int>(i), lines[i]);
  }
  context.End();
  return -1;
}

LRESULT EraseListBackground(HWND list, UINT message, WPARAM wParam) {
  if (message != WM_ERASEBKGND) return 0;
  RECT outer{};
  GetWindowRect(list, &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  const auto rowHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  const auto top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
  const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  // Height taken by the rows from the first visible one on, with row 0's height used for all of
  // them. With 10 rows of 20 pixels and row 4 on top this is 120, so a list 200 high is cleared
  // from 120 down.
  const int covered = (count - top) * rowHeight;
  if (covered < height) {
    DrawContext context;
    context.BeginOnDC(reinterpret_cast<HDC>(wParam), false, 0, covered, width, height - covered);
    context.SetPen(0, kBlack);
    context.Clear(kWhite);
    context.End();
  }
  // The nonzero answer tells Windows that the background is done; its own erase would wipe the
  // rows before they are redrawn and make them flicker.
  return -1;
}

}  // namespace cb
