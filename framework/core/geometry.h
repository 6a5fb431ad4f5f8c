// Plain rectangles of the framework's window-free code.
#pragma once

namespace cb {

// Edges, as Windows' RECT.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};

// Position and size, as the records store them (96-DPI units).
struct Box {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Box&) const = default;
};

}  // namespace cb
