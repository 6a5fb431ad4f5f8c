// A pad host for tests: a fixed-width measurer (8 pixels a character, 10 high,
// so the line pitch is 12), in-memory scroll bars, and recorders for
// everything the pad asks of its window.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calculator/core/pad_model.h"
#include "common/core/code_page.h"

namespace cb::test {

struct RecordingPadHost : PadHost {
  int TextWidth(std::wstring_view text) override { return 8 * static_cast<int>(text.size()); }
  int TextHeight(std::wstring_view) override { return 10; }
  int ClientWidth() override { return 416; }   // W36 = 380 with no margin
  int ClientHeight() override { return 136; }  // H = 120: ten visible lines
  int PadWidth() override { return 400; }
  int PadHeight() override { return 120; }
  PadScrollBar& VScroll() override { return vertical; }
  PadScrollBar& HScroll() override { return horizontal; }
  bool IsCtrlDown() override { return ctrl; }
  bool IsShiftDown() override { return shift; }
  void PostCommand(int id) override { commands.push_back(id); }
  std::wstring AskArguments(const std::wstring& request) override {
    requests.push_back(request);
    return answer;
  }
  void SetClipboardAnsiText(const std::string& text) override { ansiClipboard.push_back(text); }
  bool SetClipboardText(const std::wstring& text) override {
    if (clipboardRefuses) return false;
    clipboard = text;
    return true;
  }
  std::wstring GetClipboardText() override { return clipboard; }
  void PlaySoundFile(const std::string& name) override { sounds.push_back(AnsiToWide(name)); }
  void SpeakResult(const std::string& text, bool isNumber) override {
    sounds.push_back((isNumber ? L"speak:" : L"speak text:") + AnsiToWide(text));
  }
  void Beep() override { ++beeps; }
  void UpdateStatusText(const PadDocument&) override { ++statusUpdates; }
  void SetStatusText(const std::wstring& text) override { status.push_back(text); }

  MemoryScrollBar vertical{1, 1};
  MemoryScrollBar horizontal{0, 1};
  bool ctrl = false;
  bool shift = false;
  std::wstring answer;
  std::wstring clipboard;
  bool clipboardRefuses = false;  // the clipboard is held by another program
  std::vector<int> commands;
  std::vector<std::wstring> requests;
  std::vector<std::string> ansiClipboard;
  std::vector<std::wstring> sounds;
  std::vector<std::wstring> status;
  int beeps = 0;
  int statusUpdates = 0;
};

// A pad over its own state, ring and host. The evaluator answers from a
// table (keys are UTF-8 texts, converted as the pad hands them over) and
// records what it was asked.
struct PadRig {
  PadRig() {
    state->DecimalPlaces = 24;
    state->ReplaceOperators = -1;
    state->Document.CaretLine = 1;
    state->Document.CaretColumn = 1;
    state->Document.FirstLine = 1;
  }
  std::unique_ptr<CalculatorState> state = std::make_unique<CalculatorState>();
  std::unique_ptr<UndoRing> ring = std::make_unique<UndoRing>();
  RecordingPadHost host;
  std::wstring separators{kSeparatorCharacters};
  std::map<std::string, PadEvaluation> results;  // UTF-8 line -> result (its text UTF-8 too)
  std::vector<std::string> evaluated;            // UTF-8
  PadModel pad{*state, *ring, host, separators, [this](const std::string& line) {
                 std::string key = AnsiToUtf8(line);
                 evaluated.push_back(key);
                 auto it = results.find(key);
                 if (it == results.end()) return PadEvaluation{line, EvalKind::Text};
                 return PadEvaluation{Utf8ToAnsi(it->second.Text), it->second.Kind};
               }};

  PadDocument& Doc() { return state->Document; }
  void Result(const std::string& line, const std::string& text, EvalKind kind = EvalKind::Number) {
    results[line] = PadEvaluation{text, kind};
  }
  void Type(std::wstring_view text) {
    for (wchar_t c : text) pad.PadChar(c);
  }
  void SetCaret(int line, int column) {
    Doc().CaretLine = line;
    Doc().CaretColumn = column;
  }
};

}  // namespace cb::test
