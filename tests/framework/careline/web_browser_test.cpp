// The HTML view under Wine: the browser object is made and navigates, but
// there is no document (mshtml is off in the harness), so the document
// operations give their neutral results here.
#include <windows.h>
#include <exdispid.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/framework/careline/careline_form.h"
#include "tests/support/win/new_window_event.h"

namespace cb::test {
namespace {

// Drives a WebBrowser control on a real form window in three states: no record for its id,
// created, and destructed. Two tables pair an operation's name with a lambda that runs it and
// tells whether the answer was neutral. The test for the missing and destructed states demands
// true from both tables, while the test for the created state walks just the first one and ignores
// the answers. The tests call Open first, since it makes the form behind `hwnd` and the controls
// in `self`. The last test needs no page, because it calls the event sink directly.
int CountHostWindows(HWND form) {
  int count = 0;
  EnumChildWindows(
      form,
      [](HWND child, LPARAM param) -> BOOL {
        // The buffer starts zeroed, so a failed GetClassNameW compares as an empty name. A class
        // name longer than 31 characters is cut off and cannot match either.
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (std::wstring(name) == L"CAxHost") ++*reinterpret_cast<int*>(param);
        // TRUE keeps the enumeration going. FALSE would stop at the first child, and a second
        // container would go uncounted.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

// Every browser operation once; each returns whether its result was the
// neutral one (0, false or "").
std::vector<std::pair<const char*, std::function<bool(WebBrowser&)>>> Operations() {
  // The lambdas take the browser as a parameter, so one table serves any instance. The order
  // matters on a live browser: ConnectEvents comes before DisconnectEvents, and Navigate before
  // the calls that act on a location.
  return {
      {"GetHost", [](WebBrowser& b) { return b.GetHost() == nullptr; }},
      {"GetInterface", [](WebBrowser& b) { return b.GetInterface() == nullptr; }},
      {"GetDocument", [](WebBrowser& b) { return b.GetDocument() == nullptr; }},
      {"GetBrowserHwnd", [](WebBrowser& b) { return b.GetBrowserHwnd() == nullptr; }},
      {"GetHostId", [](WebBrowser& b) { return b.GetHostId() == 0; }},
      {"ConnectEvents", [](WebBrowser& b) { return !b.ConnectEvents(); }},
      {"DisconnectEvents",
       [](WebBrowser& b) {
         // There is no result to judge here, so returning at all counts as passing.
         b.DisconnectEvents();
         return true;
       }},
      {"SetUIHandler", [](WebBrowser& b) { return !b.SetUIHandler(); }},
      {"Navigate", [](WebBrowser& b) { return b.Navigate(L"about:blank") == 0; }},
      {"Navigate2", [](WebBrowser& b) { return b.Navigate2(nullptr, nullptr, nullptr, nullptr, nullptr) == 0; }},
      {"GoBack", [](WebBrowser& b) { return b.GoBack() == 0; }},
      {"GoForward", [](WebBrowser& b) { return b.GoForward() == 0; }},
      {"Refresh", [](WebBrowser& b) { return b.Refresh() == 0; }},
      {"Refresh2", [](WebBrowser& b) { return b.Refresh2(1) == 0; }},
      {"Stop", [](WebBrowser& b) { return b.Stop() == 0; }},
      {"GetBusy", [](WebBrowser& b) { return !b.GetBusy(); }},
      {"GetReadyState", [](WebBrowser& b) { return b.GetReadyState() == 0; }},
      {"GetLocationName", [](WebBrowser& b) { return b.GetLocationName().empty(); }},
      {"GetLocationUrl", [](WebBrowser& b) { return b.GetLocationUrl().empty(); }},
      {"GetSilent", [](WebBrowser& b) { return !b.GetSilent(); }},
      {"SetSilent", [](WebBrowser& b) { return b.SetSilent(true) == 0; }},
      {"GetRegisterAsBrowser", [](WebBrowser& b) { return !b.GetRegisterAsBrowser(); }},
      {"SetRegisterAsBrowser", [](WebBrowser& b) { return b.SetRegisterAsBrowser(false) == 0; }},
      {"GetRegisterAsDropTarget", [](WebBrowser& b) { return !b.GetRegisterAsDropTarget(); }},
      {"SetRegisterAsDropTarget", [](WebBrowser& b) { return b.SetRegisterAsDropTarget(false) == 0; }},
      {"QueryStatus", [](WebBrowser& b) { return b.QueryStatus(OLECMDID_PRINT) == 0; }},
      {"ShowFindDialog", [](WebBrowser& b) { return b.ShowFindDialog() == 0; }},
      {"ViewSource", [](WebBrowser& b) { return b.ViewSource() == 0; }},
      {"ShowInternetOptions", [](WebBrowser& b) { return b.ShowInternetOptions() == 0; }},
      {"WaitForReady", [](WebBrowser& b) { return b.WaitForReady(0) == 0; }},
      {"WriteDocument", [](WebBrowser& b) { return b.WriteDocument(L"<p>x</p>", false) == 0; }},
      {"GetBodyHtml", [](WebBrowser& b) { return b.GetBodyHtml().empty(); }},
      {"GetBodyText", [](WebBrowser& b) { return b.GetBodyText().empty(); }},
      {"GetActiveElementId", [](WebBrowser& b) { return b.GetActiveElementId().empty(); }},
      {"GetElementHtml", [](WebBrowser& b) { return b.GetElementHtml(L"12").empty(); }},
      {"SetElementHtml", [](WebBrowser& b) { return b.SetElementHtml(L"12", L"y") == 0; }},
      {"GetElementValue", [](WebBrowser& b) { return b.GetElementValue(L"12").empty(); }},
      {"SetElementValue", [](WebBrowser& b) { return b.SetElementValue(L"12", L"y") == 0; }},
      {"FocusElement", [](WebBrowser& b) { return b.FocusElement(L"12") == 0; }},
      {"FocusDocument", [](WebBrowser& b) { return b.FocusDocument() == 0; }},
      {"ExecScript", [](WebBrowser& b) { return b.ExecScript(L"window.scrollTo(0,0)", L"JavaScript") == 0; }},
      {"GetUserData", [](WebBrowser& b) { return b.GetUserData(3) == 0; }},
      {"GetLeft", [](WebBrowser& b) { return b.GetLeft() == 0 && b.GetWidth() == 0 && b.GetHeight() == 0; }},
  };
}

// Operations that may prompt or leave the page: checked without a browser only.
std::vector<std::pair<const char*, std::function<bool(WebBrowser&)>>> PromptingOperations() {
  // Kept out of Operations because EveryOperationRunsAfterCreate runs that whole table on a live
  // browser, where a dialog would hold up the run. A new operation that can prompt belongs here.
  return {
      {"GoHome", [](WebBrowser& b) { return b.GoHome() == 0; }},
      {"GoSearch", [](WebBrowser& b) { return b.GoSearch() == 0; }},
      {"ExecWB", [](WebBrowser& b) { return b.ExecWB(OLECMDID_PRINT, 0, nullptr, nullptr) == 0; }},
      {"SaveAs", [](WebBrowser& b) { return b.SaveAs() == 0; }},
      {"PageSetup", [](WebBrowser& b) { return b.PageSetup() == 0; }},
      {"ShowProperties", [](WebBrowser& b) { return b.ShowProperties() == 0; }},
      {"Print", [](WebBrowser& b) { return b.Print(false) == 0; }},
      {"PrintPreview", [](WebBrowser& b) { return b.PrintPreview() == 0; }},
  };
}

using WebBrowserTest = CarelineFormTest;

// The second Create uses the same parent and id but its own rectangle. It must hand back the first
// host, and the window count shows that no extra container was left on the form.
TEST_F(WebBrowserTest, CreateTwiceGivesOneObjectAndOneContainer) {
  Open();
  BrowserHost* first = self.WebBrowser1.GetHost();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(self.WebBrowser1.Create(hwnd, kWebBrowser1, 0, 0, 10, 10, WS_VISIBLE, 0), first);
  EXPECT_EQ(CountHostWindows(hwnd), 1);
  EXPECT_NE(self.WebBrowser1.GetInterface(), nullptr);
  EXPECT_EQ(self.WebBrowser1.GetHostId(), kWebBrowser1);
  EXPECT_EQ(GetParent(self.WebBrowser1.GetBrowserHwnd()), hwnd);
  // The block keeps the whole pointer in the 64-bit build.
  ControlRecord* record = self.WebBrowser1.FindRecord();
  ASSERT_NE(record, nullptr);
  // The size is compared exactly, so a change to what the block stores must change this number
  // too. After Destruct the same field is expected to be empty.
  EXPECT_EQ(record->ClassData.size(), 16u);
}

// Follows one rectangle through partial moves. After (20, 30, 200, 150), the call (25, 35, 0, -1)
// changes the position alone, leaving 25, 35, 200, 150 as the values to be restored later.
TEST_F(WebBrowserTest, MoveStoresUnitsKeepsZeroSizesAndRestores) {
  Open();
  self.WebBrowser1.Move(20, 30, 200, 150);
  EXPECT_EQ(self.WebBrowser1.GetLeft(), 20);
  EXPECT_EQ(self.WebBrowser1.GetTop(), 30);
  self.WebBrowser1.Move(25, 35, 0, -1);  // width and height kept
  EXPECT_EQ(self.WebBrowser1.GetWidth(), 200);
  EXPECT_EQ(self.WebBrowser1.GetHeight(), 150);
  // Moves the container to 0, 0 at 50 by 50 without going through the wrapper, so the window no
  // longer agrees with the values given to Move.
  SetWindowPos(self.WebBrowser1.GetBrowserHwnd(), nullptr, 0, 0, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
  // With -1 in all four places Move gets no new value, so the getters must still report 25, 35,
  // 200, 150 and not the 50 by 50 set from outside.
  self.WebBrowser1.Move(-1, -1, -1, -1);
  EXPECT_EQ(self.WebBrowser1.GetLeft(), 25);
  EXPECT_EQ(self.WebBrowser1.GetTop(), 35);
  EXPECT_EQ(self.WebBrowser1.GetWidth(), 200);
  EXPECT_EQ(self.WebBrowser1.GetHeight(), 150);
  // Pins the upper bound of the user data index: 100 is refused with -1 and reads as 0, while 99
  // is accepted and reads back 5.
  EXPECT_EQ(self.WebBrowser1.SetUserData(100, 5), -1);
  EXPECT_EQ(self.WebBrowser1.GetUserData(100), 0);
  EXPECT_EQ(self.WebBrowser1.SetUserData(99, 5), 0);
  EXPECT_EQ(self.WebBrowser1.GetUserData(99), 5);
}

// Covers two ways of having no browser: an id without a record, and a record whose browser was
// destructed. Both must give the same neutral answers.
TEST_F(WebBrowserTest, EveryOperationIsNeutralBeforeCreateAndAfterDestruct) {
  Open();
  WebBrowser missing;  // no record with this id
  // The owner is the real form, so it is the id lookup that fails and not a missing window.
  missing.SetOwner(hwnd);
  missing.SetId(999);
  for (auto& [name, run] : Operations()) EXPECT_TRUE(run(missing)) << name << " without a record";
  for (auto& [name, run] : PromptingOperations()) EXPECT_TRUE(run(missing)) << name << " without a record";

  // The handle is saved now because GetBrowserHwnd answers nullptr after Destruct. The ASSERT
  // makes the later IsWindow check meaningful, since a null handle would pass it as well.
  HWND container = self.WebBrowser1.GetBrowserHwnd();
  ASSERT_TRUE(IsWindow(container));
  self.WebBrowser1.Destruct();
  EXPECT_FALSE(IsWindow(container));
  EXPECT_EQ(CountHostWindows(hwnd), 0);
  // Destruct empties the block but leaves the record itself, so FindRecord still finds it.
  EXPECT_TRUE(self.WebBrowser1.FindRecord()->ClassData.empty());
  for (auto& [name, run] : Operations()) EXPECT_TRUE(run(self.WebBrowser1)) << name << " after Destruct";
  for (auto& [name, run] : PromptingOperations()) EXPECT_TRUE(run(self.WebBrowser1)) << name << " after Destruct";
  self.WebBrowser1.Destruct();  // a second time does nothing
}

TEST_F(WebBrowserTest, EveryOperationRunsAfterCreate) {
  Open();
  for (auto& [name, run] : Operations()) {
    SCOPED_TRACE(name);
    // The answer is dropped on purpose: on a live browser some entries, such as GetHost, are
    // rightly not neutral.
    run(self.WebBrowser1);
  }
  // No document here: the document operations stay neutral.
  EXPECT_EQ(self.WebBrowser1.GetDocument(), nullptr);
  EXPECT_EQ(self.WebBrowser1.ExecScript(L"x", L"JavaScript"), 0);
  // 0x100 is 256, whose low byte is 0x00. Testing the whole value would see non-zero and leave the
  // window enabled.
  self.WebBrowser1.SetEnabled(0x100);  // low byte 0: disabled
  EXPECT_FALSE(IsWindowEnabled(self.WebBrowser1.GetBrowserHwnd()));
  self.WebBrowser1.SetEnabled(1);
  EXPECT_TRUE(IsWindowEnabled(self.WebBrowser1.GetBrowserHwnd()));
  EXPECT_NE(self.WebBrowser1.GetHost(), nullptr);
}

// Sends one well-formed event and then three malformed ones. The recorded URL list and the cancel
// flag show which of them got through.
TEST_F(WebBrowserTest, NewWindow3ThroughTheSinkReachesTheProcedureWhichCancels) {
  Open();
  IDispatch* sink = self.WebBrowser1.GetHost()->EventSink();
  ASSERT_NE(sink, nullptr);
  NewWindow3Call call(L"about:@客服一号", L"about:blank");
  EXPECT_EQ(call.InvokeOn(sink), S_OK);
  EXPECT_EQ(call.cancel, VARIANT_TRUE);
  // ASSERT rather than EXPECT, because the next line indexes the first entry.
  ASSERT_EQ(self.newWindowUrls.size(), 1u);
  EXPECT_EQ(self.newWindowUrls[0], L"about:@客服一号");

  // Wrong shapes never reach the procedure.
  call.cancel = VARIANT_FALSE;
  // COM passes arguments last to first, so Cancel, the second of the event's five, is at index 5 -
  // 1 - 1 = 3. Without VT_BYREF there is no caller's variable to write the cancel answer into.
  call.args[3].vt = VT_BOOL;  // not by reference
  call.InvokeOn(sink);
  // One argument short of the five the event carries.
  call.params.cArgs = 4;
  call.InvokeOn(sink);
  // A null parameter block must be turned away before its count or arguments are read.
  sink->Invoke(DISPID_NEWWINDOW3, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr);
  // The one entry is from the valid call above, and the flag reset to VARIANT_FALSE must still be
  // untouched.
  EXPECT_EQ(self.newWindowUrls.size(), 1u);
  EXPECT_EQ(call.cancel, VARIANT_FALSE);
}

}  // namespace
}  // namespace cb::test
