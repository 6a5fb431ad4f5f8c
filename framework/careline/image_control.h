// ImageControl: a windowless picture from a file or a resource, drawn by its
// form's paint handler. The record's Caption names the picture (a path when
// its second character is ":", else a resource of the program's module:
// "BITMAP_..." bitmap, "ICON_..."/"AAAAA_APPICON" icon, any other an image
// decoded by GDI+); its flags carry visibility, grey, the size mode and the
// dimming (framework/careline/core/image_placement.h). Setters repaint the
// parent. GUI thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/windowless_control.h"

namespace cb {

class DrawContext;

class ImageControl : public WindowlessControl {
 public:
  std::uint32_t GetSizeMode() const;
  void SetSizeMode(std::uint32_t mode);  // 0 fit, 1 natural, 2 width, 3 height, 4 stretch; above 4 becomes 4
  std::uint32_t GetDimPercent() const;
  void SetDimPercent(std::uint32_t value);  // the low 8 bits
  bool GetGrey() const;
  void SetGrey(bool grey);
  std::wstring GetPicture() const;
  void SetPicture(const std::wstring& picture);

  // Loads and draws a visible picture placed by the size mode; a picture
  // that does not load draws nothing.
  void Draw(DrawContext& context, HWND parent, COLORREF back);

 private:
  void SetFlags(std::uint32_t flags);
};

}  // namespace cb
