#include "chat/progress_form.h"

namespace cb {
void ShowProgress(HWND, const std::wstring&, int, int, bool) {}
void CloseProgress() {}
void SetProgressPosition(long long) {}
void SetProgressText(const std::wstring&) {}
bool ProgressVisible() { return false; }

}  // namespace cb
