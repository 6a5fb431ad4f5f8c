/*
 * Checks how a resource is found by a short name that may lack its prefix. The fixture writes
 * known resources into a copy of the running program, because a running executable cannot be
 * changed itself, and passes the copy's module to each lookup. The order matters: copy, add,
 * finish the update, and only then load.
 */
#include "common/win/resource_data.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/win/temp_folder.h"

namespace {

// A copy of this test program with raw-data resources added, loaded as data.
class ResourceData : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring copy = folder_.File(L"resources.exe");
    ASSERT_TRUE(CopyFileW(self, copy.c_str(), FALSE));
    // FALSE keeps the resources the copy already has.
    HANDLE update = BeginUpdateResourceW(copy.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    Add(update, RT_RCDATA, L"FONT_ICONFONT", "font bytes");
    Add(update, RT_RCDATA, L"RCDATA_LOGO", "logo bytes");
    Add(update, RT_RCDATA, L"STRING_TIP", "tip as rcdata");
    Add(update, L"STRING", L"STRING_ABOUT", "about text");
    // FALSE here means do not discard: the added resources are written to the file at this point,
    // so loading has to come after it.
    ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
    // Mapped as data only, so none of the copy's code runs.
    module_ = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the copy is released before
    // folder_ goes.
    if (module_) FreeLibrary(module_);
  }
  // Takes the data by value because UpdateResourceW wants a pointer to writable memory.
  static void Add(HANDLE update, const wchar_t* type, const wchar_t* name, std::string data) {
    ASSERT_TRUE(UpdateResourceW(update, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), data.data(),
                                static_cast<DWORD>(data.size())));
  }
  cb::test::TempFolder folder_;
  HMODULE module_ = nullptr;
};

TEST_F(ResourceData, LooksUpNamesAndPrefixes) {
  // The same prefix behaves differently by type: "tip" finds STRING_TIP, stored as RT_RCDATA, but
  // "about" finds nothing, since STRING_ABOUT has the custom type and answers only to its full
  // name. Unknown and empty names give an empty string.
  struct Case {
    const char* name;
    const char* expected;
  } const cases[] = {
      {"font_iconfont", "font bytes"},  // upper-cased first
      {"logo", "logo bytes"},           // RCDATA_ + name
      {"tip", "tip as rcdata"},         // STRING_ + name, as RT_RCDATA
      {"RCDATA_LOGO", "logo bytes"},
      {"STRING_ABOUT", "about text"},  // custom type "String"
      {"about", ""},                   // STRING_ABOUT is no RT_RCDATA
      {"x", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cb::LoadResourceData(c.name, module_), c.expected);
  }
}

}  // namespace
