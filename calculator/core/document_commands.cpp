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
  seams.PushUndo();
  OpenDocumentImage(seams.LoadFile(path), document);
  return DocumentCommandResult::Done;
}

}  // namespace cb
