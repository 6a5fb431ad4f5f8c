// The emoji sheet of the emoji window: the 91 names, the markup a chosen
// emoji puts into a message, and which cell a mouse position is over.
//
// The sheet is a grid of 13 columns and 7 rows of 28 x 28 units, its first
// cell's top-left corner at (5, 5) units; emoji n (1 to 91) lies in column
// (n - 1) mod 13 and row (n - 1) div 13. Its markup "[i=" + two-digit number
// + name + "]" is what the message rendering shows as the picture
// "NN" + name + ".gif". Window-free; never throws.
#pragma once

#include <string>
#include <string_view>

namespace cb {

inline constexpr int kEmojiCount = 91;
inline constexpr int kEmojiColumns = 13;
inline constexpr int kEmojiCellUnits = 28;
inline constexpr int kEmojiGridOrigin = 5;

// The name of emoji n (1 to 91), UTF-8; "" for any other n.
std::string_view EmojiName(int n);

// "[i=" + n as two digits + name + "]" as UTF-8; "" for n outside 1 to 91.
std::string EmojiMarkup(int n);

// The emoji under a position in pixels of the window's client area, with
// `scale_x` and `scale_y` the display's pixels per unit: 1 to 91, or 0 left
// of or above the grid, right of its last column (which would otherwise wrap
// into the next row's numbers) and in the empty cells after emoji 91.
int EmojiAt(int x, int y, float scale_x, float scale_y);

}  // namespace cb
