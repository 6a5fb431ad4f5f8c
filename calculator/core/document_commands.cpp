/*
 * Runs Save As and Open as straight sequences of seam calls, each leaving early on a cancel or
 * failure, with the encoding and decoding left to document_file.
 */
#include "calculator/core/document_commands.h"

#include "calculator/core/document_file.h"

#include <memory>
#include <utility>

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
  auto opened = std::make_unique<PadDocument>();
  // Decoding goes into a separate pad, and only after a successful load, so neither failure
  // touches the caller's document.
  if (!seams.LoadFile(path, bytes) || OpenDocumentImage(bytes, *opened).LinesCut) {
    seams.ShowError(kOpenFailedText, kSaveFailedCaption);
    return DocumentCommandResult::Failed;
  }
  // Must come before the move, or the snapshot would hold the opened file instead of the text it
  // replaces.
  seams.PushUndo();
  document = std::move(*opened);
  return DocumentCommandResult::Done;
}

}  // namespace cb
