/*
 * Covers the tip board from its raw text to the strings of its rows. Parsing splits the text into
 * recent tips and a ranking and leaves the fields as undecoded strings; the format functions turn
 * amounts and times into text, and the row functions combine these and decide whether a row is
 * shown. Bad or missing input gives empty strings at each of these stages rather than an error.
 * The last test covers the shared text itself, which one thread replaces while another copies it.
 */
#include "calculator/core/tip_board.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "calculator/core/tip_board_text.h"

namespace cb {
namespace {

// Builds a board text from records of fields: parts joined by 0x01, records
// by 0x02, fields by 0x03.
std::string Join(const std::vector<std::string>& items, char separator) {
  // Separators go only between items, so an empty list and a list of one empty string both give an
  // empty text.
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? std::string(1, separator) : "") + items[i];
  return out;
}
std::string Record(const std::vector<std::string>& fields) { return Join(fields, '\x03'); }
std::string Part(const std::vector<std::string>& records) { return Join(records, '\x02'); }
// The 0x01 is written even when the ranking is empty. A text with no second part at all is made by
// passing the result of Part alone.
std::string Board(const std::string& recent, const std::string& ranking) { return recent + '\x01' + ranking; }

TEST(ParseTipBoard, SplitsPartsRecordsAndFields) {
  const TipBoard board = ParseTipBoard(Board(
      Part({Record({"1700000000", "\xd5\xc5\xc8\xfd", "note 1", "1234"}), Record({"1700000100", "b", "n2", "5"})}),
      Part({Record({"top", "88800"}), Record({"second", "100"})})));
  EXPECT_EQ(board.Recent[0].Time, "1700000000");
  // The name comes back as the same code page 936 bytes; parsing does not convert it.
  EXPECT_EQ(board.Recent[0].Name, "\xd5\xc5\xc8\xfd");  // 张三 (code page 936)
  EXPECT_EQ(board.Recent[0].Note, "note 1");
  EXPECT_EQ(board.Recent[0].Amount, "1234");
  EXPECT_EQ(board.Recent[1].Amount, "5");
  EXPECT_EQ(board.Recent[2].Time, "");
  EXPECT_EQ(board.Ranking[0].Name, "top");
  EXPECT_EQ(board.Ranking[1].Total, "100");
  EXPECT_EQ(board.Ranking[2].Name, "");
}

TEST(ParseTipBoard, UsesEightTipsAndNineRanksAndIgnoresTheRest) {
  std::vector<std::string> recent, ranking;
  // Numbering starts at 1 while the slots start at 0, so the last slots used, 7 and 8, hold "n8"
  // and "r9".
  for (int i = 1; i <= 10; ++i) recent.push_back(Record({std::to_string(i), "n" + std::to_string(i), "", "1"}));
  for (int i = 1; i <= 12; ++i) ranking.push_back(Record({"r" + std::to_string(i), "1"}));
  const TipBoard board = ParseTipBoard(Board(Part(recent), Part(ranking)) + '\x01' + "third part");
  EXPECT_EQ(board.Recent[7].Name, "n8");
  EXPECT_EQ(board.Ranking[8].Name, "r9");
  EXPECT_EQ(board.Ranking[8].Total, "1");
}

TEST(ParseTipBoard, MissingItemsAreEmptyAndExtraFieldsIgnored) {
  const struct {
    const char* label;
    std::string text;
    TipRecord first;
    TipRankRecord top;
  } cases[] = {
      {"empty text", "", {}, {}},
      {"one part only", Part({Record({"1", "a", "b", "2"})}), {"1", "a", "b", "2"}, {}},
      {"short records", Board(Record({"1", "a"}), Record({"x"})), {"1", "a", "", ""}, {"x", ""}},
      {"extra fields",
       Board(Record({"1", "a", "b", "2", "extra"}), Record({"x", "3", "extra"})),
       {"1", "a", "b", "2"},
       {"x", "3"}},
      {"empty ranking", Board(Record({"1", "a", "b", "2"}), ""), {"1", "a", "b", "2"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const TipBoard board = ParseTipBoard(c.text);
    EXPECT_EQ(board.Recent[0].Time, c.first.Time);
    EXPECT_EQ(board.Recent[0].Name, c.first.Name);
    EXPECT_EQ(board.Recent[0].Note, c.first.Note);
    EXPECT_EQ(board.Recent[0].Amount, c.first.Amount);
    EXPECT_EQ(board.Ranking[0].Name, c.top.Name);
    EXPECT_EQ(board.Ranking[0].Total, c.top.Total);
    // The last slots are checked too, since a short text must leave the unused end of both lists
    // empty.
    EXPECT_EQ(board.Recent[7].Time, "");
    EXPECT_EQ(board.Ranking[8].Name, "");
  }
}

// The field is a whole number of hundredths: 1234 gives 12 and 34. For -5 the whole part is 0,
// which has no sign of its own, so the minus must be carried separately. The lowest 64-bit value
// has no positive counterpart in that type, so simply negating it would overflow.
TEST(FormatTipAmount, HundredthsAsTwoPlaces) {
  const struct {
    const char* field;
    const char* text;
  } cases[] = {
      {"1234", "12.34"},
      {"5", "0.05"},
      {"0", "0.00"},
      {"100", "1.00"},
      {"-5", "-0.05"},
      {"-1234", "-12.34"},
      {" 42", "0.42"},
      {"+7", "0.07"},
      {"99x", "0.99"},                           // the digits at the start count
      {"0000000000000000000000000001", "0.01"},  // leading zeros never overflow
      {"9223372036854775807", "92233720368547758.07"},
      {"-9223372036854775808", "-92233720368547758.08"},
      {"9223372036854775808", ""},  // one past the 64-bit range
      {"-9223372036854775809", ""},
      {"123456789012345678901234567890", ""},
      {"", ""},
      {"abc", ""},
      {"-", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(FormatTipAmount(c.field), c.text);
  }
}

TEST(FormatTipDate, LocalDateUnderTheGivenBias) {
  const struct {
    const char* field;
    // Minutes to subtract from UTC to get local time, so zones east of UTC are negative. With
    // -480, 57599 + 28800 = 86399 is the last second of the first day, and one second more starts
    // the next.
    int bias;
    const char* date;
  } cases[] = {
      {"0", 0, "1970-01-01"},
      {"0", 60, "1969-12-31"},        // UTC-1: an hour before midnight
      {"57599", -480, "1970-01-01"},  // UTC+8: 23:59:59 local
      {"57600", -480, "1970-01-02"},
      {"1700000000", 0, "2023-11-14"},
      {"1700000000", -480, "2023-11-15"},  // 06:13 local in UTC+8
      {"2147483647", 0, "2038-01-19"},
      {"-2147483648", 0, "1901-12-13"},
      {"2147483648", 0, ""},  // past UnixTimeToDate's 32-bit range
      {"-2147483649", 0, ""},
      {"99999999999999999999999", 0, ""},
      {"soon", 0, ""},
  };
  for (const auto& c : cases) {
    // The bias is part of the trace because the same time appears under two biases.
    SCOPED_TRACE(std::string(c.field) + " bias " + std::to_string(c.bias));
    EXPECT_EQ(FormatTipDate(c.field, c.bias), c.date);
  }
}

TEST(MakeRecentTipRow, EmptyTimeGivesAnEmptyRowWhateverElseIsSet) {
  // The time field alone decides whether the row is shown; the name and amount given here must not
  // appear.
  const RecentTipRow empty = MakeRecentTipRow({"", "name", "note", "1234"}, 0);
  EXPECT_FALSE(empty.Shown);
  EXPECT_EQ(empty.Name, "");
  EXPECT_EQ(empty.Amount, "");

  const RecentTipRow row = MakeRecentTipRow({"1700000000", "A&B", "thanks & more", "1234"}, -480);
  EXPECT_TRUE(row.Shown);
  EXPECT_EQ(row.Date, "2023-11-15");
  // Ampersands pass through unchanged, neither doubled nor removed.
  EXPECT_EQ(row.Name, "A&B");
  EXPECT_EQ(row.Note, "thanks & more");
  EXPECT_EQ(row.Amount, "12.34");

  // A time that cannot be a date still shows the rest of the row.
  const RecentTipRow late = MakeRecentTipRow({"4102444800", "n", "", "5"}, 0);
  EXPECT_TRUE(late.Shown);
  EXPECT_EQ(late.Date, "");
  EXPECT_EQ(late.Amount, "0.05");
}

TEST(MakeTipRankRow, RankAlwaysNameAndTotalOnlyWithAName) {
  // The index counts from 0 and the rank from 1, so index 8 gives "9". Without a name the total of
  // 500 is dropped, though the rank stays.
  const TipRankRow empty = MakeTipRankRow(8, {"", "500"});
  EXPECT_EQ(empty.Rank, "9");
  EXPECT_FALSE(empty.Shown);
  EXPECT_EQ(empty.Total, "");
  const TipRankRow top = MakeTipRankRow(0, {"top", "88800"});
  EXPECT_EQ(top.Rank, "1");
  EXPECT_TRUE(top.Shown);
  EXPECT_EQ(top.Name, "top");
  EXPECT_EQ(top.Total, "888.00");
}

// Readers never see a text that is half replaced: every copy is one of the
// published texts, whole.
TEST(TipBoardText, ReadersSeeOnlyWholeTexts) {
  // The texts differ in both length and letter, so a mixture of the two, or a cut-off copy, equals
  // neither.
  const std::string a(4096, 'a'), b(100, 'b');
  // Published before the writer starts, so the first read cannot find a text from outside this
  // test.
  PublishTipBoardText(a);
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) PublishTipBoardText(i % 2 ? a : b);
  });
  int torn = 0;
  for (int i = 0; i < 2000; ++i) {
    // One copy serves both comparisons. Reading again for the second could see a different,
    // equally valid text and hide or invent a mismatch.
    const std::string seen = TipBoardText();
    torn += seen != a && seen != b;
  }
  // Torn copies are only counted in the loop and judged after the join, because leaving the test
  // with the thread still joinable would end the program.
  writer.join();
  EXPECT_EQ(torn, 0);
  PublishTipBoardText("");
  EXPECT_EQ(TipBoardText(), "");
}

}  // namespace
}  // namespace cb
