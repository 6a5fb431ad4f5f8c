#include "calculator/loaded_image.h"

#include <windows.h>
#include <winternl.h>

// The MinGW start-up code's parts of this image.
extern "C" void __main(void);
extern "C" void _pei386_runtime_relocator(void);

namespace cb {
namespace {

using LoadLibraryFunction = HMODULE(WINAPI*)(LPCSTR);
using GetProcAddressFunction = FARPROC(WINAPI*)(HMODULE, LPCSTR);
using VirtualProtectFunction = BOOL(WINAPI*)(LPVOID, SIZE_T, DWORD, PDWORD);

// Everything up to the binding runs with an unbound import table: plain
// loops over the images' own tables, no library call (the loop patterns
// that the compiler turns into memcpy or memset calls are switched off).
#pragma GCC push_options
#pragma GCC optimize("no-tree-loop-distribute-patterns")

// The process's module list. (The header's inline reading of the thread
// block looks like an out-of-bounds access to GCC's array-bounds check.)
const LIST_ENTRY* LoadedModules() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  return &NtCurrentTeb()->ProcessEnvironmentBlock->Ldr->InMemoryOrderModuleList;
#pragma GCC diagnostic pop
}

template <class T>
T* At(const void* base, DWORD rva) {
  return reinterpret_cast<T*>(reinterpret_cast<ULONG_PTR>(base) + rva);
}

const IMAGE_DATA_DIRECTORY& Directory(const void* image, int index) {
  const auto* dos = static_cast<const IMAGE_DOS_HEADER*>(image);
  return At<IMAGE_NT_HEADERS>(image, static_cast<DWORD>(dos->e_lfanew))->OptionalHeader.DataDirectory[index];
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `name` equals `prefix` + `suffix`, letters in either case.
bool SameName(const char* name, const char* prefix, int prefixLength, const char* suffix) {
  for (int i = 0; i < prefixLength; ++i, ++name)
    if (Upper(*name) != Upper(prefix[i])) return false;
  for (; *suffix; ++suffix, ++name)
    if (Upper(*name) != Upper(*suffix)) return false;
  return *name == 0;
}

bool Equal(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (!*a) return true;
  return false;
}

// A module of the process by the name in its export directory ("KERNEL32.dll").
const void* FindLoadedModule(const char* name, int nameLength, const char* suffix) {
  const LIST_ENTRY* head = LoadedModules();
  for (const LIST_ENTRY* link = head->Flink; link != head; link = link->Flink) {
    const auto* entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
    const void* base = entry->DllBase;
    if (!base) continue;
    const IMAGE_DATA_DIRECTORY& exports = Directory(base, IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (!exports.VirtualAddress) continue;
    const auto* table = At<IMAGE_EXPORT_DIRECTORY>(base, exports.VirtualAddress);
    if (SameName(At<char>(base, table->Name), name, nameLength, suffix)) return base;
  }
  return nullptr;
}

// An export by name; a forwarder ("KERNELBASE.LoadLibraryA") is followed once.
const void* FindExport(const void* module, const char* name, bool followForwarder = true) {
  if (!module) return nullptr;
  const IMAGE_DATA_DIRECTORY& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  if (!directory.VirtualAddress) return nullptr;
  const auto* table = At<IMAGE_EXPORT_DIRECTORY>(module, directory.VirtualAddress);
  const auto* names = At<DWORD>(module, table->AddressOfNames);
  const auto* ordinals = At<WORD>(module, table->AddressOfNameOrdinals);
  const auto* functions = At<DWORD>(module, table->AddressOfFunctions);
  for (DWORD i = 0; i < table->NumberOfNames; ++i) {
    if (!Equal(At<char>(module, names[i]), name)) continue;
    const DWORD rva = functions[ordinals[i]];
    const char* target = At<char>(module, rva);
    if (rva < directory.VirtualAddress || rva >= directory.VirtualAddress + directory.Size) return target;
    if (!followForwarder) return nullptr;
    int dot = 0;
    while (target[dot] && target[dot] != '.') ++dot;
    if (!target[dot]) return nullptr;
    return FindExport(FindLoadedModule(target, dot, ".dll"), target + dot + 1, false);
  }
  return nullptr;
}

// The import table is unbound while its first slot still holds what the
// lookup table holds (the address of a name, or an ordinal).
bool ImportsUnbound(const void* image) {
  const IMAGE_DATA_DIRECTORY& imports = Directory(image, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (!imports.VirtualAddress) return false;
  const auto* descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(image, imports.VirtualAddress);
  if (!descriptor->Name || !descriptor->OriginalFirstThunk) return false;
  return At<IMAGE_THUNK_DATA>(image, descriptor->FirstThunk)->u1.Function ==
         At<IMAGE_THUNK_DATA>(image, descriptor->OriginalFirstThunk)->u1.AddressOfData;
}

// A function of this image, its address taken two ways: relative to the
// code (always right) and as stored in the data by the linker (right only
// once the base relocations are applied). Read through volatile so that it is read.
[[gnu::noinline, gnu::used]] void Anchor() { asm volatile(""); }
using AnchorFunction = void (*)();
constinit volatile AnchorFunction anchorAsStored = &Anchor;

// The loaded module that holds `address`.
const void* ModuleContaining(ULONG_PTR address) {
  const LIST_ENTRY* head = LoadedModules();
  for (const LIST_ENTRY* link = head->Flink; link != head; link = link->Flink) {
    const auto* entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
    const auto base = reinterpret_cast<ULONG_PTR>(entry->DllBase);
    if (!base || address < base) continue;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (address - base < At<IMAGE_NT_HEADERS>(dos, static_cast<DWORD>(dos->e_lfanew))->OptionalHeader.SizeOfImage)
      return entry->DllBase;
  }
  return nullptr;
}

constexpr SIZE_T kPage = 4096;

// Applies the base relocations by the distance the image was moved.
bool Relocate(const void* image, ULONG_PTR delta, VirtualProtectFunction virtualProtect) {
  const IMAGE_DATA_DIRECTORY& relocations = Directory(image, IMAGE_DIRECTORY_ENTRY_BASERELOC);
  DWORD done = 0;
  while (done + sizeof(IMAGE_BASE_RELOCATION) <= relocations.Size) {
    const auto* block = At<IMAGE_BASE_RELOCATION>(image, relocations.VirtualAddress + done);
    if (block->SizeOfBlock < sizeof(IMAGE_BASE_RELOCATION)) return false;
    auto* page = At<BYTE>(image, block->VirtualAddress);
    // Two pages, each keeping its own protection: a 64-bit fixup may cross
    // into the next one. Still executable: the page may hold this code.
    DWORD old = 0, oldNext = 0;
    if (!virtualProtect(page, kPage, PAGE_EXECUTE_READWRITE, &old)) return false;
    const bool next = virtualProtect(page + kPage, kPage, PAGE_EXECUTE_READWRITE, &oldNext);
    const auto* entries = reinterpret_cast<const WORD*>(block + 1);
    const DWORD count = (block->SizeOfBlock - sizeof(IMAGE_BASE_RELOCATION)) / sizeof(WORD);
    for (DWORD i = 0; i < count; ++i) {
      BYTE* at = page + (entries[i] & 0xFFF);
      switch (entries[i] >> 12) {
        case IMAGE_REL_BASED_DIR64: *reinterpret_cast<ULONG64*>(at) += delta; break;
        case IMAGE_REL_BASED_HIGHLOW: *reinterpret_cast<DWORD*>(at) += static_cast<DWORD>(delta); break;
        default: break;  // IMAGE_REL_BASED_ABSOLUTE pads a block
      }
    }
    virtualProtect(page, kPage, old, &old);
    if (next) virtualProtect(page + kPage, kPage, oldNext, &oldNext);
    done += block->SizeOfBlock;
  }
  return true;
}

bool BindImports(const void* image, LoadLibraryFunction loadLibrary, GetProcAddressFunction getProcAddress,
                 VirtualProtectFunction virtualProtect) {
  const IMAGE_DATA_DIRECTORY& imports = Directory(image, IMAGE_DIRECTORY_ENTRY_IMPORT);
  for (const auto* d = At<IMAGE_IMPORT_DESCRIPTOR>(image, imports.VirtualAddress); d->Name; ++d) {
    HMODULE library = loadLibrary(At<char>(image, d->Name));
    if (!library) return false;
    auto* slots = At<IMAGE_THUNK_DATA>(image, d->FirstThunk);
    const auto* lookups = At<IMAGE_THUNK_DATA>(image, d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk);
    for (; lookups->u1.AddressOfData; ++lookups, ++slots) {
      const ULONG_PTR lookup = lookups->u1.AddressOfData;
      const char* name = IMAGE_SNAP_BY_ORDINAL(lookup)
                             ? reinterpret_cast<const char*>(IMAGE_ORDINAL(lookup))
                             : At<IMAGE_IMPORT_BY_NAME>(image, static_cast<DWORD>(lookup))->Name;
      FARPROC address = getProcAddress(library, name);
      if (!address) return false;
      DWORD old = 0;
      if (!virtualProtect(slots, sizeof *slots, PAGE_READWRITE, &old)) return false;
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(address);
      virtualProtect(slots, sizeof *slots, old, &old);
    }
  }
  return true;
}

// Set by the image's C++ initialisers: false while the start-up code has not run them.
constinit bool initialisersRan = false;
[[gnu::constructor]] void NoteInitialisersRan() { initialisersRan = true; }

}  // namespace

#pragma GCC pop_options

bool PrepareLoadedImage() {
  // Not &__ImageBase: the compiler reaches it through a stored pointer.
  const auto anchor = reinterpret_cast<ULONG_PTR>(&Anchor);
  const ULONG_PTR delta = anchor - reinterpret_cast<ULONG_PTR>(anchorAsStored);
  const void* image = ModuleContaining(anchor);
  if (!image) return false;
  const bool unbound = ImportsUnbound(image);
  if (delta != 0 || unbound) {
    const void* kernel32 = FindLoadedModule("KERNEL32", 8, ".dll");
    const auto loadLibrary = reinterpret_cast<LoadLibraryFunction>(FindExport(kernel32, "LoadLibraryA"));
    const auto getProcAddress = reinterpret_cast<GetProcAddressFunction>(FindExport(kernel32, "GetProcAddress"));
    const auto virtualProtect = reinterpret_cast<VirtualProtectFunction>(FindExport(kernel32, "VirtualProtect"));
    if (!loadLibrary || !getProcAddress || !virtualProtect) return false;
    if (delta != 0 && !Relocate(image, delta, virtualProtect)) return false;
    if (unbound && !BindImports(image, loadLibrary, getProcAddress, virtualProtect)) return false;
  }
  if (initialisersRan) return true;
  _pei386_runtime_relocator();
  __main();
  // The initialisers registered exit handlers that live in this image.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&PrepareLoadedImage), &self);
  return initialisersRan;
}

}  // namespace cb
