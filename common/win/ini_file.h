// Settings in ini files, read and written one key at a time through the
// platform's private-profile functions; there is no in-memory copy of a file.
// Callers pass full paths (the program folder + "zir.ini"). Nothing is
// reported: a missing file reads as defaults, a failed write returns false.
#pragma once

#include <string>

namespace cb {

// Values longer than this many characters are cut to it when read.
inline constexpr std::size_t kIniValueMaxLength = 4085;

// The value of `key` without the blanks around it; `defaultValue` when the
// key, section or file is missing. A key with nothing after "=" gives "".
std::wstring IniRead(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                     const std::wstring& defaultValue);

// Writes one key, creating the file (code page 936 text) and the section when
// needed. An empty value deletes the key. Returns the platform's success flag.
bool IniWrite(const std::wstring& path, const std::wstring& section, const std::wstring& key,
              const std::wstring& value);

// Removes the section header and all its keys.
bool IniDeleteSection(const std::wstring& path, const std::wstring& section);

// A batch of writes that must not leave the file half written (the keys
// saved at close): IniBatchCopy makes a copy of `path` next to it (none when
// `path` does not exist yet) and returns its name, "" when it cannot; the
// caller writes the keys into the copy with IniWrite; IniBatchCommit puts the
// copy's bytes in place of `path` with SaveFileBytes (temporary file, flush,
// one rename) and deletes the copy. A process killed at any point leaves
// `path` whole, old or new. False when `path` could not be replaced; it is
// then as it was.
std::wstring IniBatchCopy(const std::wstring& path);
bool IniBatchCommit(const std::wstring& copy, const std::wstring& path);

// All key lines of `section` as a code page 936 text joined by CR LF, read
// from the file itself so that UTF-8 and UTF-16LE files (with their byte-order
// marks) read as well as code page 936 ones; "" for a missing or unreadable
// file or section. See ExtractIniSection for the line rules.
std::string IniReadSection(const std::wstring& path, const std::wstring& section);

}  // namespace cb
