// The texts the open and save dialogs exchange with the platform: the filter
// in its NUL-separated form, the file buffer and the chosen names read back.
// Window-free, so that the buffer rules run natively.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cb {

// Buffer sizes in wide units: one name, or a folder and many names.
inline constexpr std::size_t kSingleFileBufferUnits = 263;
inline constexpr std::size_t kMultiFileBufferUnits = 32769;

// "文本文件|*.TXT|所有的文件|*.*" -> the pairs separated by NUL units and
// ended by two NULs. An empty filter gives "" (the dialog shows no filter).
std::wstring DialogFilterUnits(std::wstring_view filter);

// A zero-filled file buffer of the size for the selection mode, starting with
// `initialName`. A name too long for the buffer is cut so that it stays
// NUL-terminated within the capacity the dialog is told (its size less one).
std::wstring DialogFileBuffer(std::wstring_view initialName, bool multiSelect);

// The capacity the dialog is told for `buffer`: its size less one unit, so
// that the list of names always ends in two NULs inside the buffer.
std::size_t DialogFileCapacity(const std::wstring& buffer);

// The dialog's result read from its buffer: every NUL followed by a non-NUL
// becomes "|", scanning from the start up to the first pair of NULs; the text
// before the first remaining NUL is the result ("D:\x" NUL "a.txt" NUL
// "b.txt" NUL NUL -> "D:\x|a.txt|b.txt").
std::wstring DialogResultText(std::wstring_view buffer);

// `folder` without one trailing "\".
std::wstring WithoutTrailingBackslash(std::wstring_view folder);

}  // namespace cb
