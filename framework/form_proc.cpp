/*
 * Builds forms and their controls from design tables and answers the messages that a form's own
 * handlers leave over. Windows and windowless controls made here get a ControlRecord with their
 * colours, brush, font and anchors, and the message procedures look that record up by window
 * handle. A form is created first, its record is registered next and its controls follow, because
 * their anchor distances are measured against the form's client area. Later messages read the
 * records for painting, colours, cursor and minimum size, until WM_DESTROY releases them.
 */
#include "framework/form_proc.h"

#include "framework/app_info.h"
#include "framework/color_resolve.h"
#include "framework/control.h"
#include "framework/core/anchor.h"
#include "framework/font_cache.h"
#include "framework/modal_loop.h"
#include "framework/picture.h"
#include "framework/window_layer.h"

namespace cb {
namespace {

COLORREF FormBackColor(HWND form) {
  ControlRecord* record = FindControlData(form);
  COLORREF color = record ? ResolveColor(record->BackColor, kNoColor) : kNoColor;
  return color == kNoColor ? SystemColor(COLOR_BTNFACE) : color;
}

void ReplaceBrush(ControlRecord& record, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  if (record.BackBrush) DeleteObject(record.BackBrush);
  record.BackBrush = brush;
}

// A window without a record (the edit inside a drop-down combo, a dropped
// list) gets the system's answer to the message it sent: the window colour
// for edits and lists, the face colour for statics.
LRESULT ControlColor(HWND form, UINT message, HDC dc, HWND control) {
  ControlRecord* record = FindControlData(control);
  if (!record) return DefWindowProcW(form, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  COLORREF fore = ResolveColor(record->ForeColor, kNoColor);
  if (fore != kNoColor) SetTextColor(dc, fore);
  COLORREF back = ResolveColor(record->BackColor, kNoColor);
  if (back == kNoColor) back = FormBackColor(form);
  SetBkColor(dc, back);
  // The replaced brush is deleted: one brush per control at any time.
  ReplaceBrush(*record, back);
  // The system paints with this brush after the return, so it stays in the record and lives until
  // the next colour message or RemakeBrushes replaces it.
  return reinterpret_cast<LRESULT>(record->BackBrush);
}

// Resolves the colours again, since a system colour may now stand for another RGB value. The
// form's colour is worked out once and lent to children without one of their own. The walk covers
// direct children; those without a record are skipped.
void RemakeBrushes(HWND form) {
  ControlRecord* formRecord = FindControlData(form);
  COLORREF formColor = FormBackColor(form);
  if (formRecord) ReplaceBrush(*formRecord, formColor);
  for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    ControlRecord* record = FindControlData(child);
    if (!record) continue;
    COLORREF color = ResolveColor(record->BackColor, kNoColor);
    ReplaceBrush(*record, color == kNoColor ? formColor : color);
  }
}

// FocusHwnd was stored by ControlDefaultProc and may be stale by now: the window can be gone, or
// no longer sit under this form. GA_ROOT climbs through nested parents, so a control inside a
// container still counts.
void RestoreFocus(HWND form) {
  ControlRecord* record = FindControlData(form);
  if (record && record->FocusHwnd && IsWindow(record->FocusHwnd) && GetAncestor(record->FocusHwnd, GA_ROOT) == form) {
    SetFocus(record->FocusHwnd);
  }
}

// Called on WM_CLOSE while the form still exists. Were the owner still disabled when the form is
// destroyed, Windows could not activate it and would hand activation to some other window.
void ReenableOwnerOf(HWND form) {
  HWND parent = GetParent(form);
  if (!parent) return;
  HWND owner = TopLevelOwner(parent);
  if (owner && IsWindow(owner)) EnableWindow(owner, TRUE);
}

}  // namespace

ControlRecord* RegisterFormRecord(HWND form, HWND owner, std::string_view name, ColorValue backColor) {
  auto* record = new ControlRecord;
  record->ParentHwnd = owner;
  record->Name = name;
  record->BackColor = backColor;
  RECT rect{};
  GetWindowRect(form, &rect);
  record->SetRect96({UnscaleXi(static_cast<float>(rect.left)), UnscaleYi(static_cast<float>(rect.top)),
                     UnscaleXi(static_cast<float>(rect.right - rect.left)),
                     UnscaleYi(static_cast<float>(rect.bottom - rect.top))});
  // Registered before the icon messages: SendMessageW runs the form procedure at once, and it may
  // look the record up.
  SetControlData(form, record);
  // Shared icons (LR_SHARED): the record never destroys them.
  record->IconBig = LoadAppIcon(48);
  record->IconSmall = LoadAppIcon(32);
  if (record->IconBig) SendMessageW(form, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(record->IconBig));
  if (record->IconSmall) SendMessageW(form, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(record->IconSmall));
  return record;
}

namespace {

void FillDesign(ControlRecord& record, HWND form, const ControlDesign& design) {
  record.ParentHwnd = form;
  record.Index = -1;
  record.Id = design.id;
  record.Name = design.name;
  record.Caption = design.caption;
  record.ForeColor = design.foreColor;
  record.BackColor = design.backColor;
  record.Font = design.font;
  record.Flags = design.flags;
  record.SetRect96(design.rect);
  RECT client{};
  // The distances are taken against the client area as it is now, so the form must still have its
  // designed size when a control is added; after a resize they would describe the wrong gap.
  GetClientRect(form, &client);
  AnchorValues anchor = AnchorFromDesign(design.anchor, design.rect, UnscaleXi(static_cast<float>(client.right)),
                                         UnscaleYi(static_cast<float>(client.bottom)));
  record.Anchor = design.anchor;
  record.AnchorRight = anchor.right;
  record.AnchorBottom = anchor.bottom;
  record.AnchorCentreX = anchor.centreX;
  record.AnchorCentreY = anchor.centreY;
}

}  // namespace

ControlRecord* AddControlRecord(HWND control, HWND form, const ControlDesign& design) {
  if (!control) return nullptr;
  auto* record = new ControlRecord;
  FillDesign(*record, form, design);
  record->Flags = 0;
  SetControlData(control, record);
  if (!design.font.empty()) {
    Control object;
    object.Attach(control);
    object.SetFont(design.font);
  }
  return record;
}

ControlRecord* AddWindowlessRecord(HWND form, const ControlDesign& design) {
  auto* record = new ControlRecord;
  FillDesign(*record, form, design);
  return LinkWindowlessRecord(form, record);
}

HWND CreateDesignedControl(std::string_view keyword, HWND form, const ControlDesign& design, DWORD style, DWORD exStyle,
                           WNDPROC subclassProc) {
  HWND hwnd =
      CreateControl(keyword, form, design.id, design.caption, design.rect.left, design.rect.top, design.rect.width,
                    design.rect.height, WS_CHILD | WS_VISIBLE | style, exStyle, subclassProc);
  if (hwnd) AddControlRecord(hwnd, form, design);
  return hwnd;
}

void CreateDesignedControls(HWND form, std::span<const DesignedControl> controls, WNDPROC subclassProc) {
  for (const DesignedControl& row : controls) {
    row.control.Attach(CreateDesignedControl(row.keyword, form, row.design, row.style, row.exStyle, subclassProc));
  }
}

WindowObject* CreateDesignedForm(const FormDesign& design, HWND owner, void* formObject) {
  FormWindowSpec spec;
  spec.className = design.className;
  spec.caption = design.caption;
  spec.proc = design.proc;
  spec.classStyle = design.classStyle;
  spec.style = design.style;
  spec.exStyle = design.exStyle;
  spec.left = design.rect.left;
  spec.top = design.rect.top;
  spec.width = design.rect.width;
  spec.height = design.rect.height;
  spec.owner = owner;
  spec.centre = design.centre;
  spec.formObject = formObject;
  WindowObject* object = CreateFormWindow(spec);
  if (!object) return nullptr;
  // During CreateFormWindow the form has no record yet; FormDefaultProc checks for that, for
  // instance on WM_GETMINMAXINFO. Registering afterwards also lets the record store the rectangle
  // the window really got.
  ControlRecord* record = RegisterFormRecord(object->Hwnd, owner, design.recordName);
  record->MinWidth = design.minWidth;
  record->MinHeight = design.minHeight;
  return object;
}

// Posted, not sent: it waits in the queue until messages are pumped, so the code that builds the
// form can finish first.
void PostFormReady(HWND form, LPARAM param) { PostMessageW(form, kFormReadyMessage, kFormReadyWParam, param); }

void AnswerFormReady(HWND form) {
  RECT client{};
  GetClientRect(form, &client);
  // Client left and top are zero, so right and bottom are width and height: a 344 by 112 client
  // area sends MAKELPARAM(344, 112). The message takes the normal route through the form
  // procedure.
  SendMessageW(form, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void RefreshForm(HWND form) {
  InvalidateRect(form, nullptr, TRUE);
  UpdateWindow(form);
}

void PaintForm(HWND form, const std::function<void(DrawContext&)>& drawMembers) {
  DrawContext context;
  // Begin and End must pair even with nothing to draw: without BeginPaint the area stays invalid
  // and WM_PAINT keeps coming.
  context.Begin(form, FormBackColor(form), true);
  if (drawMembers) drawMembers(context);
  context.End();
}

void FormDuties(HWND form, UINT message, WPARAM wParam, LPARAM lParam) {
  // A minimised window has an empty client area, and anchoring to it would squash the controls.
  if (message == WM_SIZE && wParam != SIZE_MINIMIZED) ApplyAnchors(form);
  ShadowFormDuties(form, message, wParam, lParam);
}

LRESULT FormDefaultProc(HWND form, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      FreeWindowObject(form);
      ReleaseFormRecords(form);
      return 0;
    case WM_SETFOCUS: RestoreFocus(form); return 0;
    case WM_CLOSE: ReenableOwnerOf(form); break;
    case WM_PAINT: {
      PaintForm(form, nullptr);
      return TRUE;
    }
    case WM_ERASEBKGND: return TRUE;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED: RemakeBrushes(form); break;
    case WM_SETCURSOR: {
      // wParam is the window under the pointer, often a child whose own default handling passed
      // the message up. TRUE stops the class cursor from replacing this one.
      ControlRecord* record = FindControlData(reinterpret_cast<HWND>(wParam));
      if (LOWORD(lParam) == HTCLIENT && record && record->Cursor) {
        SetCursor(record->Cursor);
        return TRUE;
      }
      break;
    }
    case WM_GETMINMAXINFO: {
      if (GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_MDICHILD) break;
      // Defaults first, then the designed minimum over them; a minimum of zero keeps the system's
      // value.
      DefWindowProcW(form, message, wParam, lParam);
      ControlRecord* record = FindControlData(form);
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (record && record->MinWidth > 0) info->ptMinTrackSize.x = ScaleXi(static_cast<float>(record->MinWidth));
      if (record && record->MinHeight > 0) info->ptMinTrackSize.y = ScaleYi(static_cast<float>(record->MinHeight));
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits are used by the system, so 0xF063 must still match SC_CLOSE (0xF060).
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageW(form, WM_CLOSE, wParam, lParam);
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      return ControlColor(form, message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    default: break;
  }
  return DefWindowProcW(form, message, wParam, lParam);
}

LRESULT ControlDefaultProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  // Fetched before WM_DESTROY removes the property it is kept in; the final call below still needs
  // it.
  WNDPROC old = OldWindowProc(control);
  if (message == WM_SETFOCUS) {
    if (ControlRecord* formRecord = FindControlData(FormOfControl(control))) formRecord->FocusHwnd = control;
  }
  if (message == WM_DESTROY) {
    RemovePropW(control, L"OLDWNDPROC");
    // WM_NCDESTROY, which follows, then goes straight to the previous procedure.
    if (old) SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    ReleaseControlRecord(control);
  }
  return old ? CallWindowProcW(old, control, message, wParam, lParam)
             : DefWindowProcW(control, message, wParam, lParam);
}

}  // namespace cb
