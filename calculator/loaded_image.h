// calcboard.exe loaded by another program as a library, for its exports.
// The loader then maps the image but runs neither its entry point nor its
// C++ initialisers, and Wine neither relocates the image nor binds its
// import table (it does both for DLLs only), so every call through the
// import table and every stored address would be wrong.
// GUI-free; call it first in an export, before anything that reaches a
// system function or a global object.
#pragma once

namespace cb {

// Makes the running image usable however it was loaded: applies its base
// relocations when the loader moved it without them and binds its import
// table when the loader left it unbound (each library loaded and each name
// looked up, with nothing but the process's module list at hand), then runs
// what the start-up code would have run once (the runtime's pseudo
// relocations and the C++ initialisers of the globals) and pins the image,
// since the initialisers registered exit handlers inside it. In calcboard's
// own process everything is already done and it returns true at once.
// False when an import cannot be bound: nothing of the image may run then.
// Not thread-safe against itself (an export's first call, on one thread).
bool PrepareLoadedImage();

}  // namespace cb
