// The edit commands of the menu and the Ctrl shortcuts: undo, redo, copy,
// cut, paste, select all, clear and the help text.
#include <algorithm>
#include <string>
#include <vector>

#include "calculator/core/pad_document_ops.h"
#include "calculator/core/pad_model.h"
#include "calculator/core/selected_text.h"
#include "common/core/text_ops.h"

namespace cb {
namespace {

// The pad's first-run help: tips, then eight 24-point solutions.
const wchar_t* const kHelpLines[] = {
    L"澄禾_云珠盘，演草屏表达式zir软件",
    L"★点键盘按钮-->函数：可以找出常用函数、三角函数、日期函数、24点计算函数等",
    L"★输入函数名后直接按回车键，自动出现参数输入窗口，方便输入函数的参数",
    L"★用 &H 或 0x 带头是16进制数值",
    L"★连续按3下回车，就能清屏",
    L"★最多可以连续撤消100次",
    L"★笔记本电脑请选上设置里的“笔记本键盘...”这样不用切换数字方式，直接就能输入数字了",
    L"★点编辑按钮中出现菜单，名称后面是快捷键，你可以使用快捷键加快操作",
    L"★颜色不满意，点击菜单或右键菜单，选择配色，总有一个你会喜欢。",
    L"★更多功能，请点【设置】按钮，或者里面的配置",
    L"(7×7－1)÷2=24",
    L"6÷(1－3÷4)=24 ",
    L"(9－1)×9÷3=24",
    L"4÷(1－5÷6)=24",
    L"(5－1÷5)×5=24",
    L"6÷(1－6÷8)=24",
    L"(4－4÷7)×7=24",
    L"(3÷7＋3)×7=24",
};

}  // namespace

void PadModel::UndoCommand() {
  if (Undo(ring_, Document())) ScrollCaretIntoView();
}

void PadModel::RedoCommand() {
  if (Redo(ring_, Document())) ScrollCaretIntoView();
}

void PadModel::CopySelection() {
  if (!Document().HasAnySelectionField()) return;
  host_.SetClipboardText(SelectedText(Document()));
}

void PadModel::CutSelection() {
  PadDocument& d = Document();
  if (!d.HasAnySelectionField()) return;
  // The selection goes only once the clipboard holds it: a failed copy must
  // not lose the user's text.
  if (!host_.SetClipboardText(SelectedText(d))) return;
  PushSnapshot();
  DeleteSelection();
  host_.Repaint();
  host_.UpdateStatusText(d);
}

namespace {

// Whether every line a paste of `pieces` at `column` of `line` makes stays
// within kMaxPadLineLength.
bool PastedLinesFit(std::wstring_view line, std::int32_t column, const std::vector<std::wstring>& pieces) {
  const std::size_t before = LinePrefix(line, static_cast<std::int64_t>(column) - 1).size();
  const std::size_t after = LineFrom(line, column).size();
  const std::size_t last = pieces.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    const std::size_t length = (i == 0 ? before : 0) + pieces[i].size() + (i == last ? after : 0);
    if (length > kMaxPadLineLength) return false;
  }
  return true;
}

}  // namespace

std::wstring PasteTooManyLinesText(std::size_t lines, int room) {
  return L"没有粘贴：" + std::to_wstring(lines) + L" 行放不下，最多 " + std::to_wstring(room) + L" 行";
}

std::wstring PasteLineTooLongText() {
  return L"没有粘贴：一行会超过 " + std::to_wstring(kMaxPadLineLength) + L" 字";
}

void PadModel::PasteText() {
  PushSnapshot();
  if (!DeleteSelection()) return;
  std::wstring text = host_.GetClipboardText();
  if (text.empty()) return;
  PadDocument& d = Document();
  d.CaretLine = PadDocument::ClampLine(d.CaretLine);
  if (d.CaretColumn < 1) d.CaretColumn = 1;
  std::vector<std::wstring> pieces;
  SplitWideText(text, L"\r\n", pieces);
  const std::size_t k = pieces.size() - 1;
  // A paste whose lines would run past line 1000, or push text past it, or
  // make a line longer than kMaxPadLineLength, is refused as a whole (the
  // selection comes back too): the beep and the status cell say why.
  std::wstring refusal;
  if (k > 0 && (static_cast<std::size_t>(d.CaretLine) + k > static_cast<std::size_t>(kPadLineCount) ||
                !LinesFitBelow(d, d.CaretLine + 1, static_cast<int>(k)))) {
    const int lastUsed = std::max(d.CaretLine, LastNonEmptyLine(d));
    refusal = PasteTooManyLinesText(pieces.size(), kPadLineCount - lastUsed + 1);
  } else if (!PastedLinesFit(d.Line(d.CaretLine), d.CaretColumn, pieces)) {
    refusal = PasteLineTooLongText();
  }
  if (!refusal.empty()) {
    RestoreCurrentSnapshot(ring_, d);
    host_.Beep();
    UpdatePadMetrics();
    host_.Repaint();
    host_.SetStatusText(refusal);
    return;
  }
  std::wstring& line = d.Line(d.CaretLine);
  std::wstring tail(LineFrom(line, d.CaretColumn));
  line.resize(LinePrefix(line, static_cast<std::int64_t>(d.CaretColumn) - 1).size());
  line += pieces[0];
  line += tail;
  if (k > 0) {
    MoveLinesDown(d, d.CaretLine + 1, static_cast<int>(k));
    for (std::size_t i = 1; i <= k; ++i) d.Line(d.CaretLine + static_cast<int>(i)) = std::move(pieces[i]);
    d.CaretLine += static_cast<int>(k);
    d.CaretColumn = EndColumnOf(d.Line(d.CaretLine));
  } else {
    d.CaretColumn = AddColumns(d.CaretColumn, static_cast<std::int64_t>(pieces[0].size()));
  }
  UpdatePadMetrics();
  ScrollCaretIntoView();
}

void PadModel::SelectAll() {
  PushSnapshot();
  PadDocument& d = Document();
  d.SelStartLine = 1;
  d.SelStartColumn = 1;
  // An empty pad selects the empty range at line 1 column 1.
  int last = LastNonEmptyLine(d);
  d.SelEndLine = last > 0 ? last : 1;
  d.SelEndColumn = last > 0 ? EndColumnOf(d.Line(last)) : 1;
  host_.Repaint();
  host_.UpdateStatusText(d);
}

void PadModel::ClearPad() {
  PushSnapshot();
  PadDocument& d = Document();
  for (std::wstring& line : d.Lines) line.clear();
  host_.VScroll().SetMax(1);
  host_.VScroll().SetValue(1);
  host_.HScroll().SetMax(1);
  host_.HScroll().SetValue(0);
  d.ScrollX = 0;
  d.FirstLine = 1;
  d.CaretLine = 1;
  d.CaretColumn = 1;
  d.ClearSelection();
  host_.Repaint();
  host_.UpdateStatusText(d);
}

void PadModel::ShowHelpText() {
  ClearPad();
  int n = 1;
  for (const wchar_t* text : kHelpLines) Document().Line(n++) = text;
  host_.Repaint();
  host_.UpdateStatusText(Document());
}

}  // namespace cb
