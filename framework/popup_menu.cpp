/*
 * Builds and runs a popup menu whose state lives in a windowless control record: one slot holds
 * the root HMENU, another the head of a linked list of item nodes. Methods look the record up
 * afresh, then find an item by command id and reach its Win32 counterpart through the node's
 * parent menu and position. AddItem links the node, appends the menu item, attaches a picture and
 * registers the shortcut. A root menu has to be stored with SetHandle before items are added, and
 * SetHandle also frees the previous menu, nodes and bitmaps.
 */
#include "framework/popup_menu.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

#include "framework/app_info.h"
#include "framework/core/menu_rules.h"
#include "framework/font_cache.h"
#include "framework/picture.h"
#include "framework/window_layer.h"
#include "framework/windows_version.h"

namespace cb {

namespace {

constexpr int kRootSlot = 0;
constexpr int kFirstNodeSlot = 1;

HMENU RootOf(const ControlRecord& record) { return reinterpret_cast<HMENU>(record.ClassProps[kRootSlot]); }
MenuItemNode* FirstOf(const ControlRecord& record) {
  return reinterpret_cast<MenuItemNode*>(record.ClassProps[kFirstNodeSlot]);
}

void CopyBounded(char* field, std::size_t fieldBytes, const std::string& text) {
  // One element is kept for the terminator, so longer text is cut: a 4-byte field given "abcdef"
  // holds "abc". The field size must be at least 1, or the subtraction wraps.
  const std::size_t n = std::min(text.size(), fieldBytes - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The size counts wchar_t units, not bytes, which is why callers pass std::size of the array.
void CopyBounded(wchar_t* field, std::size_t fieldUnits, const std::wstring& text) {
  const std::size_t n = std::min(text.size(), fieldUnits - 1);
  std::wmemcpy(field, text.data(), n);
  field[n] = L'\0';
}

HMODULE ResourceModule() { return AppInstance() ? AppInstance() : CurrentModule(); }

int NtMajorVersion() {
  const WindowsVersion version = ReadWindowsVersion();
  return version.PlatformId == VER_PLATFORM_WIN32_NT ? static_cast<int>(version.Major) : 0;
}

// MIIM_STATE replaces the item's whole state, so callers must pass the checked and disabled bits
// together, not just the one that changes.
BOOL SetItemState(HMENU menu, int position, UINT state) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  info.fState = state;
  return SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
}

}  // namespace

void PopupMenu::Destruct() {
  // SetHandle(nullptr) does the freeing; if the record is already gone there is nothing left to
  // reach.
  if (FindRecord()) SetHandle(nullptr);
}

ControlRecord* PopupMenu::FindRecord() const { return owner_ ? FindWindowlessRecord(owner_, id_) : nullptr; }

MenuItemNode* PopupMenu::FirstNode() const {
  const ControlRecord* record = FindRecord();
  return record ? FirstOf(*record) : nullptr;
}

MenuItemNode* PopupMenu::FindNode(int commandId) const {
  // The list is in order of adding, so with duplicate command ids the item added first is found.
  for (MenuItemNode* node = FirstNode(); node; node = node->NextNode)
    if (node->CommandId == commandId) return node;
  return nullptr;
}

HMENU PopupMenu::GetHandle() const {
  const ControlRecord* record = FindRecord();
  return record ? RootOf(*record) : nullptr;
}

void PopupMenu::SetHandle(HMENU menu) {
  ControlRecord* record = FindRecord();
  if (!record) return;
  // DestroyMenu also destroys the submenus still attached, but not the item bitmaps, which are
  // deleted below once no menu uses them. `menu` must not be the handle already stored, as that
  // one is destroyed here.
  if (HMENU old = RootOf(*record)) DestroyMenu(old);
  MenuItemNode* node = FirstOf(*record);
  while (node) {
    // Read before the node is deleted, as the link is gone afterwards.
    MenuItemNode* next = node->NextNode;
    if (node->ItemBitmap) DeleteObject(node->ItemBitmap);
    delete node;
    node = next;
  }
  record->ClassProps[kFirstNodeSlot] = 0;
  record->ClassProps[kRootSlot] = reinterpret_cast<LONG_PTR>(menu);
}

BOOL PopupMenu::AddItem(int parentId, const std::wstring& caption, int commandId, const std::string& picture,
                        bool enabled, bool checked, bool ownerDraw, const std::string& shortcut) {
  ControlRecord* record = FindRecord();
  if (!record) return FALSE;
  const HMENU root = RootOf(*record);

  // The menu the item goes into: the root, or the submenu of the parent item.
  HMENU parent = nullptr;
  if (parentId == 0) {
    parent = root;
  } else if (MenuItemNode* owner = FindNode(parentId)) {
    // The leading :: selects the Win32 function; the method of the same name is called only when
    // the parent item has no submenu yet, and turns that item into one.
    parent = ::GetSubMenu(owner->ParentMenu, owner->Position);
    if (!parent) parent = GetSubMenu(parentId, true);
  }

  // The framework's node of the item, last in the list, so the item can be
  // found by its command id later.
  auto* node = new (std::nothrow) MenuItemNode;
  if (!node) return FALSE;
  int position = 0;
  MenuItemNode** link = reinterpret_cast<MenuItemNode**>(&record->ClassProps[kFirstNodeSlot]);
  while (*link) {
    // Only siblings count. With two nodes in the root and one in a submenu, a new root item gets
    // position 2, which matches where AppendMenuW puts it. This holds as long as items enter these
    // menus only through AddItem.
    if ((*link)->ParentMenu == parent) ++position;
    link = &(*link)->NextNode;
  }
  *link = node;
  node->ParentMenu = parent;
  node->Position = position;
  node->CommandId = commandId;
  // The state is kept in the node because later changes and the conversion to a submenu rebuild
  // the item's flags from it.
  node->ItemEnabled = enabled;
  node->ItemChecked = checked;
  node->ItemOwnerDraw = ownerDraw;
  CopyBounded(node->ItemCaption, std::size(node->ItemCaption), caption);
  CopyBounded(node->ItemShortcut, std::size(node->ItemShortcut), shortcut);
  CopyBounded(node->ItemPicture, std::size(node->ItemPicture), picture);

  // The Win32 item itself.
  UINT flags = MF_BYPOSITION;
  if (caption == L"-") flags |= MF_SEPARATOR;
  if (checked) flags |= MF_CHECKED;
  if (!enabled) flags |= MF_DISABLED;
  if (ownerDraw) flags |= MF_OWNERDRAW;
  // Built from the node's bounded fields, so over-long captions and shortcuts appear in the menu
  // as they were cut.
  const std::wstring text = MenuItemText(node->ItemCaption, node->ItemShortcut);
  const BOOL result = AppendMenuW(parent, flags, static_cast<UINT_PTR>(commandId), text.c_str());

  // The item's picture, if it names one.
  const MenuPicture pic = ParseMenuPicture(node->ItemPicture);
  HICON icon = nullptr;
  switch (pic.Kind) {
    case MenuPictureKind::RcData: {
      // A copy, because IconFromResourceSpec may strip a tag from the string it is given.
      std::string name = pic.Name;
      icon = IconFromResourceSpec(name, ResourceModule());
      break;
    }
    case MenuPictureKind::Bitmap:
      // The menu does not take ownership of the bitmap; the node holds it until SetHandle deletes
      // it.
      node->ItemBitmap = static_cast<HBITMAP>(LoadImageA(ResourceModule(), pic.Name.c_str(), IMAGE_BITMAP,
                                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                         LR_DEFAULTCOLOR));
      if (node->ItemBitmap)
        SetMenuItemBitmaps(parent, static_cast<UINT>(position), MF_BYPOSITION, node->ItemBitmap, nullptr);
      break;
    case MenuPictureKind::Icon:
      icon = static_cast<HICON>(LoadImageA(ResourceModule(), pic.Name.c_str(), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_VGACOLOR));
      break;
    case MenuPictureKind::IconFont: {
      const std::wstring face(pic.FontFace.begin(), pic.FontFace.end());
      const int points = MenuGlyphPointSize(NtMajorVersion(), ScaleX(1.0f));
      if (HFONT font = MakeFont(face, points, -1, FW_NORMAL, false, false, false, DEFAULT_CHARSET)) {
        SetItemGlyph(parent, static_cast<UINT>(position), font, pic.Glyph, pic.Color, MF_BYPOSITION, &node->ItemBitmap);
        // The glyph has been drawn into a bitmap by now, so the font is no longer needed.
        DeleteObject(font);
      }
      break;
    }
    case MenuPictureKind::None: break;
  }
  // The icon is only a source for the bitmap: SetItemIcon destroys it after drawing and hands the
  // bitmap to the node.
  if (icon) SetItemIcon(parent, static_cast<UINT>(position), true, icon, true, &node->ItemBitmap);

  // The shortcut joins the owner form's accelerator table.
  if (!shortcut.empty()) AddShortcut(node->ItemShortcut, commandId);
  return result;
}

void PopupMenu::AddShortcut(const std::string& shortcut, int commandId) {
  const std::optional<ShortcutKey> key = ParseShortcut(shortcut);
  if (!key) return;
  WindowObject* window = FindWindowObject(owner_);
  if (!window) return;
  std::vector<ACCEL> entries;
  if (window->Accelerators) {
    // A null buffer makes the call return the number of entries, which sizes the vector for the
    // second call.
    const int count = CopyAcceleratorTableW(window->Accelerators, nullptr, 0);
    entries.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0) CopyAcceleratorTableW(window->Accelerators, entries.data(), count);
  }
  // An accelerator table cannot be extended in place, so a new one is made from the old entries
  // plus this one: three entries become a table of four.
  entries.push_back(ACCEL{key->Flags, key->Key, static_cast<WORD>(commandId)});
  HACCEL table = CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
  if (!table) return;
  HACCEL old = window->Accelerators;
  // The new table is stored before the old is destroyed, so the window never refers to a dead
  // handle. If creation failed, the old table stayed in use.
  window->Accelerators = table;
  if (old) DestroyAcceleratorTable(old);
}

int PopupMenu::Popup(HWND window, int x, int y) {
  const HMENU root = GetHandle();
  if (!root) return 0;
  HWND target = window ? window : owner_;
  // The point (0, 0) stands for "at the mouse", so a menu cannot be requested at exactly that
  // screen position.
  if (x == 0 && y == 0) {
    POINT cursor{};
    GetCursorPos(&cursor);
    x = cursor.x;
    y = cursor.y;
  }
  // TPM_RETURNCMD makes the call wait and return the chosen id, or 0 when the menu is dismissed or
  // fails; TPM_NONOTIFY keeps the menu from sending its own notifications.
  const int id = static_cast<int>(TrackPopupMenu(root, TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, target, nullptr));
  // Posted rather than sent, so the target handles the command later from its message queue. An id
  // of 0 is posted as well.
  PostMessageW(target, WM_COMMAND, static_cast<WPARAM>(id), 0);
  return id;
}

std::wstring PopupMenu::GetItemCaption(int commandId) const {
  const MenuItemNode* node = FindNode(commandId);
  return node ? std::wstring(node->ItemCaption) : std::wstring();
}

BOOL PopupMenu::SetItemCaption(int commandId, const std::wstring& text) {
  MenuItemNode* node = GetHandle() ? FindNode(commandId) : nullptr;
  if (!node) return FALSE;
  CopyBounded(node->ItemCaption, std::size(node->ItemCaption), text);
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  // dwTypeData is a non-const pointer, hence a writable copy.
  std::wstring whole = text;
  info.dwTypeData = whole.data();
  return SetMenuItemInfoW(node->ParentMenu, static_cast<UINT>(node->Position), TRUE, &info);
}

bool PopupMenu::GetItemEnabled(int commandId) const {
  const MenuItemNode* node = FindNode(commandId);
  return node && node->ItemEnabled;
}

bool PopupMenu::GetItemChecked(int commandId) const {
  const MenuItemNode* node = FindNode(commandId);
  return node && node->ItemChecked;
}

BOOL PopupMenu::SetItemEnabled(int commandId, bool enabled) {
  MenuItemNode* node = GetHandle() ? FindNode(commandId) : nullptr;
  if (!node) return FALSE;
  node->ItemEnabled = enabled;
  UINT state = enabled ? 0 : MFS_DISABLED;
  // The check mark is added back from the node; otherwise disabling a checked item would clear it.
  if (node->ItemChecked) state |= MFS_CHECKED;
  return SetItemState(node->ParentMenu, node->Position, state);
}

BOOL PopupMenu::SetItemChecked(int commandId, bool checked) {
  MenuItemNode* node = GetHandle() ? FindNode(commandId) : nullptr;
  if (!node) return FALSE;
  node->ItemChecked = checked;
  UINT state = checked ? MFS_CHECKED : 0;
  // Likewise, a disabled item stays disabled when its check mark changes.
  if (!node->ItemEnabled) state |= MFS_DISABLED;
  return SetItemState(node->ParentMenu, node->Position, state);
}

HMENU PopupMenu::GetSubMenu(int commandId, bool create) {
  ControlRecord* record = FindRecord();
  if (!record) return nullptr;
  if (commandId == 0) return RootOf(*record) ? RootOf(*record) : CreatePopupMenu();
  MenuItemNode* node = FindNode(commandId);
  if (!node) return nullptr;
  HMENU sub = ::GetSubMenu(node->ParentMenu, node->Position);
  if (sub || !create) return sub;
  sub = CreatePopupMenu();
  // With MF_POPUP the id argument is the submenu's handle, so the item no longer carries its
  // command id in Win32. It stays reachable because the node keeps the id and the position.
  UINT flags = MF_BYPOSITION | MF_POPUP;
  // ModifyMenuW replaces the item's flags, so checked, disabled and owner-draw are restated from
  // the node, and the picture is attached again below.
  if (node->ItemChecked) flags |= MF_CHECKED;
  if (!node->ItemEnabled) flags |= MF_DISABLED;
  if (node->ItemOwnerDraw) flags |= MF_OWNERDRAW;
  ModifyMenuW(node->ParentMenu, static_cast<UINT>(node->Position), flags, reinterpret_cast<UINT_PTR>(sub),
              node->ItemCaption);
  if (node->ItemBitmap)
    SetMenuItemBitmaps(node->ParentMenu, static_cast<UINT>(node->Position), MF_BYPOSITION, node->ItemBitmap, nullptr);
  return sub;
}

HMENU PopupMenu::GetItemMenu(int commandId) const {
  const MenuItemNode* node = FindNode(commandId);
  return node ? node->ParentMenu : nullptr;
}

BOOL PopupMenu::SetItemIcon(HMENU menu, UINT position, bool byPosition, HICON icon, bool destroyIcon, HBITMAP* bitmap) {
  if (!menu || !icon) return FALSE;
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = cx;
  info.bmiHeader.biHeight = cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  BOOL ok = FALSE;
  if (bmp && dc) {
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, cx, cy};
    // The 24-bit bitmap has no alpha channel, so the icon's transparent parts have to be filled
    // with the menu colour first.
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    DrawIconEx(dc, 0, 0, icon, cx, cy, 0, nullptr, DI_NORMAL);
    // The bitmap has to leave the DC before the menu gets it, as a bitmap can be selected into
    // only one DC at a time.
    SelectObject(dc, old);
    ok = SetMenuItemBitmaps(menu, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, bmp, nullptr);
  }
  if (dc) DeleteDC(dc);
  if (destroyIcon) DestroyIcon(icon);
  // The caller becomes the owner, even when attaching the bitmap failed; it receives null if none
  // was created.
  if (bitmap) *bitmap = bmp;
  else if (bmp) DeleteObject(bmp);
  return ok;
}

BOOL PopupMenu::SetItemGlyph(HMENU menu, UINT position, HFONT font, int glyph, COLORREF color, UINT flags,
                             HBITMAP* bitmap) {
  // Glyphs use the size of the menu's check mark, whereas SetItemIcon uses the small icon size.
  const int cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, cx, cy);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  BOOL ok = FALSE;
  if (bmp && dc) {
    HGDIOBJ oldBitmap = SelectObject(dc, bmp);
    RECT all{0, 0, cx, cy};
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    // The glyph is drawn as a single UTF-16 unit, so its code must fit in 16 bits.
    wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    DrawTextW(dc, text, 1, &all, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // Deselecting the font lets the caller delete it right after the call, as AddItem does.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    ok = SetMenuItemBitmaps(menu, position, flags, bmp, nullptr);
  }
  if (dc) DeleteDC(dc);
  if (bitmap) *bitmap = bmp;
  else if (bmp) DeleteObject(bmp);
  return ok;
}

LONG_PTR PopupMenu::GetUserData(int slot) const {
  const ControlRecord* record = FindRecord();
  // Valid slots are 0 to 99; any other slot reads as 0, and SetUserData ignores it.
  return (record && slot >= 0 && slot < 100) ? record->UserData[slot] : 0;
}

void PopupMenu::SetUserData(int slot, LONG_PTR value) {
  ControlRecord* record = FindRecord();
  if (record && slot >= 0 && slot < 100) record->UserData[slot] = value;
}

}  // namespace cb
