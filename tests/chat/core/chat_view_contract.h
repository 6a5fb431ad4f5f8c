// The message view's interface tests, run over every implementation: the
// in-memory document natively, the browser view under Wine. A probe reads back
// what its implementation can show; the browser view in the harness has no
// document (mshtml is off), so its document checks are left out there.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "chat/core/chat_view.h"

namespace cb::test {

class ChatViewProbe {
 public:
  virtual ~ChatViewProbe() = default;
  virtual ChatView& View() = 0;
  // The document's body as HTML; none when the view has no readable document.
  virtual std::optional<std::wstring> Body() = 0;
  virtual bool Enabled() = 0;
  // A link click through the view's own event path; true when it was cancelled.
  virtual bool ClickLink(std::wstring_view url) = 0;
};

using ChatViewProbeFactory = std::function<std::unique_ptr<ChatViewProbe>()>;

// One implementation per instantiation: the suite's prefix names it.
inline std::string ChatViewName(const testing::TestParamInfo<ChatViewProbeFactory>&) { return "View"; }

class ChatViewContract : public testing::TestWithParam<ChatViewProbeFactory> {
 protected:
  void SetUp() override {
    probe = GetParam()();
    ASSERT_NE(probe, nullptr);
  }
  std::unique_ptr<ChatViewProbe> probe;
};

TEST_P(ChatViewContract, TwoWritesAppendAndAnElementIsReplacedById) {
  ChatView& view = probe->View();
  view.Navigate(L"about:blank");
  view.WriteDocument(L"<div id=\"12\">a</div>", false);
  view.WriteDocument(L"<p>b</p>", false);
  if (auto body = probe->Body()) {
    const std::size_t first = body->find(L"a</div>"), second = body->find(L"<p>b</p>");
    EXPECT_NE(first, std::wstring::npos) << std::string(body->begin(), body->end());
    EXPECT_NE(second, std::wstring::npos);
    EXPECT_LT(first, second);
  }
  view.SetElementHtml(L"12", L"NEW");
  view.SetElementHtml(L"13", L"none such");
  if (auto body = probe->Body()) {
    EXPECT_NE(body->find(L">NEW</div>"), std::wstring::npos);
    EXPECT_EQ(body->find(L"none such"), std::wstring::npos);
  }
  EXPECT_EQ(view.ExecScript(L"window.scrollTo(0,document.body.scrollHeight)", L"JavaScript"), 0);
  view.Navigate(L"about:blank");
  if (auto body = probe->Body()) {
    EXPECT_EQ(body->find(L"<p>b</p>"), std::wstring::npos);
  }
}

TEST_P(ChatViewContract, EnablesAndDisables) {
  probe->View().SetEnabled(false);
  EXPECT_FALSE(probe->Enabled());
  probe->View().SetEnabled(true);
  EXPECT_TRUE(probe->Enabled());
}

TEST_P(ChatViewContract, LinkClicksReachTheHandlerWhichDecidesTheCancel) {
  EXPECT_FALSE(probe->ClickLink(L"about:@nobody"));
  std::wstring seen;
  bool answer = true;
  probe->View().SetNewWindowHandler([&](std::wstring_view url) {
    seen = url;
    return answer;
  });
  EXPECT_TRUE(probe->ClickLink(L"about:@客服"));
  EXPECT_EQ(seen, L"about:@客服");
  answer = false;
  EXPECT_FALSE(probe->ClickLink(L"about:#1"));
  EXPECT_EQ(seen, L"about:#1");
}

}  // namespace cb::test
