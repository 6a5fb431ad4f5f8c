// The frames the chat client sends to the chat server, one builder per
// command, each giving the exact bytes to send.
//
// Every frame but the upload is a ProtocolFrame with the magic "<qm>"
// (common/core/protocol_frame.h): head, then the compressed plain body
// "nonce 0x01 field ... 0x01 checksum". The upload (TUPI) sends its body
// uncompressed and without a nonce; the probe is a head without a body.
//
// What the platform decides is passed in: the nonce (MakeNonceText, or a
// fixed text in tests) and the current local time as a date serial, so every
// frame is reproducible byte for byte. Texts are sent as given (names and
// message texts UTF-8). Window-free; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// The nonce and the local time (a date serial) of one frame.
struct FrameStamp {
  std::string nonce;
  double now = 0;
};

struct LoginFields {
  std::string user_name;      // WireUserName of the account
  std::string password_hash;  // 32 lower-case hex digits; "" for a guest
  int program_id = 0;
  std::string version;  // VersionFieldText of the component
};

struct ReportFields {
  std::string own_account;  // WireUserName of the account
  std::string sender;       // of the reported message
  double message_time = 0;  // date serial of the reported message
  std::string text;         // of the reported message
};

struct UploadFields {
  int conversation = 0;
  std::string addressee;  // the selected user for an administrator in conversation 0, else ""
  std::string file_name;  // without folder, UTF-8
  std::string thumbnail;  // JPEG bytes of a picture's thumbnail; "" for other files
  std::string file_bytes;
};

// "major.minor.revision" of the component's version ("1.5.10").
std::string VersionFieldText(int major, int minor, int revision);

// DRCL: user, password hash, program id, time, version. The login window's
// button puts "b" before the nonce; automatic logins do not.
std::string BuildLoginFrame(const FrameStamp& stamp, const LoginFields& login, bool from_login_button);
// XTKK: time.
std::string BuildKeepAliveFrame(const FrameStamp& stamp);
// XIXI: conversation index, message text, time.
std::string BuildTextMessageFrame(const FrameStamp& stamp, int conversation, std::string_view text);
// XZYM: conversation index, tab number 1..4, time.
std::string BuildTabPageRequestFrame(const FrameStamp& stamp, int conversation, int tab);
// XZYM: an empty field, the resource path, time.
std::string BuildResourceRequestFrame(const FrameStamp& stamp, std::string_view path);
// TUCU: user, program id, time.
std::string BuildLogoutFrame(const FrameStamp& stamp, std::string_view user_name, int program_id);
// CEHI: message id, time, own account.
std::string BuildRecallFrame(const FrameStamp& stamp, std::uint32_t message_id, std::string_view own_account);
// JIYA: user, time.
std::string BuildMuteFrame(const FrameStamp& stamp, std::string_view user_name);
// TICU: user, time.
std::string BuildKickFrame(const FrameStamp& stamp, std::string_view user_name);
// JUBA: own account, sender, message time, message text, time.
std::string BuildReportFrame(const FrameStamp& stamp, const ReportFields& report);
// TUPI: conversation 0x01 time 0x01 addressee 0x01 name 0x01 thumbnail
// "<chenghe>" file 0x01 checksum, uncompressed. "" when the frame would not
// fit its 32-bit length.
std::string BuildUploadFrame(double now, const UploadFields& upload);
// The twelve bytes "<qm>", 12, "<sj>".
std::string BuildProbeFrame();

}  // namespace cb
