// Pictures from resources and icon files. The resources live in a copy of
// this test program to which the test adds them (UpdateResource), loaded as a
// data file: an icon group "ICON_TEST", a bitmap "BITMAP_TEST" and a PNG
// "RCDATA_TEST" made with GDI+.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/app_info.h"
#include "framework/draw_context.h"
#include "framework/gdiplus_session.h"
#include "framework/picture.h"

namespace cb {
namespace {

void Put16(std::string& bytes, std::uint16_t v) {
  bytes.push_back(static_cast<char>(v & 0xFF));
  bytes.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& bytes, std::uint32_t v) {
  // Lowest byte first: 40 becomes 28 00 00 00.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 32-bit BMP-format icon image of `size` pixels, one opaque colour (BGRA),
// as icon files and RT_ICON resources hold it.
std::string IconImage(int size, std::uint32_t bgra) {
  std::string bytes;
  Put32(bytes, 40);
  Put32(bytes, static_cast<std::uint32_t>(size));
  // An icon's header counts the colour rows and the mask rows together, so a 32-pixel image states
  // a height of 64.
  Put32(bytes, static_cast<std::uint32_t>(size * 2));
  Put16(bytes, 1);
  Put16(bytes, 32);
  // Six zero fields complete the header: 16 bytes written so far plus 24 make the 40 stated at its
  // start.
  for (int i = 0; i < 6; ++i) Put32(bytes, 0);
  // Little-endian order turns 0xFFFF0000 into the bytes 00 00 FF FF, which are blue 0, green 0,
  // red 255 and alpha 255.
  for (int i = 0; i < size * size; ++i) Put32(bytes, bgra);
  // The mask has one bit per pixel and rows padded to 32 bits: 16 pixels take 4 bytes a row, 64 in
  // all, and 32 pixels take 128.
  bytes.append(static_cast<std::size_t>((size + 31) / 32 * 4 * size), '\0');  // AND mask: all opaque
  return bytes;
}

// A 24-bit bitmap resource (BITMAPINFOHEADER and bottom-up rows).
std::string BitmapResource(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::string bytes;
  Put32(bytes, 40);
  Put32(bytes, static_cast<std::uint32_t>(size));
  Put32(bytes, static_cast<std::uint32_t>(size));
  Put16(bytes, 1);
  Put16(bytes, 24);
  for (int i = 0; i < 6; ++i) Put32(bytes, 0);
  // Rows are padded to a multiple of 4 bytes: 8 pixels need 24 and get no padding, 5 pixels need
  // 15 and get 16.
  int stride = (size * 3 + 3) / 4 * 4;
  for (int y = 0; y < size; ++y) {
    std::string row;
    for (int x = 0; x < size; ++x) {
      row.push_back(static_cast<char>(b));
      row.push_back(static_cast<char>(g));
      row.push_back(static_cast<char>(r));
    }
    row.resize(static_cast<std::size_t>(stride), '\0');
    bytes += row;
  }
  return bytes;
}

// A PNG of `size` pixels in one ARGB colour, encoded by GDI+.
std::string PngBytes(int size, std::uint32_t argb) {
  Gdiplus::Bitmap image(size, size, PixelFormat32bppARGB);
  // The Graphics object is a temporary that ends with this statement, so it no longer holds the
  // image when Save runs.
  Gdiplus::Graphics(&image).Clear(Gdiplus::Color(argb));
  const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  IStream* stream = SHCreateMemStream(nullptr, 0);
  image.Save(stream, &png, nullptr);
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  std::string bytes(static_cast<std::size_t>(stat.cbSize.QuadPart), '\0');
  LARGE_INTEGER zero{};
  // Save leaves the stream position behind the data; without going back to the start, Read would
  // find nothing.
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  stream->Release();
  return bytes;
}

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  // GetTempPathW ends the folder with a backslash, so the name can be appended directly.
  return std::wstring(folder) + name;
}

class PictureTest : public testing::Test {
 protected:
  void SetUp() override {
    InitAppInfo(kCalcboardVersion);
    ASSERT_TRUE(StartGdiplus());
  }
  void TearDown() override {
    // Unloaded before the file is deleted, since Windows refuses to delete a file that is still
    // mapped.
    if (module_) FreeLibrary(module_);
    if (!modulePath_.empty()) DeleteFileW(modulePath_.c_str());
    StopGdiplus();
  }
  // A copy of this program with the three pictures added, loaded as a data file.
  HMODULE ResourceModule() {
    // Stored before the copy is made, so TearDown removes the file even when a later step fails.
    // FALSE in CopyFileW overwrites a copy left by an earlier run.
    modulePath_ = TempPath(L"cb-picture-resources.exe");
    if (!CopyFileW(ModuleFileName(nullptr).c_str(), modulePath_.c_str(), FALSE)) return nullptr;
    HANDLE update = BeginUpdateResourceW(modulePath_.c_str(), FALSE);
    if (!update) return nullptr;
    std::string icon = IconImage(32, 0xFFFF0000);  // opaque red
    // A group is a 6-byte header (reserved, type 1 for icons, count) and a 14-byte entry for each
    // image. The entry ends in a 16-bit resource id where an .ico file has a 32-bit offset, and
    // that id must match the RT_ICON added below.
    std::string group;
    Put16(group, 0);
    Put16(group, 1);
    Put16(group, 1);
    group.push_back(32);
    group.push_back(32);
    group.push_back(0);
    group.push_back(0);
    Put16(group, 1);
    Put16(group, 32);
    Put32(group, static_cast<std::uint32_t>(icon.size()));
    Put16(group, 1);  // RT_ICON id
    std::string bitmap = BitmapResource(8, 0, 0, 255);
    std::string png = PngBytes(12, 0xFF00FF00);
    const WORD lang = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    bool ok =
        UpdateResourceW(update, RT_ICON, MAKEINTRESOURCEW(1), lang, icon.data(), static_cast<DWORD>(icon.size())) &&
        UpdateResourceW(update, RT_GROUP_ICON, L"ICON_TEST", lang, group.data(), static_cast<DWORD>(group.size())) &&
        UpdateResourceW(update, RT_BITMAP, L"BITMAP_TEST", lang, bitmap.data(), static_cast<DWORD>(bitmap.size())) &&
        UpdateResourceW(update, RT_RCDATA, L"RCDATA_TEST", lang, png.data(), static_cast<DWORD>(png.size()));
    // After a failed update the changes are discarded. Discarding can itself succeed, so ok is
    // tested as well.
    if (!EndUpdateResourceW(update, !ok) || !ok) return nullptr;
    module_ = LoadLibraryExW(modulePath_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module_;
  }
  HMODULE module_ = nullptr;
  std::wstring modulePath_;
};

SIZE IconSize(HICON icon) {
  ICONINFO info{};
  SIZE size{};
  if (!GetIconInfo(icon, &info)) return size;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  size.cx = bitmap.bmWidth;
  // A monochrome icon has no colour bitmap; its mask then holds both halves one above the other,
  // so the height is halved.
  size.cy = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
  // GetIconInfo creates new bitmaps that the caller owns; each call would leak them otherwise.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return size;
}

TEST_F(PictureTest, IconFromResourceSpecByKind) {
  HMODULE module = ResourceModule();
  ASSERT_NE(module, nullptr);

  std::string spec = "menu|ICON_TEST";
  HICON icon = IconFromResourceSpec(spec, module);
  EXPECT_EQ(spec, "ICON_TEST");  // the tag and its "|" are removed from the caller's text
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(IconSize(icon).cx, GetSystemMetrics(SM_CXICON));  // the system's default size
  DestroyIcon(icon);

  spec = "BITMAP_TEST";
  icon = IconFromResourceSpec(spec, module);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(IconSize(icon).cx, 8);  // a bitmap becomes an icon of its own size
  DestroyIcon(icon);

  spec = "RCDATA_TEST";
  icon = IconFromResourceSpec(spec, module);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(IconSize(icon).cx, 12);  // a decoded image, at its own size
  DestroyIcon(icon);

  for (const char* missing : {"ICON_NONE", "BITMAP_NONE", "RCDATA_NONE", "", "iconfont|iconfont|&H0|&HE601"}) {
    // Copied into spec anew each time, because the function takes the caller's string and may
    // shorten it.
    spec = missing;
    EXPECT_EQ(IconFromResourceSpec(spec, module), nullptr) << missing;
  }
}

TEST_F(PictureTest, DrawResourceImageDrawsEachKind) {
  HMODULE module = ResourceModule();
  ASSERT_NE(module, nullptr);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, because a new memory DC is monochrome and a bitmap compatible with it
  // would lose the colours.
  HBITMAP target = CreateCompatibleBitmap(screen, 120, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, target);
  DrawContext context;
  context.BeginOnDC(dc, true, 0, 0, 120, 40);
  context.Clear(RGB(255, 255, 255));
  context.DrawResourceImage(module, "ICON_TEST", 0, 0, 32, 32);
  context.DrawResourceImage(module, "tag|BITMAP_TEST", 40, 0, 8, 8);
  context.DrawResourceImage(module, "RCDATA_TEST", 60, 0, 12, 12);
  context.DrawResourceImage(module, "RCDATA_TEST", 80, 0, 12, 12, 0, true);  // grey
  context.End();
  // The sample points are the picture centres: 0 + 32 / 2 = 16, 40 + 8 / 2 = 44, 60 + 12 / 2 = 66
  // and 80 + 12 / 2 = 86.
  EXPECT_EQ(GetPixel(dc, 16, 16) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 44, 4) & 0xFFFFFF, RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 66, 6) & 0xFFFFFF, RGB(0, 255, 0));
  // Grey is checked as three equal channels, so the test does not depend on how bright the green
  // turns out.
  COLORREF grey = GetPixel(dc, 86, 6) & 0xFFFFFF;
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
  EXPECT_EQ(GetPixel(dc, 110, 30) & 0xFFFFFF, RGB(255, 255, 255));
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
}

// An .ico file listing 16, 32 and 0 (= 256) pixels: the largest is loaded.
TEST_F(PictureTest, LoadIconFileTakesTheLargestEntry) {
  const int sizes[3] = {16, 32, 256};
  std::string images[3];
  for (int i = 0; i < 3; ++i) images[i] = IconImage(sizes[i], 0xFFFF0000);
  std::string file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, 3);
  // Image data starts after the 6-byte header and three 16-byte entries, at 54. The 16-pixel image
  // has 40 + 1024 + 64 = 1128 bytes, so the next one starts at 1182.
  std::uint32_t offset = 6 + 16 * 3;
  for (int i = 0; i < 3; ++i) {
    file.push_back(static_cast<char>(sizes[i] & 0xFF));  // 256 is written as 0
    file.push_back(static_cast<char>(sizes[i] & 0xFF));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  // Appended in the order of the entries, as the offsets written above assume.
  for (const std::string& image : images) file += image;
  std::wstring path = TempPath(L"cb-three-sizes.ico");
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);
  HBITMAP bitmap = DrawContext::LoadIconFile(path, RGB(0, 255, 0), IMAGE_ICON);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 256);
  // 256 and not the 512 in the image's header, which includes the mask rows.
  EXPECT_EQ(info.bmHeight, 256);
  EXPECT_EQ(info.bmBitsPixel, 24);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 128, 128) & 0xFFFFFF, RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace cb
