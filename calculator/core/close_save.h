// What the main window's close saves, and what it does when a save fails.
// With 关闭时保存 on, the document goes to "zir.TXT" in the program folder,
// or, when start-up could not read that file whole (so saving over it would
// lose what the pad does not hold), to a side file next to it, which the user
// is told of. Then the settings of the close (the window placement and, with
// the document, the four view keys) are saved in one step.
//
// A failed save is never silent: the user is told the reason and the file and
// chooses. For the document: save it elsewhere (the save dialog; the same
// file again is a retry), close without it, or stay open with the work in the
// pad. For the settings: retry, close without them, or stay open.
//
// Window-free: the files, the dialog and the boxes are seams.
#pragma once

#include <functional>
#include <string>

#include "calculator/core/calculator_state.h"

namespace cb {

// The user's answer to a failed save.
enum class CloseAnswer { SaveElsewhere, Retry, CloseAnyway, StayOpen };
// Which save failed: the document's box offers SaveElsewhere, CloseAnyway
// and StayOpen; the settings' box Retry, CloseAnyway and StayOpen.
enum class CloseFailure { Document, Settings };

// The failure codes of a file save, as the common library's SaveFileBytes
// gives them: 0 saved, 1 no file could be created, 2 not all bytes written.
inline constexpr int kCloseSaveOk = 0;
inline constexpr int kCloseSaveNotCreated = 1;

struct CloseSaveSeams {
  // Writes the bytes as the whole file (replacing it in one step); one of
  // the codes above.
  std::function<int(const std::wstring& path, const std::string& bytes)> SaveFile;
  std::function<bool(const std::wstring& path)> FileExists;
  // Saves the settings of the close in one step; `viewKeys` adds the four
  // view keys (WriteViewKeys). False when the settings file was not written.
  std::function<bool(bool viewKeys)> SaveSettings;
  // The save dialog proposing a file name; "" when cancelled.
  std::function<std::wstring(const std::wstring& proposedName)> ChooseSavePath;
  // A failed save's box: its text; the user's answer.
  std::function<CloseAnswer(CloseFailure failure, const std::wstring& text)> Ask;
  // An information box.
  std::function<void(const std::wstring& text)> Tell;
};

struct CloseSaveFiles {
  std::wstring Folder;        // the program folder, ending in its separator
  std::wstring SettingsFile;  // the path of "zir.ini"
  // False when start-up found "zir.TXT" and could not read it whole.
  bool DocumentReadWhole = true;
  std::wstring Stamp;  // the local time as "yyyymmddhhmmss"
};

// Runs the close's saves; true when the close goes on, false when the user
// chose to stay open (nothing more is saved then).
bool SaveForClose(const CalculatorState& state, const CloseSaveFiles& files, const CloseSaveSeams& seams);

// The side file of a document that may not replace "zir.TXT":
// Folder + "zir-" + stamp + ".TXT", or "zir-<stamp>-2.TXT" and on when
// that name is taken, so no earlier session's side file is replaced.
std::wstring DocumentSideFile(const std::wstring& folder, const std::wstring& stamp,
                              const std::function<bool(const std::wstring& path)>& exists);

// Writes 滚动条Y, 滚动条X, 光标x and 光标y of section "设置" as decimal texts.
void WriteViewKeys(const PadDocument& document, const SettingsWriter& write);

}  // namespace cb
