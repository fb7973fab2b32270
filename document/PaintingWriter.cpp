// The painting file's writer: each section's records in their fixed order.

#include "document/PaintingWriter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "document/PaintingFileFormat.h"
#include "document/PaintingHost.h"
#include "document/PngBandEncoder.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "paint/Layer.h"
#include "paint/cells/ChannelRecordBatch.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/layers/LayerManager.h"
#include "tools/base/ToolBase.h"

using namespace painting_file;

namespace {

// Weight of one layer in the progress total that WritePaintingStream sums up, so 5 layers add 40
// steps.
constexpr int kProgressPerLayer = 8;

// Kinds whose grain WriteLayer compares; with another kind on either side a layer above the first
// is written with newPaper 0.
bool IsContentKind(int kind) {
  return kind == CLayerBase::kKindPaint || kind == CLayerBase::kKindText ||
         kind == CLayerBase::kKindSticker;
}

// Null for a layer that is not a CLayer, so two such neighbours compare as having the same grain.
const CImage8* GrainOf(const CLayerBase* layer) {
  const auto* paint = dynamic_cast<const CLayer*>(layer);
  return paint ? paint->GetGrainImage() : nullptr;
}

// Payloads measured first go through one reused memory stream; the preview
// of a large painting may pass 2 GB.
class CScratch {
 public:
  // The caller fills this stream and then calls WriteAs. A caller that gives up halfway and lets
  // the write go on must reset it, or its bytes would lead the next record.
  tCMemFile* Stream() { return &m_file; }
  int WriteAs(tCStream* stream, uint32_t tag) {
    // The chunk header holds the payload's length and goes out before the payload, which is why
    // the payload is gathered in memory first.
    int result = tCChunkHeader{Tag(tag), m_file.GetLength()}.Write(stream);
    if (!result) result = stream->CopyFrom(&m_file, 0, -1);
    // Emptied after a failed write too, so the next payload starts from nothing.
    m_file.Reset();
    return result;
  }

 private:
  tCMemFile m_file;
};

// Both lines are plain ASCII, so their 8-bit form is their bytes.
int WriteLine(tCStream* stream, std::string_view line) {
  const int result = stream->Write(line.data(), static_cast<int>(line.size()));
  return result ? result : stream->Write("\r\n", 2);
}

int WriteHeader(tCStream* stream) {
  int result = WriteLine(stream, kSignature);
  if (!result) result = WriteLine(stream, kProductLine);
  if (!result) result = stream->WriteUInt32(kFormatWord);
  return result;
}

// Payload is the name in 16-bit units, a zero unit that ends it, then width and height. A name of
// 5 units gives 10 + 2 + 8 = 20 bytes; an empty name leaves just the terminator and the sizes.
int WriteDocumentBlock(CPaintingHost* host, const tCString& name, tCStream* stream,
                       CScratch& scratch) {
  tCMemFile* block = scratch.Stream();
  const tCPoint size = host->GetPaintingSize();
  int result = name.GetLength() > 0 ? block->Write(name.GetText(), name.GetLength() * 2) : 0;
  if (!result) result = block->WriteUInt16(0);
  if (!result) result = block->WriteInt32(size.x);
  if (!result) result = block->WriteInt32(size.y);
  if (result) return result;
  return scratch.WriteAs(stream, kDocument);
}

// Encoding failures leave the chunk out; only the stream's own failure
// counts.
int WritePreview(tCStream* stream, CScratch& scratch, uint32_t tag, CImage* image,
                 int dotsPerInch) {
  if (EncodePngInBands(image, dotsPerInch, scratch.Stream()) != 0 ||
      scratch.Stream()->GetLength() == 0) {
    // Drops whatever the encoder had already put out, since the stream is shared with the records
    // that follow.
    scratch.Stream()->Reset();
    return kResultSuccess;
  }
  return scratch.WriteAs(stream, tag);
}

int WritePreviews(CPaintingHost* host, tCStream* stream, CScratch& scratch, tCProgress& progress) {
  const tCPoint size = host->GetPaintingSize();
  CLayerManager* layers = host->GetLayerManager();
  // The layers' overall opacity decides how the composite is rendered: 0.5 asks for a transparent
  // one, 0.995 counts as opaque.
  const int transparent = layers && layers->GetOpacity() < 0.99f;
  CImage* composite = host->RenderComposite(transparent);
  int result = kResultSuccess;
  // A missing composite, or one of another size than the painting, leaves out both previews, but
  // the steps below still run.
  if (composite && composite->HasPixels() && composite->GetWidth() == size.x &&
      composite->GetHeight() == size.y) {
    const int dotsPerInch = static_cast<int>(std::lround(host->GetSettings().resolution));
    int thumbWidth = 0;
    int thumbHeight = 0;
    ThumbnailSize(size.x, size.y, &thumbWidth, &thumbHeight);
    CImage thumbnail(thumbWidth, thumbHeight);
    // A thumbnail that cannot be made is left out by itself; the full preview is still tried.
    if (thumbnail.HasPixels() && ResampleImage(&thumbnail, composite, 0) == 0)
      result = WritePreview(stream, scratch, kThumbnail, &thumbnail, dotsPerInch);
    progress.Advance(1);
    if (!result) result = WritePreview(stream, scratch, kPreview, composite, dotsPerInch);
    progress.Advance(1);
  }
  // Comes before the result is looked at, so that a failed preview write also puts the host's
  // composite back.
  if (transparent) host->RestoreComposite();
  if (result) return result;
  const int mode = host->GetRecorderMode();
  // Depends on the recorder's mode alone and is written even when no preview was.
  if (mode == 1 || mode == 2) return WriteChunkInt32(stream, Tag(kRecordingMark), 1);
  return kResultSuccess;
}

int WriteTools(CPaintingHost* host, tCStream* stream, CScratch& scratch, tCProgress& progress) {
  for (int i = 0; i < host->GetToolCount(); ++i) {
    CToolBase* tool = host->GetTool(i);
    // Empty tool slots are passed over and leave no record behind.
    if (!tool) continue;
    if (const int result = tool->WriteSettingsRecord(scratch.Stream())) {
      scratch.Stream()->Reset();
      return result;
    }
    if (const int result = scratch.WriteAs(stream, kToolRecord)) return result;
  }
  progress.Advance(1);
  return kResultSuccess;
}

// The cells a paint layer's record carries, with its empty tiles freed as
// its write frees them, so that records encoded ahead match.
CPaintCellMap* CellsWrittenWhole(CLayerBase* layer) {
  // Layers of other kinds go into the batch as null, so the batch still gets one entry for each
  // layer in order.
  if (!layer || layer->GetKind() != CLayerBase::kKindPaint) return nullptr;
  auto* paint = dynamic_cast<CLayer*>(layer);
  if (!paint) return nullptr;
  CPaintCellMap* cells = paint->GetPaintCellMap();
  cells->FreeEmptyTiles();
  return cells;
}

// Writes the layer's record and then its raster copy, both with the same newPaper and first-layer
// flags. An empty slot writes nothing and counts as success.
int WriteLayer(CLayerManager* layers, int i, tCStream* stream, tCProgress& progress) {
  CLayerBase* layer = layers->GetLayer(i);
  if (!layer) return kResultSuccess;
  const CLayerBase* below = i > 0 ? layers->GetLayer(i - 1) : layer;
  int newPaper = 1;
  // The first layer always gets 1. Above it, two content layers get 1 when their grain images are
  // different objects; the pointers are compared, not the pixels.
  if (i > 0) {
    newPaper = below && IsContentKind(layer->GetKind()) && IsContentKind(below->GetKind()) &&
               GrainOf(layer) != GrainOf(below);
  }
  if (const int result = layer->Write(stream, newPaper, i == 0, nullptr, &progress))
    return result;
  return layer->WriteRasterCopy(stream, newPaper, i == 0, &progress);
}

// The paint layers' cells are encoded a batch of layers at a time on every
// worker, then each layer's record is written in order.
int WriteLayers(CLayerManager* layers, tCStream* stream, tCProgress& progress) {
  const int count = layers->GetLayerCount();
  // No step in the loop head: the inner write loop moves first up to end. If a batch fills after 4
  // of 10 layers, layers 0 to 3 are written and the next batch starts at 4. This relies on a new
  // batch not being full, or end would never pass first.
  for (int first = 0; first < count;) {
    CChannelRecordBatch batch;
    int end = first;
    for (; end < count && !batch.IsFull(); ++end)
      batch.Add(CellsWrittenWhole(layers->GetLayer(end)));
    // Must run after the batch is filled and before the layers are written, since the records
    // encoded here are meant for those writes.
    batch.Encode();
    batch.ReserveRoom(stream);
    for (; first < end; ++first) {
      if (const int result = WriteLayer(layers, first, stream, progress)) return result;
    }
  }
  return WriteChunkInt32(stream, Tag(kCurrentLayer), layers->ClampCurrentIndex());
}

int WriteTracing(CPaintingHost* host, tCStream* stream, CScratch& scratch) {
  SPaintingTracing tracing;
  CImage* image = nullptr;
  // A nonzero answer means there is no tracing to write, not that the save failed.
  if (host->GetTracing(&tracing, &image) != 0) return kResultSuccess;
  int result = WriteChunkInt32(stream, Tag(kTracingShown), tracing.shown);
  if (!result) result = WriteChunkInt32(stream, Tag(kTracingAutomatic), tracing.automatic);
  if (!result) result = WriteChunkInt32(stream, Tag(kTracingScaleMode), tracing.scaleMode);
  if (!result) result = WriteChunkFloat(stream, Tag(kTracingOpacity), tracing.opacity);
  // Stored as it is: the header carries kFormatWord, and ReadTracingChunk converts the scale only
  // for lower format words.
  if (!result) result = WriteChunkFloat(stream, Tag(kTracingScale), tracing.scale);
  if (!result) result = WriteChunkFloat(stream, Tag(kTracingFurther), tracing.further);
  if (!result) result = WriteChunkPoint(stream, Tag(kTracingOffset), tracing.offset);
  // An image that cannot be encoded is left out while the values above stay in the file.
  if (!result && image && image->HasPixels())
    result = WritePreview(stream, scratch, kTracingImage, image, 72);
  return result;
}

}  // namespace

void ThumbnailSize(int width, int height, int* thumbWidth, int* thumbHeight) {
  // The 1.0 keeps small paintings at their size. With a side of 200, 4000 x 1000 gives scale 20
  // and 200 x 50; 32000 x 50 gives scale 160, and its height of 0.31 rounds to 0 and is raised to
  // 1.
  const double scale = std::max({static_cast<double>(width) / kThumbnailSide,
                                 static_cast<double>(height) / kThumbnailSide, 1.0});
  *thumbWidth = std::max(1, static_cast<int>(std::lround(width / scale)));
  *thumbHeight = std::max(1, static_cast<int>(std::lround(height / scale)));
}

// Runs the sections in a fixed order, each step guarded by the result so far, so the first failure
// skips the remaining writes and is returned.
int WritePaintingStream(CPaintingHost* host, tCStream* stream, uint32_t sections,
                        const tCString* name) {
  if (!host || !stream) return kResultBadParameter;
  CLayerManager* layers = host->GetLayerManager();
  // The document block needs all 16 low section bits; a partial mask goes without it, as in a
  // recording's state, where the parser takes a fallback size.
  const bool all = (sections & 0xFFFFu) == 0xFFFFu;
  // An exact match, so a mask with one bit more or less than kSaveMask writes no previews.
  const bool previews = sections == kSaveMask;
  int total = 0;
  if ((sections & kSectionLayers) && layers) total += kProgressPerLayer * layers->GetLayerCount();
  if (sections & kSectionTools) total += 2;
  if (previews) total += 1;
  // At least 1, so a mask without counted sections does not give a total of zero.
  tCProgress progress(std::max(total, 1), tCString(), 0);

  CScratch scratch;
  int result = WriteHeader(stream);
  // Directly after the header, because a parse that requires the document block accepts it only as
  // the first chunk.
  if (!result && all)
    result = WriteDocumentBlock(host, name ? *name : host->GetProjectName(), stream, scratch);
  if (!result && previews) result = WritePreviews(host, stream, scratch, progress);
  if (!result && (sections & kSectionTools)) result = WriteTools(host, stream, scratch, progress);
  const SPaintingSettings settings = host->GetSettings();
  if (!result && (sections & kSectionColour)) {
    // The top byte is forced to full: 0x00336699 is stored as 0xFF336699.
    result = WriteChunkUInt32(stream, Tag(kPaintColour), settings.paintColour | 0xFF000000u);
    if (!result) result = WriteChunkFloat(stream, Tag(kMetallic), settings.metallic);
    if (!result) result = WriteChunkInt32(stream, Tag(kRealBlending), settings.realBlending);
  }
  // A negative id means no current tool, and the record is left out.
  if (!result && (sections & kSectionTools) && host->GetCurrentToolId() >= 0)
    result = WriteChunkInt32(stream, Tag(kCurrentTool), host->GetCurrentToolId());
  if (!result && (sections & kSectionView)) {
    const SPaintingView view = host->GetView();
    result = WriteChunkFloat(stream, Tag(kZoom), view.zoom);
    if (!result) result = WriteChunkFloat(stream, Tag(kRotation), view.rotation);
    if (!result) result = WriteChunkPoint(stream, Tag(kViewPosition), view.topLeft);
  }
  if (!result && (sections & kSectionSurface) && layers)
    result = layers->WriteSurfaceRecord(stream, 1);
  if (!result && (sections & kSectionResolution)) {
    result = WriteChunkFloat(stream, Tag(kResolution), settings.resolution);
    if (!result) result = WriteChunkInt32(stream, Tag(kSizeUnit), settings.sizeUnit);
  }
  if (!result && (sections & kSectionStickers)) result = host->WriteStickerSheets(stream);
  if (!result && (sections & kSectionLayers) && layers) result = WriteLayers(layers, stream, progress);
  if (!result && (sections & kSectionTracing)) result = WriteTracing(host, stream, scratch);
  if (!result && (sections & kSectionReferences)) result = host->WriteReferences(stream);
  if (!result && (sections & kSectionSwatches)) result = host->WriteLocalSwatches(stream);
  if (!result && (sections & kSectionStencils)) result = host->WriteStencils(stream);
  // Negative lighting likewise writes no record.
  if (!result && (sections & kSectionLighting) && settings.lighting >= 0)
    result = WriteChunkInt32(stream, Tag(kLighting), settings.lighting);
  return result;
}
