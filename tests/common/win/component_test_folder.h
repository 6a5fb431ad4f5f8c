// A temporary program folder for the component-loader and update-check
// tests: AppInfo points at it while the test runs, stand-ins from
// <build>/fixtures are copied in under the names the product looks for.
#pragma once

#include <windows.h>

#include <string>

namespace cb::testing {

class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // The folder with its trailing "\".
  const std::wstring& path() const { return path_; }
  // Copies <build>/fixtures/<fixture> to <folder>/<name>; false when it fails.
  bool Install(const wchar_t* fixture, const std::wstring& name) const;
  bool Exists(const std::wstring& name) const;
  // The bytes of a file in the folder; "" when missing.
  std::string Read(const std::wstring& name) const;

 private:
  std::wstring path_;
  std::wstring saved_app_path_;
  std::wstring saved_product_;
};

// <build>/fixtures/<fixture> as a Windows path.
std::wstring FixturePath(const wchar_t* fixture);

}  // namespace cb::testing
