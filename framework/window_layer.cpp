/*
 * Builds form windows and controls from 96-DPI positions and sizes. CreateFormWindow hands a new
 * WindowObject to CreateWindowExW; the form procedure picks it up through WindowObjectFromMessage,
 * and the window's extra slot 0 then links handle and object until FreeWindowObject clears it.
 * Until creation returns, pendingObject records who still has to free the object. CreateControl
 * takes its class and type bits from the keyword table and leaves the replaced procedure where
 * OldWindowProc finds it.
 */
#include "framework/window_layer.h"

#include <commctrl.h>

#include <atomic>
#include <mutex>

#include "framework/app_info.h"

namespace cb {
namespace {

constexpr wchar_t kOldProcProperty[] = L"OLDWNDPROC";
std::atomic<unsigned> generatedClasses{0};
std::mutex classLock;
// The object being created on this thread: a creation that fails after
// WM_NCCREATE runs WM_DESTROY, which frees it; then it must not be freed again.
thread_local WindowObject* pendingObject = nullptr;

// The lock makes lookup and registration one step; otherwise two threads could both miss the class
// and the second registration would fail. A class already registered under this name is used as it
// is, so its own procedure and style apply, not those in `spec`.
bool EnsureClass(const FormWindowSpec& spec, const std::wstring& name) {
  std::lock_guard<std::mutex> guard(classLock);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(AppInstance(), name.c_str(), &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = spec.classStyle;
  wc.lpfnWndProc = spec.proc;
  // Reserves the slot at offset 0 that the GetWindowLongPtrW and SetWindowLongPtrW calls below use
  // for the object pointer.
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = AppInstance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = name.c_str();
  return RegisterClassExW(&wc) != 0;
}

}  // namespace

WindowObject* CreateFormWindow(const FormWindowSpec& spec) {
  auto* object = new WindowObject;
  // fetch_add returns the count before adding, so the first generated name ends in 1.
  object->ClassName =
      spec.className.empty() ? L"TDWWindowClass" + std::to_wstring(generatedClasses.fetch_add(1) + 1) : spec.className;
  object->FormObject = spec.formObject;
  if (!EnsureClass(spec, object->ClassName)) {
    delete object;
    return nullptr;
  }
  // Must be set before the call below, because WM_NCCREATE and, on a failed creation, WM_DESTROY
  // arrive while it is still running.
  pendingObject = object;
  HWND hwnd = CreateWindowExW(spec.exStyle, object->ClassName.c_str(), spec.caption.c_str(), spec.style,
                              ScaleXi(static_cast<float>(spec.left)), ScaleYi(static_cast<float>(spec.top)),
                              ScaleXi(static_cast<float>(spec.width)), ScaleYi(static_cast<float>(spec.height)),
                              spec.owner, nullptr, AppInstance(), object);
  // Only the pointer is compared, since the object may already be gone: FreeWindowObject resets
  // pendingObject when it frees this one. If creation failed before the object reached the window,
  // the pointer is unchanged and the delete below is due.
  bool stillOurs = pendingObject == object;
  pendingObject = nullptr;
  if (!hwnd) {
    if (stillOurs) delete object;
    return nullptr;
  }
  if (spec.centre) CenterWindow(hwnd, spec.owner);
  return object;
}

// Meant for form windows only: another class may keep data of its own at offset 0.
WindowObject* FindWindowObject(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  return reinterpret_cast<WindowObject*>(GetWindowLongPtrW(hwnd, 0));
}

WindowObject* WindowObjectFromMessage(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* object = static_cast<WindowObject*>(create->lpCreateParams);
    // Set here so that handlers running during creation can use Hwnd before CreateWindowExW has
    // returned.
    if (object) object->Hwnd = hwnd;
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(object));
    return object;
  }
  return reinterpret_cast<WindowObject*>(GetWindowLongPtrW(hwnd, 0));
}

void FreeWindowObject(HWND hwnd) {
  auto* object = reinterpret_cast<WindowObject*>(GetWindowLongPtrW(hwnd, 0));
  // Cleared before the delete, so messages that follow WM_DESTROY, such as WM_NCDESTROY, read null
  // instead of a freed pointer.
  SetWindowLongPtrW(hwnd, 0, 0);
  if (object == pendingObject) pendingObject = nullptr;
  if (object && object->Accelerators) DestroyAcceleratorTable(object->Accelerators);
  delete object;
}

ControlKind ControlKindForKeyword(std::string_view keyword) {
  // Type bits are the low style bits that choose the control's kind; a
  // "CHECKBOX" made as a plain push button would never hold its check.
  struct Entry {
    std::string_view keyword;
    const wchar_t* className;
    DWORD typeMask;
    DWORD defaultType;
  };
  static const Entry table[] = {
      {"TEXTBOX", L"Edit", 0, 0},
      {"BUTTON", L"Button", BS_TYPEMASK, BS_PUSHBUTTON},
      {"CHECKBOX", L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX},
      {"OPTION", L"Button", BS_TYPEMASK, BS_AUTORADIOBUTTON},
      {"LABEL", L"Static", 0, 0},
      {"LISTBOX", L"ListBox", 0, 0},
      {"COMBOBOX", L"ComboBox", 0, 0},
      {"LISTVIEW", WC_LISTVIEWW, 0, 0},
      {"TABCONTROL", WC_TABCONTROLW, 0, 0},
      {"PROGRESSBAR", PROGRESS_CLASSW, 0, 0},
      {"SCROLLBAR", L"ScrollBar", 0, 0},
      {"HSCROLLBAR", L"ScrollBar", SBS_VERT, SBS_HORZ},
      {"VSCROLLBAR", L"ScrollBar", SBS_VERT, SBS_VERT},
      {"TRACKBAR", TRACKBAR_CLASSW, 0, 0},
  };
  // The match is exact and case-sensitive: "checkbox" is not found and goes on as a class name.
  for (const Entry& e : table) {
    if (e.keyword == keyword) return {e.className, e.typeMask, e.defaultType};
  }
  // Widens byte by byte, which suits ASCII class names.
  return {std::wstring(keyword.begin(), keyword.end()), 0, 0};
}

std::wstring ControlClassForKeyword(std::string_view keyword) { return ControlKindForKeyword(keyword).ClassName; }

HWND CreateControl(std::string_view keyword, HWND parent, int id, std::wstring_view text, int left, int top, int width,
                   int height, DWORD style, DWORD exStyle, WNDPROC subclassProc) {
  const ControlKind kind = ControlKindForKeyword(keyword);
  // A mask of 0 adds nothing, as its default is 0 too. For "CHECKBOX" with only WS_VISIBLE the
  // masked bits are 0, so BS_AUTOCHECKBOX is added; BS_AUTO3STATE would be kept. BS_PUSHBUTTON is
  // itself 0 and so counts as no type given.
  if ((style & kind.TypeMask) == 0) style |= kind.DefaultType;
  // A string_view need not end in a null character; the copy does.
  std::wstring caption(text);
  HWND hwnd = CreateWindowExW(exStyle, kind.ClassName.c_str(), caption.c_str(), style | WS_CHILD,
                              ScaleXi(static_cast<float>(left)), ScaleYi(static_cast<float>(top)),
                              ScaleXi(static_cast<float>(width)), ScaleYi(static_cast<float>(height)), parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), AppInstance(), nullptr);
  if (!hwnd) return nullptr;
  if (subclassProc) {
    auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    // Stored before the switch, so the new procedure can reach the old one from its first message.
    // Messages sent during creation went to the original procedure.
    SetPropW(hwnd, kOldProcProperty, reinterpret_cast<HANDLE>(old));
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc));
  }
  return hwnd;
}

WNDPROC OldWindowProc(HWND control) { return reinterpret_cast<WNDPROC>(GetPropW(control, kOldProcProperty)); }

void CenterWindow(HWND window, HWND reference) {
  RECT self{};
  if (!GetWindowRect(window, &self)) return;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT around = work;
  if (reference && IsWindow(reference)) GetWindowRect(reference, &around);
  int width = self.right - self.left;
  int height = self.bottom - self.top;
  // With a reference from 100 to 900 and a width of 300, x is 100 + (800 - 300) / 2 = 350. A wider
  // window gives a negative difference and overhangs both sides equally.
  int x = around.left + ((around.right - around.left) - width) / 2;
  int y = around.top + ((around.bottom - around.top) - height) / 2;
  // Right and bottom come first, so that left and top win for a window larger than the work area:
  // width 2000 in 0 to 1920 gives x = -80, then 0, keeping the top left corner visible.
  if (x + width > work.right) x = work.right - width;
  if (y + height > work.bottom) y = work.bottom - height;
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  POINT at{x, y};
  // SetWindowPos expects a child's position in its parent's client coordinates, while everything
  // above is in screen coordinates.
  if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ScreenToClient(GetParent(window), &at);
  SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace cb
