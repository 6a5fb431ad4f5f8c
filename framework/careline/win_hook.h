// WinHook: a windowless holder of system hook handles. Its record sits in the
// owner form's chain, found by id; the class data block keeps one slot per
// hook type -1 (WH_MSGFILTER) to 14 (WH_MOUSE_LL). The caller installs each
// hook (SetWindowsHookExW) and stores it here; the destructor removes every
// stored hook. GUI thread only.
#pragma once

#include <windows.h>

#include "framework/control_record.h"

namespace cb {

class WinHook {
 public:
  WinHook() = default;
  // UnhookWindowsHookEx for every stored hook (Destruct).
  ~WinHook() { Destruct(); }
  WinHook(const WinHook&) = delete;
  WinHook& operator=(const WinHook&) = delete;

  HWND GetOwner() const { return owner_; }
  void SetOwner(HWND owner) { owner_ = owner; }
  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  ControlRecord* FindRecord() const;

  // Stores the hook in its type's slot: -1 (nothing stored) for a type above
  // 14, 0 for one below -1 or without a record, else 1.
  int SetHook(int type, HHOOK hook);
  // The stored hook, 0 outside -1..14 or when none was stored.
  HHOOK GetHook(int type) const;
  // Removes every stored hook and clears its slot.
  void Destruct();

 private:
  HWND owner_ = nullptr;
  int id_ = 0;
};

}  // namespace cb
