// The pad's document file "zir.TXT": its byte image and both readers.
//
// Window-free: bytes in, lines out. Loading and saving files belongs to the
// common library (the close save goes through its atomic save); this file
// only turns a PadDocument into the file's bytes and bytes back into lines.
//
// The image: FF FE, then each of the 1000 lines as UTF-16LE code units
// followed by 0D 00 0A 00, empty lines included (an empty pad is 4002 bytes).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "calculator/core/calculator_state.h"

namespace cb {

inline constexpr const wchar_t* kDocumentFileName = L"zir.TXT";
// The two file dialogs' filter and titles.
inline constexpr const wchar_t* kDocumentFilter = L"文本文件 (*.TXT)|*.TXT|所有的文件 (*.*)|*.*";
inline constexpr const wchar_t* kSaveDocumentTitle = L"保存文件";
inline constexpr const wchar_t* kOpenDocumentTitle = L"打开文本";
// Both dialogs add it to a name typed without an extension, so a saved file
// shows under the filter's *.TXT.
inline constexpr const wchar_t* kDocumentDefaultExtension = L"TXT";
// Save As reports a failed write with this message and caption.
inline constexpr const wchar_t* kSaveFailedText = L"保存文件失败！";
inline constexpr const wchar_t* kSaveFailedCaption = L"发生错误！";
// Open reports a file it could not read whole with this message (same caption).
inline constexpr const wchar_t* kOpenFailedText = L"打开文件失败：文件无法完整读出，文档没有改变。";
// The file image of the document's 1000 lines, then `Rest` as it was read
// (the view fields are not part of it). Characters beyond the BMP become surrogate pairs in the native
// build, where wide texts are UTF-32. Never throws but for allocation.
std::string EncodeDocumentImage(const PadDocument& document);

// How a file's bytes were read.
enum class DocumentEncoding { Empty, Utf16, Utf16BigEndian, Utf8, Ansi };

struct DocumentRead {
  DocumentEncoding Encoding = DocumentEncoding::Empty;
  // The text does not convert back to the same bytes (8-bit bytes that are no
  // code page 936 text, broken UTF-8): saving it would lose the original.
  bool Lossy = false;
  // A line longer than kMaxPadLineLength was cut in the pad: the pad does not
  // hold the whole file.
  bool LinesCut = false;
  // More than 3 bytes (else a first run shows the help text).
  bool HadContent = false;
};

// Reads a file image into `document.Lines` as they stand (callers clear them
// when they must). The encoding: FF FE is UTF-16LE, FE FF UTF-16BE, EF BB BF
// UTF-8; bytes without a mark whose code units mostly have a zero high byte
// are UTF-16LE; anything else is 8-bit text in code page 936. Each CR LF ends
// a line, text after the last CR LF is the last line. In UTF-16 an empty
// stretch leaves its line unchanged; in 8-bit text every piece sets its line.
// The text after line 1000's CR LF becomes `document.Rest`, written back
// unchanged after the lines. View fields are not touched. Never reads past
// `bytes`.
DocumentRead ReadDocumentImage(std::string_view bytes, PadDocument& document);

// The start-up read of "zir.TXT" into the lines as they stand (empty at
// start); the view fields come from the settings file.
DocumentRead ReadStartupDocument(std::string_view bytes, PadDocument& document);

// The open command after its dialog (and the caller's undo snapshot): all
// lines emptied, the file's bytes read as ReadDocumentImage does, the caret
// at line 1 column 1, not scrolled, no selection.
DocumentRead OpenDocumentImage(std::string_view bytes, PadDocument& document);

// The name next to the document file that keeps its original bytes when
// start-up read it lossily, before the close first saves over it.
inline constexpr const wchar_t* kDocumentBackupSuffix = L".bak";

}  // namespace cb
