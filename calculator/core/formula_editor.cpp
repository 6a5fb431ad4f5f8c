#include "calculator/core/formula_editor.h"

#include <algorithm>
#include <utility>

#include "calculator/core/formula_table_rules.h"
#include "common/core/code_page.h"
#include "engine/formula_entry.h"

namespace cb {
namespace {

// A field as the table stores it: no "|" (removed from the UTF-16 text, so a
// double-byte character whose trail byte is 7C, such as 億, stays whole),
// then code page 936.
std::string StoredField(std::wstring text) {
  std::erase(text, L'|');
  return WideToAnsiString(text);
}

bool IsBuiltinName(const std::string& upperName) {
  const auto& names = BuiltinFunctionNames();
  return std::find(names.begin(), names.end(), upperName) != names.end();
}

}  // namespace

FormulaEditor::FormulaEditor(UserFormulaTable& table, std::vector<std::string>& functionNames, SettingsWriter write,
                             FormulaAsker ask)
    : table_(table), functionNames_(functionNames), write_(std::move(write)), ask_(std::move(ask)) {}

void FormulaEditor::Fill() {
  items_.clear();
  ForEachFormulaEntry(table_, [&](std::size_t index, const FormulaEntry& entry) {
    items_.push_back({AnsiToWide(entry.name), static_cast<int>(index)});
    return true;
  });
  editPending_ = false;
  canDelete_ = !items_.empty();
  selected_ = items_.empty() ? -1 : 0;
  editedIndex_ = items_.empty() ? -1 : items_[0].Index;
  boxes_ = {};
  if (!items_.empty()) ShowEntry(editedIndex_);
}

void FormulaEditor::SelectFormula(int item, const FormulaBoxes& typed) {
  boxes_ = typed;
  if (!SettlePendingEdit()) {
    selected_ = item;
    return;
  }
  if (item < 0 || item >= static_cast<int>(items_.size())) return;
  selected_ = item;
  editedIndex_ = items_[static_cast<std::size_t>(item)].Index;
  ShowEntry(editedIndex_);
  canDelete_ = true;
}

void FormulaEditor::FormulaEdited(const FormulaBoxes& typed) {
  boxes_ = typed;
  if (canDelete_) editPending_ = true;
}

void FormulaEditor::NewFormula(const FormulaBoxes& typed) {
  boxes_ = typed;
  if (!SettlePendingEdit()) return;
  const int used = CountUserFormulas(table_);
  if (used >= kUserFormulaCount) {
    ask_(kTableFullText, kBoxIconWarning);
    return;
  }
  items_.push_back({kNewFormulaName, used});
  selected_ = static_cast<int>(items_.size()) - 1;
  editedIndex_ = used;
  boxes_ = {kNewFormulaName, L"", L""};
  editPending_ = true;
}

void FormulaEditor::DeleteFormula(const FormulaBoxes& typed) {
  boxes_ = typed;
  if (!canDelete_) return;
  if (ask_(kDeleteQuestionText, kBoxYesNo | kBoxIconQuestion | kBoxDefaultButton2) != kAnswerYes) return;
  editPending_ = false;
  const int i = editedIndex_;
  // An item not saved yet has no entry: only the item goes.
  if (i >= 0 && i < CountUserFormulas(table_)) {
    std::move(table_.begin() + i + 1, table_.end(), table_.begin() + i);
    table_.back().clear();
    WriteUserFormulaKeys(table_, 0, write_);
    functionNames_ = BuildFunctionNameList(table_);
  }
  const int position = ItemOfIndex(i);
  if (position >= 0) items_.erase(items_.begin() + position);
  for (FormulaListItem& item : items_)
    if (item.Index > i) --item.Index;
  boxes_ = {};
  canDelete_ = false;
  selected_ = -1;
  editedIndex_ = -1;
}

bool FormulaEditor::SaveFormula(const FormulaBoxes& typed) {
  if (&typed != &boxes_) boxes_ = typed;
  const int i = editedIndex_;
  if (!editPending_ || i < 0 || i >= kUserFormulaCount) return false;
  const std::string name = StoredField(boxes_.Name);
  if (name.empty()) {
    ask_(kEmptyNameText, kBoxIconError);
    return false;
  }
  const std::string upperName = UppercaseAscii(name);
  for (int p = 0; p < kUserFormulaCount && !table_[static_cast<std::size_t>(p)].empty(); ++p) {
    if (p == i) continue;
    const FormulaEntry entry = ReadFormulaEntry(table_[static_cast<std::size_t>(p)]);
    if (entry.valid && UppercaseAscii(entry.name) == upperName) {
      ask_(kNameInUseText + AnsiToWide(name), kBoxIconError);
      return false;
    }
  }
  if (IsBuiltinName(upperName)) {
    ask_(kBuiltinNameText + AnsiToWide(name), kBoxIconError);
    return false;
  }
  editPending_ = false;
  const int position = ItemOfIndex(i);
  if (position >= 0) items_[static_cast<std::size_t>(position)].Name = AnsiToWide(name);
  table_[static_cast<std::size_t>(i)] =
      name + "|" + StoredField(boxes_.Expression) + "|" + StoredField(boxes_.Description);
  namespace k = setting_keys;
  const int count = CountUserFormulas(table_);
  if (i < count) write_(k::kFormulaSection, std::to_wstring(i), AnsiToWide(table_[static_cast<std::size_t>(i)]));
  write_(k::kFormulaSection, k::kFormulaCount, std::to_wstring(count));
  functionNames_ = BuildFunctionNameList(table_);
  return true;
}

int FormulaEditor::SettingsFormClosing(const FormulaBoxes& typed) {
  boxes_ = typed;
  return SettlePendingEdit() ? 0 : -1;
}

// The save question of SelectFormula, NewFormula and SettingsFormClosing.
// Returns false when the asking handler is to stop: Cancel, a closed box, or
// a Yes whose save ended at a name warning (the edit stays pending so that
// the user can rename it).
bool FormulaEditor::SettlePendingEdit() {
  if (!editPending_) return true;
  const int answer = ask_(kSaveQuestionText, kBoxYesNoCancel | kBoxIconQuestion);
  if (answer == kAnswerYes) {
    if (!SaveFormula(boxes_)) return false;
  } else if (answer == kAnswerNo) {
    DropUnsavedItem();
  } else {
    return false;
  }
  editPending_ = false;
  return true;
}

void FormulaEditor::ShowEntry(int index) {
  const FormulaEntry entry = ReadFormulaEntry(table_[static_cast<std::size_t>(index)]);
  boxes_ = {AnsiToWide(entry.name), AnsiToWide(entry.expression), AnsiToWide(entry.description)};
}

int FormulaEditor::ItemOfIndex(int index) const {
  for (std::size_t p = 0; p < items_.size(); ++p)
    if (items_[p].Index == index) return static_cast<int>(p);
  return -1;
}

// A discarded new item has no entry behind it: left in the list it would
// show, save or delete whatever entry later takes its index.
void FormulaEditor::DropUnsavedItem() {
  if (editedIndex_ < CountUserFormulas(table_)) return;
  const int position = ItemOfIndex(editedIndex_);
  if (position >= 0) items_.erase(items_.begin() + position);
  boxes_ = {};
  canDelete_ = false;
  selected_ = -1;
  editedIndex_ = -1;
}

}  // namespace cb
