/*
 * Checks the window that lists, previews, edits, adds, renames and deletes colour schemes kept in
 * one section of a settings file. The window functions share a state object and reach the file,
 * the prompts and the colours in use through a host of callbacks, which the rig answers from
 * scripts. Opening comes first: it reads the names and selects a scheme, and the other actions
 * work on that selection. A preview changes only the colours in use; OK stores the selected
 * number, and closing without it goes back to the earlier colours. List positions count from 0,
 * while the file keys and the stored number count from 1.
 */
#include "calculator/core/colour_scheme_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "fake_ini.h"

namespace {

using cb::test::FakeIni;

constexpr const wchar_t* kSection = L"ThemesWin";

// The window's surroundings: the settings file, an input box and a message
// box that answer from a script, and a colour dialog that does the same.
struct SchemeRig {
  FakeIni ini;
  // Answers are taken from the front, one per prompt. An empty queue also answers as Cancel, so an
  // unplanned prompt cannot supply a name.
  std::deque<std::wstring> names;  // input box answers, "" = Cancel
  std::vector<cb::SchemeNameRequest> asked;
  int messageAnswer = cb::kSchemeAnswerYes;
  std::vector<std::pair<std::wstring, unsigned>> messages;
  std::deque<std::wstring> colours;  // colour dialog answers
  // Records the colour each dialog was opened with; its size also tells how often the dialog was
  // shown.
  std::vector<cb::PackedHsb> colourAsked;
  int sectionsDeleted = 0;
  // The host holds a pointer to this object, so a preview shows up here directly. The rig must
  // therefore stay in place while a host is used.
  cb::SchemeColors inUse;
  cb::SchemeWindowState state;

  // The section's key lines in file order: the schemes by number, WThemID
  // last, as the defaults and later additions leave them.
  std::string SectionLines() const {
    std::vector<std::pair<std::wstring, std::wstring>> keys;
    for (const auto& [where, value] : ini.Values)
      if (where.first == kSection) keys.emplace_back(where.second, value);
    // Digit keys sort by their numeric value, since text order would put 10 before 2. Other keys
    // get 2 to the power of 40 and so come after the numbered schemes.
    auto order = [](const std::wstring& key) {
      return !key.empty() && std::all_of(key.begin(), key.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })
                 ? std::stoll(key)
                 : (1LL << 40);
    };
    // The sort is stable, so keys of equal rank, such as several without a number, keep the order
    // in which they were collected.
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const auto& a, const auto& b) { return order(a.first) < order(b.first); });
    std::string lines;
    for (const auto& [key, value] : keys) {
      if (!lines.empty()) lines += "\r\n";
      lines += cb::WideToAnsiString(key + L"=" + value);
    }
    return lines;
  }

  // Each call builds a new set of callbacks on the same rig, so scripts, files and records carry
  // on from one window function to the next.
  cb::SchemeWindowHost Host() {
    cb::SchemeWindowHost host;
    host.Read = ini.Reader();
    host.Write = ini.Writer();
    host.ReadSection = [this](std::wstring_view) { return SectionLines(); };
    // Removes the whole section, including the stored number, and counts the call so that tests
    // can tell replacing the schemes from merely reading them.
    host.DeleteSection = [this](std::wstring_view section) {
      ++sectionsDeleted;
      std::erase_if(ini.Values, [&](const auto& entry) { return entry.first.first == section; });
    };
    host.AskName = [this](const cb::SchemeNameRequest& request) {
      asked.push_back(request);
      std::wstring answer = names.empty() ? L"" : names.front();
      if (!names.empty()) names.pop_front();
      return answer;
    };
    host.ShowMessage = [this](std::wstring_view text, unsigned type) {
      messages.emplace_back(std::wstring(text), type);
      return messageAnswer;
    };
    host.PickColor = [this](cb::PackedHsb initial) {
      colourAsked.push_back(initial);
      std::wstring answer = colours.empty() ? L"" : colours.front();
      if (!colours.empty()) colours.pop_front();
      return answer;
    };
    host.Colors = &inUse;
    return host;
  }

  // Four schemes A to D under keys 1 to 4, WThemID as given, spare colour 9.
  void FourSchemes(const wchar_t* inUseNumber) {
    // A scheme is a name and four hexadecimal colours, so "11" in the next line means 0x11. The
    // order is title bar, window, a third colour and line number.
    ini.Set(kSection, L"1", L"A|1|2|3|4");
    ini.Set(kSection, L"2", L"B|11|12|13|14");
    ini.Set(kSection, L"3", L"C|21|22|23|24");
    ini.Set(kSection, L"4", L"D|31|32|33|34");
    ini.Set(kSection, L"WThemID", inUseNumber);
    inUse.SpareColor = 9;
  }
  cb::SchemeWindowUpdate Show() {
    cb::SchemeWindowUpdate update = cb::ColorSetFormShown(state, Host());
    // Writes made while opening are forgotten, so later checks for an empty list or an exact count
    // cover only the action under test.
    ini.Writes.clear();
    return update;
  }
  std::wstring Key(const wchar_t* key) const { return ini.Get(kSection, key); }
};

// Takes the first, second and fourth colour of a scheme. The third is left out because a preview
// does not copy it to the colours in use.
void ExpectInUse(const cb::SchemeColors& c, cb::PackedHsb title, cb::PackedHsb window, cb::PackedHsb lines) {
  EXPECT_EQ(c.TitleBarColor, title);
  EXPECT_EQ(c.WindowColor, window);
  EXPECT_EQ(c.LineNumberColor, lines);
}

TEST(ColorSetFormShown, AnEmptySectionGetsTheDefaultsAndSelectsSchemeTwo) {
  SchemeRig rig;
  // The section exists but holds no scheme, only an empty number. That is enough for it to be
  // deleted and filled with the defaults.
  rig.ini.Set(kSection, L"WThemID", L"");
  const cb::SchemeWindowUpdate update = cb::ColorSetFormShown(rig.state, rig.Host());
  EXPECT_EQ(rig.sectionsDeleted, 1);
  ASSERT_EQ(rig.state.Names.size(), 29u);
  EXPECT_EQ(rig.state.Names[1], L"灰度");
  // The name contains commas of its own, so only the bar may separate a name from its colours.
  EXPECT_EQ(rig.state.Names[11], L"少女、粉色，彩妆");
  EXPECT_EQ(rig.state.StoredSchemeNumber, 2);
  // Stored number 2 selects list position 1.
  EXPECT_EQ(rig.state.SelectedScheme, 1);
  EXPECT_TRUE(update.ListChanged);
  EXPECT_TRUE(update.ColorsChanged);
  // 灰度|1A8043|38405F|328058|B4050 previewed; the spare colour is not touched.
  ExpectInUse(rig.inUse, 0x1A8043, 0x38405F, 0xB4050);
  EXPECT_EQ(rig.inUse.SpareColor, 0u);
  // The state keeps the four colours of the scheme, including the third one, which is missing from
  // the colours in use.
  EXPECT_EQ(rig.state.ShownSchemeColors, (std::array<cb::PackedHsb, 4>{0x1A8043, 0x38405F, 0x328058, 0xB4050}));
}

TEST(ColorSetFormShown, SchemesWithoutAUsableNumberAreListedNotReplaced) {
  // The values cover an empty text, zero, a number beyond the four schemes, a negative one and one
  // that is not a number. None of them may cause the user's schemes to be replaced by defaults.
  for (const wchar_t* id : {L"", L"0", L"9", L"-1", L"x"}) {
    SCOPED_TRACE(cb::WideToUtf8(id));
    SchemeRig rig;
    rig.FourSchemes(id);
    // The third value here is the line number colour, whereas a stored scheme has that colour in
    // fourth place.
    rig.inUse = {100, 200, 300, 9};
    rig.Show();
    EXPECT_EQ(rig.sectionsDeleted, 0);
    EXPECT_EQ(rig.state.Names, (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_EQ(rig.Key(L"1"), L"A|1|2|3|4");
    EXPECT_EQ(rig.state.SelectedScheme, 0);  // the first scheme
    ExpectInUse(rig.inUse, 1, 2, 4);
    // Closing without 确定 brings back the colours in use when it opened.
    const cb::SchemeWindowUpdate update = cb::ColorSetFormClosing(rig.state, rig.Host());
    EXPECT_TRUE(update.ColorsChanged);
    ExpectInUse(rig.inUse, 100, 200, 300);
    EXPECT_TRUE(rig.ini.Writes.empty());
  }
}

TEST(ColorSetFormShown, NamesEndAtTheFirstBarAndCaseOfTheKeyIsIgnored) {
  SchemeRig rig;
  rig.ini.Set(kSection, L"1", L"红色，热情|1|2|3|4");
  rig.ini.Set(kSection, L"2", L"坏");  // no colours: listed, never applied
  rig.ini.Set(kSection, L"wthemid", L"2");
  rig.inUse = {7, 8, 9, 10};
  rig.Show();
  EXPECT_EQ(rig.state.Names, (std::vector<std::wstring>{L"红色，热情", L"坏"}));
  EXPECT_EQ(rig.state.SelectedScheme, 1);
  // The scheme without colours is selected, but the colours in use stay as they were before
  // opening.
  ExpectInUse(rig.inUse, 7, 8, 9);
}

TEST(ParseSchemeSection, FileOrderAndTheStoredNumber) {
  // Blank lines and lines without an equals sign are skipped, and spaces around the sign of the
  // stored number are accepted. A key with nothing after the sign still gives an empty name, so
  // the positions in the list keep matching the lines.
  const cb::SchemeSection section = cb::ParseSchemeSection("1=a|1|2|3|4\r\n\r\nWThemID = 3\r\nno equals\r\n2=b\r\n3=");
  EXPECT_EQ(section.Names, (std::vector<std::wstring>{L"a", L"b", L""}));
  EXPECT_EQ(section.StoredNumber, 3);
  EXPECT_TRUE(cb::ParseSchemeSection("").Names.empty());
  // A "|" byte inside a Chinese character does not end the name (0xDD 0x7C is one character).
  const cb::SchemeSection chinese = cb::ParseSchemeSection(std::string("1=\xDD\x7C|1|2|3|4"));
  ASSERT_EQ(chinese.Names.size(), 1u);
  EXPECT_EQ(chinese.Names[0].size(), 1u);
  EXPECT_EQ(chinese.Names[0], cb::AnsiToWide("\xDD\x7C"));
}

TEST(PreviewScheme, AUsableSchemeBecomesTheColorsInUseAnUnusableOneChangesNothing) {
  SchemeRig rig;
  rig.FourSchemes(L"1");
  // One colour is missing, which makes the whole scheme unusable; the three that are present are
  // not applied either.
  rig.ini.Set(kSection, L"3", L"C|21|22|23");
  rig.Show();
  auto update = cb::PreviewScheme(rig.state, rig.Host(), 1);
  EXPECT_TRUE(update.ColorsChanged);
  ExpectInUse(rig.inUse, 0x11, 0x12, 0x14);
  EXPECT_EQ(rig.inUse.SpareColor, 9u);
  update = cb::PreviewScheme(rig.state, rig.Host(), 2);
  EXPECT_FALSE(update.ColorsChanged);
  // The selection moves even though no colours were applied, so the list and the state agree on
  // the row the user clicked.
  EXPECT_EQ(rig.state.SelectedScheme, 2);
  ExpectInUse(rig.inUse, 0x11, 0x12, 0x14);
  // A position past the end clears the selection instead of keeping the old one.
  cb::PreviewScheme(rig.state, rig.Host(), 7);
  EXPECT_EQ(rig.state.SelectedScheme, -1);
  EXPECT_TRUE(rig.ini.Writes.empty());
}

TEST(ColorListClickEdits, RightOfTheLabelsAndOnARow) {
  struct Case {
    int x, y, top;
    double scale;
    bool edits;
  };
  // The editable part starts at x 85 and a row is 30 units high, so three rows end at y 90. The
  // third number is the first visible row: with 1, y 30 is row 2 and y 60 would be row 3, which
  // does not exist. At scale 1.5 the edge is 127.5, so pixel 127 misses and pixel 128 hits.
  const Case cases[] = {
      {84, 5, 0, 1.0, false},   {85, 5, 0, 1.0, true},     {190, 89, 0, 1.0, true},
      {100, 90, 0, 1.0, false},  // below the third row
      {100, 30, 1, 1.0, true},  {100, 60, 1, 1.0, false},  {127, 5, 0, 1.5, false},
      {128, 134, 0, 1.5, true}, {128, 135, 0, 1.5, false}, {100, -1, 0, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " top " + std::to_string(c.top));
    EXPECT_EQ(cb::ColorListClickEdits(c.x, c.y, c.top, c.scale, c.scale), c.edits);
  }
}

TEST(EditSchemeColor, EachRowEditsItsColorAndStoresTheColorsInUse) {
  struct Case {
    int row;
    cb::PackedHsb asked;
    const wchar_t* stored;
  };
  // Scheme B in use; the chosen colour is a system colour; c3 is stored as the spare colour.
  const Case cases[] = {
      {0, 0x11, L"B|80000F|12|9|14"},
      {1, 0x12, L"B|11|80000F|9|14"},
      {2, 0x14, L"B|11|12|9|80000F"},  // 行号 is the fourth colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SchemeRig rig;
    rig.FourSchemes(L"2");
    rig.Show();
    rig.colours = {L"&H0080000F"};
    const cb::SchemeWindowUpdate update = cb::EditSchemeColor(rig.state, rig.Host(), c.row);
    EXPECT_TRUE(update.ColorsChanged);
    EXPECT_EQ(rig.colourAsked, std::vector<cb::PackedHsb>{c.asked});
    // The line is rebuilt from the colours in use, not patched. Scheme B had 13 in third place,
    // and it becomes 9, the spare colour, whichever row was edited.
    EXPECT_EQ(rig.Key(L"2"), c.stored);
    ASSERT_EQ(rig.ini.Writes.size(), 1u);
    // List row 2 belongs to colour position 3, so the row must be translated before it is used as
    // an index.
    EXPECT_EQ(rig.state.ShownSchemeColors[static_cast<std::size_t>(cb::SchemeColorIndex(c.row))], 0x80000Fu);
  }
}

TEST(EditSchemeColor, NoChoiceNoColorRowNoSchemeChangeNothing) {
  SchemeRig rig;
  rig.FourSchemes(L"2");
  rig.Show();
  // The first answer is Cancel and the second is a text for no colour. Both open the dialog, which
  // explains the count of two below.
  rig.colours = {L"", L"&HFFFFFFFF"};
  EXPECT_FALSE(cb::EditSchemeColor(rig.state, rig.Host(), 0).ColorsChanged);
  EXPECT_FALSE(cb::EditSchemeColor(rig.state, rig.Host(), 2).ColorsChanged);
  EXPECT_FALSE(cb::EditSchemeColor(rig.state, rig.Host(), 3).ColorsChanged);
  EXPECT_EQ(rig.colourAsked.size(), 2u);
  rig.state.SelectedScheme = -1;
  // A valid answer is waiting, so a dialog opened without a selection would be noticed by a
  // further request and a changed colour.
  rig.colours = {L"&H00000001"};
  EXPECT_FALSE(cb::EditSchemeColor(rig.state, rig.Host(), 0).ColorsChanged);
  EXPECT_EQ(rig.colourAsked.size(), 2u);
  EXPECT_TRUE(rig.ini.Writes.empty());
  ExpectInUse(rig.inUse, 0x11, 0x12, 0x14);
}

TEST(NewScheme, StoresTheColorsInUseUnderTheNextKeyAndRefusesADuplicate) {
  SchemeRig rig;
  rig.FourSchemes(L"2");
  rig.Show();
  // The same name is given twice: the first call stores it and the second must find it in the
  // list.
  rig.names = {L"新的配色方案", L"新的配色方案"};
  cb::SchemeWindowUpdate update = cb::NewScheme(rig.state, rig.Host());
  ASSERT_EQ(rig.asked.size(), 1u);
  EXPECT_EQ(rig.asked[0].Title, L"新增方案名称");
  EXPECT_EQ(rig.asked[0].Prompt, L"输入方案名称");
  EXPECT_EQ(rig.asked[0].DefaultText, L"新的配色方案");
  EXPECT_EQ(rig.asked[0].MaxLength, 260);
  EXPECT_TRUE(update.ListChanged);
  // Four schemes exist, so the next key is 5. The title bar, window and line number colours come
  // from scheme B in use, and the spare colour 9 fills the third place.
  EXPECT_EQ(rig.Key(L"5"), L"新的配色方案|11|12|9|14");
  EXPECT_EQ(rig.state.Names.back(), L"新的配色方案");
  EXPECT_EQ(rig.state.SelectedScheme, 4);
  // The new scheme is selected at once but not yet stored as the chosen one; that is left to OK.
  EXPECT_EQ(rig.Key(L"WThemID"), L"2");
  ExpectInUse(rig.inUse, 0x11, 0x12, 0x14);

  rig.ini.Writes.clear();
  update = cb::NewScheme(rig.state, rig.Host());
  EXPECT_FALSE(update.ListChanged);
  ASSERT_EQ(rig.messages.size(), 1u);
  EXPECT_EQ(rig.messages[0].first, L"方案名称已经存在，请另外取名。");
  EXPECT_EQ(rig.messages[0].second, cb::kSchemeErrorBox);
  EXPECT_TRUE(rig.ini.Writes.empty());
  EXPECT_EQ(rig.state.Names.size(), 5u);
}

TEST(NewScheme, BarsAreRemovedFromTheNameAndNothingLeftIsNoAnswer) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* stored;  // key 5, nullptr for nothing stored
  };
  // Bars have to go because the name ends at the first one when it is read again. A name of bars
  // only becomes empty and is treated like Cancel, without a message.
  const Case cases[] = {
      {L"a|b", L"ab|11|12|9|14"},
      {L"|", nullptr},
      {L"", nullptr},
      {L"b", L"b|11|12|9|14"},  // names compare case-sensitively
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(c.typed));
    SchemeRig rig;
    rig.FourSchemes(L"2");
    rig.Show();
    rig.names = {c.typed};
    cb::NewScheme(rig.state, rig.Host());
    // A key that is not there is expected to read as an empty text, so the list size below
    // confirms that nothing was added.
    EXPECT_EQ(rig.Key(L"5"), c.stored ? c.stored : L"");
    EXPECT_EQ(rig.state.Names.size(), c.stored ? 5u : 4u);
    EXPECT_TRUE(rig.messages.empty());
  }
}

TEST(RenameScheme, TheUnchangedNameIsADuplicateANewOneIsStored) {
  SchemeRig rig;
  rig.FourSchemes(L"2");
  rig.Show();
  // The comparison includes the scheme being renamed, so confirming the old name B is refused as a
  // duplicate.
  rig.names = {L"B", L"蓝|色"};
  cb::RenameScheme(rig.state, rig.Host());
  EXPECT_EQ(rig.asked[0].Title, L"修改方案名称");
  EXPECT_EQ(rig.asked[0].DefaultText, L"B");
  ASSERT_EQ(rig.messages.size(), 1u);
  EXPECT_EQ(rig.messages[0].first, L"方案名称已经存在，请另外取名。");
  EXPECT_TRUE(rig.ini.Writes.empty());

  const cb::SchemeWindowUpdate update = cb::RenameScheme(rig.state, rig.Host());
  EXPECT_TRUE(update.ListChanged);
  EXPECT_EQ(rig.state.Names[1], L"蓝色");
  EXPECT_EQ(rig.state.SelectedScheme, 1);
  // Renaming also rewrites the colours from those in use, so the third colour changes from 13 to 9
  // along with the name.
  EXPECT_EQ(rig.Key(L"2"), L"蓝色|11|12|9|14");

  rig.state.SelectedScheme = -1;
  rig.names = {L"x"};
  EXPECT_FALSE(cb::RenameScheme(rig.state, rig.Host()).ListChanged);
  EXPECT_EQ(rig.asked.size(), 2u);  // not asked without a selection
}

TEST(DeleteScheme, LaterKeysMoveDownAndWThemIdFollowsTheSchemeInUse) {
  struct Case {
    const char* what;
    const wchar_t* inUse;
    int deleted;
    std::vector<std::wstring> keys;  // keys 1 to 3 afterwards
    int selected;
    const wchar_t* wthemid;
    int writesOfWThemId;
  };
  // The deleted position counts from 0 and the stored number from 1. With number 3 in use,
  // deleting position 1 removes key 2, so C moves from key 3 to key 2 and the number becomes 2. If
  // the scheme in use is itself deleted, the number goes to the one that takes its place, or to
  // the new last one: 4 becomes 3. Schemes deleted above it leave the number unwritten.
  const Case cases[] = {
      {"below the one in use", L"3", 1, {L"A|1|2|3|4", L"C|21|22|23|24", L"D|31|32|33|34"}, 1, L"2", 1},
      {"above the one in use", L"1", 2, {L"A|1|2|3|4", L"B|11|12|13|14", L"D|31|32|33|34"}, 2, L"1", 0},
      {"the one in use, in the middle", L"2", 1, {L"A|1|2|3|4", L"C|21|22|23|24", L"D|31|32|33|34"}, 1, L"2", 1},
      {"the one in use, the last", L"4", 3, {L"A|1|2|3|4", L"B|11|12|13|14", L"C|21|22|23|24"}, 2, L"3", 1},
      {"the first", L"4", 0, {L"B|11|12|13|14", L"C|21|22|23|24", L"D|31|32|33|34"}, 0, L"3", 1},
      {"none in use", L"0", 1, {L"A|1|2|3|4", L"C|21|22|23|24", L"D|31|32|33|34"}, 1, L"0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SchemeRig rig;
    rig.FourSchemes(c.inUse);
    rig.Show();
    // The preview only selects the scheme to delete. It leaves the stored number alone, so the
    // scheme in use and the deleted one can differ.
    cb::PreviewScheme(rig.state, rig.Host(), c.deleted);
    const cb::SchemeWindowUpdate update = cb::DeleteScheme(rig.state, rig.Host());
    ASSERT_EQ(rig.messages.size(), 1u);
    const std::wstring name(1, static_cast<wchar_t>(L'A' + c.deleted));
    EXPECT_EQ(rig.messages[0].first, name + L"\r\n你真的要删除这个配色方案吗？");
    EXPECT_EQ(rig.messages[0].second, cb::kSchemeQuestionBox);
    EXPECT_TRUE(update.ListChanged);
    EXPECT_EQ(rig.Key(L"1"), c.keys[0]);
    EXPECT_EQ(rig.Key(L"2"), c.keys[1]);
    EXPECT_EQ(rig.Key(L"3"), c.keys[2]);
    // After the later keys have moved down, the last key must be removed, or D would be listed
    // twice.
    EXPECT_FALSE(rig.ini.Has(kSection, L"4"));
    EXPECT_EQ(rig.state.Names.size(), 3u);
    EXPECT_EQ(rig.state.SelectedScheme, c.selected);
    EXPECT_EQ(rig.Key(L"WThemID"), c.wthemid);
    EXPECT_EQ(std::count_if(rig.ini.Writes.begin(), rig.ini.Writes.end(),
                            [](const FakeIni::Write& w) { return w.Key == L"WThemID"; }),
              c.writesOfWThemId);
    // The newly selected scheme is applied at once.
    const auto scheme = cb::ParseColorScheme(c.keys[static_cast<std::size_t>(c.selected)]);
    ExpectInUse(rig.inUse, scheme->C1, scheme->C2, scheme->C4);
  }
}

TEST(DeleteScheme, TheLastSchemeAndANoAnswerChangeNothing) {
  SchemeRig rig;
  rig.ini.Set(kSection, L"1", L"A|1|2|3|4");
  rig.ini.Set(kSection, L"WThemID", L"1");
  rig.Show();
  // The count is checked before the question is asked, so the only message is the refusal.
  EXPECT_FALSE(cb::DeleteScheme(rig.state, rig.Host()).ListChanged);
  ASSERT_EQ(rig.messages.size(), 1u);
  EXPECT_EQ(rig.messages[0].first, L"配色只剩余最后1个了，不可以再删除，不然没得用了。");
  EXPECT_EQ(rig.messages[0].second, cb::kSchemeErrorBox);

  SchemeRig no;
  no.FourSchemes(L"1");
  no.Show();
  // The answer differs from the Yes value, so the deletion must stop before anything is written.
  no.messageAnswer = 7;
  EXPECT_FALSE(cb::DeleteScheme(no.state, no.Host()).ListChanged);
  EXPECT_TRUE(no.ini.Writes.empty());
  EXPECT_EQ(no.state.Names.size(), 4u);
}

TEST(ColorSetOk, StoresTheSelectionAndClosesNothingWithoutOne) {
  SchemeRig rig;
  rig.FourSchemes(L"2");
  rig.Show();
  cb::PreviewScheme(rig.state, rig.Host(), 3);
  cb::SchemeWindowUpdate update = cb::ColorSetOk(rig.state, rig.Host());
  EXPECT_TRUE(update.Close);
  EXPECT_EQ(rig.Key(L"WThemID"), L"4");
  // The number is updated in the state as well as in the file. Closing goes by the stored scheme,
  // so a stale value would bring back scheme B.
  EXPECT_EQ(rig.state.StoredSchemeNumber, 4);
  // Closing after 确定 keeps the colours.
  update = cb::ColorSetFormClosing(rig.state, rig.Host());
  EXPECT_FALSE(update.ColorsChanged);
  ExpectInUse(rig.inUse, 0x31, 0x32, 0x34);

  rig.ini.Writes.clear();
  // Without a selection there is no number to store, so OK leaves the window open.
  rig.state.SelectedScheme = -1;
  EXPECT_FALSE(cb::ColorSetOk(rig.state, rig.Host()).Close);
  EXPECT_TRUE(rig.ini.Writes.empty());
}

TEST(ColorSetFormClosing, CancelPreviewsTheStoredSchemeAgain) {
  SchemeRig rig;
  rig.FourSchemes(L"2");
  rig.Show();
  cb::PreviewScheme(rig.state, rig.Host(), 0);
  ExpectInUse(rig.inUse, 1, 2, 4);
  const cb::SchemeWindowUpdate update = cb::ColorSetFormClosing(rig.state, rig.Host());
  EXPECT_TRUE(update.ColorsChanged);
  // Closing moves the selection back along with the colours: stored number 2 means position 1. The
  // number was not changed by the preview, so nothing has to be written.
  EXPECT_EQ(rig.state.SelectedScheme, 1);
  ExpectInUse(rig.inUse, 0x11, 0x12, 0x14);
  EXPECT_TRUE(rig.ini.Writes.empty());
}

}  // namespace
