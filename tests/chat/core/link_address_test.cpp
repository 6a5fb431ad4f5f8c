// ParseLinkAddress over every kind of address the message view writes, and
// the hostile ones a page could hold instead.
#include "chat/core/link_address.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace cb {
namespace {

// One address and the three parts of the action expected from it. In the table below file_name is
// filled only for SaveFile, and a refused address leaves both texts empty.
struct LinkCase {
  const wchar_t* address;
  LinkKind kind;
  const wchar_t* argument;
  const wchar_t* file_name;
};

TEST(ParseLinkAddress, GivesTheActionAndItsArgument) {
  // Numbers are digits only and limited by length: the 19-digit one is refused though it would fit
  // in 64 bits. Mute and kick take a name instead, which must not be empty. A file link is split
  // at its first bar, so "&12|a|b" gives the number 12 and the name "a|b". For pictures the last
  // extension decides: "x.jpg.png" is shown, "x.jpg.exe" is not.
  const LinkCase cases[] = {
      {L"about:@客服小王", LinkKind::Reply, L"客服小王", L""},
      {L"about:@a b", LinkKind::Reply, L"a b", L""},
      {L"about:@", LinkKind::None, L"", L""},
      {L"about:#撤回1234", LinkKind::Recall, L"1234", L""},
      {L"about:#撤销7", LinkKind::Recall, L"7", L""},
      {L"about:#撤回", LinkKind::None, L"", L""},
      {L"about:#撤回12a", LinkKind::None, L"", L""},
      {L"about:#撤回-1", LinkKind::None, L"", L""},
      {L"about:#撤回1234567890123456789", LinkKind::None, L"", L""},  // 19 digits
      {L"about:#禁言bob", LinkKind::Mute, L"bob", L""},
      {L"about:#踢出张三", LinkKind::Kick, L"张三", L""},
      {L"about:#踢出", LinkKind::None, L"", L""},
      {L"about:#举报55", LinkKind::Report, L"55", L""},
      {L"about:%17", LinkKind::SendAgain, L"17", L""},
      {L"about:%", LinkKind::None, L"", L""},
      {L"about:%1x", LinkKind::None, L"", L""},
      {L"about:^17", LinkKind::Dismiss, L"17", L""},
      {L"about:^", LinkKind::None, L"", L""},
      {L"about:^-1", LinkKind::None, L"", L""},
      {L"about:#举报x", LinkKind::None, L"", L""},
      {L"about:#删除1", LinkKind::None, L"", L""},
      {L"about:#撤", LinkKind::None, L"", L""},
      {L"about:!123.png", LinkKind::ShowPicture, L"123.png", L""},
      {L"about:!照片 1.jpg", LinkKind::ShowPicture, L"照片 1.jpg", L""},
      {L"about:!..\\..\\Windows\\notepad.exe", LinkKind::None, L"", L""},
      {L"about:!a/b.png", LinkKind::None, L"", L""},
      {L"about:!C:x.png", LinkKind::None, L"", L""},
      {L"about:!..", LinkKind::None, L"", L""},
      {L"about:!", LinkKind::None, L"", L""},
      {L"about:!a\"b.png", LinkKind::None, L"", L""},
      // Only pictures: the shell opens the file, and any other name could run a program.
      {L"about:!A.JPG", LinkKind::ShowPicture, L"A.JPG", L""},
      {L"about:!a.Jpeg", LinkKind::ShowPicture, L"a.Jpeg", L""},
      {L"about:!a.gif", LinkKind::ShowPicture, L"a.gif", L""},
      {L"about:!a.bmp", LinkKind::ShowPicture, L"a.bmp", L""},
      {L"about:!x.jpg.png", LinkKind::ShowPicture, L"x.jpg.png", L""},
      {L"about:!evil.exe", LinkKind::None, L"", L""},
      {L"about:!x.jpg.exe", LinkKind::None, L"", L""},
      {L"about:!run.bat", LinkKind::None, L"", L""},
      {L"about:!run.CMD", LinkKind::None, L"", L""},
      {L"about:!run.com", LinkKind::None, L"", L""},
      {L"about:!run.scr", LinkKind::None, L"", L""},
      {L"about:!run.lnk", LinkKind::None, L"", L""},
      {L"about:!run.hta", LinkKind::None, L"", L""},
      {L"about:!run.js", LinkKind::None, L"", L""},
      {L"about:!run.vbs", LinkKind::None, L"", L""},
      {L"about:!run.msi", LinkKind::None, L"", L""},
      {L"about:!run.dll", LinkKind::None, L"", L""},
      {L"about:!run.ps1", LinkKind::None, L"", L""},
      {L"about:!noextension", LinkKind::None, L"", L""},
      {L"about:!png", LinkKind::None, L"", L""},
      {L"about:!a.png.", LinkKind::None, L"", L""},
      {L"about:!a.png ", LinkKind::None, L"", L""},
      {L"about:!a.pngx", LinkKind::None, L"", L""},
      {L"about:&9|报告.doc", LinkKind::SaveFile, L"9", L"报告.doc"},
      {L"about:&12|a|b", LinkKind::SaveFile, L"12", L"a|b"},
      {L"about:&9报告.doc", LinkKind::None, L"", L""},
      {L"about:&|x.doc", LinkKind::None, L"", L""},
      {L"about:&9 OR 1|x.doc", LinkKind::None, L"", L""},
      {L"about:&..\\x|x.doc", LinkKind::None, L"", L""},
      {L"http://example.com/a?b=1", LinkKind::WebPage, L"http://example.com/a?b=1", L""},
      {L"HTTPS://example.com", LinkKind::WebPage, L"HTTPS://example.com", L""},
      {L"www.example.com", LinkKind::None, L"", L""},
      {L"file:///C:/Windows/notepad.exe", LinkKind::None, L"", L""},
      {L"javascript:alert(1)", LinkKind::None, L"", L""},
      {L"about:blank", LinkKind::None, L"", L""},
      {L"C:\\Windows\\notepad.exe", LinkKind::None, L"", L""},
      {L"http:/x", LinkKind::None, L"", L""},
      {L"", LinkKind::None, L"", L""},
  };
  for (const LinkCase& c : cases) {
    // The trace needs narrow text, so the wide address is converted before it can label a failure.
    SCOPED_TRACE(WideToUtf8(c.address));
    const LinkAction action = ParseLinkAddress(c.address);
    // All three parts are compared even for None, so a refused address cannot leave a usable
    // argument behind for a caller that overlooks the kind.
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.argument, c.argument);
    EXPECT_EQ(action.file_name, c.file_name);
  }
}

// The large-payload receiver opens a file it writes only when it is the
// picture the click asked for.
TEST(OpensOnArrival, OnlyThePictureTheClickAskedFor) {
  // Two conditions must hold together: the written path equals the awaited one, and its extension
  // is that of a picture. An empty awaited path stands for no pending click, so nothing opens. The
  // equal pair "up\tdevil.exe" shows that a match alone is not enough.
  const struct {
    const wchar_t* written;
    const wchar_t* awaited;
    bool opens;
  } cases[] = {
      {L"up\\td123.png", L"up\\td123.png", true},
      {L"up\\td照片.JPEG", L"up\\td照片.JPEG", true},
      {L"up\\td123.png", L"", false},
      {L"up\\td124.png", L"up\\td123.png", false},
      {L"up\\tx123.jpg", L"up\\td123.png", false},  // a thumbnail arriving meanwhile
      {L"img\\evil.exe", L"up\\td123.png", false},
      {L"up\\tdevil.exe", L"up\\tdevil.exe", false},  // asked for, but no picture
      {L"up\\tdnote", L"up\\tdnote", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.written));
    // The written path comes first and the awaited one second. Both are relative paths including
    // the folder, not bare file names.
    EXPECT_EQ(OpensOnArrival(c.written, c.awaited), c.opens);
  }
}

TEST(IsPlainFileName, RefusesAnythingThatLeavesTheFolder) {
  // A name made of dots alone is refused, whatever their number, since "." and ".." lead to
  // folders. Dots beside other characters are fine, as in "a..b.png" and ".hidden". Separators,
  // the drive colon, wildcards, quotes and control characters such as the tab are refused wherever
  // they stand.
  const struct {
    const wchar_t* name;
    bool plain;
  } cases[] = {{L"td123.png", true}, {L"a..b.png", true}, {L".hidden", true}, {L"", false},
               {L".", false},        {L"...", false},     {L"a\\b", false},   {L"a/b", false},
               {L"C:a", false},      {L"a*b", false},     {L"a?b", false},    {L"a<b", false},
               {L"a>b", false},      {L"a|b", false},     {L"a\tb", false},   {L"a\"b", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.name));
    EXPECT_EQ(IsPlainFileName(c.name), c.plain);
  }
  // The longest accepted name has 200 characters. The pair of lengths fixes both sides of that
  // limit.
  EXPECT_TRUE(IsPlainFileName(std::wstring(200, L'a')));
  EXPECT_FALSE(IsPlainFileName(std::wstring(201, L'a')));
}

}  // namespace
}  // namespace cb
