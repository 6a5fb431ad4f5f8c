// Careline's exports (names decorated in Careline.def). They run on the
// host's calling thread, and nothing thrown inside leaves them: each gives
// its safe value instead (no window, or nothing done) after a trace line
// under its name.
#include <windows.h>

#include <string>

#include "chat/chat_exports.h"
#include "common/core/catch_at_edge.h"
#include "common/win/careline_exports.h"

extern "C" {

HWND WINAPI OPENCARELINE_D(HWND parent, const cb::BoundaryText* user, const cb::BoundaryText* password,
                           INT32 program_id) {
  return cb::CatchAtEdge("OPENCARELINE_D", nullptr, [&] {
    return cb::OpenCareline(parent, std::string(cb::BoundaryTextView(user)),
                            std::string(cb::BoundaryTextView(password)), program_id);
  });
}

void WINAPI BACKCARELINE_D(HWND host, UINT32 message, const cb::BoundaryText* user, const cb::BoundaryText* password,
                           INT32 program_id) {
  cb::CatchAtEdge("BACKCARELINE_D", [&] {
    cb::BackCareline(host, message, std::string(cb::BoundaryTextView(user)),
                     std::string(cb::BoundaryTextView(password)), program_id);
  });
}

void WINAPI CLOSECARELINE_D() {
  cb::CatchAtEdge("CLOSECARELINE_D", [] { cb::CloseCareline(); });
}
}
