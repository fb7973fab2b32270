#include "document/PaintingCommands.h"

#include <cmath>
#include <cstring>

#include "document/CompositeForFile.h"
#include "document/PaintingFileFormat.h"
#include "document/PaintingHost.h"
#include "document/PaintingReader.h"
#include "document/PaintingWriter.h"
#include "document/PsdLayeredRead.h"
#include "document/PsdLayeredWrite.h"
#include "framework/app/AppBase.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "platform/FileOperations.h"

namespace {

constexpr char kPsdSignature[] = "8BPS";

int IsPsdFile(const tCString& path) {
  tCFRef ref(path);
  tCFile file;
  if (file.OpenExisting(&ref, kFileRead) != 0) return 0;
  char start[4] = {};
  const int read = file.ReadExact(start, sizeof start);
  file.Close();
  return read == 0 && std::memcmp(start, kPsdSignature, sizeof start) == 0;
}

// Formats whose files keep an alpha channel for the painting's transparency.
bool KeepsAlpha(int fileType) {
  const tCFTypeList kinds;
  return kinds.TypeHasExtension(fileType, tCString(u"png")) ||
         kinds.TypeHasExtension(fileType, tCString(u"psd"));
}

int ResultOf(platform::FileOutcome outcome) {
  switch (outcome) {
    case platform::FileOutcome::kDone: return kResultSuccess;
    case platform::FileOutcome::kInUse: return kResultOpenFailed;
    default: return kResultReadWriteFailed;
  }
}

// The whole file is made in memory first: the disk sees it only complete.
// A write the system refused adds its reason to the failure's text.
int PutInPlace(const tCString& path, tCMemFile& data, tCString& failure) {
  const int result = ResultOf(platform::WriteFileReplacing(
      path.View(), data.GetData(), static_cast<size_t>(data.GetLength())));
  const std::u16string reason = result ? platform::LastWriteFailure() : std::u16string();
  if (!reason.empty()) {
    failure.Append(u"\n");
    failure.Append(reason.c_str(), static_cast<int>(reason.size()));
  }
  return result;
}

int WriteWhole(CPaintingHost* host, const tCString& name, const tCString& path, int recording,
               tCString& failure) {
  tCMemFile data;
  int result = WritePaintingStream(host, &data, painting_file::kSaveMask, &name);
  if (!result && recording) result = host->EmbedRecording(&data);
  return result ? result : PutInPlace(path, data, failure);
}

// A PSD file keeps no recording. A text it cannot hold as text goes as
// pixels, and the user is told once the file is written.
int WritePsdWhole(CPaintingHost* host, const tCString& path, tCString& failure) {
  tCMemFile data;
  int textsAsPixels = 0;
  if (const int result = PsdWriteLayeredPainting(&data, host, &textsAsPixels)) return result;
  if (const int result = PutInPlace(path, data, failure)) return result;
  tCString lines;
  for (int i = 0; i < textsAsPixels; ++i) lines.Append(u"Text layer too long for a PSD text (saved as pixels)\n");
  if (textsAsPixels) host->ReportSkipped(lines);
  return kResultSuccess;
}

}  // namespace

int SavePainting(CPaintingHost* host, const tCString& name, const tCString& path, int fileType) {
  if (!host || path.IsEmpty()) return kResultBadParameter;
  if (!host->GetLayerManager()) return kResultSuccess;
  const tCString savedName = name.IsEmpty() ? tCString(u"Untitled") : name;
  tCString failure = path;
  const int result = fileType == kPsdFileType ? WritePsdWhole(host, path, failure)
                                              : WriteWhole(host, savedName, path, 1, failure);
  if (result) {
    host->ReportFailure(result, failure);
    return result;
  }
  host->FinishSave(savedName, path);
  return kResultSuccess;
}

// The recording stays with the painting's own file.
int WritePaintingCopy(CPaintingHost* host, const tCString& path) {
  if (!host || path.IsEmpty()) return kResultBadParameter;
  if (!host->GetLayerManager()) return kResultSuccess;
  tCString failure;
  return WriteWhole(host, host->GetProjectName(), path, 0, failure);
}

int OpenPainting(CPaintingHost* host, const tCString& name, const tCString& path) {
  if (!host) return kResultBadParameter;
  // What saves killed midway left beside the painting goes when it is next
  // opened, also when nothing is saved there again.
  platform::RemoveLeftoversBeside(path.View());
  // The recording of the painting being left is offered for saving first;
  // one that is kept because that save failed keeps the painting open too.
  if (const int closed = host->CloseRecording()) return closed;
  return IsPsdFile(path) ? ReadLayeredPsdFile(host, name, path) : ReadPaintingFile(host, name, path);
}

int ExportPainting(CPaintingHost* host, const tCString& path, int fileType) {
  if (!host || path.IsEmpty()) return kResultBadParameter;
  // A large painting takes seconds to flatten and encode: the wait cursor
  // and the busy indicator show for it, as for a layer's export.
  tCProgress progress(2, tCString(), kProgressBusy);
  const bool seeThrough = PaperShowsThrough(host);
  CImage* composite = RenderCompositeForFile(host, KeepsAlpha(fileType));
  int saved = kResultCreateFailed;
  if (composite && composite->HasPixels()) {
    progress.Advance(1);
    const tCFRef ref(path);
    // The painter's export quality, a fraction, as the writers' percentage.
    ImageSaveOptions options;
    if (const CAppBase* app = GetApp())
      options.quality = static_cast<int>(std::lround(app->GetExportQuality() * 100.0f));
    options.xResolution = options.yResolution =
        static_cast<int>(std::lround(host->GetSettings().resolution));
    saved = SaveImageToFile(&ref, composite, fileType, options);
    progress.Advance(1);
  }
  // The file's composite is not the display's where the paper shows through.
  if (seeThrough) host->RestoreComposite();
  return saved;
}
