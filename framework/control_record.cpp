/*
 * Manages the life of control records: finding them through the process map or a form's chain,
 * swapping the handles they own, and freeing them. Release detaches the record from the map first,
 * then destroys its handles, then deletes it. A form's record heads the chain of its windowless
 * records, so releasing the form frees them all.
 */
#include "framework/control_record.h"

#include "framework/tooltip.h"

#include <atomic>
#include <cassert>

namespace cb {
namespace {

// Atomic because windows on different threads may make and free their records at the same time.
std::atomic<int> liveRecords{0};

}  // namespace

ControlRecord::ControlRecord() { liveRecords.fetch_add(1); }
ControlRecord::~ControlRecord() { liveRecords.fetch_sub(1); }
int LiveControlRecords() { return liveRecords.load(); }

void ReleaseRecordResources(ControlRecord& record) {
  if (record.BackBrush) {
    DeleteObject(record.BackBrush);
    record.BackBrush = nullptr;
  }
  DestroyRecordToolTip(&record);
  SetRecordCursor(record, nullptr, false);
  // The same icon may be both big and small: destroy it once.
  if (record.IconBig && record.IconBigOwned) DestroyIcon(record.IconBig);
  if (record.IconSmall && record.IconSmallOwned && record.IconSmall != record.IconBig) DestroyIcon(record.IconSmall);
  // With the handles cleared, a second release finds nothing to destroy.
  record.IconBig = record.IconSmall = nullptr;
  record.IconBigOwned = record.IconSmallOwned = false;
}

void DestroyRecordToolTip(ControlRecord* record) {
  if (!record || !record->ToolTipHwnd) return;
  // Windows may already have destroyed the tooltip along with its owner window, so the handle is
  // checked first.
  if (IsWindow(record->ToolTipHwnd)) DestroyWindow(record->ToolTipHwnd);
  record->ToolTipHwnd = nullptr;
}

void RemakeRecordToolTip(ControlRecord& record, HWND owner, const RECT& area) {
  DestroyRecordToolTip(&record);
  if (record.ToolTip.empty()) return;
  // The rectangle's edges become a size: left 10 and right 110 give a width of 100.
  record.ToolTipHwnd = CreateToolTip(owner, record.ToolTip, record.ToolTipBalloon, area.left, area.top,
                                     area.right - area.left, area.bottom - area.top);
}

void SetRecordCursor(ControlRecord& record, HCURSOR cursor, bool owned) {
  // Setting the same cursor again must not destroy it, since the record goes on using it.
  if (record.Cursor && record.CursorOwned && record.Cursor != cursor) DestroyCursor(record.Cursor);
  record.Cursor = cursor;
  record.CursorOwned = owned && cursor != nullptr;
}

LONG_PTR ReadUserData(const ControlRecord* record, int index) {
  if (!record || index < 0 || index > 99) return 0;
  return record->UserData[static_cast<std::size_t>(index)];
}

void WriteUserData(ControlRecord* record, int index, LONG_PTR value) {
  if (!record || index < 0 || index > 99) return;
  record->UserData[static_cast<std::size_t>(index)] = value;
}

void ReleaseControlRecord(HWND control) {
  // The pointer is fetched before the map entry goes, as the map is the only way to it from the
  // handle.
  ControlRecord* record = FindControlData(control);
  RemoveControlData(control);
  if (!record) return;
  ReleaseRecordResources(*record);
  delete record;
}

void ReleaseFormRecords(HWND form) {
  ControlRecord* record = FindControlData(form);
  RemoveControlData(form);
  while (record) {
    // The link is read before the delete, because it lives inside the record being freed.
    ControlRecord* next = record->NextRecord;
    ReleaseRecordResources(*record);
    delete record;
    record = next;
  }
}

ControlRecord* LinkWindowlessRecord(HWND form, ControlRecord* record) {
  ControlRecord* tail = FindControlData(form);
  if (!tail || !record) {
    // The record is freed on failure too, so the caller must use only the returned pointer
    // afterwards.
    delete record;
    return nullptr;
  }
  while (tail->NextRecord) tail = tail->NextRecord;
  tail->NextRecord = record;
  // The new record becomes the tail; anything it linked to before is not carried into the chain.
  record->NextRecord = nullptr;
  return record;
}

void CheckRecordThread([[maybe_unused]] HWND hwnd) {
#ifndef NDEBUG
  // The thread id is 0 for a window that no longer exists, which the assert lets through.
  const DWORD owner = GetWindowThreadProcessId(hwnd, nullptr);
  assert(owner == 0 || owner == GetCurrentThreadId());
#endif
}

ControlRecord* FindWindowlessRecord(HWND parent, int id) {
  CheckRecordThread(parent);
  for (ControlRecord* record = FindControlData(parent); record; record = record->NextRecord) {
    // With duplicate ids the record linked earliest wins, and later ones cannot be reached by id.
    if (record->Id == id) return record;
  }
  return nullptr;
}

HWND FormOfControl(HWND control) {
  HWND parent = GetParent(control);
  // A control inside a child panel yields the panel's parent. Only one level is climbed, so with
  // deeper nesting the result is still a child window.
  if (parent && (GetWindowLongPtrW(parent, GWL_STYLE) & WS_CHILD)) {
    HWND grand = GetParent(parent);
    if (grand) return grand;
  }
  return parent;
}

}  // namespace cb
