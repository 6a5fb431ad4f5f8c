#include "framework/modal_loop.h"

#include <atomic>
#include <vector>

#include "framework/app_info.h"
#include "framework/control_record.h"
#include "framework/core/anchor.h"

namespace cb {
namespace {

std::atomic<AppMessageFilter> appFilter{nullptr};

struct AnchorMove {
  HWND hwnd;
  Box box;
};

AnchorValues AnchorOf(const ControlRecord& r) {
  return {r.Anchor, r.RectLeft, r.RectTop, r.AnchorRight, r.AnchorBottom, r.AnchorCentreX, r.AnchorCentreY};
}

Box MeasuredSize(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return {0, 0, UnscaleXi(static_cast<float>(rect.right - rect.left)),
          UnscaleYi(static_cast<float>(rect.bottom - rect.top))};
}

// The application's filter, the form's accelerators, MDI system keys and
// dialog navigation, in that order; true when one of them took the message.
bool HandledBeforeDispatch(MSG& message, HWND form, int mdi) {
  AppMessageFilter filter = appFilter.load();
  if (filter && filter(message)) return true;
  // Through the window: the object is freed with the form's WM_DESTROY.
  WindowObject* object = FindWindowObject(form);
  if (object && object->Accelerators && TranslateAcceleratorW(form, object->Accelerators, &message)) return true;
  if (mdi == -1 && TranslateMDISysAccel(form, &message)) return true;
  return IsDialogMessageW(form, &message) != 0;
}

}  // namespace

void SetAppMessageFilter(AppMessageFilter filter) { appFilter.store(filter); }

HWND TopLevelOwner(HWND start) {
  HWND owner = start;
  while (owner && IsWindow(owner) && (GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD)) {
    HWND parent = GetParent(owner);
    if (!parent || !IsWindow(parent) || (GetWindowLongPtrW(parent, GWL_EXSTYLE) & WS_EX_MDICHILD)) break;
    owner = parent;
  }
  return owner;
}

// How often an idle modal loop looks whether its form still exists.
constexpr DWORD kModalLoopLookMs = 200;

INT_PTR ShowForm(WindowObject*, int modal, HWND form, HWND owner, int showCmd, int mdi) {
  if (!form || !IsWindow(form)) return 0;
  LONG_PTR ex = GetWindowLongPtrW(form, GWL_EXSTYLE);
  if (ex & WS_EX_MDICHILD) modal = 0;
  if ((ex & WS_EX_NOACTIVATE) && showCmd == SW_SHOWNORMAL) showCmd = SW_SHOWNOACTIVATE;
  if (modal != -1) {
    ShowWindow(form, showCmd);
    return reinterpret_cast<INT_PTR>(form);
  }
  HWND topOwner = TopLevelOwner(owner);
  bool disabledByUs = false;
  if (topOwner && IsWindow(topOwner) && IsWindowEnabled(topOwner)) {
    EnableWindow(topOwner, FALSE);
    disabledByUs = true;
  }
  ShowWindow(form, showCmd);
  UpdateWindow(form);
  MSG message{};
  while (IsWindow(form)) {
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Nothing queued: wait for input, and look at the form again now and
      // then. A form destroyed while this thread handled a message sent by
      // another thread leaves nothing in the queue to wake a blocking wait.
      MsgWaitForMultipleObjectsEx(0, nullptr, kModalLoopLookMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      continue;
    }
    if (message.message == WM_QUIT) {
      // WM_QUIT belongs to the outer loops as well.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (!HandledBeforeDispatch(message, form, mdi)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The form may have gone without WM_CLOSE (destroyed by code, or WM_QUIT).
  if (disabledByUs && IsWindow(topOwner) && !IsWindowEnabled(topOwner)) EnableWindow(topOwner, TRUE);
  INT_PTR result = AppInfo.ModalResult;
  AppInfo.ModalResult = 0;
  return result;
}

void ApplyAnchors(HWND form) {
  RECT client{};
  if (!GetClientRect(form, &client)) return;
  const int pw = UnscaleXi(static_cast<float>(client.right));
  const int ph = UnscaleYi(static_cast<float>(client.bottom));
  std::vector<AnchorMove> moves;
  for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    ControlRecord* record = FindControlData(child);
    if (!record || record->Anchor <= 0) continue;
    Box size = MeasuredSize(child);
    Box box = ComputeAnchorRect(AnchorOf(*record), pw, ph, size.width, size.height);
    record->SetRect96(box);
    moves.push_back({child, box});
  }
  ControlRecord* formRecord = FindControlData(form);
  for (ControlRecord* r = formRecord ? formRecord->NextRecord : nullptr; r; r = r->NextRecord) {
    if (r->Anchor <= 0) continue;
    bool hosted = r->FocusHwnd && IsWindow(r->FocusHwnd);
    Box size = hosted ? MeasuredSize(r->FocusHwnd) : Box{0, 0, r->RectWidth, r->RectHeight};
    Box box = ComputeAnchorRect(AnchorOf(*r), pw, ph, size.width, size.height);
    r->SetRect96(box);
    if (hosted) moves.push_back({r->FocusHwnd, box});
  }
  HDWP batch = BeginDeferWindowPos(static_cast<int>(moves.empty() ? 1 : moves.size()));
  for (const AnchorMove& m : moves) {
    if (!batch) break;
    batch = DeferWindowPos(batch, m.hwnd, nullptr, ScaleXi(static_cast<float>(m.box.left)),
                           ScaleYi(static_cast<float>(m.box.top)), ScaleXi(static_cast<float>(m.box.width)),
                           ScaleYi(static_cast<float>(m.box.height)), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (batch) EndDeferWindowPos(batch);
}

}  // namespace cb
