/*
 * Wraps the platform's private-profile calls for single keys and uses whole-file reads and saves
 * for batches and sections. A batch runs copy, then key writes into the copy, then commit.
 */
#include "common/win/ini_file.h"

#include <windows.h>

#include <algorithm>

#include "common/core/code_page.h"
#include "common/core/ini_section.h"
#include "common/win/file_io.h"

namespace cb {

std::wstring IniRead(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                     const std::wstring& defaultValue) {
  // One extra unit for the terminating null: 4086 units hold a value of 4085 characters.
  std::wstring buffer(kIniValueMaxLength + 1, L'\0');
  const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                                                static_cast<DWORD>(buffer.size()), path.c_str());
  buffer.resize(std::min<std::size_t>(length, kIniValueMaxLength));
  return std::wstring(buffer.c_str());
}

bool IniWrite(const std::wstring& path, const std::wstring& section, const std::wstring& key,
              const std::wstring& value) {
  // No value at all (rather than an empty one) makes the platform delete the key.
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.empty() ? nullptr : value.c_str(),
                                    path.c_str()) != FALSE;
}

bool IniDeleteSection(const std::wstring& path, const std::wstring& section) {
  // A null key name makes the platform remove the whole section.
  return WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, path.c_str()) != FALSE;
}

std::wstring IniBatchCopy(const std::wstring& path) {
  const std::wstring copy = TemporaryNameFor(path);
  // The name is returned though no file exists yet; the first IniWrite into it creates the file.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return copy;
  // TRUE makes the copy fail rather than overwrite a file already there.
  return CopyFileW(path.c_str(), copy.c_str(), TRUE) ? copy : std::wstring();
}

bool IniBatchCommit(const std::wstring& copy, const std::wstring& path) {
  const std::string bytes = LoadFileText(copy);
  // An unreadable copy would replace the settings with nothing.
  const bool saved = !bytes.empty() && SaveFileBytes(path, bytes) == kSaveOk;
  // The copy goes whether or not the save succeeded, so a failed batch must start again from
  // IniBatchCopy.
  DeleteFileW(copy.c_str());
  return saved;
}

std::string IniReadSection(const std::wstring& path, const std::wstring& section) {
  const std::string bytes = LoadFileText(path);
  if (bytes.empty()) return "";
  // The file's text and the section name are both brought to 8-bit text before they are compared.
  return ExtractIniSection(IniFileTextToAnsi(bytes), WideToAnsiString(section));
}

}  // namespace cb
