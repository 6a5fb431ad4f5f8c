// The outbox on its own: which send an answer belongs to, the wait, the end
// of a connection, the inputs kept per conversation and found again after a
// login, and its file, written and read back, also torn or hostile.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chat/core/outbox.h"
#include "chat/core/outbox_file.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

OwnSend Text(Outbox& outbox, int conversation, const std::string& text, std::uint32_t tick = 0) {
  OwnSend send;
  send.conversation = conversation;
  send.conversation_name = "c" + std::to_string(conversation);
  send.sent_tick = tick;
  send.record.OwnSendKey = outbox.NextKey();
  send.record.Text = text;
  send.record.Time = 46000.5;
  return send;
}

OwnSend Upload(int conversation) {
  OwnSend send;
  send.kind = SendKind::kUpload;
  send.conversation = conversation;
  return send;
}

// The key of the text a confirmation of `conversation` reaches; 0 for none.
std::uint32_t ConfirmedKey(Outbox& outbox, int conversation) {
  const std::optional<OwnSend> confirmed = outbox.TakeConfirmed(conversation);
  return confirmed ? confirmed->record.OwnSendKey : 0;
}

Conversations Named(const std::vector<std::string>& names) {
  Conversations table(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) table[i].Name = names[i];
  return table;
}

TEST(OutboxTest, ConfirmationsGoToTheOldestTextOfTheirConversationOnTheirConnection) {
  Outbox outbox;
  const OwnSend a = Text(outbox, 0, "a"), b = Text(outbox, 1, "b"), c = Text(outbox, 0, "c");
  for (const OwnSend& send : {a, b, c}) outbox.Add(send);
  EXPECT_EQ(ConfirmedKey(outbox, 0), a.record.OwnSendKey);
  EXPECT_EQ(ConfirmedKey(outbox, 0), c.record.OwnSendKey);
  EXPECT_EQ(ConfirmedKey(outbox, 0), 0u);
  // The connection ends: b may not have arrived and takes no later answer.
  EXPECT_EQ(outbox.EndConnection(), (std::vector<std::uint32_t>{b.record.OwnSendKey}));
  EXPECT_EQ(ConfirmedKey(outbox, 1), 0u);
  EXPECT_FALSE(outbox.TakeRefused());
  EXPECT_EQ(outbox.MayNotHaveArrivedCount(), 1u);
  EXPECT_EQ(outbox.AwaitedCount(), 0u);
}

TEST(OutboxTest, ARefusalIsTheWaitingUploadsElseTheOldestTexts) {
  Outbox outbox;
  const OwnSend a = Text(outbox, 0, "a"), b = Text(outbox, 0, "b");
  outbox.Add(a);
  outbox.Add(b);
  outbox.Add(Upload(1));
  std::optional<OwnSend> refused = outbox.TakeRefused();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind, SendKind::kUpload);
  refused = outbox.TakeRefused();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->record.OwnSendKey, a.record.OwnSendKey);
  // An upload answered by its file, or given up, takes no refusal.
  outbox.Add(Upload(1));
  EXPECT_FALSE(outbox.TakeUploadAnswer(0));
  EXPECT_TRUE(outbox.TakeUploadAnswer(1));
  outbox.Add(Upload(1));
  outbox.DropOldestUpload();
  refused = outbox.TakeRefused();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->record.OwnSendKey, b.record.OwnSendKey);
}

TEST(OutboxTest, TextsPastTheWaitAreMarkedOnceAlsoAcrossTheTickCountsWrap) {
  const struct Case {
    const char* label;
    std::uint32_t sent;
  } cases[] = {{"plain", 1000}, {"across the wrap", 0xFFFFF000u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Outbox outbox;
    const OwnSend send = Text(outbox, 0, "late", c.sent);
    outbox.Add(send);
    EXPECT_TRUE(outbox.MarkOverdue(c.sent + kConfirmationWaitMs - 1).empty());
    EXPECT_TRUE(outbox.Awaiting());
    EXPECT_EQ(outbox.MarkOverdue(c.sent + kConfirmationWaitMs), (std::vector<std::uint32_t>{send.record.OwnSendKey}));
    EXPECT_TRUE(outbox.MarkOverdue(c.sent + 2 * kConfirmationWaitMs).empty());
    EXPECT_FALSE(outbox.Awaiting());
    // A late confirmation still reaches it.
    EXPECT_EQ(ConfirmedKey(outbox, 0), send.record.OwnSendKey);
  }
}

TEST(OutboxTest, AForgottenTextStillTakesItsOwnAnswer) {
  Outbox outbox;
  const OwnSend a = Text(outbox, 0, "a"), b = Text(outbox, 0, "b");
  outbox.Add(a);
  outbox.Add(b);
  outbox.ForgetConversation(0);
  EXPECT_EQ(outbox.FindText(a.record.OwnSendKey), nullptr);
  EXPECT_EQ(outbox.AwaitedCount(), 0u);
  const OwnSend c = Text(outbox, 0, "c");
  outbox.Add(c);
  EXPECT_EQ(ConfirmedKey(outbox, 0), a.record.OwnSendKey);
  EXPECT_EQ(ConfirmedKey(outbox, 0), b.record.OwnSendKey);
  EXPECT_EQ(ConfirmedKey(outbox, 0), c.record.OwnSendKey);
  // Of an ended connection it simply goes.
  const OwnSend d = Text(outbox, 0, "d");
  outbox.Add(d);
  outbox.EndConnection();
  outbox.Forget(d.record.OwnSendKey);
  EXPECT_TRUE(outbox.Sends().empty());
}

TEST(OutboxTest, InputsAreKeptPerConversationAndReturnedTextsGoAhead) {
  Outbox outbox;
  outbox.KeepInput(1, "c1", L"draft");
  outbox.ReturnToInput(1, "c1", L"refused");
  outbox.ReturnToInput(2, "c2", L"alone");
  EXPECT_EQ(outbox.TakeInput(1), L"refused\r\ndraft");
  EXPECT_EQ(outbox.TakeInput(1), L"");
  outbox.KeepInput(2, "c2", L"");
  EXPECT_EQ(outbox.TakeInput(2), L"");
}

// A login may bring the conversations in another order, or without one.
TEST(OutboxTest, ALoginFindsEachEntrysConversationByItsName) {
  Outbox outbox;
  OwnSend moved = Text(outbox, 1, "moved");
  OwnSend gone = Text(outbox, 2, "gone");
  outbox.Add(moved);
  outbox.Add(gone);
  outbox.KeepInput(1, "c1", L"draft one");
  outbox.KeepInput(2, "c2", L"draft two");
  outbox.Rebind(Named({"c0", "new", "c1"}));
  ASSERT_EQ(outbox.Sends().size(), 2u);
  EXPECT_EQ(outbox.Sends()[0].conversation, 2);
  EXPECT_EQ(outbox.Sends()[1].conversation, -1);
  EXPECT_EQ(outbox.TakeInput(2), L"draft one");
  EXPECT_EQ(outbox.TakeInput(1), L"");
  // The one set aside comes back when its conversation does.
  outbox.Rebind(Named({"c0", "c2"}));
  EXPECT_EQ(outbox.Sends()[1].conversation, 1);
  EXPECT_EQ(outbox.TakeInput(1), L"draft two");
}

TEST(OutboxFileTest, WhatIsWrittenIsReadBack) {
  Outbox outbox;
  OwnSend send = Text(outbox, 2, "line one\r\nline two \x01 end");
  send.conversation_name = WideToUtf8(L"换算群");
  outbox.Add(send);
  outbox.Add(Upload(2));  // an upload is not kept
  outbox.KeepInput(1, "c1", L"草稿 with blanks");
  const std::string file = WriteOutboxFile(outbox, 0, "c0", L"shown").bytes;
  const OutboxFileContent read = ReadOutboxFile(file);
  EXPECT_TRUE(read.recognised);
  EXPECT_EQ(read.skipped, 0u);
  ASSERT_EQ(read.texts.size(), 1u);
  EXPECT_EQ(read.texts[0].conversation, 2);
  EXPECT_EQ(read.texts[0].conversation_name, WideToUtf8(L"换算群"));
  EXPECT_EQ(read.texts[0].record.Text, send.record.Text);
  EXPECT_EQ(read.texts[0].record.Time, send.record.Time);
  ASSERT_EQ(read.inputs.size(), 2u);
  EXPECT_EQ(read.inputs[0].text, L"草稿 with blanks");
  EXPECT_EQ(read.inputs[1].conversation, 0);
  EXPECT_EQ(read.inputs[1].text, L"shown");
  // Nothing to keep: no file.
  EXPECT_EQ(WriteOutboxFile(Outbox{}, 0, "c0", L"").bytes, "");
}

// Whatever the outbox holds, the file is one the reader takes whole: the
// inputs first, then the newest texts as far as the limits go; an entry too
// long on its own and the oldest texts are named as left out.
TEST(OutboxFileTest, TheWriterStaysWithinWhatTheReaderTakes) {
  std::wstring long_text(295, L'汉');
  const struct Case {
    const char* label;
    std::size_t texts;
    std::string text;            // each text (numbered in front)
    std::size_t too_long_at;     // the index of a text too long on its own; SIZE_MAX none
    std::size_t input_bytes;     // an input of this many bytes; 0 none
  } cases[] = {
      {"many short texts", kOutboxFileMaxEntries + 100, "t", SIZE_MAX, 0},
      {"long texts past the bytes", 700, WideToUtf8(long_text), SIZE_MAX, 0},
      {"a text too long on its own", 5, "t", 2, 0},
      {"a large input goes first", 700, WideToUtf8(long_text), SIZE_MAX, 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Outbox outbox;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < c.texts; ++i) {
      texts.push_back(i == c.too_long_at ? std::string(kOutboxTextMaxBytes + 1, 'x') : std::to_string(i) + c.text);
      outbox.Add(Text(outbox, 1, texts.back()));
    }
    if (c.input_bytes) outbox.KeepInput(2, "c2", std::wstring(c.input_bytes, L'i'));
    const OutboxFileWriting writing = WriteOutboxFile(outbox, -1, "", L"");
    EXPECT_LE(writing.bytes.size(), kOutboxFileMaxBytes);
    const OutboxFileContent read = ReadOutboxFile(writing.bytes);
    EXPECT_EQ(read.skipped, 0u);
    EXPECT_TRUE(writing.inputs_left_out.empty());
    EXPECT_EQ(read.inputs.size(), c.input_bytes ? 1u : 0u);
    // What is read back are the newest texts, in order; the rest are named.
    EXPECT_EQ(read.texts.size() + writing.texts_left_out.size(), c.texts);
    std::vector<std::string> expected_read, expected_left_out;
    std::size_t no_room = writing.texts_left_out.size() - (c.too_long_at < c.texts ? 1 : 0);
    for (std::size_t i = 0; i < c.texts; ++i) {
      const bool left_out = i == c.too_long_at || (no_room > 0 && no_room-- > 0);
      (left_out ? expected_left_out : expected_read).push_back(texts[i]);
    }
    std::vector<std::string> got_read, got_left_out;
    for (const OwnSend& text : read.texts) got_read.push_back(text.record.Text);
    for (const OwnSend& text : writing.texts_left_out) got_left_out.push_back(text.record.Text);
    EXPECT_EQ(got_read, expected_read);
    EXPECT_EQ(got_left_out, expected_left_out);
    // Full: the next text left out would not have fitted.
    if (c.too_long_at == SIZE_MAX) {
      EXPECT_FALSE(got_left_out.empty());
      EXPECT_TRUE(read.texts.size() + read.inputs.size() == kOutboxFileMaxEntries ||
                  writing.bytes.size() + 2 * got_left_out.back().size() > kOutboxFileMaxBytes);
    }
  }
}

TEST(OutboxFileTest, ATornOrHostileFileGivesWhatIsReadableAndCountsTheRest) {
  const std::string header = "CarelineOutbox 1\r\n";
  const std::string good = "I 0 6330 6869\r\n";  // conversation 0 "c0", "hi"
  const struct Case {
    const char* label;
    std::string file;
    bool recognised;
    std::size_t inputs;
    std::size_t skipped;
  } cases[] = {
      {"empty", "", false, 0, 0},
      {"another format", "hello\r\n" + good, false, 0, 1},
      {"header only", header, true, 0, 0},
      {"torn last line", header + good + "I 0 6330 68", true, 1, 1},
      {"odd hex", header + "I 0 6330 686\r\n" + good, true, 1, 1},
      {"not hex", header + "I 0 6330 zz\r\n", true, 0, 1},
      {"empty text", header + "I 0 6330 -\r\n", true, 0, 1},
      {"conversation out of range", header + "I 100000 6330 6869\r\nI -2 - 6869\r\n", true, 0, 2},
      {"number with junk", header + "I 0x1 6330 6869\r\nM 0 - 1e400 6869\r\nM 0 - nan 6869\r\n", true, 0, 3},
      {"extra field", header + "I 0 6330 6869 00\r\n", true, 0, 1},
      {"unknown kind", header + "X 0 6330 6869\r\n", true, 0, 1},
      {"bare line feeds", "CarelineOutbox 1\n" + std::string("I 0 6330 6869\n"), true, 1, 0},
      {"text too long", header + "I 0 - " + std::string(2 * kOutboxTextMaxBytes + 2, 'a') + "\r\n", true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const OutboxFileContent read = ReadOutboxFile(c.file);
    EXPECT_EQ(read.recognised, c.recognised);
    EXPECT_EQ(read.inputs.size(), c.inputs);
    EXPECT_EQ(read.skipped, c.skipped);
    for (const ConversationInput& input : read.inputs) EXPECT_EQ(input.text, L"hi");
  }
}

TEST(OutboxFileTest, EntriesAndBytesBeyondTheLimitsAreNotTaken) {
  std::string file = "CarelineOutbox 1\r\n";
  for (std::size_t i = 0; i < kOutboxFileMaxEntries + 5; ++i) file += "I 1 - 6869\r\n";
  OutboxFileContent read = ReadOutboxFile(file);
  EXPECT_EQ(read.inputs.size(), kOutboxFileMaxEntries);
  EXPECT_EQ(read.skipped, 5u);

  file = "CarelineOutbox 1\r\n";
  while (file.size() <= kOutboxFileMaxBytes) file += "I 1 - 6869\r\n";
  read = ReadOutboxFile(file);
  EXPECT_GE(read.skipped, 1u);
  EXPECT_LE(read.inputs.size(), kOutboxFileMaxEntries);
}

}  // namespace
}  // namespace cb
