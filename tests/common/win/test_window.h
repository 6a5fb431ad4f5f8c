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
// process and runs `answer` on it once; gives up after ten seconds.
class DialogWatcher {
 public:
  explicit DialogWatcher(std::function<void(HWND)> answer)
      : thread_([this, answer = std::move(answer)] {
          for (int i = 0; i < 500 && !stop_; ++i) {
            if (HWND dialog = FindDialog()) {
              Sleep(100);  // let it finish its layout
              answer(dialog);
              answered_ = true;
              return;
            }
            Sleep(20);
          }
        }) {}
  ~DialogWatcher() {
    stop_ = true;
    thread_.join();
  }
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  bool Answered() const { return answered_; }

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
  std::thread thread_;
};

inline std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

}  // namespace cb::test
