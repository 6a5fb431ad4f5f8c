/*
 * Runs the saves of a close and turns a failure into a question whose answer decides what happens
 * next. SaveForClose saves the document first, when the option is on, and the settings second, so
 * a user who stays open over the document leaves the settings unsaved as well. SaveDocument
 * encodes the document once and offers the same bytes on each attempt, while the path may change
 * between attempts.
 */
#include "calculator/core/close_save.h"

#include "calculator/core/document_file.h"

namespace cb {
namespace {

// Call it with a failure code only: any code other than kCloseSaveNotCreated, even kCloseSaveOk,
// is described as an incomplete write.
std::wstring SaveFailureReason(int code) {
  return code == kCloseSaveNotCreated ? L"无法创建文件（文件夹不能写入，或文件只读、正被占用）"
                                      : L"文件没有完整写入（磁盘可能已满）";
}

std::wstring DocumentFailedText(int code, const std::wstring& path) {
  return L"关闭时保存文档失败：" + SaveFailureReason(code) + L"。\r\n文件：" + path +
         L"\r\n\r\n选“是”把文档另存到别的文件；选“否”不保存文档，直接关闭；"
         L"选“取消”不关闭，文档留在计算器里，可以稍后再关闭重试。";
}

std::wstring SettingsFailedText(const std::wstring& path) {
  return L"关闭时保存设置失败：无法写入设置文件（文件夹不能写入，或文件只读、正被占用）。\r\n文件：" + path +
         L"\r\n\r\n选“重试”再保存一次；选“继续”不保存设置，直接关闭；选“取消”不关闭。";
}

std::wstring SideFileText(const std::wstring& path) {
  return L"启动时 zir.TXT 无法完整读出，关闭时没有覆盖它，以免丢失原文件。\r\n本次的文档已保存到：" + path;
}

// The document to zir.TXT or its side file; false when the user chose to stay open.
bool SaveDocument(const PadDocument& document, const CloseSaveFiles& files, const CloseSaveSeams& seams) {
  const std::string image = EncodeDocumentImage(document);
  const std::wstring side =
      files.DocumentReadWhole ? std::wstring() : DocumentSideFile(files.Folder, files.Stamp, seams.FileExists);
  std::wstring path = files.DocumentReadWhole ? files.Folder + kDocumentFileName : side;
  for (;;) {
    const int code = seams.SaveFile(path, image);
    if (code == kCloseSaveOk) {
      // side is empty when start-up read the file whole, and path is never empty, so the message
      // appears only for a save to the side file.
      if (path == side) seams.Tell(SideFileText(path));
      return true;
    }
    for (bool chosen = false; !chosen;) {
      switch (seams.Ask(CloseFailure::Document, DocumentFailedText(code, path))) {
        case CloseAnswer::StayOpen: return false;
        // True means that the close goes on, not that the document was saved; SaveForClose still
        // saves the settings afterwards.
        case CloseAnswer::CloseAnyway: return true;
        case CloseAnswer::Retry: chosen = true; break;
        case CloseAnswer::SaveElsewhere: {
          // A cancelled dialog asks again: the work is not dropped by a cancel.
          const std::wstring other = seams.ChooseSavePath(files.Stamp);
          if (!other.empty()) {
            path = other;
            chosen = true;
          }
          break;
        }
      }
    }
  }
}

}  // namespace

std::wstring DocumentSideFile(const std::wstring& folder, const std::wstring& stamp,
                              const std::function<bool(const std::wstring& path)>& exists) {
  const std::wstring base = folder + L"zir-" + stamp;
  std::wstring path = base + L".TXT";
  // With "zir-S.TXT" and "zir-S-2.TXT" both taken, the result is "zir-S-3.TXT".
  for (int n = 2; exists(path); ++n) path = base + L"-" + std::to_wstring(n) + L".TXT";
  return path;
}

void WriteViewKeys(const PadDocument& d, const SettingsWriter& write) {
  namespace k = setting_keys;
  write(k::kSection, k::kFirstLine, std::to_wstring(d.FirstLine));
  write(k::kSection, k::kScrollX, std::to_wstring(d.ScrollX));
  write(k::kSection, k::kCaretColumn, std::to_wstring(d.CaretColumn));
  write(k::kSection, k::kCaretLine, std::to_wstring(d.CaretLine));
}

bool SaveForClose(const CalculatorState& state, const CloseSaveFiles& files, const CloseSaveSeams& seams) {
  const bool document = state.SaveOnClose != 0;
  if (document && !SaveDocument(state.Document, files, seams)) return false;
  // The flag that ran the document's save also asks for the view keys, so with the option off the
  // caret and scroll position are not requested. Retry leaves the switch and calls SaveSettings
  // again.
  while (!seams.SaveSettings(document)) {
    switch (seams.Ask(CloseFailure::Settings, SettingsFailedText(files.SettingsFile))) {
      case CloseAnswer::StayOpen: return false;
      case CloseAnswer::Retry: break;
      // Covers CloseAnyway and also SaveElsewhere, which the settings box does not offer.
      default: return true;
    }
  }
  return true;
}

}  // namespace cb
