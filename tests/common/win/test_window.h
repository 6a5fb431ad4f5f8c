// Test helper: a plain top-level window that counts what it receives, and a
// watcher thread that finds this process's dialog box and answers it.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace cb::test {

// Messages seen by every CountingWindow (one test at a time uses them).
struct WindowCounts {
  std::atomic<int> paints{0};
  std::atomic<int> timers{0};
  std::atomic<int> user{0};
  std::atomic<int> closes{0};
  std::atomic<WPARAM> lastNcButtonHit{0};
};

inline WindowCounts& Counts() {
  static WindowCounts counts;
  return counts;
}

inline LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      ++Counts().paints;
      return 0;
    }
    case WM_TIMER: ++Counts().timers; return 0;
    case WM_USER + 1: ++Counts().user; return 0;
    case WM_CLOSE: ++Counts().closes; return 0;                          // counted, not closed
    case WM_NCLBUTTONDOWN: Counts().lastNcButtonHit = wParam; return 0;  // no modal move loop
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A visible 300 x 200 window at (left, top), counts reset.
inline HWND CreateCountingWindow(int left = 100, int top = 100, int width = 300, int height = 200,
                                 DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND owner = nullptr) {
  static const ATOM atom = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &CountingWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"CbCommonTestWindow";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    return RegisterClassW(&windowClass);
  }();
  (void)atom;
  Counts().paints = Counts().timers = Counts().user = Counts().closes = 0;
  Counts().lastNcButtonHit = 0;
  return CreateWindowExW(0, L"CbCommonTestWindow", L"test", style, left, top, width, height, owner, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Watches, on a thread of its own, for a visible dialog box ("#32770") of this
// process and runs `answer` on it once. The test's modal call returns only
// when that dialog ends, so the watch is bounded: it lasts until the watcher
// is destroyed (a dialog slow to come up is still answered), and a dialog
// that comes up only after `patience` is ended without the answer (Cancel,
// else No, else OK), so that the call returns with Answered() false and
// Seen() telling what the watcher found.
class DialogWatcher {
 public:
  explicit DialogWatcher(std::function<void(HWND)> answer, DWORD patienceMs = 60000)
      : thread_([this, answer = std::move(answer), patienceMs] {
          const ULONGLONG start = GetTickCount64();
          while (!stop_) {
            HWND dialog = FindDialog();
            if (!dialog) {
              Sleep(20);
              continue;
            }
            Sleep(100);  // let it finish its layout
            waitedMs_ = static_cast<DWORD>(GetTickCount64() - start);
            if (waitedMs_ <= patienceMs) {
              // Marked first: the answer ends the dialog, and the test's modal
              // call may return and ask before this thread runs on.
              answered_ = true;
              answer(dialog);
              return;
            }
            for (WPARAM end : {IDCANCEL, IDNO, IDOK}) {
              PostMessageW(dialog, WM_COMMAND, end, 0);
              for (int i = 0; i < 50 && IsWindow(dialog) && !stop_; ++i) Sleep(20);
              if (!IsWindow(dialog) || stop_) break;
            }
          }
        }) {}
  ~DialogWatcher() {
    stop_ = true;
    thread_.join();
  }
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  bool Answered() const { return answered_; }

  // For a failure message: when the dialog came up, or that none did, with
  // this process's top-level windows as they are now.
  std::string Seen() const {
    std::string seen = waitedMs_ ? "a dialog came up after " + std::to_string(waitedMs_.load()) + " ms"
                                 : std::string("no visible dialog box came up");
    seen += "; this process's top-level windows now:";
    EnumWindows(
        [](HWND window, LPARAM text) -> BOOL {
          DWORD process = 0;
          GetWindowThreadProcessId(window, &process);
          if (process != GetCurrentProcessId()) return TRUE;
          char className[64] = {};
          GetClassNameA(window, className, 64);
          *reinterpret_cast<std::string*>(text) += std::string(" [") + className +
                                                   (IsWindowVisible(window) ? ", visible]" : ", hidden]");
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen;
  }

  static HWND FindDialog() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM result) -> BOOL {
          DWORD process = 0;
          GetWindowThreadProcessId(window, &process);
          wchar_t className[16] = {};
          GetClassNameW(window, className, 16);
          if (process == GetCurrentProcessId() && IsWindowVisible(window) && std::wstring(className) == L"#32770") {
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> answered_{false};
  std::atomic<DWORD> waitedMs_{0};
  std::thread thread_;
};

inline std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

}  // namespace cb::test
