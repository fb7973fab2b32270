#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "content/library/FileLocationManager.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageExport.h"
#include "platform/FileOperations.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptStreamCopy.h"
#include "script/recorder/ScriptTextFormats.h"
#include "script/values/ScriptReadFile.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kCopyPiece = 10000;

int ChooseSaveTarget(const tCString& suggestedName, tCFRef& chosen) {
  CTN3UIManager* const ui = GetUIManager();
  CTN3FileLocationManager* const locations = ui ? ui->GetFileLocationManager() : nullptr;
  if (!locations) return kResultBadParameter;
  CTN3FileLocationManager::SChooseFileRequest request;
  request.kind = CTN3FileLocationManager::kKindScript;
  request.open = 0;
  request.file = &chosen;
  request.suggestedName = suggestedName;
  return locations->ChooseFile(request);
}

int ResultOf(platform::FileOutcome outcome) {
  switch (outcome) {
    case platform::FileOutcome::kDone:
      return kResultSuccess;
    case platform::FileOutcome::kInUse:
      return kResultOpenFailed;
    default:
      return kResultReadWriteFailed;
  }
}

}  // namespace

int CScriptManager::WriteAuthorData(tCFile* saved) {
  const tCString lines[] = {
      tCString(u"    // === Author data"),
      QuotedLine(u"    Author Name: ", m_header.authorName),
      QuotedLine(u"    Script Name: ", m_header.scriptName),
      QuotedLine(u"    Comment: ", m_header.comment),
      QuotedLine(u"    Script Type: ", m_header.scriptType),
  };
  for (const tCString& line : lines) {
    if (const int written = saved->WriteString(line, 1)) return written;
  }
  tCString flags(u"    Script Feature Flags: ");
  flags += FormatHex32(m_header.featureFlags);
  if (const int written = saved->WriteString(flags, 1)) return written;
  if (!m_header.previewImage) return kResultSuccess;

  tCMemFile png;
  if (const int encoded = SaveImageToStream(&png, m_header.previewImage.get(), tCString(u"PNG"),
                                            ImageSaveOptions{}))
    return encoded;
  if (const int written = saved->WriteString(u"    Preview Image: {", 1)) return written;
  // The data lines go through the line writer, which writes into the
  // recording file: the saved form stands in for it meanwhile, and no
  // stroke block of the recording may be closed inside the author data.
  // The saved form is not the recording: its refusals are the save's to tell.
  tCFile* const recording = m_recordingFile;
  const int strokeBlockClosed = m_strokeBlockClosed;
  const int refusalTold = m_refusalTold;
  m_recordingFile = saved;
  m_strokeBlockClosed = 1;
  m_refusalTold = 1;
  const int data = WriteBinaryFromMemory(&png);
  m_recordingFile = recording;
  m_strokeBlockClosed = strokeBlockClosed;
  m_refusalTold = refusalTold;
  if (data) return data;
  return saved->WriteString(u"    }    // End of preview image binary data.", 1);
}

// The recording with the author data inserted where the head noted, into
// the saved file; the recording itself is left as it was, its position
// at its end again.
int CScriptManager::WriteScriptFile(tCFile* saved) {
  const int64_t position = m_recordingFile->GetPosition();
  if (const int opened = m_recordingFile->Open(m_recordingReference, kFileReadWrite)) return opened;
  const int64_t length = m_recordingFile->GetLength();
  const int64_t insert =
      m_headerInsertPosition > 0 && m_headerInsertPosition <= length ? m_headerInsertPosition : 0;
  int result = m_recordingFile->SeekToStart();
  if (!result) result = CopyStreamBytes(m_recordingFile, saved, insert, kCopyPiece);
  if (!result && insert > 0) result = WriteAuthorData(saved);
  if (!result) result = CopyStreamBytes(m_recordingFile, saved, length - insert, kCopyPiece);
  const int back = m_recordingFile->SetPosition(position < 0 ? length : position);
  return result ? result : back;
}

// The saved form is written beside the target and put in its place in one
// step: a failure on the way leaves both the target and the recording as
// they were, and the recording unsaved.
int CScriptManager::SaveScriptAs(const tCFRef* target) {
  if (!m_recordingFile || !m_recordingReference) {
    m_unsaved = 0;
    return kResultSuccess;
  }
  tCFRef chosen;
  if (target) {
    chosen = *target;
  } else if (const int picked = ChooseSaveTarget(m_header.scriptName, chosen)) {
    return picked;
  }
  const tCString targetPath = chosen.GetPathCopy();
  if (targetPath.IsEmpty()) return kResultBadParameter;
  const std::u16string besidePath = platform::CreateEmptyFileBeside(targetPath.View());
  if (besidePath.empty()) return kResultOpenFailed;
  const tCFRef beside(tCString(besidePath.c_str(), static_cast<int>(besidePath.size())));
  int result = kResultSuccess;
  {
    tCFile saved;
    result = saved.Open(&beside, kFileWrite);
    if (!result) result = WriteScriptFile(&saved);
    if (!result) result = saved.Close();
  }
  if (!result) result = ResultOf(platform::ReplaceFile(besidePath, targetPath.View()));
  if (result) {
    platform::RemoveFile(besidePath);
    return result;
  }

  // The script is saved: the recording's temporary file has done its work,
  // and the saved script is the one to play.
  DiscardRecordingFile();
  m_context.Close();
  m_context.reference = new (std::nothrow) tCFRef(chosen);
  if (!m_context.reference) return kResultCreateFailed;
  m_waitDelay = 0;
  m_unsaved = 0;
  return kResultSuccess;
}
