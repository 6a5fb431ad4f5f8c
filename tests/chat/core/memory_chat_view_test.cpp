// The in-memory message view that the chat's tests write into.
#include "chat/core/memory_chat_view.h"

#include <gtest/gtest.h>

#include "tests/chat/core/chat_view_contract.h"

namespace cb {
namespace {

// The second argument of WriteDocument asks for a line break after the text: false leaves
// "<p>a</p>" bare, true gives "<p>b</p>\n". Writes add up until a navigation to about:blank
// empties the document.
TEST(MemoryChatView, WritesAppendAndBlankEmpties) {
  MemoryChatView view;
  view.WriteDocument(L"<p>a</p>", false);
  view.WriteDocument(L"<p>b</p>", true);
  EXPECT_EQ(view.Document(), L"<p>a</p><p>b</p>\n");
  view.Navigate(L"about:blank");
  EXPECT_EQ(view.Document(), L"");
  EXPECT_EQ(view.Url(), L"about:blank");
}

// The id is compared as a whole, so "12" passes over the div with id "1". The element ends at its
// own closing tag: in the first case the </div> after "a" closes only the inner div, and "b" is
// replaced too. A missing id or an unclosed element leaves the document unchanged.
TEST(MemoryChatView, SetElementHtmlReplacesTheInnerHtmlOfThatIdOnly) {
  struct Case {
    const wchar_t* what;
    const wchar_t* id;
    const wchar_t* before;
    const wchar_t* after;
  } cases[] = {
      {L"nested elements", L"12",
       L"<div id=\"1\">x</div><div id=\"12\"><div class=\"sf\">a</div>b</div><div id=\"3\">y</div>",
       L"<div id=\"1\">x</div><div id=\"12\">NEW</div><div id=\"3\">y</div>"},
      {L"an id only in the text", L"12", L"<p>id=\"12\"</p>", L"<p>id=\"12\"</p>"},
      {L"no such id", L"5", L"<div id=\"12\">a</div>", L"<div id=\"12\">a</div>"},
      {L"an unclosed element", L"12", L"<div id=\"12\">a", L"<div id=\"12\">a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryChatView view;
    view.WriteDocument(c.before, false);
    view.SetElementHtml(c.id, L"NEW");
    EXPECT_EQ(view.Document(), c.after);
  }
}

TEST(MemoryChatView, RecordsScriptsStateAndLinkClicks) {
  MemoryChatView view;
  EXPECT_EQ(view.ExecScript(L"window.scrollTo(0,document.body.scrollHeight)", L"JavaScript"), 0);
  ASSERT_EQ(view.Scripts().size(), 1u);
  EXPECT_EQ(view.Scripts()[0].language, L"JavaScript");
  view.SetEnabled(false);
  EXPECT_FALSE(view.Enabled());
  // Without a handler the click is refused; once one is set, the same click reaches it and gives
  // true.
  EXPECT_FALSE(view.ClickLink(L"about:@bob"));
  std::wstring clicked;
  view.SetNewWindowHandler([&](std::wstring_view url) {
    clicked = url;
    return true;
  });
  EXPECT_TRUE(view.ClickLink(L"about:@bob"));
  EXPECT_EQ(clicked, L"about:@bob");
}

}  // namespace
}  // namespace cb

namespace cb::test {
namespace {

class MemoryProbe final : public ChatViewProbe {
 public:
  ChatView& View() override { return view_; }
  std::optional<std::wstring> Body() override { return view_.Document(); }
  bool Enabled() override { return view_.Enabled(); }
  bool ClickLink(std::wstring_view url) override { return view_.ClickLink(url); }

 private:
  MemoryChatView view_;
};

// The parameter is a factory and not a probe, so a new MemoryProbe with an empty view can be made
// whenever one is needed.
INSTANTIATE_TEST_SUITE_P(Memory, ChatViewContract,
                         testing::Values([] { return std::unique_ptr<ChatViewProbe>(new MemoryProbe); }), ChatViewName);

}  // namespace
}  // namespace cb::test
