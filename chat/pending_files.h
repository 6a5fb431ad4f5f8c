// The pending appends' files on disk (chat/core/pending_appends.h), beside
// the message store: "xiaoxi_chat_<process id>-<tick>-<n>.wait" and
// "xiaoxi_poll_<...>.wait" in the data folder, in eight hexadecimal digits
// each, so that a process's files sort in the order they were made. A file is
// held open without delete or write sharing while its process writes it, so
// another process (or a login of the same one) cannot take it meanwhile;
// what a killed process held is free again.
#pragma once

#include "chat/core/pending_appends.h"

namespace cb {

// The folder seam over the data folder; without one, nothing is kept.
PendingFolder ChatPendingFolder();

}  // namespace cb
