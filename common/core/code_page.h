// Conversions between the 8-bit framework code page (936, GBK), wide texts and
// UTF-8. Every conversion of the system goes through this file.
//
// Wide texts are UTF-16 on Windows and UTF-32 in the native build (wchar_t is
// 32 bits there); callers treat them as sequences of wchar_t either way.
// On Windows the platform's MultiByteToWideChar/WideCharToMultiByte do the
// work; natively glibc's iconv ("CP936"). The two agree on every GBK
// character but not on a few single bytes (0x80) and the user-defined area.
//
// None of these functions throws or reports an error: a conversion that the
// platform refuses gives an empty text; characters that code page 936 cannot
// hold come out as the platform's default character ("?").
#pragma once

#include <string>
#include <string_view>

namespace cb {

inline constexpr unsigned kFrameworkCodePage = 936;

// 8-bit (code page 936) -> wide. Empty in, empty out.
std::wstring AnsiToWide(std::string_view ansi);

// 8-bit -> UTF-16LE bytes held in a byte string, no terminator ("AB" -> 41 00 42 00).
std::string AnsiToWideBytes(std::string_view ansi);

// Wide -> UTF-16LE bytes, no byte-order mark and no terminator. Natively a
// character beyond the BMP becomes a surrogate pair, as UTF-16 holds it.
std::string WideToUtf16LeBytes(std::wstring_view wide);

// UTF-16LE bytes -> wide. A trailing odd byte is no unit and is dropped;
// natively a surrogate pair becomes one character, a lone surrogate stays
// as it is.
std::wstring Utf16LeBytesToWide(std::string_view bytes);

// Wide -> 8-bit, the whole text.
std::string WideToAnsiString(std::wstring_view wide);

// Wide units -> 8-bit. A null pointer gives ""; count 0 means up to the
// terminating NUL; an explicit count converts NUL units too.
std::string WideBufferToAnsi(const wchar_t* units, std::size_t count);

// UTF-8 bytes -> 8-bit. Malformed UTF-8 yields replacement characters, never a failure.
std::string Utf8ToAnsi(std::string_view utf8);

// 8-bit -> UTF-8 bytes.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 <-> wide, for the chat protocol and for tests that write their
// fixtures in UTF-8 source.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace cb
