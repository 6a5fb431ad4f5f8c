#include "calculator/core/document_commands.h"

#include "calculator/core/document_file.h"

namespace cb {

DocumentCommandResult SaveDocumentAs(const PadDocument& document, const DocumentCommandSeams& seams,
                                     const std::wstring& proposedName) {
  const std::wstring path = seams.ChooseSavePath(proposedName);
  if (path.empty()) return DocumentCommandResult::Cancelled;
  if (seams.SaveFile(path, EncodeDocumentImage(document))) return DocumentCommandResult::Done;
  seams.ShowError(kSaveFailedText, kSaveFailedCaption);
  return DocumentCommandResult::Failed;
}

DocumentCommandResult OpenDocument(PadDocument& document, const DocumentCommandSeams& seams) {
  const std::wstring path = seams.ChooseOpenPath();
  if (path.empty()) return DocumentCommandResult::Cancelled;
  std::string bytes;
  if (!seams.LoadFile(path, bytes)) {
    seams.ShowError(kOpenFailedText, kSaveFailedCaption);
    return DocumentCommandResult::Failed;
  }
  seams.PushUndo();
  OpenDocumentImage(bytes, document);
  return DocumentCommandResult::Done;
}

}  // namespace cb
