/*
 * Compares the frames the client builds with expected bytes put together in the test. A command
 * frame is a mark, a little-endian length, four letters of command and a compressed body of fields
 * separated by 0x01 with a checksum. Uploads and the probe have tests of their own, because an
 * upload's body is neither compressed nor led by a nonce and the probe has no body at all.
 */
#include "chat/core/chat_frames.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/compressed_text.h"
#include "tests/chat/core/chat_wire_bytes.h"

namespace cb {
namespace {

using testing_wire::Le32;
using testing_wire::Sealed;
using testing_wire::Zlib;

// Nonce and time are fixed so that the expected bytes can be written out. 46368.5 is exact in
// binary, so its text has no rounding tail.
const FrameStamp kStamp{"0.8147236863931789", 46368.5};  // 2026-12-12 12:00
constexpr const char* kTime = "46368.5";

std::string Frame(std::string_view command, std::string_view plain) {
  // The length covers the whole frame: 4 bytes of mark, 4 of length and 4 of command make the 12
  // added to the compressed body.
  const std::string body = Zlib(plain);
  return "<qm>" + Le32(static_cast<std::uint32_t>(body.size() + 12)) + std::string(command) + body;
}

struct FrameCase {
  const char* name;
  std::string frame;
  std::string command;
  std::string plain;  // before compression, checksum not yet added
};

TEST(ChatFrames, EveryCommandIsByteExact) {
  const std::string n = kStamp.nonce;
  const std::string t = kTime;
  const LoginFields member{"user", "e10adc3949ba59abbe56e057f20f883e", 40, VersionFieldText(1, 5, 10)};
  const LoginFields guest{"[\xd3\xce\xbf\xcd\xb5\xc7\xc2\xbc]10.0.0.5", "", 40, "1.5.10"};
  // The literals are split after \x01 wherever the next character is a hex digit; written
  // together, \x01 and 40 would be read as one longer escape.
  const FrameCase cases[] = {
      {"login button", BuildLoginFrame(kStamp, member, true), "DRCL",
       "b" + n +
           "\x01user\x01"
           "e10adc3949ba59abbe56e057f20f883e\x01"
           "40\x01" +
           t +
           "\x01"
           "1.5.10"},
      {"automatic login", BuildLoginFrame(kStamp, member, false), "DRCL",
       n +
           "\x01user\x01"
           "e10adc3949ba59abbe56e057f20f883e\x01"
           "40\x01" +
           t +
           "\x01"
           "1.5.10"},
      // A guest's empty password: two adjacent 0x01.
      {"guest login", BuildLoginFrame(kStamp, guest, false), "DRCL",
       n +
           "\x01[\xd3\xce\xbf\xcd\xb5\xc7\xc2\xbc]10.0.0.5\x01\x01"
           "40\x01" +
           t +
           "\x01"
           "1.5.10"},
      {"keep-alive", BuildKeepAliveFrame(kStamp), "XTKK", n + "\x01" + t},
      {"text message", BuildTextMessageFrame(kStamp, 2, "\xe4\xbd\xa0\xe5\xa5\xbd"), "XIXI",
       n +
           "\x01"
           "2\x01\xe4\xbd\xa0\xe5\xa5\xbd\x01" +
           t},
      {"tab page", BuildTabPageRequestFrame(kStamp, 1, 3), "XZYM",
       n +
           "\x01"
           "1\x01"
           "3\x01" +
           t},
      // A resource request starts its fields with an empty one.
      {"resource", BuildResourceRequestFrame(kStamp, "&img\\a.png"), "XZYM", n + "\x01\x01&img\\a.png\x01" + t},
      {"logout", BuildLogoutFrame(kStamp, "user", 40), "TUCU",
       n +
           "\x01user\x01"
           "40\x01" +
           t},
      {"recall", BuildRecallFrame(kStamp, 4000000000u, "me"), "CEHI",
       n +
           "\x01"
           "4000000000\x01" +
           t + "\x01me"},
      {"mute", BuildMuteFrame(kStamp, "noisy"), "JIYA", n + "\x01noisy\x01" + t},
      {"kick", BuildKickFrame(kStamp, "rude"), "TICU", n + "\x01rude\x01" + t},
      {"report", BuildReportFrame(kStamp, {"me", "rude", 46368.25, "bad words"}), "JUBA",
       n +
           "\x01me\x01rude\x01"
           "46368.25\x01"
           "bad words\x01" +
           t},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.frame, Frame(c.command, Sealed(c.plain)));
    // Unpacks the body behind the 12-byte head, so a wrong field can be told apart from a
    // difference in the compressed bytes alone.
    EXPECT_EQ(UncompressText(c.frame.substr(12)), Sealed(c.plain));
  }
}

TEST(ChatFrames, TheLengthFieldCountsTheHead) {
  const std::string frame = BuildKeepAliveFrame(kStamp);
  EXPECT_EQ(frame.substr(4, 4), Le32(static_cast<std::uint32_t>(frame.size())));
  EXPECT_EQ(frame.size(), Zlib(Sealed(kStamp.nonce + "\x01" + kTime)).size() + 12);
}

TEST(ChatFrames, UploadOfAPlainFileIsUncompressedWithoutNonce) {
  UploadFields file;
  file.conversation = 0;
  file.addressee = "staff";
  file.file_name = "\xe6\x88\xaa\xe5\x9b\xbe.txt";  // 截图.txt
  // The explicit length of 10 keeps the zero byte, where a plain literal would end after "raw".
  // The 0x01 among the bytes equals the field separator, so the test also shows that file contents
  // go out unchanged.
  file.file_bytes = std::string(
      "raw\0\x01"
      "bytes",
      10);
  const std::string body =
      Sealed("0\x01" + std::string(kTime) + "\x01staff\x01\xe6\x88\xaa\xe5\x9b\xbe.txt\x01<chenghe>" + file.file_bytes);
  const std::string frame = BuildUploadFrame(kStamp.now, file);
  EXPECT_EQ(frame, "<qm>" + Le32(static_cast<std::uint32_t>(body.size() + 12)) + "TUPI" + body);
  // "<chenghe>" right after the 0x01 that ends the file name.
  EXPECT_NE(frame.find(".txt\x01<chenghe>raw"), std::string::npos);
}

// The addressee is left empty, which gives two adjacent 0x01 before the file name. The comparison
// starts behind the 12-byte head.
TEST(ChatFrames, UploadOfAPictureCarriesItsThumbnailBeforeTheMark) {
  UploadFields picture;
  picture.conversation = 5;
  picture.file_name = "a.jpg";
  picture.thumbnail = "\xff\xd8thumb\xff\xd9";
  picture.file_bytes =
      "\xff\xd8"
      "full\xff\xd9";
  const std::string body = Sealed("5\x01" + std::string(kTime) +
                                  "\x01\x01"
                                  "a.jpg\x01\xff\xd8thumb\xff\xd9<chenghe>\xff\xd8"
                                  "full\xff\xd9");
  EXPECT_EQ(BuildUploadFrame(kStamp.now, picture).substr(12), body);
}

TEST(ChatFrames, TheProbeIsTwelveBytesWithoutChecksum) {
  // The length of 12 counts the head alone. The expected string needs its size given because the
  // length field contains zero bytes, which would otherwise end it after five.
  EXPECT_EQ(BuildProbeFrame(), std::string("<qm>\x0c\0\0\0<sj>", 12));
}

TEST(ChatFrames, VersionFieldIsMajorMinorRevision) {
  EXPECT_EQ(VersionFieldText(1, 5, 10), "1.5.10");
  EXPECT_EQ(VersionFieldText(0, 0, 0), "0.0.0");
}

}  // namespace
}  // namespace cb
