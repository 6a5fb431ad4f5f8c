/*
 * Keeps a page as one string and edits it by text search, without building a tree. Writes append
 * to the document, and SetElementHtml finds a start tag by its id, asks FindContentEnd for the
 * matching end tag and replaces what lies between. Scripts are only recorded, so they never change
 * the document.
 */
#include "chat/core/memory_chat_view.h"

#include <cwctype>

namespace cb {
namespace {

constexpr std::size_t kNone = std::wstring::npos;

// The end of the element's content that starts at `from`: the position of the
// end tag that closes the element named `name`, counting nested ones; kNone
// when it is never closed.
std::size_t FindContentEnd(const std::wstring& doc, std::size_t from, const std::wstring& name) {
  // Starts at 1 for the element already entered. In "<div>a</div></div>" the depth goes 2, 1, 0,
  // so the second end tag is returned.
  int depth = 1;
  std::size_t at = from;
  while ((at = doc.find(L'<', at)) != kNone) {
    const bool closing = at + 1 < doc.size() && doc[at + 1] == L'/';
    const std::size_t name_at = at + (closing ? 2 : 1);
    // The character after the name must not be alphanumeric, or "<br>" would count as a nested
    // "b". The comparison is case-sensitive.
    const bool named = doc.compare(name_at, name.size(), name) == 0 &&
                       (name_at + name.size() >= doc.size() || !std::iswalnum(doc[name_at + name.size()]));
    if (named) {
      depth += closing ? -1 : 1;
      if (depth == 0) return at;
    }
    ++at;
  }
  return kNone;
}

}  // namespace

void MemoryChatView::Navigate(std::wstring_view url) {
  url_ = url;
  // Recorded scripts are kept, so the list runs on across navigations.
  document_.clear();
}

void MemoryChatView::WriteDocument(std::wstring_view html, bool line) {
  document_ += html;
  if (line) document_ += L'\n';
}

long MemoryChatView::ExecScript(std::wstring_view script, std::wstring_view language) {
  scripts_.push_back(RecordedScript{std::wstring(script), std::wstring(language)});
  return 0;
}

void MemoryChatView::SetElementHtml(std::wstring_view id, std::wstring_view html) {
  // The leading space and both quotes make the match exact: id "a" finds neither id="ab" nor
  // data-id="a".
  const std::wstring attribute = L" id=\"" + std::wstring(id) + L"\"";
  std::size_t search = 0;
  std::size_t found;
  while ((found = document_.find(attribute, search)) != kNone) {
    // Moved on before the checks, so that each continue below tries the next occurrence instead of
    // finding this one again.
    search = found + 1;
    const std::size_t open = document_.rfind(L'<', found);
    const std::size_t close_of_open = document_.find(L'>', found);
    if (open == kNone || close_of_open == kNone) continue;
    if (document_.find(L'>', open) < found) continue;  // the attribute is not inside this tag
    std::size_t name_end = open + 1;
    while (name_end < document_.size() && std::iswalnum(document_[name_end])) ++name_end;
    const std::wstring name = document_.substr(open + 1, name_end - open - 1);
    if (name.empty()) continue;
    const std::size_t content = close_of_open + 1;
    const std::size_t end = FindContentEnd(document_, content, name);
    if (end == kNone) continue;
    document_.replace(content, end - content, html);
    return;
  }
}

void MemoryChatView::SetEnabled(bool enabled) { enabled_ = enabled; }

void MemoryChatView::SetNewWindowHandler(NewWindowHandler handler) { new_window_ = std::move(handler); }

bool MemoryChatView::ClickLink(std::wstring_view url) const { return new_window_ ? new_window_(url) : false; }

}  // namespace cb
