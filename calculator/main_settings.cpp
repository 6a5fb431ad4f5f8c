#include "calculator/main_settings.h"

#include <string_view>
#include <utility>

#include "calculator/core/close_save.h"
#include "calculator/core/document_commands.h"
#include "calculator/core/document_file.h"
#include "calculator/core/settings_load.h"
#include "calculator/pad_window.h"
#include "calculator/sound_player.h"
#include "common/core/code_page.h"
#include "common/core/date_text.h"
#include "common/win/component_loader.h"
#include "common/win/file_dialogs.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "common/win/message_boxes.h"
#include "common/win/update_check.h"
#include "framework/app_info.h"
#include "framework/font_cache.h"

namespace cb {
namespace {

DocumentDialog& Dialog() {
  static DocumentDialog dialog;
  return dialog;
}

std::wstring ChooseDocumentPath(HWND owner, bool save, const std::wstring& proposedName) {
  if (Dialog()) return Dialog()(save, proposedName);
  if (save) {
    return SaveFileDialog(owner, kSaveDocumentTitle, proposedName, L"", kDocumentFilter, kDocumentDefaultExtension,
                          OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, true);
  }
  return OpenFileDialog(owner, kOpenDocumentTitle, L"", L"", kDocumentFilter, kDocumentDefaultExtension,
                        OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_NODEREFERENCELINKS, true);
}

// The whole file into `text`; false when it is missing or was not read whole.
bool ReadFileWhole(const std::wstring& path, std::string& text) {
  ByteArray bytes;
  FileReadStatus status = FileReadStatus::Read;
  LoadFileBytes(path, bytes, &status);
  text.assign(bytes.begin(), bytes.end());
  return status == FileReadStatus::Read;
}

// False when start-up found "zir.TXT" but could not read it whole: the close
// must then leave that file as it is (GUI thread only).
bool& DocumentFileReadWhole() {
  static bool whole = true;
  return whole;
}

DocumentCommandSeams Seams(HWND owner) {
  DocumentCommandSeams seams;
  seams.ChooseSavePath = [owner](const std::wstring& proposed) { return ChooseDocumentPath(owner, true, proposed); };
  seams.ChooseOpenPath = [owner] { return ChooseDocumentPath(owner, false, L""); };
  seams.SaveFile = [](const std::wstring& path, const std::string& bytes) {
    return SaveFileBytes(path, bytes) == kSaveOk;
  };
  seams.LoadFile = ReadFileWhole;
  seams.PushUndo = [] { PushUndo(TheUndoRing(), TheCalculatorState.Document); };
  seams.ShowError = [owner](std::wstring_view text, std::wstring_view caption) {
    ShowMessageBox(owner, std::wstring(text), std::wstring(caption), MB_OK | MB_ICONERROR);
  };
  return seams;
}

// The scroll bars follow the view fields after the pad was replaced or restored.
void RestoreScrollBars(MainForm& main) {
  PadDocument& d = TheCalculatorState.Document;
  const ScrollBarPosition v = RestoreScrollBar(main.VScroll1.GetMax(), d.FirstLine);
  main.VScroll1.SetMax(v.Max);
  main.VScroll1.SetValue(v.Value);
  const ScrollBarPosition h = RestoreScrollBar(main.HScroll1.GetMax(), d.ScrollX);
  main.HScroll1.SetMax(h.Max);
  main.HScroll1.SetValue(h.Value);
}

}  // namespace

std::wstring SettingsFilePath() { return AppInfo.AppPath + L"zir.ini"; }

SettingsReader SettingsFileReader() {
  return [path = SettingsFilePath()](std::wstring_view section, std::wstring_view key, std::wstring_view def) {
    return IniRead(path, std::wstring(section), std::wstring(key), std::wstring(def));
  };
}

SettingsWriter SettingsFileWriter() {
  return [path = SettingsFilePath()](std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    IniWrite(path, std::wstring(section), std::wstring(key), std::wstring(value));
  };
}

SectionReader SettingsSectionReader() {
  return [path = SettingsFilePath()](std::wstring_view section) { return IniReadSection(path, std::wstring(section)); };
}

void LoadSettings(MainForm& main) {
  CalculatorState& state = TheCalculatorState;
  // Saves of a run that was killed before their final rename.
  RemoveLeftoverTemporaries(SettingsFilePath());
  RemoveLeftoverTemporaries(AppInfo.AppPath + kDocumentFileName);
  std::string document;
  ByteArray bytes;
  FileReadStatus status = FileReadStatus::Read;
  LoadFileBytes(AppInfo.AppPath + kDocumentFileName, bytes, &status);
  DocumentFileReadWhole() = status != FileReadStatus::Unreadable;
  if (status == FileReadStatus::Read) document.assign(bytes.begin(), bytes.end());
  const SettingsLoadOutcome outcome = LoadSettingsValues(state, FunctionNameList, SeparatorSet, SettingsFileReader(),
                                                         SettingsFileWriter(), ScreenLogPixelsX(), document);
  KeepKeySoundInFolder(state, KeySoundFiles());
  if (outcome.DocumentLinesCut) DocumentFileReadWhole() = false;
  // The close saves UTF-16: bytes that do not convert back are kept first.
  if (outcome.DocumentLossy) SaveFileBytes(AppInfo.AppPath + kDocumentFileName + kDocumentBackupSuffix, document);
  if (state.WindowTransparency != 0) main.form.SetTransparency(state.WindowTransparency);
  if (outcome.ShowHelpText) ThePad().ShowHelpText();
  ThePad().UpdatePadMetrics();
  RestoreScrollBars(main);
  main.Picture1.Refresh();
  UpdateStatusText();  // the caret's place from the start, not from the first key
  CheckForUpdates(kProgramId, L"zir.ini");
}

namespace {

// The answer of a failed close save's box: the document's box has 是 (save
// elsewhere), 否 (close without it) and 取消; the settings' box 重试, 继续
// (close without them) and 取消.
CloseAnswer AskAfterFailedSave(HWND window, CloseFailure failure, const std::wstring& text) {
  if (failure == CloseFailure::Document) {
    switch (ShowMessageBox(window, text, kSaveFailedCaption, MB_YESNOCANCEL | MB_ICONERROR)) {
      case IDYES: return CloseAnswer::SaveElsewhere;
      case IDNO: return CloseAnswer::CloseAnyway;
      default: return CloseAnswer::StayOpen;
    }
  }
  switch (ShowMessageBox(window, text, kSaveFailedCaption, MB_CANCELTRYCONTINUE | MB_ICONERROR)) {
    case IDTRYAGAIN: return CloseAnswer::Retry;
    case IDCONTINUE: return CloseAnswer::CloseAnyway;
    default: return CloseAnswer::StayOpen;
  }
}

}  // namespace

LRESULT MainFormClose(MainForm& main, HWND window) {
  const std::wstring settings = SettingsFilePath();
  CloseSaveSeams seams;
  seams.SaveFile = [](const std::wstring& path, const std::string& bytes) { return SaveFileBytes(path, bytes); };
  seams.FileExists = [](const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; };
  // The keys of the close go into a copy of zir.ini that replaces it in one
  // step: writing them in place, a process killed meanwhile left the file
  // empty or cut short. Without a copy they are written in place.
  seams.SaveSettings = [&settings, &main](bool viewKeys) {
    const std::wstring copy = IniBatchCopy(settings);
    const std::wstring target = copy.empty() ? settings : copy;
    bool written = main.form.SavePlacement(target, L"Form1");
    if (viewKeys) {
      WriteViewKeys(TheCalculatorState.Document,
                    [&](std::wstring_view section, std::wstring_view key, std::wstring_view value) {
                      written = IniWrite(target, std::wstring(section), std::wstring(key), std::wstring(value)) && written;
                    });
    }
    return copy.empty() ? written : IniBatchCommit(copy, settings);
  };
  seams.ChooseSavePath = [window](const std::wstring& proposed) { return ChooseDocumentPath(window, true, proposed); };
  seams.Ask = [window](CloseFailure failure, const std::wstring& text) {
    return AskAfterFailedSave(window, failure, text);
  };
  seams.Tell = [window](const std::wstring& text) {
    ShowMessageBox(window, text, kSaveFailedCaption, MB_OK | MB_ICONWARNING);
  };
  const CloseSaveFiles files{AppInfo.AppPath, settings, DocumentFileReadWhole(), AnsiToWide(FormatNow(1))};
  // A refusal keeps the window, and the work in it, open.
  if (!SaveForClose(TheCalculatorState, files, seams)) return 1;
  CLOSECARELINE(window);
  return 0;
}

void SetDocumentDialog(DocumentDialog dialog) { Dialog() = std::move(dialog); }

void SaveDocumentAsCommand(MainForm& main) {
  SaveDocumentAs(TheCalculatorState.Document, Seams(main.form.GetHwnd()), AnsiToWide(FormatNow(1)));
}

void OpenDocumentCommand(MainForm& main) {
  if (OpenDocument(TheCalculatorState.Document, Seams(main.form.GetHwnd())) != DocumentCommandResult::Done) return;
  ThePad().UpdatePadMetrics();
  RestoreScrollBars(main);
  main.Picture1.Refresh();
  UpdateStatusText();
}

}  // namespace cb
