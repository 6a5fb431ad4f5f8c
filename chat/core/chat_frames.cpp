/*
 * Turns typed values into the byte strings of the chat protocol. Most builders only fix a
 * four-letter command and the order of its fields, then pass both to CommandFrame, which joins
 * them behind the nonce and has BuildProtocolFrame add the head. The field order is the wire
 * format, since fields carry no names. Nothing is kept between calls: the nonce and the time come
 * in with each FrameStamp.
 */
#include "chat/core/chat_frames.h"

#include <vector>

#include "common/core/code_page.h"
#include "common/core/protocol_frame.h"

namespace cb {

namespace {

// A head whose length counts only itself.
std::string HeadOnlyFrame(std::string_view command) {
  std::string frame(kChatMagic);
  // Twelve is 4 bytes of magic, 4 of length and 4 of command, lowest byte first, so `command` must
  // be four bytes long. The explicit count 4 is needed because the literal holds zero bytes, at
  // the first of which a plain append would stop.
  frame.append("\x0c\0\0\0", 4);
  frame.append(command);
  return frame;
}

std::string CommandFrame(std::string_view command, std::string_view nonce, const std::vector<std::string>& fields) {
  const std::string frame = BuildProtocolFrame(kChatMagic, command, BuildPlainBody(nonce, fields));
  // A body that does not compress is sent empty: the head alone.
  return frame.empty() ? HeadOnlyFrame(command) : frame;
}

}  // namespace

std::string VersionFieldText(int major, int minor, int revision) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

std::string BuildLoginFrame(const FrameStamp& stamp, const LoginFields& login, bool from_login_button) {
  // The mark joins the nonce instead of taking a field of its own: nonce "123" goes out as "b123",
  // and the fields after it keep their places.
  return CommandFrame("DRCL", from_login_button ? "b" + stamp.nonce : stamp.nonce,
                      {login.user_name, login.password_hash, std::to_string(login.program_id),
                       FrameNumberText(stamp.now), login.version});
}

std::string BuildKeepAliveFrame(const FrameStamp& stamp) {
  return CommandFrame("XTKK", stamp.nonce, {FrameNumberText(stamp.now)});
}

std::string BuildTextMessageFrame(const FrameStamp& stamp, int conversation, std::string_view text) {
  // ChatSession::SendText stamps this frame with the same time it gave the record it shows, so
  // both carry one date.
  return CommandFrame("XIXI", stamp.nonce,
                      {std::to_string(conversation), std::string(text), FrameNumberText(stamp.now)});
}

std::string BuildTabPageRequestFrame(const FrameStamp& stamp, int conversation, int tab) {
  return CommandFrame("XZYM", stamp.nonce,
                      {std::to_string(conversation), std::to_string(tab), FrameNumberText(stamp.now)});
}

std::string BuildResourceRequestFrame(const FrameStamp& stamp, std::string_view path) {
  // The empty first field tells this request from a tab page's under the same command, where a
  // conversation index stands there, "0" at the least.
  return CommandFrame("XZYM", stamp.nonce, {"", std::string(path), FrameNumberText(stamp.now)});
}

std::string BuildLogoutFrame(const FrameStamp& stamp, std::string_view user_name, int program_id) {
  return CommandFrame("TUCU", stamp.nonce,
                      {std::string(user_name), std::to_string(program_id), FrameNumberText(stamp.now)});
}

std::string BuildRecallFrame(const FrameStamp& stamp, std::uint32_t message_id, std::string_view own_account) {
  return CommandFrame("CEHI", stamp.nonce,
                      {std::to_string(message_id), FrameNumberText(stamp.now), std::string(own_account)});
}

std::string BuildMuteFrame(const FrameStamp& stamp, std::string_view user_name) {
  return CommandFrame("JIYA", stamp.nonce, {std::string(user_name), FrameNumberText(stamp.now)});
}

std::string BuildKickFrame(const FrameStamp& stamp, std::string_view user_name) {
  return CommandFrame("TICU", stamp.nonce, {std::string(user_name), FrameNumberText(stamp.now)});
}

std::string BuildReportFrame(const FrameStamp& stamp, const ReportFields& report) {
  // Two times go out: third the reported message's own, last the moment of reporting.
  return CommandFrame("JUBA", stamp.nonce,
                      {report.own_account, report.sender, FrameNumberText(report.message_time), report.text,
                       FrameNumberText(stamp.now)});
}

std::string BuildUploadFrame(double now, const UploadFields& upload) {
  // The same layout as a plain body with the conversation index in the
  // nonce's place; the last field carries the raw bytes.
  std::string content = upload.thumbnail;
  // Appended even when there is no thumbnail: the field then begins with the marker, and the
  // file's bytes still follow it.
  content.append("<chenghe>");
  content.append(upload.file_bytes);
  // Goes round CommandFrame, whose fallback would turn a failed build into a bare head; here an
  // empty result reaches the caller.
  return BuildProtocolFrame(
      kChatMagic, "TUPI",
      BuildPlainBody(std::to_string(upload.conversation),
                     {FrameNumberText(now), upload.addressee, upload.file_name, content}),
      false);
}

std::string BuildProbeFrame() { return HeadOnlyFrame("<sj>"); }

}  // namespace cb
