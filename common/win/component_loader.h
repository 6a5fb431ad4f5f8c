// Loading of the maker's run-time components: the chat client Careline and
// the optional member component Rosterbay. Each is loaded from the component
// folder (calcboard's own folder) at its first use, by full path, after a
// pending update ("<file>.up") has replaced the library file; it then stays
// loaded for the rest of the process. Only an update that is a DLL of the
// running program's machine type is applied (others become
// "<file>.up.rejected"); the library it replaces stays as "<file>.bak" until
// the new one has loaded once, and comes back when the new one does not load.
//
// calcboard's own exports OPENCARELINE@16, BACKCARELINE@20 and
// CLOSECARELINE@4 are the functions below; its windows call them, and other
// programs may too. Nothing here throws through the export boundary.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "common/core/boundary_text.h"
#include "common/win/careline_exports.h"

namespace cb {

// AppInfo's program folder (with its trailing "\"), plus "bin\" when the
// product is "Tidewright".
std::wstring ComponentFolder();

// A library export by name; when that fails and the name has no "@", the
// names with "@0", "@4", ... "@252" appended, the first that exists. Null when
// none does or the module is null.
FARPROC BindComponentExport(HMODULE module, std::string_view name);

// Rosterbay's export: the text it returns is the component's own, valid until
// its next call; the caller copies it at once. Null means "".
using InputRosterbayExport = const BoundaryText*(WINAPI*)(HWND owner, INT32 value, INT32 value2,
                                                          const BoundaryText* text);

// Rosterbay's entry as the About window uses it: the component's answer, or
// "" with an error message when the library or its export is missing (or an
// update is pending while it is loaded, with the restart message).
std::string OpenRosterbay(HWND owner, INT32 value, INT32 value2, std::string_view text);

// Seams for tests: message boxes (text, caption, type) go to `show` instead
// of the screen (an empty function restores it); the loaded components are
// released so that a test can start over (the process normally never does).
using ComponentMessageFunction =
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)>;
void SetComponentMessageFunctionForTesting(ComponentMessageFunction show);
void UnloadComponentsForTesting();
bool IsCarelineLoaded();

}  // namespace cb

// calcboard's exports (names decorated with their argument bytes in the
// .def file). They run on the caller's thread, normally calcboard's GUI thread.
extern "C" {
HWND WINAPI OPENCARELINE(HWND owner, const cb::BoundaryText* user, const cb::BoundaryText* password, INT32 program_id);
void WINAPI BACKCARELINE(HWND host, UINT32 message, const cb::BoundaryText* user, const cb::BoundaryText* password,
                         INT32 program_id);
void WINAPI CLOSECARELINE(HWND window);
}
