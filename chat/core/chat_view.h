// ChatView: what the chat window does with its HTML message view. The window
// build implements it over the web browser control; tests use MemoryChatView.
// Texts are wide (UTF-16 at the Windows calls); the chat converts its UTF-8
// pages just before they reach the view. Implementations never throw.
#pragma once

#include <functional>
#include <string_view>

namespace cb {

class ChatView {
 public:
  // Called for every link click that would open a window; returns true to
  // cancel that window (the chat always does and acts on the address itself).
  using NewWindowHandler = std::function<bool(std::wstring_view url)>;

  virtual ~ChatView() = default;

  // Loads the address; "about:blank" leaves an empty document open for writing.
  virtual void Navigate(std::wstring_view url) = 0;
  // Appends HTML to the open document (line: followed by a line break).
  virtual void WriteDocument(std::wstring_view html, bool line) = 0;
  // Runs a script in the document's window; returns the call's result code.
  virtual long ExecScript(std::wstring_view script, std::wstring_view language) = 0;
  // Replaces the inner HTML of the element with that id; no such element: nothing.
  virtual void SetElementHtml(std::wstring_view id, std::wstring_view html) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetNewWindowHandler(NewWindowHandler handler) = 0;
};

}  // namespace cb
