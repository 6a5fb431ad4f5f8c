#include "common/win/update_check.h"

#include "common/core/code_page.h"
#include "common/core/date_text.h"
#include "common/core/locked.h"
#include "common/core/update_rule.h"
#include "common/win/ini_file.h"
#include "common/win/shell_ops.h"
#include "common/win/app_info.h"

namespace cb {

namespace {

Locked<UpdateCheckHooks> hooks;

const wchar_t kSection[] = L"Updates";
const wchar_t kKey[] = L"DateTime";

std::wstring TimeStamp(const SYSTEMTIME& now) {
  const LocalTimeFields fields{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  return AnsiToWide(FormatTimeFields(0, fields));
}

}  // namespace

int CheckForUpdates(std::int32_t program_id, const std::wstring& settings_file) {
  const UpdateCheckHooks h = hooks.Get();
  SYSTEMTIME now{};
  if (h.local_time) {
    now = h.local_time();
  } else {
    GetLocalTime(&now);
  }
  const std::wstring settings = AppInfo.AppPath + settings_file;

  std::wstring stored = IniRead(settings, kSection, kKey, L"");
  if (stored.empty()) {
    // First run: the stamp starts the three days; nothing is started now.
    stored = TimeStamp(now);
    IniWrite(settings, kSection, kKey, stored);
  }

  // A stamp that holds no readable date counts as the first day of the date
  // serials, which is always old enough.
  const double stored_date = DateFromText(WideToAnsiString(stored)).value_or(0.0);
  const double today = static_cast<double>(DaySerial(now.wYear, now.wMonth, now.wDay));
  const std::uint32_t uptime = h.tick_count ? h.tick_count() : GetTickCount();
  if (!IsUpdateDue(stored_date, today, uptime)) return 0;

  // The stamp moves first, so the next try is three days away whatever the
  // updater does (or when it is missing).
  IniWrite(settings, kSection, kKey, TimeStamp(now));
  const std::wstring updater = AppInfo.AppPath + L"Update.exe";
  const DWORD attributes = GetFileAttributesW(updater.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
  const std::wstring parameters = AnsiToWide(
      UpdaterCommandLine(program_id, AppInfo.ProductVersion[0], AppInfo.ProductVersion[1], AppInfo.ProductVersion[2]));
  if (h.execute) {
    h.execute(updater, parameters, L"open");
  } else {
    ExecuteFile(updater, parameters, L"open");
  }
  return 0;
}

void SetUpdateCheckHooksForTesting(UpdateCheckHooks replacement) { hooks.Set(std::move(replacement)); }

}  // namespace cb
