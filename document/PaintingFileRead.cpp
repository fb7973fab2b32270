// Opening a painting file or a recording's painting state.

#include "document/OpenFailureDetail.h"
#include "document/PaintingContents.h"
#include "document/PaintingHost.h"
#include "document/PaintingReader.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "paint/ToolSizeScale.h"

namespace {

// ToolSizeScale holds the load's factor until the load ends, however it
// ends.
class CToolScaleScope {
 public:
  explicit CToolScaleScope(float scale) { ToolSizeScale = scale; }
  ~CToolScaleScope() { ToolSizeScale = 1.0f; }
  CToolScaleScope(const CToolScaleScope&) = delete;
  CToolScaleScope& operator=(const CToolScaleScope&) = delete;
};

}  // namespace

int ReadWholeFile(const tCString& path, CMemBlock* block) {
  tCFRef ref(path);
  tCFile file;
  if (const int result = file.OpenExisting(&ref, kFileRead)) return result;
  const int64_t length = file.GetLength();
  if (length < 0) return kResultReadWriteFailed;
  if (!block->Resize(length, 0)) return kResultOutOfMemory;
  const int result = length ? file.ReadExact(block->GetBuffer(), length) : kResultSuccess;
  file.Close();
  return result;
}

int ReadPaintingFile(CPaintingHost* host, const tCString& name, const tCString& path) {
  if (!host) return kResultBadParameter;
  CMemBlock block;
  if (const int result = ReadWholeFile(path, &block)) {
    host->ReportFailure(result, OpenFailureDetail(path, result));
    return result;
  }
  tCMemFile data(&block);
  return ReadPaintingData(host, &data, name, path);
}

int ReadPaintingData(CPaintingHost* host, tCMemFile* data, const tCString& name,
                     const tCString& path) {
  if (!host || !data) return kResultBadParameter;
  CToolScaleScope scale(1.0f);
  SPaintingContents contents;
  int result = ParsePaintingData(data, 1, 0, 0, &contents);
  if (!result) result = ApplyPaintingContents(host, data, &contents);
  if (result) {
    host->ReportFailure(result, OpenFailureDetail(path, result));
    return result;
  }
  host->FinishLoad(name, path, contents.view ? &*contents.view : nullptr);
  if (!contents.skipped.IsEmpty()) host->ReportSkipped(contents.skipped);
  // A recording that cannot be read back costs the recording, never the
  // painting, which has opened.
  if (contents.recording && data->SetPosition(contents.recording->begin) == kResultSuccess)
    host->ExtractRecording(data, static_cast<uint64_t>(contents.recording->end -
                                                       contents.recording->begin));
  return kResultSuccess;
}

int LoadPaintingFromStream(CPaintingHost* host, tCMemFile* data, float scale) {
  if (!host || !data) return kResultBadParameter;
  CToolScaleScope scope(scale);
  const tCPoint size = host->GetPaintingSize();
  SPaintingContents contents;
  if (const int result = ParsePaintingData(data, 0, size.x, size.y, &contents)) return result;
  // A state that keeps the whole painting brings its size too: its layers
  // go onto a new painting of that size, not over one of another.
  return ApplyPaintingContents(host, data, &contents);
}
