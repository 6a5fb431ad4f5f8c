// BrowserChatView: the chat's message view over the web browser control.
// Each call is one operation of the control; without a browser object (before
// WebBrowser.Create, after Destruct) or without a document (mshtml missing)
// the document operations do nothing and ExecScript returns 0. The new-window
// handler is called from the browser's "NewWindow3" event; its answer true
// cancels the window. GUI thread only; never throws.
#pragma once

#include "chat/core/chat_view.h"
#include "framework/careline/web_browser.h"

namespace cb {

class BrowserChatView final : public ChatView {
 public:
  // The control must outlive the view.
  explicit BrowserChatView(WebBrowser& browser) : browser_(browser) {}

  void Navigate(std::wstring_view url) override;
  void WriteDocument(std::wstring_view html, bool line) override;
  long ExecScript(std::wstring_view script, std::wstring_view language) override;
  void SetElementHtml(std::wstring_view id, std::wstring_view html) override;
  void SetEnabled(bool enabled) override;
  // Registers for "NewWindow3" with the browser object that exists now.
  void SetNewWindowHandler(NewWindowHandler handler) override;

 private:
  WebBrowser& browser_;
  NewWindowHandler newWindow_;
};

}  // namespace cb
