// The message view's interface tests over the web browser control, in a
// form of the generated pattern under Wine.
#include <windows.h>

#include <memory>

#include "chat/browser_chat_view.h"
#include "framework/app_info.h"
#include "framework/form_proc.h"
#include "tests/chat/core/chat_view_contract.h"
#include "tests/support/win/new_window_event.h"
#include "tests/support/win/test_form.h"

namespace cb::test {
namespace {

// Runs the shared ChatViewContract suite on a BrowserChatView whose browser control sits in a test
// form, plus one test of the control's state there. The probe hands out the view, then reads
// results back through the control: body HTML, enabled state and the outcome of a simulated
// new-window event.
constexpr int kWebBrowser1 = 120;

class BrowserProbe final : public ChatViewProbe {
 public:
  BrowserProbe() {
    InitAppInfo(kCalcboardVersion);
    hwnd_ = reinterpret_cast<HWND>(ShowTestForm(form_, nullptr, false, 0));
    AddWindowlessRecord(
        hwnd_, {kWebBrowser1, "WebBrowser1", L"", {10, 10, 280, 150}, kDefaultColorValue, kDefaultColorValue, ""});
    browser_.Create(hwnd_, kWebBrowser1, 10, 10, 280, 150, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE);
  }
  ~BrowserProbe() override {
    browser_.Destruct();
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }

  ChatView& View() override { return view_; }
  std::optional<std::wstring> Body() override {
    // The document is asked for only to tell "no document" from an empty body, so its reference is
    // released at once.
    IHTMLDocument2* document = browser_.GetDocument();
    if (!document) return std::nullopt;
    document->Release();
    return browser_.GetBodyHtml();
  }
  bool Enabled() override { return IsWindowEnabled(browser_.GetBrowserHwnd()) != FALSE; }
  bool ClickLink(std::wstring_view url) override {
    BrowserHost* host = browser_.GetHost();
    if (!host) return false;
    NewWindow3Call call(url, L"about:blank");
    call.InvokeOn(host->EventSink());
    // A cancelled event means the handler took the link over and the browser opens no window
    // itself.
    return call.cancel == VARIANT_TRUE;
  }
  bool HasBrowser() const { return browser_.GetInterface() != nullptr; }

 private:
  TestForm form_;
  HWND hwnd_ = nullptr;
  WebBrowser browser_;
  // Holds a reference to browser_, which must therefore stay declared above it.
  BrowserChatView view_{browser_};
};

INSTANTIATE_TEST_SUITE_P(Browser, ChatViewContract,
                         testing::Values([] { return std::unique_ptr<ChatViewProbe>(new BrowserProbe); }),
                         ChatViewName);

TEST(BrowserChatView, TheHarnessBrowserHasNoDocument) {
  BrowserProbe probe;
  // Rules out a failed creation as the reason for the missing body.
  EXPECT_TRUE(probe.HasBrowser());
  EXPECT_FALSE(probe.Body().has_value());
}

}  // namespace
}  // namespace cb::test
