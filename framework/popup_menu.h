// PopupMenu: a Win32 popup menu filled item by item, shown at
// the cursor on demand. Items may carry a picture (bitmap, icon or a glyph of
// the icon font) and a shortcut that extends the owner form's accelerator
// table. The framework keeps its own list of the items (MenuItemNode) to find
// an item's menu and position by its command id; the list and the root menu
// hang in the menu's ControlRecord (ClassProps slot 0 the root menu, slot 1
// the first node; both slots are pointer-wide).
//
// The node's fixed text fields are filled with bounded copies
// (caption 50 units, shortcut 15 bytes, picture 30 bytes, always terminated).
#pragma once

#include <windows.h>

#include <string>

#include "framework/control_record.h"

namespace cb {

struct MenuItemNode {
  HMENU ParentMenu = nullptr;
  int Position = 0;
  int CommandId = 0;
  bool ItemEnabled = false;
  bool ItemChecked = false;
  bool ItemOwnerDraw = false;
  HBITMAP ItemBitmap = nullptr;  // owned by the node
  char ItemPicture[31] = {};
  wchar_t ItemCaption[51] = {};
  char ItemShortcut[16] = {};
  MenuItemNode* NextNode = nullptr;
};

class PopupMenu {
 public:
  PopupMenu() = default;
  // Destruct: destroys the root menu, the item bitmaps and the nodes.
  ~PopupMenu() { Destruct(); }
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // What the form procedure runs on WM_DESTROY (before the records go).
  void Destruct();

  // From Owner's record along the chain to the record whose Id is the menu's.
  ControlRecord* FindRecord() const;

  // Appends one item . Parent id 0 adds to the root
  // menu, another id to the submenu of the first item with that id (made when
  // missing). Returns AppendMenuW's result; 0 without a record.
  BOOL AddItem(int parentId, const std::wstring& caption, int commandId, const std::string& picture, bool enabled,
               bool checked, bool ownerDraw, const std::string& shortcut);
  // Shows the root menu at (x, y), or at the cursor when both are 0, owned by
  // `window` (or Owner when 0); posts WM_COMMAND (chosen id or 0, lParam 0) to
  // that window and returns the id. 0 without a record or root menu.
  int Popup(HWND window, int x, int y);

  HMENU GetHandle() const;
  // Destroys the old root menu and every node (with its bitmap), then keeps `menu`.
  void SetHandle(HMENU menu);
  HWND GetOwner() const { return owner_; }
  void SetOwner(HWND owner) { owner_ = owner; }
  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }

  std::wstring GetItemCaption(int commandId) const;
  BOOL SetItemCaption(int commandId, const std::wstring& text);
  bool GetItemEnabled(int commandId) const;
  bool GetItemChecked(int commandId) const;
  BOOL SetItemEnabled(int commandId, bool enabled);
  BOOL SetItemChecked(int commandId, bool checked);
  HMENU GetSubMenu(int commandId, bool create);
  HMENU GetItemMenu(int commandId) const;

  // Item bitmaps (set as the unchecked-state bitmap; the handle goes to `bitmap`).
  static BOOL SetItemIcon(HMENU menu, UINT position, bool byPosition, HICON icon, bool destroyIcon, HBITMAP* bitmap);
  static BOOL SetItemGlyph(HMENU menu, UINT position, HFONT font, int glyph, COLORREF color, UINT flags,
                           HBITMAP* bitmap);

  LONG_PTR GetUserData(int slot) const;
  void SetUserData(int slot, LONG_PTR value);

  // The first node, for tests.
  MenuItemNode* FirstNode() const;

 private:
  MenuItemNode* FindNode(int commandId) const;
  void AddShortcut(const std::string& shortcut, int commandId);

  HWND owner_ = nullptr;
  int id_ = 0;
};

}  // namespace cb
