// The update check: at most every three days calcboard starts the external
// updater "Update.exe" from its program folder, telling it which program and
// version asks. The check only reads and writes a time stamp in the settings
// file; the updater does everything else. Nothing is reported.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace cb {

// Reads "DateTime" in section "Updates" of AppInfo's program folder +
// `settings_file`. No stamp yet: writes the current local time and stops.
// Otherwise, when the stored date lies at least three calendar days back and
// the system has been up more than three minutes, writes the current time
// first, then starts "Update.exe" (when it is a file in the program folder)
// with verb "open" and "zf<product code>,<major>.<minor>.<build>". Returns 0.
int CheckForUpdates(std::int32_t program_id, const std::wstring& settings_file);

// Seams for tests: the local time, the tick count since system start and the
// shell start (file, parameters, verb). Empty functions restore the system's.
struct UpdateCheckHooks {
  std::function<SYSTEMTIME()> local_time;
  std::function<std::uint32_t()> tick_count;
  std::function<void(const std::wstring& file, const std::wstring& parameters, const std::wstring& verb)> execute;
};
void SetUpdateCheckHooksForTesting(UpdateCheckHooks hooks);

}  // namespace cb
