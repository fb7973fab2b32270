// The layered PSD import into the layer stack.

#include "document/PsdLayeredRead.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "document/OpenFailureDetail.h"
#include "document/PaintingContents.h"
#include "document/PaintingHost.h"
#include "document/PaintingReader.h"
#include "document/PsdBytes.h"
#include "document/PsdHeader.h"
#include "document/PsdImageData.h"
#include "document/PsdImageResources.h"
#include "document/PsdLayerRecords.h"
#include "document/PsdPaintingLayers.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"

namespace {

constexpr int kSmallestSide = 50;
// The paint height imported paint is raised to, as image imports raise it.
constexpr int kImportedDepth = 60;
// A file brings its cells in its bytes: PackBits stores at most 128 equal
// samples in 2 bytes, so a file may make 128 cells for every byte it has.
constexpr int64_t kCellsPerByte = 128;

int64_t Remaining(tCStream* stream) { return stream->GetLength() - stream->GetPosition(); }

// A section's 32-bit length; the section must lie within the file.
int ReadSectionLength(tCStream* stream, uint32_t* length) {
  if (const int result = PsdReadValue(stream, length)) return result;
  return *length > Remaining(stream) ? kResultInvalidFile : kResultSuccess;
}

// Every block is checked; only the resolution is read, the rest skipped.
int ReadResources(tCStream* stream, SPaintingContents* contents) {
  uint32_t length = 0;
  if (const int result = ReadSectionLength(stream, &length)) return result;
  const int64_t end = stream->GetPosition() + length;
  // Signature, id, a name's length byte and pad byte, the data length.
  constexpr int64_t kFewestBlockBytes = 12;
  while (stream->GetPosition() < end) {
    if (end - stream->GetPosition() < kFewestBlockBytes) return kResultInvalidFile;
    uint32_t signature = 0;
    uint16_t id = 0;
    uint8_t nameLength = 0;
    uint32_t dataLength = 0;
    if (const int result = PsdReadValue(stream, &signature)) return result;
    if (signature != kPsdBlockSignature) return kResultInvalidFile;
    if (const int result = PsdReadValue(stream, &id)) return result;
    if (const int result = stream->ReadExactValue(&nameLength)) return result;
    // The length byte and the name take an even number of bytes.
    const int64_t nameBytes = nameLength % 2 ? nameLength : nameLength + 1;
    if (nameBytes + 4 > end - stream->GetPosition()) return kResultInvalidFile;
    if (const int result = PsdSkip(stream, nameBytes)) return result;
    if (const int result = PsdReadValue(stream, &dataLength)) return result;
    const int64_t data = stream->GetPosition();
    if (dataLength > end - data) return kResultInvalidFile;
    if (id == kPsdResourceResolution && dataLength >= 16) {
      int32_t horizontal = 0;
      if (const int result = PsdReadValue(stream, &horizontal)) return result;
      contents->resolution = static_cast<float>(horizontal / 65536.0);
    }
    const int64_t next = std::min(data + dataLength + dataLength % 2, end);
    if (const int result = stream->SetPosition(next)) return result;
  }
  return kResultSuccess;
}

// The layer records and their channel data; *read is set when the records
// could be read, whether or not they made a layer.
int ReadLayerInfo(tCStream* stream, const PsdHeader& header, int64_t sectionEnd,
                  SPaintingContents* contents, int* read, int* mergedAlpha) {
  uint32_t length = 0;
  if (sectionEnd - stream->GetPosition() < 4) return kResultInvalidFile;
  if (const int result = PsdReadValue(stream, &length)) return result;
  const int64_t start = stream->GetPosition();
  if (length > sectionEnd - start) return kResultInvalidFile;
  if (length == 0) return kResultSuccess;
  const int64_t budget = kCellsPerByte * stream->GetLength();
  const PsdLayerSectionLimits limits{start + length,
                                     PsdLayerOverhead(header.columns, header.rows), budget};
  PsdLayerRecordList records;
  const int parsed = PsdReadLayerRecords(stream, limits, header.mode, &records, mergedAlpha);
  if (parsed == kResultOutOfMemory) return parsed;
  // Records that do not parse, or none at all, leave the merged image to
  // stand in for them: a file without layers holds its picture there.
  if (parsed == kResultSuccess && !records.empty()) {
    const PsdPaintingShape shape{header.columns, header.rows, header.BytesPerSample(),
                                 start + length, budget};
    if (const int result = PsdReadPaintingLayers(stream, shape, records, &contents->layers))
      return result;
    *read = 1;
  }
  return stream->SetPosition(start + length);
}

// The merged image in one paint layer.
int ReadMergedImage(tCStream* stream, const PsdHeader& header, int mergedAlpha,
                    SPaintingContents* contents) {
  CImage image;
  if (const int result = PsdReadImageData(stream, &image, header, mergedAlpha)) return result;
  std::unique_ptr<CLayerBase> layer(CreateLayerObject(CLayerBase::kKindPaint));
  auto* paint = dynamic_cast<CLayer*>(layer.get());
  if (!paint) return kResultOutOfMemory;
  if (const int result = paint->Resize(header.columns, header.rows)) return result;
  CImNav pixels(&image);
  if (!pixels.IsValid()) return kResultOutOfMemory;
  CPaintCellNav cells(paint->GetPaintCellMap());
  const int result = cells.CopyImage(pixels);
  cells.ReleaseTiles();
  if (result) return result;
  paint->GetPaintCellMap()->FreeEmptyTiles();
  contents->layers.push_back(std::move(layer));
  return kResultSuccess;
}

// A stack of group entries alone gets an empty paint layer at the bottom,
// so that there is a layer to paint on.
int EnsurePaintLayer(const PsdHeader& header, SPaintingContents* contents) {
  for (const auto& layer : contents->layers)
    if (layer_kinds::IsContentKind(layer->GetKind())) return kResultSuccess;
  std::unique_ptr<CLayerBase> layer(CreateLayerObject(CLayerBase::kKindPaint));
  if (!layer) return kResultOutOfMemory;
  if (const int result = layer->Resize(header.columns, header.rows)) return result;
  contents->layers.insert(contents->layers.begin(), std::move(layer));
  return kResultSuccess;
}

// What the file cannot carry: the layers' grain from the new painting's
// surface, and their paint depth raised from alpha. The paper stays
// transparent, so that the file's own pixels are what shows.
void FinishImportedLayers(CLayerManager* layers) {
  CCanvasInfo surface;
  layers->ExchangeCanvasInfo(&surface, 0);
  surface.opacity = 0;
  layers->ExchangeCanvasInfo(&surface, 1);
  layers->ExchangeCanvasInfo(&surface, 0);
  for (int i = 0; i < layers->GetLayerCount(); ++i) {
    auto* paint = dynamic_cast<CLayer*>(layers->GetLayer(i));
    if (!paint || paint->GetKind() != CLayerBase::kKindPaint) continue;
    paint->SetCanvasInfo(surface);
    paint->GiveImportedPaintDepth(kImportedDepth);
    paint->GetPaintCellMap()->FreeEmptyTiles();
    paint->RefreshPreview(static_cast<float>(paint->GetWidth()),
                          static_cast<float>(paint->GetHeight()));
  }
  layers->RefreshLayerStates();
}

}  // namespace

int PsdParseLayeredPainting(tCStream* stream, SPaintingContents* contents) {
  if (!stream || !contents) return kResultBadParameter;
  PsdHeader header;
  if (const int result = PsdReadHeader(stream, &header)) return result;
  if (header.rows < kSmallestSide || header.columns < kSmallestSide) return kResultBadParameter;
  uint32_t colourData = 0;
  if (const int result = ReadSectionLength(stream, &colourData)) return result;
  if (const int result = PsdSkip(stream, colourData)) return result;
  if (const int result = ReadResources(stream, contents)) return result;
  uint32_t layerAndMask = 0;
  if (const int result = ReadSectionLength(stream, &layerAndMask)) return result;
  const int64_t sectionStart = stream->GetPosition();
  int read = 0;
  int mergedAlpha = 0;
  if (layerAndMask != 0) {
    const int result = ReadLayerInfo(stream, header, sectionStart + layerAndMask, contents, &read,
                                     &mergedAlpha);
    if (result) return result;
  }
  if (const int result = stream->SetPosition(sectionStart + layerAndMask)) return result;
  if (read) {
    // The merged image stands unread behind the layers, but whole.
    if (const int result = PsdCheckImageData(stream, header, mergedAlpha)) return result;
  } else {
    contents->layers.clear();
    if (const int result = ReadMergedImage(stream, header, mergedAlpha, contents)) return result;
  }
  if (!contents->layers.empty()) {
    if (const int result = EnsurePaintLayer(header, contents)) return result;
    contents->currentLayer = static_cast<int>(contents->layers.size()) - 1;
  }
  contents->hasDocument = 1;
  contents->width = header.columns;
  contents->height = header.rows;
  return kResultSuccess;
}

int PsdReadLayeredPainting(tCStream* stream, CPaintingHost* host) {
  if (!host) return kResultBadParameter;
  SPaintingContents contents;
  if (const int result = PsdParseLayeredPainting(stream, &contents)) return result;
  tCMemFile noRecords;
  if (const int result = ApplyPaintingContents(host, &noRecords, &contents)) return result;
  if (CLayerManager* layers = host->GetLayerManager()) FinishImportedLayers(layers);
  return kResultSuccess;
}

int ReadLayeredPsdFile(CPaintingHost* host, const tCString& name, const tCString& path) {
  if (!host) return kResultBadParameter;
  CMemBlock block;
  int result = ReadWholeFile(path, &block);
  if (!result) {
    tCMemFile data(&block);
    result = PsdReadLayeredPainting(&data, host);
  }
  if (result) {
    host->ReportFailure(result, OpenFailureDetail(path, result));
    return result;
  }
  host->FinishLoad(name, path, nullptr);
  return kResultSuccess;
}
