// Times full repaints of calcboard's real main window, maximised, with every
// visible pad line filled with long mixed Latin and Chinese text (names,
// operators, results), a selection over several lines and the line-number
// column. Two figures: the whole WM_PAINT path (RedrawWindow with
// RDW_UPDATENOW: double buffer, painter, copy to the screen, scroll range and
// caret) and the painter alone on a memory bitmap of the pad's size.
//
//   pad_repaint_bench.exe [repaints]     (default 200)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "calculator/core/calculator_state.h"
#include "calculator/core/pad_paint_plan.h"
#include "calculator/main_form.h"
#include "calculator/pad_painter.h"
#include "calculator/pad_window.h"
#include "common/core/code_page.h"
#include "common/win/message_pump.h"
#include "framework/app_info.h"
#include "framework/gdiplus_session.h"

namespace {

namespace fs = std::filesystem;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Figures {
  double mean = 0, median = 0, best = 0, worst = 0;
};

Figures Summarise(std::vector<double> ms) {
  Figures f;
  std::sort(ms.begin(), ms.end());
  for (double v : ms) f.mean += v;
  f.mean /= static_cast<double>(ms.size());
  const std::size_t n = ms.size();
  f.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  f.best = ms.front();
  f.worst = ms.back();
  return f;
}

// This thread's user and kernel time so far, in milliseconds: on a busy
// machine the wall time per repaint also holds the waits for a core.
double ThreadCpuMilliseconds() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  const auto ticks = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

// Runs `repaint` `count` times and prints the wall time of one run (mean,
// median, best, worst) and the thread's CPU time per run over all of them.
template <typename Repaint>
void Measure(const char* what, int count, Repaint repaint) {
  std::vector<double> wall;
  wall.reserve(static_cast<std::size_t>(count));
  const double cpuBefore = ThreadCpuMilliseconds();
  for (int i = 0; i < count; ++i) {
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    repaint();
    GdiFlush();
    QueryPerformanceCounter(&b);
    wall.push_back(Seconds(a, b) * 1000.0);
  }
  const double cpu = (ThreadCpuMilliseconds() - cpuBefore) / count;
  const Figures f = Summarise(std::move(wall));
  std::printf("%-36s wall: mean %7.3f ms  median %7.3f ms  best %7.3f ms  worst %7.3f ms;  CPU %7.3f ms\n", what,
              f.mean, f.median, f.best, f.worst, cpu);
}

// A long line of the kind a user keeps: Chinese names and numerals, function
// calls, full-width and ASCII operators, and an evaluated result after "=".
std::wstring FilledLine(int line) {
  static const wchar_t* const kPieces[] = {
      L"月薪", L"＋",     L"SIN(30)", L"×",          L"三千五百", L"÷",       L"(1+增长率)", L"－", L"SQR(144)",
      L"*",    L"年终奖", L"/",       L"ABS(-7.25)", L"＋",       L"COS(60)", L"^2",         L"-",  L"汇率",
  };
  std::wstring text = L"第" + std::to_wstring(line) + L"行：";
  // About as wide as a maximised pad at 1280 pixels, so the results show too.
  for (int i = 0; text.size() < 80; ++i) text += kPieces[(i + line) % std::size(kPieces)];
  text += L"=12345678.901234567890123";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int repaints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

  cb::InitAppInfo(cb::kCalcboardVersion);
  if (!cb::StartGdiplus()) {
    std::fprintf(stderr, "GDI+ did not start\n");
    return 1;
  }
  // calcboard.exe registers its icon font from its resources; this program has none.
  AddFontResourceExW((L"Z:" + cb::Utf8ToWide(CB_BINARY_DIR) + L"/resources/iconfont.ttf").c_str(), FR_PRIVATE, nullptr);
  // A program folder of its own: the first run writes the default settings there.
  const fs::path folder = fs::temp_directory_path() / L"cb_pad_repaint_bench";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  cb::AppInfo.AppPath = folder.wstring() + L"\\";

  const HWND form = reinterpret_cast<HWND>(cb::ShowMainForm(cb::Form1, nullptr, false, 0));
  if (!IsWindow(form)) {
    std::fprintf(stderr, "Form1 was not created\n");
    return 1;
  }
  ShowWindow(form, SW_MAXIMIZE);
  SetForegroundWindow(form);
  cb::SleepPumping(300);
  const HWND pad = GetDlgItem(form, cb::kPicture1);
  SetFocus(pad);

  cb::CalculatorState& state = cb::TheCalculatorState;
  cb::PadDocument& doc = state.Document;
  state.ShowLineNumbers = -1;
  for (int line = 1; line <= cb::kPadLineCount; ++line) doc.Line(line) = FilledLine(line);
  doc.FirstLine = 1;
  doc.ScrollX = 0;
  doc.CaretLine = 3;
  doc.CaretColumn = 12;
  cb::ThePad().UpdatePadMetrics();
  cb::SleepPumping(100);

  RECT formRect{}, client{};
  GetWindowRect(form, &formRect);
  GetClientRect(pad, &client);
  // The visible lines: the painter's pitch, read from one paint.
  HDC screen = GetDC(pad);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HGDIOBJ oldFont = SelectObject(memory, cb::CurrentPadFont());
  const std::vector<std::wstring> names = cb::PaintNames(cb::FunctionNameList);
  const cb::PadPaintView view{&doc, &state.SchemePalette, cb::SeparatorSet, &names,
                              true, state.PadMargin,      cb::ScaleX(1.0f)};
  const cb::PadPaintResult probe = cb::PaintPad(memory, client.right, client.bottom, view);
  const int visible = (client.bottom + probe.Pitch - 1) / std::max(1, probe.Pitch);
  // A selection over ten lines in the upper half; the rest keeps its colours.
  doc.SelStartLine = 5;
  doc.SelStartColumn = 8;
  doc.SelEndLine = 14;
  doc.SelEndColumn = 40;
  cb::UpdateStatusText();
  cb::SleepPumping(50);

  std::printf(
      "window %ld x %ld (maximised: %s), pad %ld x %ld pixels, line pitch %d, %d visible lines,\n"
      "%zu characters per line, selection lines %d..%d, line numbers on, %d repaints each\n",
      formRect.right - formRect.left, formRect.bottom - formRect.top, IsZoomed(form) ? "yes" : "no", client.right,
      client.bottom, probe.Pitch, visible, doc.Line(1).size(), doc.SelStartLine, doc.SelEndLine, repaints);

  // Warm-up: glyph caches and the double buffer.
  for (int i = 0; i < 10; ++i) RedrawWindow(pad, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

  const auto fullRepaint = [&] { RedrawWindow(pad, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); };
  const auto painterOnly = [&] { cb::PaintPad(memory, client.right, client.bottom, view); };
  Measure("WM_PAINT of Picture1 (RedrawWindow)", repaints, fullRepaint);
  Measure("PaintPad on a memory bitmap", repaints, painterOnly);
  std::fflush(stdout);

  SelectObject(memory, oldFont);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(pad, screen);
  PostMessageW(form, WM_CLOSE, 0, 0);
  cb::SleepPumping(200);
  cb::StopGdiplus();
  fs::remove_all(folder, ignored);
  return 0;
}
