/*
 * Passes each view operation straight to the browser control it refers to, and turns the control's
 * new-window event into a question to the stored handler.
 */
#include "chat/browser_chat_view.h"

namespace cb {

void BrowserChatView::Navigate(std::wstring_view url) { browser_.Navigate(url); }

void BrowserChatView::WriteDocument(std::wstring_view html, bool line) { browser_.WriteDocument(html, line); }

long BrowserChatView::ExecScript(std::wstring_view script, std::wstring_view language) {
  return browser_.ExecScript(script, language);
}

void BrowserChatView::SetElementHtml(std::wstring_view id, std::wstring_view html) {
  browser_.SetElementHtml(id, html);
}

void BrowserChatView::SetEnabled(bool enabled) { browser_.SetEnabled(enabled ? 1 : 0); }

void BrowserChatView::SetNewWindowHandler(NewWindowHandler handler) {
  newWindow_ = std::move(handler);
  // The callback holds this view's address and looks at newWindow_ when the event fires; with an
  // empty handler or unreadable arguments the cancel flag stays as it was.
  browser_.RegisterEvent(L"NewWindow3", [this](BrowserHost&, const DISPPARAMS& params) {
    const auto args = ReadNewWindow3(params);
    if (args && newWindow_ && newWindow_(args->url)) *args->cancel = VARIANT_TRUE;
  });
}

}  // namespace cb
