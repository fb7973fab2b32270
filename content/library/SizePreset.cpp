/*
 * Loads, saves, recognises and lists painting size presets. Loading runs from LoadFromFile into
 * LoadFromStream, which matches the signature line and then walks tagged chunks by their sizes,
 * taking the known values into the fields. Saving builds all bytes in memory with WriteToStream
 * before the chosen file is replaced. ListSizePresets puts the files of both preset folders
 * through LoadFromFile and keeps those that load. Reading and writing both depend on the signature
 * text from ImmutableText and refuse to work while it is empty.
 */
#include "content/library/SizePreset.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "content/library/ContentFolders.h"
#include "content/library/ContentNames.h"
#include "content/library/ImmutableTexts.h"
#include "content/library/SignatureLine.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileDialogs.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderListing.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr tChar kLineTrim[] = u"\t \n\r";
constexpr int64_t kPayloadSize = 4;

// A value outside the dialogs' limits is brought into them; one that is no
// number at all leaves the field as it was. The unset mark stays unset, so
// that a preset saved incomplete never becomes complete by reading.
void TakeReal(float value, float low, float high, float& field) {
  // The unset mark is tested before clamping, which would turn -1 into the lower limit. A side of
  // 50000 becomes 32000; NaN or infinity changes nothing.
  if (value == CTN3SizePreset::kUnset)
    field = value;
  else if (std::isfinite(value))
    field = std::clamp(value, low, high);
}

void Report(int code) {
  const CTN3UIManager* ui = GetUIManager();
  ReportError(code, ui ? ui->GetUIString(CTN3SizePreset::kNotSavedString) : tCString());
}

// Every file of the folder that reads as a preset.
int AddPresetsOf(const tCFolderRef& folder, std::vector<std::unique_ptr<CTN3SizePreset>>& out) {
  tCArray<tCFRef*> files;
  // A folder that cannot be listed counts as one without presets, not as a failure.
  if (ListFolder(folder, &files, nullptr)) return kResultSuccess;
  int result = kResultSuccess;
  for (int i = 0; i < files.GetCount(); ++i) {
    auto preset = std::unique_ptr<CTN3SizePreset>(new (std::nothrow) CTN3SizePreset());
    // The loop goes on after running out of memory because the remaining file references still
    // have to be deleted; the result test below stops further loading.
    if (!preset) {
      result = kResultOutOfMemory;
    } else if (result == kResultSuccess && preset->LoadFromFile(files[i]) == 0) {
      out.push_back(std::move(preset));
    }
    delete files[i];
  }
  return result;
}

}  // namespace

CTN3SizePreset::CTN3SizePreset() = default;
CTN3SizePreset::~CTN3SizePreset() = default;

int CTN3SizePreset::IsComplete() const {
  return width != kUnset && height != kUnset && resolution != kUnset && units != -1;
}

int CTN3SizePreset::LoadFromFile(tCFRef* file) {
  if (!file) return kResultBadParameter;
  tCFile opened;
  if (file->IsSet()) {
    if (const int result = OpenContentFile(file, opened)) return result;
  } else if (const int result = OpenFileForReading(opened, *file, nullptr, kFileRead)) {
    return result;
  }
  // Set before the content is read, so a file that then fails to load has still changed the name.
  name = file->GetName();
  return LoadFromStream(&opened);
}

int CTN3SizePreset::LoadFromStream(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  const tCString signature = ImmutableText(kSignatureString);
  tCString line;
  // An overlong first line means another kind of file, so it gets the code of a wrong signature.
  if (const int result = ReadSignatureLine(stream, line))
    return result == kResultInvalidFile ? kResultBadParameter : result;
  line.Trim(kLineTrim);
  // Only the beginning is compared, since the version follows the signature on the line. An empty
  // signature is refused first because every line begins with it.
  if (signature.IsEmpty() || !line.View().starts_with(signature.View())) return kResultBadParameter;

  const int64_t length = stream->GetLength();
  for (int64_t at = stream->GetPosition(); at >= 0 && at < length; at = stream->GetPosition()) {
    tCChunkHeader header;
    if (const int result = header.Read(stream)) return result;
    // A size beyond the whole stream is invalid, while one that merely runs past the end means a
    // cut file. In a stream of 100 bytes with a chunk at 60, size 200 gives the first code and
    // size 90 the second.
    if (header.size < 1 || header.size > length) return kResultInvalidFile;
    if (header.size > length - at - kChunkHeaderSize) return kResultReadWriteFailed;
    float real = 0.0f;
    int32_t whole = 0;
    const bool known = header.tag == kTagWidth || header.tag == kTagHeight ||
                       header.tag == kTagResolution || header.tag == kTagUnits ||
                       header.tag == kTagPaneMode;
    // The known values fill 4 bytes; a shorter one would read its neighbour.
    if (known && header.size < kPayloadSize) return kResultInvalidFile;
    if (header.tag == kTagUnits || header.tag == kTagPaneMode) {
      if (const int result = stream->ReadExactValue(&whole)) return result;
    } else if (known) {
      if (const int result = stream->ReadExactValue(&real)) return result;
    }
    if (header.tag == kTagWidth) TakeReal(real, kMinSide, kMaxSide, width);
    if (header.tag == kTagHeight) TakeReal(real, kMinSide, kMaxSide, height);
    if (header.tag == kTagResolution) TakeReal(real, kMinResolution, kMaxResolution, resolution);
    // The mark -1 passes unchanged; other values are clamped, so 9 becomes 5 and -7 becomes 0.
    if (header.tag == kTagUnits) units = whole == -1 ? whole : std::clamp(whole, 0, kMaxUnits);
    if (header.tag == kTagPaneMode) paneMode = whole;
    // Moves on by the stored size, not by the bytes read, which skips unknown tags and the rest of
    // a value longer than 4 bytes. As the size is at least 1, each turn advances.
    if (const int result = stream->SetPosition(at + kChunkHeaderSize + header.size)) return result;
  }
  return kResultSuccess;
}

int CTN3SizePreset::WriteToStream(tCStream* stream) const {
  const tCString signature = ImmutableText(kSignatureString);
  if (signature.IsEmpty()) return kResultCreateFailed;
  const tCString line = signature + kVersion + u"\r\n";
  // The length counts UTF-16 units, hence twice as many bytes.
  if (const int result = stream->Write(line.GetText(), 2 * line.GetLength())) return result;
  int result = WriteChunkFloat(stream, kTagWidth, width);
  if (!result) result = WriteChunkFloat(stream, kTagHeight, height);
  if (!result) result = WriteChunkFloat(stream, kTagResolution, resolution);
  if (!result) result = WriteChunkInt32(stream, kTagUnits, units);
  if (!result) result = WriteChunkInt32(stream, kTagPaneMode, paneMode);
  return result;
}

int CTN3SizePreset::SaveToFile() {
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return kResultSuccess;
  tCFRef file;
  const int chosen = ui->ChooseFile(kKindUser, 0, tCString(), &file);
  if (chosen == kResultHandled) return kResultSuccess;
  if (chosen) {
    Report(chosen);
    return kResultSuccess;
  }
  tCMemFile content;
  // Tested ahead of WriteToStream, which would give the same code, because this failure goes back
  // to the caller while the others are reported here and answered with success.
  if (ImmutableText(kSignatureString).IsEmpty()) return kResultCreateFailed;
  if (const int result = WriteToStream(&content)) {
    Report(result);
    return kResultSuccess;
  }
  if (platform::WriteFileReplacing(file.GetPath().View(), content.GetData(),
                                   static_cast<size_t>(content.GetDataSize())) !=
      platform::FileOutcome::kDone)
    Report(kResultReadWriteFailed);
  return kResultSuccess;
}

int IsSizePresetStream(tCStream* stream) {
  if (!stream) return 0;
  if (const auto* file = dynamic_cast<tCFile*>(stream); file && !file->IsOpen()) return 0;
  tCString line;
  if (ReadSignatureLine(stream, line)) return 0;
  // The line is not trimmed as in LoadFromStream, so one with leading blanks is refused here.
  const tCString signature = ImmutableText(CTN3SizePreset::kSignatureString);
  if (signature.IsEmpty() || !line.View().starts_with(signature.View())) return 0;
  // Rewound so that a loader can read the signature again. After an answer of 0 the position is
  // not restored.
  return stream->SeekToStart() == 0;
}

int ListSizePresets(std::vector<std::unique_ptr<CTN3SizePreset>>& presets) {
  tCFolderRef builtIn;
  tCFolderRef user;
  int result = kResultSuccess;
  // A folder that cannot be obtained is passed over. Running out of memory in the first one skips
  // the second, and the presets gathered so far stay in the vector.
  if (GetBuiltInContentFolder(CTN3SizePreset::kKindBuiltIn, &builtIn, 0) == 0)
    result = AddPresetsOf(builtIn, presets);
  if (!result && GetUserContentFolder(CTN3SizePreset::kKindUser, &user, 0) == 0)
    result = AddPresetsOf(user, presets);
  return result;
}
