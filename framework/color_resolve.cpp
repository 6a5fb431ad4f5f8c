#include "framework/color_resolve.h"

#include <atomic>

namespace cb {
namespace {

std::uint32_t PlatformSystemColor(int index) { return GetSysColor(index); }

std::atomic<SystemColorSource> source{&PlatformSystemColor};

}  // namespace

void SetSystemColorSource(SystemColorSource s) { source.store(s ? s : &PlatformSystemColor); }

COLORREF SystemColor(int index) { return source.load()(index); }

COLORREF ResolveColor(ColorValue value, COLORREF defaultColor) {
  return ResolveColorWith(value, defaultColor, source.load());
}

std::uint32_t ResolveColorArgb(ColorValue value, std::uint32_t defaultArgb) {
  return ResolveColorArgbWith(value, defaultArgb, source.load());
}

}  // namespace cb
