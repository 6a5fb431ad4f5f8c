/*
 * Converts texts through four private helpers (AnsiWide, WideAnsi, Utf8Wide, WideUtf8) that each
 * platform branch defines with its own API, so the public functions are written once for both.
 * 8-bit and UTF-8 texts reach each other by way of wide text. The UTF-16LE byte functions do their
 * own bit work, because the width of wchar_t differs between the platforms.
 */
#include "common/core/code_page.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#include <cerrno>
#endif

namespace cb {
namespace {

#ifdef _WIN32

std::wstring MultiToWide(unsigned codePage, std::string_view text) {
  // The API counts in int: at this limit the buffer of size * 2 + 1 units is exactly the largest
  // int. That buffer is ample for the result, so one call does without a measuring pass.
  if (text.empty() || text.size() > 0x3FFFFFFF) return {};
  std::wstring out(text.size() * 2 + 1, L'\0');
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(),
                              static_cast<int>(out.size()));
  if (n <= 0) return {};
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string WideToMulti(unsigned codePage, std::wstring_view text) {
  // Keeps size * 4 + 2 within int, as in MultiToWide.
  if (text.empty() || text.size() > 0x1FFFFFFF) return {};
  std::string out(text.size() * 4 + 2, '\0');
  int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(),
                              static_cast<int>(out.size()), nullptr, nullptr);
  if (n <= 0) return {};
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::wstring AnsiWide(std::string_view s) { return MultiToWide(kFrameworkCodePage, s); }
std::string WideAnsi(std::wstring_view s) { return WideToMulti(kFrameworkCodePage, s); }
std::wstring Utf8Wide(std::string_view s) { return MultiToWide(CP_UTF8, s); }
std::string WideUtf8(std::wstring_view s) { return WideToMulti(CP_UTF8, s); }

#else

// Converts with iconv; bytes the source encoding cannot decode, or the target
// cannot hold, become `fallback` so that a caller always gets some text.
std::string IconvConvert(const char* to, const char* from, std::string_view in, std::string_view fallback,
                         std::size_t inUnit) {
  if (in.empty()) return {};
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  while (srcLeft > 0) {
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Any result but -1 means that the whole input was consumed.
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      // Growing may move the buffer, so the write position is kept as an offset and rebuilt. iconv
      // has already advanced src and srcLeft, so the next round resumes where this one stopped.
      std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: skip one input unit and put the fallback in its place.
    std::size_t skip = srcLeft < inUnit ? srcLeft : inUnit;
    // At least one byte is skipped, so the loop always moves on and ends.
    src += skip;
    srcLeft -= skip;
    if (dstLeft < fallback.size() + 8) {
      std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2 + fallback.size());
      dst = out.data() + used;
      dstLeft = out.size() - used;
    }
    for (char c : fallback) {
      *dst++ = c;
      --dstLeft;
    }
    // Puts the converter back into its initial state, so that the bad input does not affect what
    // follows.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return out;
}

std::string_view AsBytes(std::wstring_view w) {
  return {reinterpret_cast<const char*>(w.data()), w.size() * sizeof(wchar_t)};
}

// Copies the bytes instead of casting the pointer, which keeps alignment and aliasing rules; a
// remainder smaller than one wchar_t is dropped.
std::wstring FromBytes(const std::string& bytes) {
  std::wstring out(bytes.size() / sizeof(wchar_t), L'\0');
  if (!out.empty()) __builtin_memcpy(out.data(), bytes.data(), out.size() * sizeof(wchar_t));
  return out;
}

// U+FFFD as the raw bytes of one wchar_t, since IconvConvert writes its fallback bytewise into
// output that FromBytes reads as wide units.
const std::string kWideFallback(reinterpret_cast<const char*>(L"\xFFFD"), sizeof(wchar_t));

std::wstring AnsiWide(std::string_view s) { return FromBytes(IconvConvert("WCHAR_T", "CP936", s, kWideFallback, 1)); }
// The input unit is a whole wchar_t here: skipping a single byte would leave all later characters
// misaligned.
std::string WideAnsi(std::wstring_view s) { return IconvConvert("CP936", "WCHAR_T", AsBytes(s), "?", sizeof(wchar_t)); }
std::wstring Utf8Wide(std::string_view s) { return FromBytes(IconvConvert("WCHAR_T", "UTF-8", s, kWideFallback, 1)); }
std::string WideUtf8(std::wstring_view s) {
  return IconvConvert("UTF-8", "WCHAR_T", AsBytes(s), "\xEF\xBF\xBD", sizeof(wchar_t));
}

#endif

}  // namespace

std::wstring AnsiToWide(std::string_view ansi) { return AnsiWide(ansi); }

std::string AnsiToWideBytes(std::string_view ansi) { return WideToUtf16LeBytes(AnsiWide(ansi)); }

std::string WideToUtf16LeBytes(std::wstring_view wide) {
  std::string bytes;
  bytes.reserve(wide.size() * 2);
  auto put = [&bytes](unsigned unit) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
  };
  for (wchar_t ch : wide) {
    unsigned cp = static_cast<unsigned>(ch);
    // Only a 32-bit wchar_t gets here. U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
    // D83D and whose low ten bits 0x200 give DE00.
    if (cp > 0xFFFF && cp <= 0x10FFFF) {
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp & 0xFFFF);
    }
  }
  return bytes;
}

std::wstring Utf16LeBytesToWide(std::string_view bytes) {
  auto unitAt = [bytes](std::size_t i) -> unsigned {
    // Going through unsigned char stops bytes of 0x80 and above from being sign-extended into the
    // upper bits.
    return static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1]) << 8;
  };
  const std::size_t count = bytes.size() / 2;
  std::wstring wide;
  wide.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned unit = unitAt(i);
    // With a 16-bit wchar_t the two halves of a pair are simply copied as two units.
    if constexpr (sizeof(wchar_t) >= 4) {
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
        const unsigned low = unitAt(i + 1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i then passes
          // over the low half.
          wide.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
          ++i;
          continue;
        }
      }
    }
    wide.push_back(static_cast<wchar_t>(unit));
  }
  return wide;
}

std::string WideToAnsiString(std::wstring_view wide) { return WideAnsi(wide); }

std::string WideBufferToAnsi(const wchar_t* units, std::size_t count) {
  if (units == nullptr) return {};
  // With count 0 the buffer must end in NUL, as nothing else stops the scan.
  if (count == 0) {
    while (units[count] != L'\0') ++count;
    if (count == 0) return {};
  }
  return WideAnsi(std::wstring_view(units, count));
}

// Characters that code page 936 lacks are lost in the second step.
std::string Utf8ToAnsi(std::string_view utf8) { return WideAnsi(Utf8Wide(utf8)); }

std::string AnsiToUtf8(std::string_view ansi) { return WideUtf8(AnsiWide(ansi)); }

std::wstring Utf8ToWide(std::string_view utf8) { return Utf8Wide(utf8); }

std::string WideToUtf8(std::wstring_view wide) { return WideUtf8(wide); }

}  // namespace cb
