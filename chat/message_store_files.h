// The chat's message store on disk: "xiaoxi.ls" in the data folder, behind
// the window-free store seam (chat/core/message_store_file.h). Every access
// takes MessageStoreMutex() and a mutex named after the data folder, so the
// chat window's appends, the background poll's appends, those of another
// process on the same folder, the trim at login and the rewrite of a cleared
// conversation take turns and no append is lost to a rewrite.
// Appends may come from any thread; the rest runs on the GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chat/core/chat_session.h"
#include "chat/core/conversations.h"
#include "chat/core/message_store_file.h"

namespace cb {

// The name of the mutex that every process's store of `folder` takes.
std::wstring DataFolderLockName(const std::wstring& folder);

// DataFolder + "xiaoxi.ls"; "" while no data folder is known.
std::wstring MessageStorePath();

// The store seam over that file: reads ranges of it, appends with
// AppendTextFile (no line end), replaces with SaveFileBytes (a temporary
// file and a rename, so a failed rewrite leaves the old file; what a killed
// one left is removed before the next rewrite and at login). The path is
// taken when each operation runs; without a data folder every operation
// fails and reads "".
MessageStoreFile ChatMessageStoreFile();

// Appends bytes exactly as they came (a poll reply) on the caller's thread,
// which waits for the lock as long as another process's rewrite may take.
// False when nothing was written.
bool AppendToMessageStore(std::string_view bytes);

// The chat window's appends go through a queue whose worker waits for the
// lock, never the window: opened when the window opens, closed at once when
// it closes (what still waits stays in the queue's pending file).
void OpenChatStoreQueue(ChatSession& session);
void CloseChatStoreQueue(ChatSession& session);

// Reads the store into the conversations at login, trimming the file when
// the load says so. An empty or missing file loads nothing.
StoreFileLoad LoadChatMessageStore(Conversations& conversations, std::int32_t own_admin_level);

}  // namespace cb
