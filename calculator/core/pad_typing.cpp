// Typed characters, Backspace and Enter: the pad's PadChar.
#include <algorithm>
#include <string>
#include <vector>

#include "calculator/core/pad_model.h"
#include "calculator/core/pad_param_prompt.h"
#include "calculator/core/pad_typing_rules.h"
#include "common/core/code_page.h"
#include "common/core/text_ops.h"

namespace cb {
namespace {

std::wstring_view TrimBlanks(std::wstring_view text) {
  std::size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring_view::npos) return {};
  std::size_t last = text.find_last_not_of(L' ');
  return text.substr(first, last - first + 1);
}

// The lines of a result text (split at CR LF), as the pad writes them.
std::vector<std::wstring> ResultLines(const std::string& result) {
  std::vector<std::string> pieces;
  SplitText(result, "\r\n", pieces);
  std::vector<std::wstring> lines;
  lines.reserve(pieces.size());
  for (const std::string& piece : pieces) lines.push_back(AnsiToWide(piece));
  return lines;
}

// Whether "=" and the result's first line fit behind a line of `lineLength`
// characters, and each further line of the result fits a line of its own.
bool ResultFits(std::size_t lineLength, const std::vector<std::wstring>& pieces) {
  if (lineLength + 1 + (pieces.empty() ? 0 : pieces[0].size()) > kMaxPadLineLength) return false;
  for (std::size_t i = 1; i < pieces.size(); ++i)
    if (pieces[i].size() > kMaxPadLineLength) return false;
  return true;
}

}  // namespace

void PadModel::PlayKeySound(wchar_t c) {
  std::string file = KeySoundFileFor(c, state_);
  if (!file.empty()) host_.PlaySoundFile(file);
}

void PadModel::PadChar(int code) {
  // Control characters other than Backspace and Enter, and the codes 127 to
  // 255 (so × and ÷ typed directly), are refused without a trace.
  if (code < 0 || code > 0xFFFF || (code <= 31 && code != 8 && code != 13) || (code >= 127 && code <= 255)) return;
  PadDocument& d = Document();
  d.CaretLine = PadDocument::ClampLine(d.CaretLine);
  if (d.CaretColumn < 1) d.CaretColumn = 1;
  PushSnapshot();
  if (code == 13) Enter();
  else if (code == 8) Backspace();
  else TypeCharacter(static_cast<wchar_t>(code));
}

void PadModel::Enter() {
  if (!DeleteSelection()) return;
  PadDocument& d = Document();
  std::wstring& line = d.Line(d.CaretLine);
  if (static_cast<std::int64_t>(d.CaretColumn) - 1 == static_cast<std::int64_t>(line.size())) {
    std::string request = ArgumentRequest(line, separators_, state_.UserFormulaTable);
    if (!request.empty()) {
      std::wstring answer = host_.AskArguments(AnsiToWide(request));
      if (!answer.empty() && line.size() + answer.size() > kMaxPadLineLength) {
        host_.Beep();
      } else if (!answer.empty()) {
        d.Line(d.CaretLine) += answer;
        d.CaretColumn = AddColumns(d.CaretColumn, static_cast<std::int64_t>(answer.size()));
        ScrollCaretIntoView();
      }
      UpdateCaret();
      host_.FocusPad();
      return;
    }
  }
  // An earlier result is dropped: the line ends before its first "=".
  if (std::size_t equals = line.find(L'='); equals != std::wstring::npos) {
    line.resize(equals);
    d.CaretColumn = AddColumns(1, static_cast<std::int64_t>(equals));
  }
  std::wstring_view text = TrimBlanks(line);
  if (text.empty()) {
    EnterOnEmptyLine();
    return;
  }
  EvaluateCaretLine(WideToAnsiString(text));
}

void PadModel::EnterOnEmptyLine() {
  PadDocument& d = Document();
  if (d.CaretLine < kPadLineCount - 1) {
    // The new line would push line 1000 out: keep the text and beep instead.
    if (!LinesFitBelow(d, d.CaretLine + 1, 1)) {
      host_.Beep();
    } else {
      std::wstring& line = d.Line(d.CaretLine);
      std::wstring tail(LineFrom(line, d.CaretColumn));
      line.resize(LinePrefix(line, static_cast<std::int64_t>(d.CaretColumn) - 1).size());
      MoveLinesDown(d, d.CaretLine + 1, 1);
      d.Line(d.CaretLine + 1) = std::move(tail);
    }
    if (d.Line(d.CaretLine).empty()) ++emptyEnterCount_;
    if (emptyEnterCount_ != 0)
      host_.SetStatusText(L"第 " + std::to_wstring(emptyEnterCount_) + L" 次空行回车,连按3次回车将会清屏");
  }
  UpdatePadMetrics();
  ScrollCaretIntoView();
  if (emptyEnterCount_ == 3) {
    emptyEnterCount_ = 0;
    host_.PostCommand(kCommandClearPad);
  }
}

void PadModel::EvaluateCaretLine(const std::string& text) {
  emptyEnterCount_ = 0;
  host_.SetBusy(true);
  PadEvaluation result = evaluate_ ? evaluate_(text) : PadEvaluation{};
  host_.SetBusy(false);
  const bool keySound = KeySoundChosen(state_);
  if (keySound && state_.SpeakResults != -1) host_.PlaySoundFile(state_.KeySound);
  // The engine's Error and Overflow kinds are exactly the texts holding
  // "错误" and "e+", whatever bracket level made them.
  const bool failed = result.Kind == EvalKind::Error || result.Kind == EvalKind::Overflow;
  const bool number = result.Kind == EvalKind::Number;
  std::string shown = result.Text;
  if (failed) {
    if (keySound && state_.SpeakResults == -1) host_.PlaySoundFile(Utf8ToAnsi("等于.wav"));
  } else {
    if (state_.SpeakResults != 0) host_.SpeakResult(result.Text, number);
    if (number) shown = FormatNumberResult(result.Text, state_);
    if (state_.ResultToClipboard != 0) host_.SetClipboardAnsiText(shown);
  }
  WriteResult(shown);
  UpdatePadMetrics();
  ScrollCaretIntoView();
  host_.PlaceKeyboard();
  PlayKeySound(0);
  host_.UpdateStatusText(Document());
}

void PadModel::WriteResult(const std::string& result) {
  PadDocument& d = Document();
  std::wstring& line = d.Line(d.CaretLine);
  bool copyable = IsPlainNumber(result);
  std::vector<std::wstring> pieces;
  if (!result.empty()) pieces = ResultLines(result);
  // A result that would make a line longer than the pad holds (and a file
  // could not give back whole) is refused like the engine's own errors; a
  // line with no room even for that keeps its text, and the beep says so.
  if (!ResultFits(line.size(), pieces)) {
    pieces = ResultLines(Utf8ToAnsi(kResultTooLongText));
    copyable = false;
    if (!ResultFits(line.size(), pieces)) {
      host_.Beep();
      d.CaretColumn = EndColumnOf(line);
      return;
    }
  }
  if (pieces.empty()) {
    line += L'=';
    if (d.CaretLine < kPadLineCount) {
      d.CaretLine += 1;
      d.CaretColumn = 1;
    } else {
      d.CaretColumn = AddColumns(0, static_cast<std::int64_t>(line.size()));
    }
    return;
  }
  const int n = static_cast<int>(std::min<std::size_t>(pieces.size(), kPadLineCount));
  line += L'=';
  line += pieces[0];
  if (d.CaretLine >= kPadLineCount) {
    d.CaretColumn = AddColumns(0, static_cast<std::int64_t>(line.size()));
    return;
  }
  // The result's further lines and the new caret line push the lines below
  // down; when that would push text past line 1000, nothing moves (the
  // beep says so) and the caret goes to the next line as it stands.
  if (d.CaretLine + n > kPadLineCount || !LinesFitBelow(d, d.CaretLine + 1, n)) {
    host_.Beep();
    d.CaretLine += 1;
    d.CaretColumn = 1;
    return;
  }
  MoveLinesDown(d, d.CaretLine + 1, n);
  for (int i = 1; i < n; ++i) d.Line(d.CaretLine + i) = std::move(pieces[static_cast<std::size_t>(i)]);
  d.CaretLine += n;
  std::wstring& next = d.Line(d.CaretLine);
  if (n == 1 && (state_.CopyResult != 0 || host_.IsCtrlHeld()) && copyable) {
    next = AnsiToWide(result);
    d.CaretColumn = EndColumnOf(next);
  } else {
    next.clear();
    d.CaretColumn = 1;
  }
}

void PadModel::Backspace() {
  PadDocument& d = Document();
  std::wstring& line = d.Line(d.CaretLine);
  if (d.HasDeletableSelection()) {
    DeleteSelection();
  } else if (d.CaretColumn > 1) {
    // A caret past the line's end removes nothing and only moves left.
    if (static_cast<std::int64_t>(d.CaretColumn) - 1 <= static_cast<std::int64_t>(line.size()))
      line.erase(static_cast<std::size_t>(d.CaretColumn - 2), 1);
    d.CaretColumn -= 1;
  } else if (d.CaretLine > 1 && d.Line(d.CaretLine - 1).size() + line.size() > kMaxPadLineLength) {
    host_.Beep();  // the joined line would be longer than the pad holds
  } else if (d.CaretLine > 1) {
    std::wstring& previous = d.Line(d.CaretLine - 1);
    d.CaretColumn = EndColumnOf(previous);
    previous += line;
    MoveLinesUp(d, d.CaretLine, 1);
    d.CaretLine -= 1;
    UpdatePadMetrics();
  }
  ScrollCaretIntoView();
  PlayKeySound(8);
  host_.UpdateStatusText(d);
}

void PadModel::TypeCharacter(wchar_t c) {
  if (!DeleteSelection()) return;
  c = MapTypedCharacter(c, state_);
  PadDocument& d = Document();
  std::wstring& line = d.Line(d.CaretLine);
  bool inserted = true;
  if (d.CaretColumn == 1 && line.size() < kMaxPadLineLength) {
    line.insert(line.begin(), c);
  } else if (line.size() >= static_cast<std::size_t>(kTypingLineLimit)) {
    host_.Beep();
    inserted = false;
  } else {
    std::size_t at = std::min(static_cast<std::size_t>(d.CaretColumn - 1), line.size());
    line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), c);
  }
  if (inserted) d.CaretColumn = AddColumns(d.CaretColumn, 1);
  ScrollCaretIntoView();
  PlayKeySound(c);
  host_.UpdateStatusText(d);
}

}  // namespace cb
