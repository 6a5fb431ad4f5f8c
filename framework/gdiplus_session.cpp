/*
 * Counts GDI+ starts and stops for the process and decodes images from RT_RCDATA resources. The
 * first start launches GDI+, the matching last stop runs the registered hooks and shuts it down,
 * and images load only in between. One mutex guards the count, token and hooks.
 */
#include "framework/gdiplus_session.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "common/core/code_page.h"

namespace cb {
namespace {

std::mutex lock;
int starts = 0;
ULONG_PTR token = 0;
std::vector<void (*)()> stopHooks;

}  // namespace

bool StartGdiplus() {
  std::lock_guard<std::mutex> guard(lock);
  if (starts == 0) {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  }
  ++starts;
  return true;
}

void StopGdiplus() {
  std::lock_guard<std::mutex> guard(lock);
  if (starts == 0) return;
  if (--starts != 0) return;
  // Hooks run with the lock held, and std::mutex is not recursive, so a hook must not call this
  // module's functions. They stay registered for the next start.
  for (void (*release)() : stopHooks) release();
  Gdiplus::GdiplusShutdown(token);
}

void AtLastGdiplusStop(void (*release)()) {
  std::lock_guard<std::mutex> guard(lock);
  for (void (*known)() : stopHooks) {
    if (known == release) return;
  }
  stopHooks.push_back(release);
}

bool GdiplusRunning() {
  std::lock_guard<std::mutex> guard(lock);
  return starts > 0;
}

Gdiplus::Bitmap* LoadResourceImage(HMODULE module, std::string_view name) {
  if (name.empty() || !GdiplusRunning()) return nullptr;
  HRSRC found = nullptr;
  // "#101" looks up the integer resource 101.
  if (name[0] == '#') {
    found = FindResourceW(module, MAKEINTRESOURCEW(std::atoi(std::string(name.substr(1)).c_str())), RT_RCDATA);
  } else {
    found = FindResourceW(module, AnsiToWide(name).c_str(), RT_RCDATA);
  }
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  DWORD size = SizeofResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes || size == 0) return nullptr;
  IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), size);
  if (!stream) return nullptr;
  Gdiplus::Bitmap* image = Gdiplus::Bitmap::FromStream(stream);
  // The bitmap holds its own reference to the stream, so only this one is dropped.
  stream->Release();
  if (image && image->GetLastStatus() != Gdiplus::Ok) {
    delete image;
    image = nullptr;
  }
  return image;
}

}  // namespace cb
