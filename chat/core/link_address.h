// ParseLinkAddress: what a click on a link of the message view asks for.
//
// Every link the rendering writes has an address beginning "about:" and is
// reported as a new-window request; the address decides the action:
//   "about:@" name                 address the user
//   "about:#" action argument      recall ("撤回", "撤销"), mute ("禁言"),
//                                  kick ("踢出") or report ("举报")
//   "about:!" picture name         show the full picture "td" + name
//   "about:&" key "|" file name    save a file
//   "about:%" key                  take an own message that may not have
//                                  arrived back into the input box
//   "about:^" key                  dismiss such a message
//   "http://..." or "https://..."  open in the system's browser
// The address comes from the page, which shows server and user texts, so
// each argument is checked before anything acts on it: message ids and file
// keys are decimal digits, a picture name is a plain file name with a picture
// extension (it becomes a path in the data folder and the shell opens it:
// any other name could start a program of the server's choice), and only web
// addresses reach the browser. Anything else is LinkKind::None and does
// nothing.
// Window-free; never throws.
#pragma once

#include <string>
#include <string_view>

namespace cb {

enum class LinkKind { None, Reply, Recall, Mute, Kick, Report, ShowPicture, SaveFile, WebPage, SendAgain, Dismiss };

struct LinkAction {
  LinkKind kind = LinkKind::None;
  // Reply, Mute, Kick: the account name. Recall, Report: the message id in
  // digits. ShowPicture: the picture's name. SaveFile: the file key in
  // digits. WebPage: the whole address. SendAgain, Dismiss: the message's key in digits.
  std::wstring argument;
  std::wstring file_name;  // SaveFile: the name proposed in the save dialog
};

LinkAction ParseLinkAddress(std::wstring_view address);

// True for a name that stays one file inside the folder it is appended to:
// not empty, at most 200 characters, no control character, none of
// \ / : * ? " < > |, and not only dots.
bool IsPlainFileName(std::wstring_view name);

// True for a plain file name (IsPlainFileName) whose extension, in any
// letter case, is jpg, jpeg, png, gif or bmp.
bool IsPictureFileName(std::wstring_view name);

// Whether a data file that has just been written is opened: only the picture
// the user clicked and waits for, at the path asked for ("up\" + "td" + its
// name), and only when that path ends in a picture name.
bool OpensOnArrival(std::wstring_view written_path, std::wstring_view awaited_path);

// True for one or more decimal digits, at most 18 (so it fits any id field).
bool IsDigitText(std::wstring_view text);

}  // namespace cb
