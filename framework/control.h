// Control: the base of every control with a window of its own. The object
// holds the window handle and the id; the properties shared with Form
// (position, size, tag, tooltip, user data, cursor code...) come from
// WindowedObject. Without a window or record, setters do nothing and getters
// read 0, false or "". GUI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "framework/windowed_object.h"

namespace cb {

class Control : public WindowedObject {
 public:
  Control() = default;
  // Destroys the record's tooltip window (Destruct).
  ~Control() { Destruct(); }

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  // Binds to a window; Id from GetDlgCtrlID.
  void Attach(HWND hwnd);
  // Binds to the parent's child whose id is Id.
  void AttachFromParent(HWND parent);

  bool GetVisible() const;
  void SetVisible(bool visible);
  // The record's colour, or the system button text / button face colour when none is set.
  COLORREF GetForeColor() const;
  void SetForeColor(COLORREF color);
  COLORREF GetBackColor() const;
  void SetBackColor(COLORREF color);
  std::string GetFont() const;
  // Stores the spec and sends WM_SETFONT with the cached font; an edit keeps
  // its margins and a list box its item height.
  void SetFont(std::string_view spec);
  // Destroys the window; false when the handle is no longer a window.
  bool Destroy();
  HWND GetParent() const;
  // Destroys the cursor the record owned and takes ownership of the new one.
  void SetCursor(HCURSOR cursor);

 protected:
  int id_ = 0;
};

}  // namespace cb
