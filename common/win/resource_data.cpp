/*
 * Looks a resource up under a short series of names and types and returns the first that yields
 * bytes. Absent and zero-length resources both count as empty, so either sends the search on to
 * the next candidate.
 */
#include "common/win/resource_data.h"

namespace cb {

namespace {

std::string ResourceBytes(HMODULE module, const std::string& name, LPCSTR type) {
  HRSRC found = FindResourceA(module, name.c_str(), type);
  if (found == nullptr) return "";
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return "";
  // The explicit size keeps zero bytes inside the data, which a plain C string would cut off.
  return std::string(static_cast<const char*>(bytes), size);
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string LoadResourceData(std::string_view name, HMODULE module) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper.empty()) return "";
  std::string bytes = ResourceBytes(module, upper, MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!bytes.empty()) return bytes;
  if (StartsWith(upper, "RCDATA_")) return "";
  // "string_a" arrives here as "STRING_A", already tried as RT_RCDATA; no further prefix is added.
  if (StartsWith(upper, "STRING_")) return ResourceBytes(module, upper, "String");
  bytes = ResourceBytes(module, "RCDATA_" + upper, MAKEINTRESOURCEA(10));
  if (!bytes.empty()) return bytes;
  return ResourceBytes(module, "STRING_" + upper, MAKEINTRESOURCEA(10));
}

}  // namespace cb
