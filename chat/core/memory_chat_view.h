// MemoryChatView: a ChatView that keeps its document as text, for tests of the
// chat without a browser. Navigating empties the document, writes append,
// SetElementHtml replaces the content between the start tag carrying
// id="<id>" and its matching end tag, scripts are recorded. ClickLink plays a
// link click through the new-window handler. Window-free; never throws.
#pragma once

#include <string>
#include <vector>

#include "chat/core/chat_view.h"

namespace cb {

struct RecordedScript {
  std::wstring script;
  std::wstring language;
};

class MemoryChatView final : public ChatView {
 public:
  void Navigate(std::wstring_view url) override;
  void WriteDocument(std::wstring_view html, bool line) override;
  long ExecScript(std::wstring_view script, std::wstring_view language) override;
  void SetElementHtml(std::wstring_view id, std::wstring_view html) override;
  void SetEnabled(bool enabled) override;
  void SetNewWindowHandler(NewWindowHandler handler) override;

  // The handler's answer for a click on url; false without a handler.
  bool ClickLink(std::wstring_view url) const;

  const std::wstring& Document() const { return document_; }
  const std::wstring& Url() const { return url_; }
  const std::vector<RecordedScript>& Scripts() const { return scripts_; }
  bool Enabled() const { return enabled_; }

 private:
  std::wstring document_;
  std::wstring url_;
  std::vector<RecordedScript> scripts_;
  bool enabled_ = true;
  NewWindowHandler new_window_;
};

}  // namespace cb
