/*
 * Runs the save and open commands for a pad document without real dialogs or a disk. Desk supplies
 * each outside action as a callback and logs it, so the tests can compare both the outcome and the
 * order of events. Saving asks for a path and then writes; opening asks, loads, stores an undo
 * snapshot and only then replaces the pad. Cancelling stops after the dialog, and a failure ends
 * in one error message with the document unchanged.
 */
#include "calculator/core/document_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calculator/core/document_file.h"

namespace {

// Dialogs answering with a fixed path, files in a map, and a log of what
// happened in order.
struct Desk {
  // Returned by both dialogs, which is how a saved file can be opened again. Left empty, it stands
  // for a cancelled dialog.
  std::wstring answer;
  std::map<std::wstring, std::string> files;
  // When false, SaveFile reports failure and stores nothing, but the attempt is still logged.
  bool writable = true;
  std::vector<std::wstring> log;
  // The file name the command offered to the save dialog.
  std::wstring proposed;

  // The callbacks capture this, so the Desk must stay alive and in place for as long as the
  // returned seams are used.
  cb::DocumentCommandSeams Seams() {
    cb::DocumentCommandSeams s;
    s.ChooseSavePath = [this](const std::wstring& name) {
      proposed = name;
      log.push_back(L"dialog");
      return answer;
    };
    s.ChooseOpenPath = [this] {
      log.push_back(L"dialog");
      return answer;
    };
    s.SaveFile = [this](const std::wstring& path, const std::string& bytes) {
      log.push_back(L"save " + path);
      if (writable) files[path] = bytes;
      return writable;
    };
    s.LoadFile = [this](const std::wstring& path, std::string& bytes) {
      log.push_back(L"load " + path);
      auto it = files.find(path);
      // An unknown path is a failed read, and bytes stays untouched. Checking with find also
      // avoids creating an empty entry, as operator[] would.
      if (it == files.end()) return false;
      bytes = it->second;
      return true;
    };
    s.PushUndo = [this] { log.push_back(L"undo"); };
    s.ShowError = [this](std::wstring_view text, std::wstring_view caption) {
      // Logged as caption, colon, text, the reverse of the parameter order; expected logs must be
      // written that way round.
      log.push_back(std::wstring(caption) + L":" + std::wstring(text));
    };
    return s;
  }
};

TEST(SaveDocumentAs, WritesTheImageToTheChosenPath) {
  Desk desk;
  desk.answer = L"C:/x/a.TXT";
  auto doc = std::make_unique<cb::PadDocument>();
  doc->Line(1) = L"1＋2=3";
  doc->CaretLine = 4;
  EXPECT_EQ(cb::SaveDocumentAs(*doc, desk.Seams(), L"20261212101500"), cb::DocumentCommandResult::Done);
  EXPECT_EQ(desk.proposed, L"20261212101500");
  EXPECT_EQ(desk.files[L"C:/x/a.TXT"], cb::EncodeDocumentImage(*doc));
  // Saving must not move the caret.
  EXPECT_EQ(doc->CaretLine, 4);
}

TEST(SaveDocumentAs, CancelWritesNothingAndFailureIsReported) {
  Desk cancelled;
  auto doc = std::make_unique<cb::PadDocument>();
  EXPECT_EQ(cb::SaveDocumentAs(*doc, cancelled.Seams(), L"n"), cb::DocumentCommandResult::Cancelled);
  // The dialog is the only entry, so a cancelled save neither writes nor shows an error.
  EXPECT_EQ(cancelled.log, std::vector<std::wstring>{L"dialog"});

  Desk failing;
  failing.answer = L"R:/readonly.TXT";
  failing.writable = false;
  EXPECT_EQ(cb::SaveDocumentAs(*doc, failing.Seams(), L"n"), cb::DocumentCommandResult::Failed);
  const std::vector<std::wstring> expected = {L"dialog", L"save R:/readonly.TXT", L"发生错误！:保存文件失败！"};
  EXPECT_EQ(failing.log, expected);
}

TEST(OpenDocument, SnapshotThenReadIntoAnEmptiedPad) {
  Desk desk;
  desk.answer = L"C:/in.TXT";
  desk.files[L"C:/in.TXT"] = "1+1\r\n2*3";
  auto doc = std::make_unique<cb::PadDocument>();
  doc->Line(9) = L"old";
  doc->CaretLine = 9;
  doc->CaretColumn = 4;
  EXPECT_EQ(cb::OpenDocument(*doc, desk.Seams()), cb::DocumentCommandResult::Done);
  // The load comes before the snapshot, so a file that can't be read leaves no needless undo step
  // behind.
  const std::vector<std::wstring> expected = {L"dialog", L"load C:/in.TXT", L"undo"};
  EXPECT_EQ(desk.log, expected);
  EXPECT_EQ(doc->Line(1), L"1+1");
  EXPECT_EQ(doc->Line(2), L"2*3");
  EXPECT_EQ(doc->Line(9), L"");
  EXPECT_EQ(doc->CaretLine, 1);
  EXPECT_EQ(doc->CaretColumn, 1);
}

TEST(OpenDocument, CancelStoresNoSnapshotAndChangesNothing) {
  Desk desk;
  auto doc = std::make_unique<cb::PadDocument>();
  doc->Line(1) = L"keep";
  EXPECT_EQ(cb::OpenDocument(*doc, desk.Seams()), cb::DocumentCommandResult::Cancelled);
  // Stopping after the dialog also means no undo entry, so the user's next undo still reverts a
  // real change.
  EXPECT_EQ(desk.log, std::vector<std::wstring>{L"dialog"});
  EXPECT_EQ(doc->Line(1), L"keep");
}

TEST(OpenDocument, UnreadableFileIsReportedAndLeavesThePad) {
  Desk desk;
  desk.answer = L"C:/huge.TXT";  // not in the map: the read fails
  auto doc = std::make_unique<cb::PadDocument>();
  doc->Line(1) = L"keep";
  doc->CaretLine = 1;
  doc->CaretColumn = 3;
  EXPECT_EQ(cb::OpenDocument(*doc, desk.Seams()), cb::DocumentCommandResult::Failed);
  const std::vector<std::wstring> expected = {L"dialog", L"load C:/huge.TXT",
                                              std::wstring(cb::kSaveFailedCaption) + L":" + cb::kOpenFailedText};
  EXPECT_EQ(desk.log, expected);  // no undo snapshot either
  EXPECT_EQ(doc->Line(1), L"keep");
  EXPECT_EQ(doc->CaretColumn, 3);
}

TEST(OpenDocument, SavedImageOpensByteExactly) {
  Desk desk;
  desk.answer = L"C:/round.TXT";
  auto doc = std::make_unique<cb::PadDocument>();
  doc->Line(1) = L"三加四=7";
  // Filling the last line as well as the first makes the comparison cover the full height of the
  // pad.
  doc->Line(1000) = L"末";
  cb::SaveDocumentAs(*doc, desk.Seams(), L"n");
  auto back = std::make_unique<cb::PadDocument>();
  cb::OpenDocument(*back, desk.Seams());
  EXPECT_EQ(back->Lines, doc->Lines);
  // Encoding the reopened document must give the stored bytes again, so repeated saving and
  // opening doesn't alter a file.
  EXPECT_EQ(cb::EncodeDocumentImage(*back), desk.files[L"C:/round.TXT"]);
}

}  // namespace
