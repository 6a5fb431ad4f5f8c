// Careline's three exports as one contract: their names and signatures, for
// the library that defines them (chat/dll) and the loader that binds them
// (common/win/component_loader). Standard call; the decorated names carry the
// argument bytes of the 32-bit build (OPENCARELINE_D@16, BACKCARELINE_D@20,
// CLOSECARELINE_D@0). Texts are lent for the call; Careline copies what it keeps.
#pragma once

#include <windows.h>

#include "common/core/boundary_text.h"

namespace cb {

// Opens (or brings forward) the chat window: its handle, or null when it
// cannot be created. Empty texts make Careline use its own saved account.
inline constexpr char kOpenCarelineExportName[] = "OPENCARELINE_D";
using OpenCarelineExport = HWND(WINAPI*)(HWND owner, const BoundaryText* user, const BoundaryText* password,
                                         INT32 program_id);

// Starts the background poll, which posts `message` to `host` with the
// number of unread messages.
inline constexpr char kBackCarelineExportName[] = "BACKCARELINE_D";
using BackCarelineExport = void(WINAPI*)(HWND host, UINT32 message, const BoundaryText* user,
                                         const BoundaryText* password, INT32 program_id);

// Closes the chat window and ends Careline's work before it is unloaded.
inline constexpr char kCloseCarelineExportName[] = "CLOSECARELINE_D";
using CloseCarelineExport = void(WINAPI*)();

}  // namespace cb
