/*
 * Keeps hook handles as slots in the class data of a windowless record, which each call looks up
 * again by owner and id. Owner and id must therefore be set before SetHook, and Destruct reaches
 * the hooks only while that record is still in the form's chain.
 */
#include "framework/careline/win_hook.h"

#include "framework/careline/core/handle_slots.h"

namespace cb {

ControlRecord* WinHook::FindRecord() const { return owner_ ? FindWindowlessRecord(owner_, id_) : nullptr; }

int WinHook::SetHook(int type, HHOOK hook) {
  ControlRecord* record = FindRecord();
  if (!record) return type > kMaxHookType ? -1 : 0;
  return StoreHookSlot(record->ClassData, type, static_cast<std::int32_t>(reinterpret_cast<LONG_PTR>(hook)));
}

HHOOK WinHook::GetHook(int type) const {
  const ControlRecord* record = FindRecord();
  return record ? reinterpret_cast<HHOOK>(static_cast<LONG_PTR>(HookSlot(record->ClassData, type))) : nullptr;
}

void WinHook::Destruct() {
  ControlRecord* record = FindRecord();
  if (!record || record->ClassData.empty()) return;
  for (int type = kMinHookType; type <= kMaxHookType; ++type) {
    if (HHOOK hook = GetHook(type)) {
      UnhookWindowsHookEx(hook);
      // The cleared slot reads as null, so the destructor running after an explicit Destruct does
      // not unhook the same handle twice.
      StoreHookSlot(record->ClassData, type, 0);
    }
  }
}

}  // namespace cb
