/*
 * Plays a user's steps against the formula editor without a window: a rig keeps a formula table
 * and a matching settings file in memory, fills the list, then selects, types, saves, adds and
 * deletes. The editor works directly on the rig's table and name list, sends its file writes to
 * FakeIni and puts its questions to a scripted asker. Typing has to be reported through Edit
 * before there is anything to save, except after NewFormula, which starts an edit by itself. Tests
 * queue their answers first, then compare the list, boxes, table entries and recorded writes.
 */
#include "calculator/core/formula_editor.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calculator/core/formula_table_rules.h"
#include "common/core/code_page.h"
#include "fake_ini.h"

namespace cb {
namespace {

using test::FakeIni;

// The editor over a settings file in memory and a scripted asker that
// records every box and answers from `answers` (OK when none is left).
struct EditorRig {
  // One box the editor showed. The defaulted comparison lets a test check the whole sequence of
  // boxes at once, so an extra question fails it just as a wrong text does.
  struct Asked {
    std::wstring Text;
    std::uint32_t Type;
    bool operator==(const Asked&) const = default;
  };
  // This and the members down to answers must stay declared before editor: members are built in
  // declaration order, and the editor's initialiser uses the table, the names and the writer. The
  // writer and the asker also hold addresses inside the rig, so a rig must not be moved once it is
  // built.
  FakeIni ini;
  std::unique_ptr<UserFormulaTable> table = std::make_unique<UserFormulaTable>();
  std::vector<std::string> names;
  std::vector<Asked> asked;
  // Taken from the front, one per box. Error boxes take one too, so a test that expects a question
  // and then an error queues the first answer and lets the error get OK.
  std::deque<int> answers;
  FormulaEditor editor{*table, names, ini.Writer(), [this](std::wstring_view text, std::uint32_t type) {
                         asked.push_back({std::wstring(text), type});
                         if (answers.empty()) return static_cast<int>(kAnswerOk);
                         const int answer = answers.front();
                         answers.pop_front();
                         return answer;
                       }};

  // A table of `entries` (wide, converted to code page 936), also stored in
  // the file with its count, then the initial fill.
  explicit EditorRig(std::vector<std::wstring> entries = {}) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      (*table)[i] = WideToAnsiString(entries[i]);
      // Set goes past the recording writer, so Writes is still empty when a test begins and holds
      // just what the editor wrote.
      ini.Set(L"公式", std::to_wstring(i), entries[i]);
    }
    // The count includes entries without a bar, since they take up a table index as well.
    ini.Set(L"公式", L"数量", std::to_wstring(entries.size()));
    names = BuildFunctionNameList(*table);
    editor.Fill();
  }
  std::wstring Entry(int i) const { return AnsiToWide((*table)[static_cast<std::size_t>(i)]); }
  void Edit(const FormulaBoxes& boxes) { editor.FormulaEdited(boxes); }
};

// Entry i carries its number in both name and expression, for example "F3|a+3|说明" for 3, so an
// entry that has moved can be told from its new neighbours.
std::vector<std::wstring> Numbered(int count) {
  std::vector<std::wstring> entries;
  for (int i = 0; i < count; ++i) entries.push_back(L"F" + std::to_wstring(i) + L"|a+" + std::to_wstring(i) + L"|说明");
  return entries;
}

const EditorRig::Asked kSaveQuestion{kSaveQuestionText, kBoxYesNoCancel | kBoxIconQuestion};

TEST(FormulaEditorFill, ListsEveryEntryWithABarUnderItsTableIndex) {
  EditorRig rig({L"Ab|a*2|乘二", L"junk without a bar", L"Cd|c|"});
  // The middle entry has no bar and gets no item, so list position 1 stands for table index 2.
  // Position and index must not be mixed up when an item is saved or deleted.
  ASSERT_EQ(rig.editor.Items(), (std::vector<FormulaListItem>{{L"Ab", 0}, {L"Cd", 2}}));
  EXPECT_EQ(rig.editor.SelectedItem(), 0);
  EXPECT_EQ(rig.editor.Boxes(), (FormulaBoxes{L"Ab", L"a*2", L"乘二"}));
  EXPECT_EQ(rig.editor.EditedIndex(), 0);
  EXPECT_TRUE(rig.editor.CanDelete());
  EXPECT_FALSE(rig.editor.EditPending());
  EXPECT_TRUE(rig.ini.Writes.empty());
  EXPECT_TRUE(rig.asked.empty());

  EditorRig empty;
  EXPECT_TRUE(empty.editor.Items().empty());
  // -1 means that no item is selected.
  EXPECT_EQ(empty.editor.SelectedItem(), -1);
  EXPECT_FALSE(empty.editor.CanDelete());
  // With nothing to delete a key release does not make an edit.
  empty.Edit({L"x", L"", L""});
  EXPECT_FALSE(empty.editor.EditPending());
}

TEST(FormulaEditorSave, WritesOnlyTheEntryAndTheCount) {
  EditorRig rig(Numbered(10));
  // No edit is pending yet, so the selection moves to entry 2 without a save question.
  rig.editor.SelectFormula(2, rig.editor.Boxes());
  rig.Edit({L"Spq", L"a*c", L"面积"});
  ASSERT_TRUE(rig.editor.EditPending());
  EXPECT_TRUE(rig.editor.SaveFormula({L"Spq", L"a*c", L"面积"}));
  // The entry goes out first, then the count, which is written although it is still 10. The other
  // nine entries are not rewritten.
  EXPECT_EQ(rig.ini.Writes, (std::vector<FakeIni::Write>{{L"公式", L"2", L"Spq|a*c|面积"}, {L"公式", L"数量", L"10"}}));
  EXPECT_EQ(rig.Entry(2), L"Spq|a*c|面积");
  EXPECT_EQ(rig.editor.Items()[2], (FormulaListItem{L"Spq", 2}));
  EXPECT_FALSE(rig.editor.EditPending());
  // The name list holds names in upper case and follows the save: "SPQ" has come in and the old
  // "F2" is gone.
  EXPECT_NE(std::find(rig.names.begin(), rig.names.end(), "SPQ"), rig.names.end());
  EXPECT_EQ(std::find(rig.names.begin(), rig.names.end(), "F2"), rig.names.end());
}

TEST(FormulaEditorSave, BarsAreRemovedByCharacter) {
  // Guards the premise of this test: a removal that worked on bytes would take the second half of
  // this character for a bar and cut it in two.
  ASSERT_EQ(WideToAnsiString(L"億"), "\x83\x7C");  // the trail byte is "|"
  EditorRig rig({L"Ab|a|x"});
  // SaveFormula takes the text from its own argument, so these empty boxes do no more than make an
  // edit pending.
  rig.Edit({});
  ASSERT_TRUE(rig.editor.SaveFormula({L"億|a|b", L"a|*2|", L"一|二"}));
  const std::string stored = (*rig.table)[0];
  EXPECT_EQ(stored, WideToAnsiString(L"億ab|a*2|一二"));
  // Reading must split at real bars too. Split by bytes, the name would end after the first byte
  // of 億.
  const FormulaEntry entry = ReadFormulaEntry(stored);
  EXPECT_EQ(AnsiToWide(entry.name), L"億ab");
  EXPECT_EQ(AnsiToWide(entry.expression), L"a*2");
  EXPECT_EQ(rig.editor.Items()[0].Name, L"億ab");
  // A stored entry with 億 shows in the boxes whole.
  EditorRig reread({AnsiToWide(stored)});
  EXPECT_EQ(reread.editor.Boxes(), (FormulaBoxes{L"億ab", L"a*2", L"一二"}));
}

TEST(FormulaEditorSave, NameWarningsEndTheSaveAndKeepTheEditPending) {
  struct Case {
    const wchar_t* name;
    const wchar_t* warning;  // nullptr: saved
  };
  // Names are compared without regard to case, and as a whole: "Sins" merely begins like a
  // built-in and is accepted. "Cd" is the name of the entry being edited, which does not clash
  // with itself.
  const Case cases[] = {
      {L"sin", kBuiltinNameText}, {L"SIN", kBuiltinNameText}, {L"Sin", kBuiltinNameText}, {L"e", kBuiltinNameText},
      {L"PI", kBuiltinNameText},  {L"hex", kBuiltinNameText}, {L"aB", kNameInUseText},    {L"AB", kNameInUseText},
      {L"Sins", nullptr},         {L"Cd", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.name));
    // "Ab" is carried twice: the warning still comes once.
    EditorRig rig({L"Ab|a|x", L"Cd|c|y", L"ab|b|z"});
    rig.editor.SelectFormula(1, rig.editor.Boxes());
    rig.Edit({c.name, L"a+1", L""});
    const bool saved = rig.editor.SaveFormula({c.name, L"a+1", L""});
    if (!c.warning) {
      EXPECT_TRUE(saved);
      EXPECT_TRUE(rig.asked.empty());
      continue;
    }
    EXPECT_FALSE(saved);
    std::wstring shown(c.name);
    std::erase(shown, L'|');
    ASSERT_EQ(rig.asked, (std::vector<EditorRig::Asked>{{c.warning + shown, kBoxIconError}}));
    // A refused save changes nothing: the edit stays pending, and table and file keep the old
    // entry.
    EXPECT_TRUE(rig.editor.EditPending());
    EXPECT_EQ(rig.Entry(1), L"Cd|c|y");
    EXPECT_TRUE(rig.ini.Writes.empty());
  }
}

// Nothing left of the name: a message of its own, not the built-in one, and
// not the name-in-use one either when a hand-edited entry has no name.
TEST(FormulaEditorSave, AnEmptyNameIsRefusedWithItsOwnMessage) {
  // Bars are removed before the name is judged, so "|" and "||" count as empty just like "".
  for (const wchar_t* name : {L"", L"|", L"||"}) {
    SCOPED_TRACE(WideToUtf8(name));
    EditorRig rig({L"Ab|a|x", L"Cd|c|y", L"|e|z"});
    rig.editor.SelectFormula(1, rig.editor.Boxes());
    rig.Edit({name, L"a+1", L""});
    EXPECT_FALSE(rig.editor.SaveFormula({name, L"a+1", L""}));
    ASSERT_EQ(rig.asked, (std::vector<EditorRig::Asked>{{kEmptyNameText, kBoxIconError}}));
    EXPECT_TRUE(rig.editor.EditPending());
    EXPECT_EQ(rig.Entry(1), L"Cd|c|y");
    EXPECT_TRUE(rig.ini.Writes.empty());
  }
}

TEST(FormulaEditorDelete, MovesTheLaterEntriesDownAndRewritesTheKeys) {
  EditorRig rig(Numbered(10));
  const std::wstring last = rig.Entry(9);
  rig.editor.SelectFormula(3, rig.editor.Boxes());
  // First the answer No: the entry stays and nothing is written.
  rig.answers = {kAnswerNo};
  rig.editor.DeleteFormula(rig.editor.Boxes());
  EXPECT_EQ(rig.Entry(3), L"F3|a+3|说明");
  EXPECT_TRUE(rig.ini.Writes.empty());

  rig.answers = {kAnswerYes};
  rig.editor.DeleteFormula(rig.editor.Boxes());
  EXPECT_EQ(rig.asked.back(),
            (EditorRig::Asked{kDeleteQuestionText, kBoxYesNo | kBoxIconQuestion | kBoxDefaultButton2}));
  // Nine entries and the count. Entries 0 to 2 have not moved but are written again as well.
  ASSERT_EQ(rig.ini.Writes.size(), 10u);
  for (int p = 0; p < 9; ++p) {
    SCOPED_TRACE(p);
    // Positions below the deleted 3 keep their entry; from there on each takes the next one, so 2
    // comes from 2, 3 from 4 and 8 from 9.
    const int from = p < 3 ? p : p + 1;
    EXPECT_EQ(rig.ini.Writes[static_cast<std::size_t>(p)],
              (FakeIni::Write{L"公式", std::to_wstring(p),
                              L"F" + std::to_wstring(from) + L"|a+" + std::to_wstring(from) + L"|说明"}));
  }
  EXPECT_EQ(rig.ini.Writes[9], (FakeIni::Write{L"公式", L"数量", L"9"}));
  EXPECT_EQ(rig.ini.Get(L"公式", L"9"), last);  // stands in the file, not read back
  // The slot freed at the end is cleared, or the old last formula would stand in the table twice.
  EXPECT_TRUE(rig.Entry(9).empty());
  ASSERT_EQ(rig.editor.Items().size(), 9u);
  EXPECT_EQ(rig.editor.Items()[3], (FormulaListItem{L"F4", 3}));
  // No item is selected after a delete: the boxes are empty, and another delete needs a new
  // selection first.
  EXPECT_EQ(rig.editor.Boxes(), FormulaBoxes{});
  EXPECT_FALSE(rig.editor.CanDelete());
  // 27 names that do not come from the table, and the nine formulas left.
  EXPECT_EQ(rig.names.size(), 27u + 9u);
}

TEST(FormulaEditorDelete, TheOnlyFormulaLeavesAnEmptyListAndItsKey) {
  EditorRig rig({L"Ab|a|x"});
  rig.answers = {kAnswerYes};
  rig.editor.DeleteFormula(rig.editor.Boxes());
  EXPECT_TRUE(rig.editor.Items().empty());
  // No later entry has to move, so the count is the single write and the old text stays under key
  // "0".
  EXPECT_EQ(rig.ini.Writes, (std::vector<FakeIni::Write>{{L"公式", L"数量", L"0"}}));
  EXPECT_TRUE(rig.ini.Has(L"公式", L"0"));
}

TEST(FormulaEditorSelect, SaveQuestionAnswers) {
  // Typed over entry 0 while item 1 is being chosen. Each answer starts from a new rig, so no case
  // sees the saves of another.
  const FormulaBoxes typed{L"Zz", L"a*9", L"改"};
  for (int answer : {kAnswerNo, kAnswerYes, kAnswerCancel}) {
    SCOPED_TRACE(answer);
    EditorRig rig({L"Ab|a|x", L"Cd|c|y"});
    rig.Edit(typed);
    rig.answers = {answer};
    rig.editor.SelectFormula(1, typed);
    EXPECT_EQ(rig.asked, (std::vector<EditorRig::Asked>{kSaveQuestion}));
    // The list shows the new selection whatever the answer. After Cancel it therefore differs from
    // EditedIndex, which still points to the entry in the boxes.
    EXPECT_EQ(rig.editor.SelectedItem(), 1);
    if (answer == kAnswerCancel) {
      EXPECT_EQ(rig.editor.Boxes(), typed);
      EXPECT_EQ(rig.editor.EditedIndex(), 0);
      EXPECT_TRUE(rig.editor.EditPending());
      // 保存修改 then saves the former entry.
      EXPECT_TRUE(rig.editor.SaveFormula(typed));
      // The save follows EditedIndex 0, not the selected item 1; otherwise the typed text would
      // overwrite "Cd".
      EXPECT_EQ(rig.Entry(0), L"Zz|a*9|改");
      continue;
    }
    EXPECT_EQ(rig.editor.Boxes(), (FormulaBoxes{L"Cd", L"c", L"y"}));
    EXPECT_EQ(rig.editor.EditedIndex(), 1);
    EXPECT_FALSE(rig.editor.EditPending());
    EXPECT_EQ(rig.Entry(0), answer == kAnswerYes ? L"Zz|a*9|改" : L"Ab|a|x");
    // Yes costs two writes, the entry and the count.
    EXPECT_EQ(rig.ini.Writes.size(), answer == kAnswerYes ? 2u : 0u);
  }
}

TEST(FormulaEditorSelect, YesWithARefusedNameStopsLikeCancel) {
  EditorRig rig({L"Ab|a|x", L"Cd|c|y"});
  const FormulaBoxes typed{L"cos", L"a", L""};
  rig.Edit(typed);
  rig.answers = {kAnswerYes};
  rig.editor.SelectFormula(1, typed);
  // The save question, answered Yes, then the error about the built-in name "cos", which got the
  // default OK.
  ASSERT_EQ(rig.asked.size(), 2u);
  EXPECT_EQ(rig.asked[1].Type, kBoxIconError);
  EXPECT_EQ(rig.editor.Boxes(), typed);
  EXPECT_EQ(rig.editor.EditedIndex(), 0);
  EXPECT_TRUE(rig.editor.EditPending());
  rig.answers = {kAnswerYes};
  // Closing asks again, and the name is refused again. -1 reports that the edit is still
  // unsettled.
  EXPECT_EQ(rig.editor.SettingsFormClosing(typed), -1);
}

TEST(FormulaEditorNew, OnAnEmptyTable) {
  EditorRig rig;
  rig.editor.NewFormula({});
  EXPECT_EQ(rig.editor.Items(), (std::vector<FormulaListItem>{{L"新函数", 0}}));
  EXPECT_EQ(rig.editor.Boxes(), (FormulaBoxes{L"新函数", L"", L""}));
  EXPECT_TRUE(rig.editor.EditPending());
  // The table was empty, so nothing could be deleted before, and neither NewFormula nor the save
  // changes that. Selecting the item does.
  EXPECT_FALSE(rig.editor.CanDelete());
  ASSERT_TRUE(rig.editor.SaveFormula({L"Dbl", L"a*2", L"双"}));
  EXPECT_EQ(rig.ini.Writes, (std::vector<FakeIni::Write>{{L"公式", L"0", L"Dbl|a*2|双"}, {L"公式", L"数量", L"1"}}));
  EXPECT_EQ(rig.editor.Items(), (std::vector<FormulaListItem>{{L"Dbl", 0}}));
  EXPECT_FALSE(rig.editor.CanDelete());
  rig.editor.SelectFormula(0, rig.editor.Boxes());
  EXPECT_TRUE(rig.editor.CanDelete());
}

TEST(FormulaEditorNew, TakesTheUsedCountAsItsIndex) {
  // An entry without "|" has no item: the item count (2) would overwrite "Cd".
  EditorRig rig({L"Ab|a|x", L"junk", L"Cd|c|y"});
  rig.editor.NewFormula(rig.editor.Boxes());
  // Three entries are in use, counting the one without a bar, so the new one gets index 3.
  EXPECT_EQ(rig.editor.Items().back(), (FormulaListItem{L"新函数", 3}));
  ASSERT_TRUE(rig.editor.SaveFormula({L"Ef", L"e1", L""}));
  EXPECT_EQ(rig.Entry(2), L"Cd|c|y");
  EXPECT_EQ(rig.Entry(3), L"Ef|e1|");
  EXPECT_EQ(rig.ini.Writes[0], (FakeIni::Write{L"公式", L"3", L"Ef|e1|"}));
  // The item of "Cd" deletes "Cd", not the entry at its list position.
  rig.editor.SelectFormula(1, rig.editor.Boxes());
  rig.answers = {kAnswerYes};
  rig.editor.DeleteFormula(rig.editor.Boxes());
  EXPECT_EQ(rig.Entry(1), L"junk");
  // "Ef" has moved from 3 down to 2, into the place of "Cd".
  EXPECT_EQ(rig.Entry(2), L"Ef|e1|");
  EXPECT_EQ(rig.editor.Items(), (std::vector<FormulaListItem>{{L"Ab", 0}, {L"Ef", 2}}));
}

TEST(FormulaEditorNew, TheTwoHundredAndFirstIsRefused) {
  // One short of full: the first new formula takes the last index, 199, and the second finds no
  // room.
  EditorRig rig(Numbered(199));
  rig.editor.NewFormula(rig.editor.Boxes());
  ASSERT_TRUE(rig.editor.SaveFormula({L"Last", L"a", L""}));
  EXPECT_EQ(rig.editor.Items().size(), 200u);
  rig.editor.NewFormula(rig.editor.Boxes());
  EXPECT_EQ(rig.asked, (std::vector<EditorRig::Asked>{{kTableFullText, kBoxIconWarning}}));
  EXPECT_EQ(rig.editor.Items().size(), 200u);
  // The refusal comes before any change, so the last saved formula is still the one being edited.
  EXPECT_FALSE(rig.editor.EditPending());
  EXPECT_EQ(rig.editor.EditedIndex(), 199);
}

TEST(FormulaEditorNew, ADiscardedNewItemLeavesTheList) {
  EditorRig rig({L"Ab|a|x"});
  rig.editor.NewFormula(rig.editor.Boxes());
  // Cancel keeps the unsaved item in the list and its edit pending.
  rig.answers = {kAnswerCancel};
  EXPECT_EQ(rig.editor.SettingsFormClosing(rig.editor.Boxes()), -1);
  EXPECT_EQ(rig.editor.Items().size(), 2u);
  EXPECT_TRUE(rig.editor.EditPending());
  // No to the question of a second 新增: one new item, not two under one index.
  rig.answers = {kAnswerNo};
  rig.editor.NewFormula(rig.editor.Boxes());
  EXPECT_EQ(rig.editor.Items(), (std::vector<FormulaListItem>{{L"Ab", 0}, {L"新函数", 1}}));
  rig.answers = {kAnswerNo};
  // 0 after No: the edit is dropped together with its item, and closing may go on.
  EXPECT_EQ(rig.editor.SettingsFormClosing(rig.editor.Boxes()), 0);
  EXPECT_EQ(rig.editor.Items(), (std::vector<FormulaListItem>{{L"Ab", 0}}));
  EXPECT_TRUE(rig.ini.Writes.empty());
  // A new item lives in the list alone until it is saved, so dropping it leaves no trace in table
  // or file.
  EXPECT_EQ(rig.Entry(1), L"");
}

TEST(FormulaEditorNew, DeletingAnUnsavedItemTouchesNoEntry) {
  EditorRig rig({L"Ab|a|x"});
  rig.editor.NewFormula(rig.editor.Boxes());
  // The new item has index 1, where the table has no entry yet. Deleting it must remove the item
  // without shifting or writing entries.
  ASSERT_TRUE(rig.editor.CanDelete());
  rig.answers = {kAnswerYes};
  rig.editor.DeleteFormula(rig.editor.Boxes());
  EXPECT_EQ(rig.editor.Items(), (std::vector<FormulaListItem>{{L"Ab", 0}}));
  EXPECT_EQ(rig.Entry(0), L"Ab|a|x");
  EXPECT_TRUE(rig.ini.Writes.empty());
}

}  // namespace
}  // namespace cb
