// The emoji sheet: names and markup as the message rendering shows them, and
// the cell under a mouse position at 96 and at 144 DPI.
#include "chat/core/emoji_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "chat/core/message_html.h"
#include "tests/chat/core/chat_test_text.h"

namespace cb {
namespace {

TEST(EmojiMarkup, NumbersAndNamesTheEmoji) {
  EXPECT_EQ(EmojiMarkup(1), U8(u8"[i=01微笑]"));
  EXPECT_EQ(EmojiMarkup(5), U8(u8"[i=05得意]"));
  EXPECT_EQ(EmojiMarkup(23), U8(u8"[i=23白眼j]"));
  EXPECT_EQ(EmojiMarkup(91), U8(u8"[i=91谢吻]"));
  EXPECT_EQ(EmojiMarkup(0), "");
  EXPECT_EQ(EmojiMarkup(92), "");
  EXPECT_EQ(EmojiName(-1), "");
}

// Every emoji the window inserts must come out of the rendering as its
// picture, never as the markup text.
TEST(EmojiMarkup, RendersAsThePictureOfEachEmoji) {
  RenderHost host;
  host.data_folder = "C:\\Data\\";
  host.server = "chat.example.invalid";
  host.file_exists = [](const std::string&) { return true; };
  host.request_resource = [](const std::string&) {};
  for (int n = 1; n <= kEmojiCount; ++n) {
    SCOPED_TRACE(n);
    ASSERT_FALSE(EmojiName(n).empty());
    const std::string html = TextToHtml(EmojiMarkup(n), FolderAddress(host.data_folder), host);
    const std::string picture = (n < 10 ? "0" : "") + std::to_string(n) + std::string(EmojiName(n)) + ".gif";
    EXPECT_NE(html.find("img/" + picture + "\""), std::string::npos) << html;
    EXPECT_EQ(html.find("[i="), std::string::npos) << html;
  }
}

TEST(EmojiAt, FindsEachCellAtBothScales) {
  for (const float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    const auto pixel = [scale](int units) { return static_cast<int>(units * scale); };
    for (int n = 1; n <= kEmojiCount; ++n) {
      const int x = kEmojiGridOrigin + kEmojiCellUnits * ((n - 1) % kEmojiColumns);
      const int y = kEmojiGridOrigin + kEmojiCellUnits * ((n - 1) / kEmojiColumns);
      SCOPED_TRACE(n);
      EXPECT_EQ(EmojiAt(pixel(x) + 1, pixel(y) + 1, scale, scale), n);  // just inside the top-left corner
      EXPECT_EQ(EmojiAt(pixel(x + 14), pixel(y + 14), scale, scale), n);
      EXPECT_EQ(EmojiAt(pixel(x + 28) - 1, pixel(y + 28) - 1, scale, scale), n);  // bottom-right pixel
    }
  }
  // 144 DPI: the cells are 42 pixels apart.
  EXPECT_EQ(EmojiAt(7 + 42 * 4 + 20, 7 + 20, 1.5f, 1.5f), 5);
  EXPECT_EQ(EmojiAt(7 + 42 * 12 + 20, 7 + 42 * 6 + 20, 1.5f, 1.5f), 91);
}

TEST(EmojiAt, OutsideTheSheetIsNoEmoji) {
  const struct {
    int x, y;
  } cases[] = {
      {4, 20},
      {20, 4},
      {0, 0},
      {-50, 20},  // left of and above the grid
      {369, 20},
      {380, 20},  // right of column 12: would wrap into emoji 14
      {369, 150},
      {20, 201},  // row 8: the empty cells 92 to 104
      {200, 250},
      {2000000000, 2000000000},
      {-2000000000, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(EmojiAt(c.x, c.y, 1.0f, 1.0f), 0);
  }
  EXPECT_EQ(EmojiAt(368, 20, 1.0f, 1.0f), 13);
  EXPECT_EQ(EmojiAt(20, 200, 1.0f, 1.0f), 79);
  EXPECT_EQ(EmojiAt(20, 20, 0.0f, 1.0f), 0);
}

}  // namespace
}  // namespace cb
