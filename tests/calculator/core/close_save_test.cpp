/*
 * Drives the save on closing through scripted callbacks, so no real file, ini or message box is
 * involved. A test fills a CloseScript with the results and answers it wants, hands its Seams() to
 * SaveForClose, and checks the returned permission to close against what the script recorded. The
 * document comes first and the settings second; a failure of either leads to a question whose
 * answer retries, goes on or keeps the window open. WriteViewKeys is checked separately through
 * its own write callback.
 */
#include "calculator/core/close_save.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calculator/core/document_file.h"

namespace {

constexpr const wchar_t* kFolder = L"C:\\calc\\";
constexpr const wchar_t* kZir = L"C:\\calc\\zir.TXT";
constexpr const wchar_t* kSide = L"C:\\calc\\zir-20260102030405.TXT";

// The close's seams as a script: what each save of a file gives in turn
// (saved when nothing is scripted), what the settings saves give, the
// user's answers and the dialog's paths; and a record of what happened.
struct CloseScript {
  // Codes per path, one used up by each save. 1 and 2 are failures, worded in the question as a
  // file that could not be created and one not completely written.
  std::map<std::wstring, std::deque<int>> saveCodes;
  std::deque<bool> settingsResults;
  std::deque<cb::CloseAnswer> answers;
  std::deque<std::wstring> dialogPaths;
  std::set<std::wstring> existing;

  // Holds successful saves only, the latest bytes per path, so an empty map means that no document
  // was written.
  std::map<std::wstring, std::string> saved;
  std::vector<bool> settingsSaves;  // the viewKeys argument of each
  std::vector<cb::CloseFailure> asked;
  std::vector<std::wstring> askTexts;
  std::vector<std::wstring> told;
  int dialogs = 0;

  // The callbacks keep a pointer to this script and use up its queues. The script must therefore
  // outlive them and stay where it is, and a second run on it would find the queues already
  // drained.
  cb::CloseSaveSeams Seams() {
    cb::CloseSaveSeams seams;
    seams.SaveFile = [this](const std::wstring& path, const std::string& bytes) {
      // Indexing creates an empty queue for a path that was not scripted, and an empty queue
      // counts as success.
      std::deque<int>& codes = saveCodes[path];
      const int code = codes.empty() ? cb::kCloseSaveOk : codes.front();
      if (!codes.empty()) codes.pop_front();
      if (code == cb::kCloseSaveOk) saved[path] = bytes;
      return code;
    };
    seams.FileExists = [this](const std::wstring& path) { return existing.count(path) != 0; };
    seams.SaveSettings = [this](bool viewKeys) {
      settingsSaves.push_back(viewKeys);
      const bool ok = settingsResults.empty() || settingsResults.front();
      if (!settingsResults.empty()) settingsResults.pop_front();
      return ok;
    };
    seams.ChooseSavePath = [this](const std::wstring& proposed) {
      // The dialog is offered the bare time stamp from Files(), without folder or extension.
      EXPECT_EQ(proposed, L"20260102030405");
      ++dialogs;
      std::wstring path = dialogPaths.empty() ? L"" : dialogPaths.front();
      if (!dialogPaths.empty()) dialogPaths.pop_front();
      return path;
    };
    seams.Ask = [this](cb::CloseFailure failure, const std::wstring& text) {
      asked.push_back(failure);
      askTexts.push_back(text);
      // An answer the script did not foresee would loop for ever: stay open.
      if (answers.empty()) {
        ADD_FAILURE() << "an unscripted question";
        return cb::CloseAnswer::StayOpen;
      }
      const cb::CloseAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    };
    seams.Tell = [this](const std::wstring& text) { told.push_back(text); };
    return seams;
  }
};

std::unique_ptr<cb::CalculatorState> StateWithWork() {
  auto state = std::make_unique<cb::CalculatorState>();
  state->SaveOnClose = -1;
  state->Document.Line(1) = L"5+5=10";
  return state;
}

// readWhole says whether start-up could read zir.TXT completely. The time stamp is fixed so that
// the proposed name and the side file's name can be predicted.
cb::CloseSaveFiles Files(bool readWhole = true) {
  return {kFolder, L"C:\\calc\\zir.ini", readWhole, L"20260102030405"};
}

// Any non-zero SaveOnClose counts as enabled, 1 as well as -1. With 0 the settings are still saved
// once, but without the view keys, and no document is written.
TEST(SaveForClose, SavesTheDocumentAndTheSettingsWithViewKeysOnlyWhenEnabled) {
  for (int saveOnClose : {-1, 1, 0}) {
    SCOPED_TRACE(saveOnClose);
    auto state = StateWithWork();
    state->SaveOnClose = saveOnClose;
    CloseScript script;
    EXPECT_TRUE(cb::SaveForClose(*state, Files(), script.Seams()));
    EXPECT_EQ(script.settingsSaves, std::vector<bool>{saveOnClose != 0});
    EXPECT_TRUE(script.asked.empty());
    EXPECT_TRUE(script.told.empty());
    if (saveOnClose == 0) {
      EXPECT_TRUE(script.saved.empty());
    } else {
      ASSERT_EQ(script.saved.size(), 1u);
      EXPECT_EQ(script.saved[kZir], cb::EncodeDocumentImage(state->Document));
    }
  }
}

TEST(SaveForClose, AFailedSaveIsToldAndTheUserChoosesWhatHappensToTheWork) {
  using A = cb::CloseAnswer;
  using F = cb::CloseFailure;
  const std::wstring other = L"D:\\elsewhere\\work.TXT";
  struct Case {
    const char* name;
    std::deque<int> zirCodes, otherCodes;
    std::deque<bool> settingsResults;
    std::deque<A> answers;
    std::deque<std::wstring> dialogPaths;
    bool closes;
    std::vector<F> asked;
    std::vector<std::wstring> savedTo;
    int settingsSaves;
  };
  // The columns trace the order of steps. Staying open after a document failure leaves 0 settings
  // saves, while closing anyway still makes 1. In the settings cases kZir is already saved when
  // the question comes, and the results false, false, true take 3 saves and 2 questions.
  const Case cases[] = {
      {"stay open keeps the window and saves nothing more", {1}, {}, {}, {A::StayOpen}, {}, false, {F::Document}, {}, 0},
      {"close anyway goes on without the document", {2}, {}, {}, {A::CloseAnyway}, {}, true, {F::Document}, {}, 1},
      {"saved elsewhere", {1}, {}, {}, {A::SaveElsewhere}, {other}, true, {F::Document}, {other}, 1},
      {"a retry that succeeds", {1}, {}, {}, {A::Retry}, {}, true, {F::Document}, {kZir}, 1},
      {"a cancelled dialog asks again",
       {1},
       {},
       {},
       {A::SaveElsewhere, A::StayOpen},
       {L""},
       false,
       {F::Document, F::Document},
       {},
       0},
      {"the other file fails too and is named in the next question",
       {1},
       {1},
       {},
       {A::SaveElsewhere, A::CloseAnyway},
       {other},
       true,
       {F::Document, F::Document},
       {},
       1},
      {"settings retried until written", {}, {}, {false, false, true}, {A::Retry, A::Retry}, {}, true,
       {F::Settings, F::Settings}, {kZir}, 3},
      {"settings not written, stay open", {}, {}, {false}, {A::StayOpen}, {}, false, {F::Settings}, {kZir}, 1},
      {"settings not written, close anyway", {}, {}, {false}, {A::CloseAnyway}, {}, true, {F::Settings}, {kZir}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = StateWithWork();
    CloseScript script;
    script.saveCodes[kZir] = c.zirCodes;
    script.saveCodes[other] = c.otherCodes;
    script.settingsResults = c.settingsResults;
    script.answers = c.answers;
    script.dialogPaths = c.dialogPaths;
    EXPECT_EQ(cb::SaveForClose(*state, Files(), script.Seams()), c.closes);
    EXPECT_EQ(script.asked, c.asked);
    // Together with the failure that Ask reports for an unscripted question, this fixes the number
    // of questions exactly: one too few leaves an answer over, one too many finds none.
    EXPECT_TRUE(script.answers.empty()) << "a scripted answer was not asked for";
    std::vector<std::wstring> savedTo;
    for (const auto& [path, bytes] : script.saved) {
      savedTo.push_back(path);
      // Whichever path receives the work, the bytes must be the same document image.
      EXPECT_EQ(bytes, cb::EncodeDocumentImage(state->Document));
    }
    EXPECT_EQ(savedTo, c.savedTo);
    EXPECT_EQ(static_cast<int>(script.settingsSaves.size()), c.settingsSaves);
    // A file the user picked in the dialog needs no notice; Tell is expected only for the side
    // file that the close names by itself.
    EXPECT_TRUE(script.told.empty());
  }
}

TEST(SaveForClose, TheQuestionGivesTheReasonAndTheFile) {
  auto state = StateWithWork();
  for (int code : {1, 2}) {
    CloseScript script;
    script.saveCodes[kZir] = {code};
    // Staying open ends the run after one question, so askTexts holds just the text for this code.
    script.answers = {cb::CloseAnswer::StayOpen};
    cb::SaveForClose(*state, Files(), script.Seams());
    ASSERT_EQ(script.askTexts.size(), 1u);
    const std::wstring& text = script.askTexts[0];
    EXPECT_NE(text.find(kZir), std::wstring::npos);
    EXPECT_NE(text.find(code == 1 ? L"无法创建文件" : L"没有完整写入"), std::wstring::npos);
  }
  CloseScript script;
  // With no save codes scripted the document succeeds, so the single question is about the
  // settings and must name the ini file.
  script.settingsResults = {false};
  script.answers = {cb::CloseAnswer::CloseAnyway};
  cb::SaveForClose(*state, Files(), script.Seams());
  ASSERT_EQ(script.askTexts.size(), 1u);
  EXPECT_NE(script.askTexts[0].find(L"C:\\calc\\zir.ini"), std::wstring::npos);
}

// A zir.TXT that start-up could not read whole is not written over: the
// session's work goes to a side file of its own, and the box names it.
TEST(SaveForClose, AnUnreadableDocumentFileSendsTheWorkToASideFile) {
  auto state = StateWithWork();
  CloseScript script;
  script.existing = {kSide};  // an earlier session's side file of the same second
  EXPECT_TRUE(cb::SaveForClose(*state, Files(false), script.Seams()));
  // The plain side name is taken, so the next one gets -2 rather than writing over the earlier
  // session's work.
  const std::wstring side = L"C:\\calc\\zir-20260102030405-2.TXT";
  ASSERT_EQ(script.saved.size(), 1u);
  EXPECT_EQ(script.saved.count(side), 1u);
  ASSERT_EQ(script.told.size(), 1u);
  EXPECT_NE(script.told[0].find(side), std::wstring::npos);
  EXPECT_NE(script.told[0].find(L"zir.TXT 无法完整读出"), std::wstring::npos);

  // A side file that cannot be written is a failed save like any other.
  CloseScript failing;
  // This script has no existing files, so the plain side name is used. Its failure goes through
  // the question, and the notice must not appear because nothing was saved there.
  failing.saveCodes[kSide] = {1};
  failing.answers = {cb::CloseAnswer::StayOpen};
  EXPECT_FALSE(cb::SaveForClose(*state, Files(false), failing.Seams()));
  ASSERT_EQ(failing.askTexts.size(), 1u);
  EXPECT_NE(failing.askTexts[0].find(kSide), std::wstring::npos);
  EXPECT_TRUE(failing.told.empty());
}

TEST(WriteViewKeys, WritesTheFourKeysAsDecimalTexts) {
  cb::PadDocument d;
  // Four different values make a swapped pair of fields visible in the written texts.
  d.FirstLine = 3;
  d.ScrollX = 4;
  d.CaretColumn = 5;
  d.CaretLine = 6;
  std::vector<std::wstring> writes;
  // The views are copied into strings because they need not stay valid after the callback returns.
  cb::WriteViewKeys(d, [&](std::wstring_view s, std::wstring_view k, std::wstring_view v) {
    writes.push_back(std::wstring(s) + L"/" + std::wstring(k) + L"=" + std::wstring(v));
  });
  const std::vector<std::wstring> expected = {L"设置/滚动条Y=3", L"设置/滚动条X=4", L"设置/光标x=5", L"设置/光标y=6"};
  EXPECT_EQ(writes, expected);
}

}  // namespace
