// The main window's two document commands, Save As (108) and Open (107),
// as window-free steps over seams: the caller passes its dialogs, its file
// reads and writes, its undo snapshot and its message box, then repaints.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "calculator/core/calculator_state.h"

namespace cb {

struct DocumentCommandSeams {
  // The save dialog with a proposed file name; "" when cancelled.
  std::function<std::wstring(const std::wstring& proposedName)> ChooseSavePath;
  // The open dialog; "" when cancelled.
  std::function<std::wstring()> ChooseOpenPath;
  // Writes the bytes as the whole file (created or replaced); false on failure.
  std::function<bool(const std::wstring& path, const std::string& bytes)> SaveFile;
  // The whole file into `bytes`; false when it is missing or was not read whole.
  std::function<bool(const std::wstring& path, std::string& bytes)> LoadFile;
  // Stores an undo snapshot of the document as it is.
  std::function<void()> PushUndo;
  // Tells the user of a failure (message text, caption).
  std::function<void(std::wstring_view text, std::wstring_view caption)> ShowError;
};

enum class DocumentCommandResult { Cancelled, Done, Failed };

// Save As: the dialog proposes `proposedName` (the caller passes the current
// local time as "yyyymmddhhmmss"); the document image goes to the chosen
// path. A failed write is reported with "保存文件失败！" / "发生错误！" and
// gives Failed. The document, its view and the settings are not touched.
DocumentCommandResult SaveDocumentAs(const PadDocument& document, const DocumentCommandSeams& seams,
                                     const std::wstring& proposedName);

// Open: after the dialog (a cancel changes nothing and stores no snapshot),
// the file is read; a file that is missing, was not read whole or has a line
// longer than kMaxPadLineLength is reported
// with kOpenFailedText and gives Failed with the pad untouched. Otherwise an
// undo snapshot, then the file read into an emptied pad (UTF-16 or code page
// 936) with the caret at line 1 column 1, not scrolled, no selection.
DocumentCommandResult OpenDocument(PadDocument& document, const DocumentCommandSeams& seams);

}  // namespace cb
