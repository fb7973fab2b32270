// The swatch lists in files: swatch files the user imports and exports,
// and the global list's copy in the settings file.
#include <climits>

#include "content/library/ContentNames.h"
#include "content/library/ImmutableTexts.h"
#include "content/library/SwatchFile.h"
#include "content/library/SwatchManager.h"
#include "content/library/SwatchSet.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"
#include "settings/PersistencyManager.h"
#include "ui/manager/UIManager.h"

namespace {

// The cast to int keeps the bits of an unsigned number above INT_MAX, so these three ids are
// negative as int and have to be compared and passed on in that form.
constexpr int kBadListString = static_cast<int>(3000000252u);
constexpr int kNotChosenString = static_cast<int>(3000000239u);
constexpr int kNotReadOrWrittenString = static_cast<int>(3000000248u);

// The interface may be absent, as when the two file commands stop for want of one. The code is
// then still reported, with an empty text.
void Report(const CTN3UIManager* ui, int code, int stringId) {
  ReportError(code, ui ? ui->GetUIString(stringId) : tCString());
}

}  // namespace

// Needs a list from the caller: the kind handed to WriteSwatchSet is -1, which has no list of its
// own to fall back on.
int CTN3SwatchManager::WriteSwatchFileImage(tCStream* stream, const SwatchList& swatches,
                                            int terminated) {
  const tCString signature = ImmutableText(kSwatchFileSignatureString);
  if (signature.IsEmpty()) return kResultCreateFailed;
  const tCString line = signature + u"\r\n";
  // The length counts UTF-16 units and the stream takes bytes, hence the doubling: a signature of
  // 10 units makes a line of 12 with its line end, written as 24 bytes.
  if (const int result = stream->Write(line.GetText(), 2 * line.GetLength())) return result;
  if (terminated) {
    if (const int result = stream->WriteUInt16(0)) return result;
  }
  return WriteSwatchSet(-1, stream, &swatches);
}

int CTN3SwatchManager::WriteSwatchFile(int list, tCStream* stream, const SwatchList* swatches) {
  if (!stream) return kResultSuccess;
  if (!swatches) swatches = GetList(list);
  if (!swatches) return kResultBadParameter;
  // The stream's own answer decides about the zero unit after the signature line. SaveSwatchFile
  // therefore bypasses this method: its image is built in memory but bound for a disk file, which
  // carries no zero unit.
  return WriteSwatchFileImage(stream, *swatches, stream->IsMemory());
}

int CTN3SwatchManager::SaveSwatchFile(const tCString& path, const SwatchList& swatches) {
  tCMemFile image;
  // The whole image is made before the path is touched, so a failure here returns with the file at
  // the path as it was.
  if (const int result = WriteSwatchFileImage(&image, swatches, 0)) return result;
  if (platform::WriteFileReplacing(path.View(), image.GetData(),
                                   static_cast<size_t>(image.GetDataSize())) !=
      platform::FileOutcome::kDone)
    return kResultReadWriteFailed;
  return kResultSuccess;
}

int CTN3SwatchManager::ReadSwatchFile(int list, tCStream* stream, int replace, SwatchList* target) {
  if (!stream) return kResultSuccess;
  // Kept apart from the target because the end of the method compares the two. A caller with its
  // own target may pass a kind that has no list, since only a missing target is refused.
  SwatchList* own = GetList(list);
  if (!target) target = own;
  if (!target) return kResultBadParameter;
  tCString line;
  if (const int result = ReadSwatchFileSignature(stream, line)) return result;
  const tCString signature = ImmutableText(kSwatchFileSignatureString);
  if (signature.IsEmpty() || line != signature) return kResultInvalidFile;
  tCChunkHeader header;
  if (const int result = header.Read(stream)) return result;
  // Taken right after the header, since the payload's end is counted from here. With 500 bytes in
  // the stream and the payload starting at 60, a size of 440 passes and 441 is refused.
  const int64_t payloadStart = stream->GetPosition();
  if (header.tag != kSwatchSetChunk || header.size < 0 ||
      header.size > stream->GetLength() - payloadStart)
    return kResultInvalidFile;

  // Read aside first, so that a damaged file costs the target nothing.
  SwatchList read;
  // The end passed on is the chunk's, not the stream's, so whatever follows the chunk is not taken
  // for names. A failure may leave some swatches in the list read aside, and they are deleted
  // before the code is returned.
  const int result = ReadSwatchSetInto(stream, payloadStart + header.size, list, read);
  if (result) {
    DeleteAll(read);
    return result;
  }
  // Comes after the read has succeeded; emptying the target any earlier would lose the old
  // swatches to a damaged file.
  if (replace) DeleteAll(*target);
  for (int i = 0; i < read.GetCount(); ++i) {
    if (target->Add(read[i])) {
      for (int rest = i; rest < read.GetCount(); ++rest) delete read[rest];
      read.RemoveAll();
      return kResultCreateFailed;
    }
  }
  // The target owns the swatches now, so the temporary list only drops its pointers. DeleteAll
  // here would destroy swatches the target still holds.
  read.RemoveAll();
  // A caller's own list is of no concern to the interface. A change of the global list is
  // announced too, but it leaves the painting unchanged.
  if (target == own) {
    if (list == kListLocal) SendToBackbone(kMessagePaintingChanged, this, 0);
    Notify(kMessageSwatchesReordered, 0);
  }
  return kResultSuccess;
}

// Without an interface or settings, or with an absent or empty chunk, the list stays as it is. The
// read goes through the manager's own list, so a successful load is announced like an import.
int CTN3SwatchManager::LoadGlobalSwatches() {
  const CTN3UIManager* ui = GetOwningUIManager();
  const CTN3PersistencyManager* settings = ui ? ui->GetPersistencyManager() : nullptr;
  if (!settings) return kResultSuccess;
  tCMemFile payload;
  if (settings->ReadChunk(kGlobalSwatchesChunk, &payload) == 0 && payload.GetDataSize() > 0)
    ReadSwatchFile(kListGlobal, &payload, 1, nullptr);
  return kResultSuccess;
}

int CTN3SwatchManager::SaveGlobalSwatches(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  if (m_global.GetCount() == 0) return kResultSuccess;
  tCMemFile image;
  // A failed or oversized image is left out and answered with 0, so that it does not stop the
  // caller's save. The limit is INT_MAX because the chunk's size is passed as an int.
  if (WriteSwatchFile(kListGlobal, &image, nullptr) != 0 || image.GetDataSize() == 0 ||
      image.GetDataSize() > INT_MAX)
    return kResultSuccess;
  return WriteChunkData(stream, kGlobalSwatchesChunk, image.GetData(),
                        static_cast<int>(image.GetDataSize()));
}

int CTN3SwatchManager::ImportSwatches(int list, int replace) {
  CTN3UIManager* ui = GetOwningUIManager();
  if (!GetList(list) || !ui) {
    Report(ui, kResultBadParameter, kBadListString);
    return kResultSuccess;
  }
  tCFRef file;
  const int chosen = ui->ChooseFile(kSwatchFileKind, 1, tCString(), &file);
  // The one non-zero answer of the chooser that ends the command without a report.
  if (chosen == kResultHandled) return kResultSuccess;
  if (chosen) {
    Report(ui, kResultInvalidFile, kNotChosenString);
    return kResultSuccess;
  }
  tCFile opened;
  if (OpenContentFile(&file, opened)) {
    Report(ui, kResultInvalidFile, kNotReadOrWrittenString);
    return kResultSuccess;
  }
  // Every failure of the read is reported under the same code, whereas an export reports the code
  // it got.
  if (ReadSwatchFile(list, &opened, replace, nullptr))
    Report(ui, kResultReadWriteFailed, kNotReadOrWrittenString);
  return kResultSuccess;
}

// The file is made in memory and put in place in one step: a failed write
// leaves the file that was there whole.
int CTN3SwatchManager::ExportSwatches(int list) {
  CTN3UIManager* ui = GetOwningUIManager();
  // Null for a kind other than global or local, which ends the command before the user is asked
  // for a file.
  const SwatchList* swatches = GetList(list);
  if (!swatches || !ui) {
    Report(ui, kResultBadParameter, kBadListString);
    return kResultSuccess;
  }
  tCFRef file;
  const int chosen = ui->ChooseFile(kSwatchFileKind, 0, tCString(), &file);
  if (chosen == kResultHandled) return kResultSuccess;
  if (chosen) {
    Report(ui, kResultInvalidFile, kNotChosenString);
    return kResultSuccess;
  }
  if (const int result = SaveSwatchFile(file.GetPath(), *swatches))
    Report(ui, result, kNotReadOrWrittenString);
  return kResultSuccess;
}
