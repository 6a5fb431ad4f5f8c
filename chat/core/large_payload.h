// The payloads of the server's large answers ("<qm><ym>", whole): downloads,
// files for the data folder and information pages.
//
//   "<wz>" + zlib-compressed file bytes    a download the user asked for
//   "<wj>" + file bytes                    the same, uncompressed
//   "<im>" + path (UTF-8) + "|" + bytes   a file for the data folder
//   anything else: zlib-compressed "index 0x01 tab 0x01 page (UTF-8)"
//
// The path of an "<im>" payload comes from the server: only a plain file name
// directly below "img\" or "up\" is accepted, so a file is never written
// outside those folders. Window-free; nothing here throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cb {

enum class PayloadKind { kDownloadCompressed, kDownload, kDataFile, kPage };

PayloadKind PayloadKindOf(std::string_view payload);

// The bytes after the four-byte kind of a download or data file.
std::string_view PayloadBody(std::string_view payload);

struct DataFilePayload {
  std::string path;  // as sent, UTF-8
  std::string_view bytes;
};

// Splits an "<im>" payload at its first "|"; empty without one.
std::optional<DataFilePayload> SplitDataFilePayload(std::string_view payload);

// The path to write below the data folder ("img\" or "up\" and the file
// name, wide), for a path the server sent. Empty for anything else: another
// folder, a nested folder, "..", a drive, a root, ":", a name that is empty,
// ends in "." or a blank, holds a character that no file name may hold or is
// not UTF-8, or names a device (CON, NUL...). "/" is read as "\".
std::optional<std::wstring> DataFilePath(std::string_view path_utf8);

struct InformationPage {
  int conversation = 0;
  int tab = 0;
  std::string html;  // UTF-8; may be empty
};

// Reads an inflated page payload: decimal index, 0x01, decimal tab, 0x01, the
// page. Empty when a separator is missing or a number is not plain digits
// (at most nine); the caller checks the index against its table and the tab
// against 0..4.
std::optional<InformationPage> ParseInformationPage(std::string_view text);

}  // namespace cb
