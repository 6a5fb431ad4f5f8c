// MessageToHtml and TextToHtml: one chat message as the HTML fragment that the
// message view appends, and a message text (with its emoji, picture and file
// markup, @-mentions and web links) as HTML.
//
// Everything that comes from the server or another user is escaped before it
// reaches the view, which runs scripts: & < > " become entities in the
// sender's name (head, "about:@" address and notice lines), the text, web-link
// addresses, file keys and names and image names. An emoji or picture whose
// name holds a quote, "<", ">", "\", "/", ":" or ".." would address a file
// outside the image folders or break out of the tag: its markup is shown as
// text. Inside an open @-mention every byte but a blank, a line break and the
// escaped four is part of the name, so a mention never opens a second tag
// inside its address.
//
// Images come from the data folder when the file is there, else from the chat
// server's HTTP port, in which case the missing file is also requested (the
// host throttles the requests). Both decisions go through RenderHost.
// Window-free; nothing here throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "chat/core/conversations.h"

namespace cb {

// What the rendering needs of the chat client and the platform.
struct RenderHost {
  std::string data_folder;  // UTF-8, ending in "\"
  std::string server;       // the chat server's host name
  std::string own_name;     // UTF-8: the own account's name
  int own_admin_level = 0;
  // True when the UTF-8 path names a regular file.
  std::function<bool(const std::string& path)> file_exists;
  // Asks the server for a missing file by its resource path ("&img\..." in UTF-8).
  std::function<void(const std::string& path)> request_resource;
};

// The data folder (UTF-8) with every "\" turned into "/" (for "file:///").
std::string FolderAddress(std::string_view data_folder);

// & < > " as &amp; &lt; &gt; &quot;; every other byte unchanged.
std::string EscapeHtml(std::string_view text);

// The fragment of one message record, UTF-8, ending in CR LF. Missing role and level
// icons are requested even for a notice line.
std::string MessageToHtml(const MessageRecord& message, const RenderHost& host);

// An own message the server has not confirmed sits in an element of its own,
// id "s" + its OwnSendKey, so that its confirmation or its change of state
// replaces it in place: the message as it will stand, then a line saying it
// awaits the server's confirmation, or that it may not have arrived, with a
// link ("about:%" + the key) that takes it back to be sent again.
std::string OwnSendElementId(std::uint32_t key);
std::string OwnSendInnerHtml(const MessageRecord& message, const RenderHost& host);

// The grey lines that replace a recalled message in an ordinary user's view:
// recalled by its sender (UTF-8 name, escaped) or by an administrator.
std::string SenderRecallLineHtml(std::string_view sender);
std::string AdminRecallLineHtml();

// The HTML of a message text, UTF-8; "" for an empty text. folder_address is
// FolderAddress of the host's data folder.
std::string TextToHtml(std::string_view text, std::string_view folder_address, const RenderHost& host);

}  // namespace cb
