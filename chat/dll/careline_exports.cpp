// Careline's exports (names decorated in Careline.def). They run on the
// host's calling thread.
#include <windows.h>

#include <mutex>
#include <string>

#include "chat/chat_exports.h"
#include "common/win/careline_exports.h"

extern "C" {

HWND WINAPI OPENCARELINE_D(HWND parent, const cb::BoundaryText* user, const cb::BoundaryText* password,
                           INT32 program_id) {
  return cb::OpenCareline(parent, std::string(cb::BoundaryTextView(user)), std::string(cb::BoundaryTextView(password)),
                          program_id);
}

void WINAPI BACKCARELINE_D(HWND host, UINT32 message, const cb::BoundaryText* user, const cb::BoundaryText* password,
                           INT32 program_id) {
  cb::BackCareline(host, message, std::string(cb::BoundaryTextView(user)), std::string(cb::BoundaryTextView(password)),
                   program_id);
}

void WINAPI CLOSECARELINE_D() { cb::CloseCareline(); }
}
