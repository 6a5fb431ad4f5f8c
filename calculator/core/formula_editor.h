// The user-formula editor of the options window (group "自定义函数") as a model
// without a window: the list of formula names, the three boxes, the states of
// 删除 (Command3) and 保存修改 (Command4), the edited table index, and every
// change it makes to the UserFormulaTable, section "公式" of "zir.ini" and
// FunctionNameList. Message boxes go through an injected asker, the file
// through an injected SettingsWriter; tests drive both.
//
// Wiring: after each handler the window shows the model as it stands: the
// list items (Items), the selection (SelectedItem), the boxes (Boxes) and the
// two buttons (CanDelete, EditPending). Every handler that the user can reach
// with typed text in the boxes takes the boxes as they stand (`typed`) and
// adopts them first, so a handler that stops early leaves them as typed.
//
// Table rules kept by the model: each list item carries the table index of
// its entry (entries without "|" have no item); a new item takes the number
// of used entries as its index; the table never grows past 200 entries; a
// save ends at a name warning and leaves the edit pending. Window-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/core/calculator_state.h"

namespace cb {

// The message boxes' caption, texts and types (the values of MessageBoxW's
// MB_ flags and ID answers; the window passes them on unchanged).
inline constexpr const wchar_t* kFormulaEditorCaption = L"云珠盘";
inline constexpr const wchar_t* kSaveQuestionText = L"公式被修改，是不是要保存修改？";
inline constexpr const wchar_t* kDeleteQuestionText = L"你真的要删除这公式吗？";
inline constexpr const wchar_t* kNameInUseText = L"函数名已经存在，请另取个名称\r\n";
inline constexpr const wchar_t* kBuiltinNameText = L"函数名是内置函数的名称，请另取个名称\r\n";
inline constexpr const wchar_t* kEmptyNameText = L"函数名不能为空，请输入函数名";
inline constexpr const wchar_t* kTableFullText =
    L"自定义函数最多只能有200个，已经满了。\r\n请先删除不用的函数，再新增。";
inline constexpr const wchar_t* kNewFormulaName = L"新函数";

enum FormulaBoxType : std::uint32_t {
  kBoxYesNoCancel = 0x3,
  kBoxYesNo = 0x4,
  kBoxIconError = 0x10,
  kBoxIconQuestion = 0x20,
  kBoxIconWarning = 0x30,
  kBoxDefaultButton2 = 0x100,
};
enum FormulaBoxAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

// Shows a message box with kFormulaEditorCaption, owned by Form4, and returns
// the button chosen (FormulaBoxAnswer).
using FormulaAsker = std::function<int(std::wstring_view text, std::uint32_t type)>;

// Text5(0) to Text5(2) as the edit boxes hold them (UTF-16).
struct FormulaBoxes {
  std::wstring Name;
  std::wstring Expression;
  std::wstring Description;
  bool operator==(const FormulaBoxes&) const = default;
};

// One item of List1: the name shown and the table index of its entry
// (the item data).
struct FormulaListItem {
  std::wstring Name;
  int Index = 0;
  bool operator==(const FormulaListItem&) const = default;
};

class FormulaEditor {
 public:
  // The model edits `table` and rebuilds `functionNames` in place (the
  // CalculatorState's table and FunctionNameList); both must outlive it.
  FormulaEditor(UserFormulaTable& table, std::vector<std::string>& functionNames, SettingsWriter write,
                FormulaAsker ask);

  // The initial fill when Form4 is shown: one item per used entry that holds
  // a "|"; item 0 selected and shown with its index as the edited index;
  // 删除 enabled when there is an item; 保存修改 disabled. Nothing is asked or
  // written.
  void Fill();

  // LBN_SELCHANGE: `item` is the list position now selected (-1 for none).
  // The save question first; Cancel (or a save it cannot finish) keeps the
  // boxes and the edited index, while the list keeps the clicked item.
  // Otherwise the item's entry is shown, its index becomes the edited index
  // and 删除 is enabled.
  void SelectFormula(int item, const FormulaBoxes& typed);

  // A key released in one of the boxes: enables 保存修改 while 删除 is enabled.
  void FormulaEdited(const FormulaBoxes& typed);

  // 新增: the save question first; then, while fewer than 200 entries are in
  // use, the item "新函数" is added, selected and shown ("新函数", "", "") with
  // the used count as its index, and 保存修改 is enabled. A full table is
  // refused with kTableFullText (kBoxIconWarning) and nothing else changes.
  // Nothing is stored before SaveFormula.
  void NewFormula(const FormulaBoxes& typed);

  // 删除: asks kDeleteQuestionText (Yes, No; No the default). On Yes: drops a
  // pending edit, removes the edited entry (later entries move down one),
  // rewrites keys "0" up to the new count minus 1 and "数量", rebuilds
  // FunctionNameList, removes the entry's item (later items keep their
  // entries), empties the boxes and disables 删除.
  void DeleteFormula(const FormulaBoxes& typed);

  // 保存修改: every "|" removed from the three boxes (character by character,
  // before the conversion to code page 936, so no trail byte is touched).
  // A name that is empty then (a formula no one could call) warns
  // kEmptyNameText; a name that another used entry carries (compared
  // upper-cased, as the engine compares names) warns kNameInUseText + name
  // once; a built-in name (the 26 of FunctionNameList, e and pi included)
  // warns kBuiltinNameText + name; each with kBoxIconError, and the save
  // then ends with the edit pending. Otherwise: the item's name, the entry
  // name|expression|description, key i and "数量" written (nothing else),
  // FunctionNameList rebuilt, 保存修改 disabled. Returns whether it saved.
  bool SaveFormula(const FormulaBoxes& typed);

  // WM_CLOSE of Form4: the save question; -1 keeps the window open (Cancel,
  // or a save it cannot finish), 0 lets it close (the window then releases
  // QMbunGroup1's item 1).
  int SettingsFormClosing(const FormulaBoxes& typed);

  const std::vector<FormulaListItem>& Items() const { return items_; }
  int SelectedItem() const { return selected_; }
  const FormulaBoxes& Boxes() const { return boxes_; }
  bool CanDelete() const { return canDelete_; }
  bool EditPending() const { return editPending_; }
  int EditedIndex() const { return editedIndex_; }

 private:
  bool SettlePendingEdit();
  void ShowEntry(int index);
  int ItemOfIndex(int index) const;
  void DropUnsavedItem();

  UserFormulaTable& table_;
  std::vector<std::string>& functionNames_;
  SettingsWriter write_;
  FormulaAsker ask_;
  std::vector<FormulaListItem> items_;
  int selected_ = -1;
  FormulaBoxes boxes_;
  bool canDelete_ = false;
  bool editPending_ = false;
  int editedIndex_ = -1;
};

}  // namespace cb
