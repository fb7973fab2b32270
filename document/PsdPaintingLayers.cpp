// The layer records' channel data, decoded into layers outside the stack.

#include "document/PsdPaintingLayers.h"

#include <algorithm>
#include <bit>

#include "document/PsdBlendKeys.h"
#include "document/PsdBytes.h"
#include "document/PsdHeader.h"
#include "document/PsdPackBits.h"
#include "document/PsdTypeTool.h"
#include "document/PsdZipRows.h"
#include "framework/base/JobGroup.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerKinds.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

namespace {

constexpr int kCompressionRaw = 0;
constexpr int kCompressionPackBits = 1;
constexpr int kCompressionZip = 2;
constexpr int kCompressionZipPredicted = 3;
constexpr int16_t kAlphaChannel = -1;
constexpr int16_t kGreyChannel = 3;
constexpr uint8_t kHiddenFlag = 2;
constexpr int kTile = CPaintCellMap::kTileSize;

// The tables of a layer's tiles hold two pointers per tile: 16 bytes for
// every 128 x 128 cells, about one cell's 8 bytes for every 1024 cells.
constexpr int64_t kCellsPerTableCell = 1024;

bool IsDivider(uint32_t sectionType) {
  return sectionType >= CLayerBase::kKindGroupOpen && sectionType <= CLayerBase::kKindGroupEnd;
}

// The samples of one row of a record, row y of the layer from column
// first, placed tile by tile: a tile is made only where a sample is not 0.
// Within a tile the cells of a row lie side by side.
void PlaceRow(CPaintCellNav& cells, int16_t id, const uint8_t* samples, int bytesPerSample,
              int first, int count, int y) {
  // The colour byte a channel sets: blue, green, red, alpha in memory.
  static_assert(std::endian::native == std::endian::little);
  const int byte = id == kAlphaChannel ? 3 : 2 - id;
  for (int x = first; x < first + count;) {
    const int end = std::min(first + count, (x / kTile + 1) * kTile);
    const uint8_t* from = samples + int64_t{x - first} * bytesPerSample;
    bool painted = false;
    for (int i = 0; i < end - x && !painted; ++i) painted = from[i * bytesPerSample] != 0;
    cells.Seek(x, y, painted);
    CPaintCell* run = cells.NextCell(painted);
    for (int i = 0; run && i < end - x; ++i) {
      const uint8_t sample = from[i * bytesPerSample];
      if (id == kGreyChannel)
        run[i].colour = (run[i].colour & 0xFF000000u) | sample * 0x010101u;
      else
        reinterpret_cast<uint8_t*>(&run[i].colour)[byte] = sample;
    }
    x = end;
  }
}

class CChannelReader {
 public:
  CChannelReader(tCStream* stream, const PsdPaintingShape& shape, const tCRect& bounds,
                 CPaintCellNav& cells)
      : m_stream(stream), m_shape(shape), m_bounds(bounds), m_cells(cells) {}

  // The channel at the stream's position, length bytes with its
  // compression; the stream ends behind them.
  int Read(const PsdChannelInfo& channel) {
    const int64_t start = m_stream->GetPosition();
    if (channel.length > m_shape.end - start) return kResultInvalidFile;
    const int64_t width = int64_t{m_bounds.right} - m_bounds.left;
    const int64_t height = int64_t{m_bounds.bottom} - m_bounds.top;
    if (width > kPsdMaxSide || height > kPsdMaxSide) return kResultInvalidFile;
    const bool placed = channel.id >= kAlphaChannel && channel.id <= kGreyChannel;
    if (placed && width >= 1 && height >= 1)
      if (const int result = ReadRows(channel, static_cast<int>(width), static_cast<int>(height)))
        return result;
    return m_stream->SetPosition(start + channel.length);
  }

 private:
  int ReadRows(const PsdChannelInfo& channel, int width, int height) {
    uint16_t compression = 0;
    if (channel.length < 2) return kResultInvalidFile;
    if (const int result = PsdReadValue(m_stream, &compression)) return result;
    const int64_t data = int64_t{channel.length} - 2;
    const int64_t rowBytes = int64_t{width} * m_shape.bytesPerSample;
    if (compression == kCompressionRaw && rowBytes * height > data) return kResultInvalidFile;
    if (compression == kCompressionPackBits && int64_t{height} * 2 > data)
      return kResultInvalidFile;
    const bool zipped = compression == kCompressionZip || compression == kCompressionZipPredicted;
    if (compression != kCompressionRaw && compression != kCompressionPackBits && !zipped)
      return kResultSuccess;
    CMemBlockT<unsigned char> row;
    if (!row.Resize(static_cast<int>(rowBytes), 1)) return kResultOutOfMemory;
    // Other programs write deflated layers: left unread, they would come
    // in as opaque black.
    CPsdZipRows zipRows(m_stream, data, m_shape.bytesPerSample,
                        compression == kCompressionZipPredicted);
    CMemBlockT<uint16_t> lengths;
    CMemBlockT<unsigned char> packedRow;
    if (compression == kCompressionPackBits) {
      if (!lengths.Resize(height, 0)) return kResultOutOfMemory;
      int64_t packed = 0;
      for (int y = 0; y < height; ++y) {
        if (const int result = PsdReadValue(m_stream, &lengths.GetBuffer()[y])) return result;
        packed += lengths.GetBuffer()[y];
      }
      if (packed > data - int64_t{height} * 2) return kResultInvalidFile;
    }
    // The part of each row that lands on the layer.
    const int first = std::max(m_bounds.left, 0);
    const int last = std::min<int64_t>(int64_t{m_bounds.left} + width, m_shape.width);
    for (int y = 0; y < height; ++y) {
      const int result =
          zipped ? zipRows.ReadRow(row.GetBuffer(), static_cast<int>(rowBytes))
          : compression == kCompressionRaw
              ? m_stream->ReadExact(row.GetBuffer(), rowBytes)
              : PsdUnpackRow(m_stream, &row, m_shape.bytesPerSample, lengths.GetBuffer()[y],
                             &packedRow);
      if (result) return result;
      const int64_t target = int64_t{m_bounds.top} + y;
      if (target >= 0 && target < m_shape.height && first < last)
        PlaceRow(m_cells, channel.id,
                 row.GetBuffer() + int64_t{first - m_bounds.left} * m_shape.bytesPerSample,
                 m_shape.bytesPerSample, first, last - first, static_cast<int>(target));
      // The zero rows after the deflated data would cost a row's work each
      // however few bytes the file gave: a tall channel of no data would
      // hold the open for minutes. A fresh cell's byte is zero already.
      if (zipped && zipRows.Ended()) break;
    }
    return kResultSuccess;
  }

  tCStream* m_stream;
  const PsdPaintingShape& m_shape;
  const tCRect& m_bounds;
  CPaintCellNav& m_cells;
};

int SkipChannels(tCStream* stream, const PsdPaintingShape& shape,
                 const tCPsdIO::CLayerRecord& record) {
  for (int c = 0; c < record.channels.GetCount(); ++c) {
    const int64_t start = stream->GetPosition();
    if (record.channels[c].length > shape.end - start) return kResultInvalidFile;
    if (const int result = stream->SetPosition(start + record.channels[c].length)) return result;
  }
  return kResultSuccess;
}

int ReadPaint(tCStream* stream, const PsdPaintingShape& shape, const tCPsdIO::CLayerRecord& record,
              CLayer* layer) {
  CPaintCellMap* map = layer->GetPaintCellMap();
  CPaintCellNav cells(map);
  CChannelReader reader(stream, shape, record.bounds, cells);
  bool alpha = false;
  for (int c = 0; c < record.channels.GetCount(); ++c) {
    alpha = alpha || record.channels[c].id == kAlphaChannel;
    if (const int result = reader.Read(record.channels[c])) {
      cells.ReleaseTiles();
      return result;
    }
  }
  if (!alpha) cells.SetAlpha(255);
  cells.ReleaseTiles();
  map->FreeEmptyTiles();
  return kResultSuccess;
}

void TakeProperties(const tCPsdIO::CLayerRecord& record, CLayerBase* layer) {
  layer->SetVisible(!(record.flags & kHiddenFlag));
  layer->SetOpacity(record.opacity / 255.0f);
  layer->SetName(record.name.Trimmed(tCString(u"\t \n\r")));
  layer->SetBlendMode(PsdBlendModeForKey(record.blendModeKey));
}

bool HasAlpha(const tCPsdIO::CLayerRecord& record) {
  for (int c = 0; c < record.channels.GetCount(); ++c)
    if (record.channels[c].id == kAlphaChannel) return true;
  return false;
}

// The cells a record may make: its bounds cut to the layer, or the whole
// layer when it has no alpha and so turns every cell opaque.
int64_t CellCost(const PsdPaintingShape& shape, const tCPsdIO::CLayerRecord& record) {
  const int64_t overhead = PsdLayerOverhead(shape.width, shape.height);
  if (IsDivider(record.sectionType)) return overhead;
  if (!HasAlpha(record)) return overhead + int64_t{shape.width} * shape.height;
  const tCRect& b = record.bounds;
  const int64_t width = std::clamp<int64_t>(b.right, 0, shape.width) - std::clamp<int64_t>(b.left, 0, shape.width);
  const int64_t height = std::clamp<int64_t>(b.bottom, 0, shape.height) - std::clamp<int64_t>(b.top, 0, shape.height);
  return overhead + std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
}

// One paint record decoded on the job group from its own copy of its
// channel data.
struct SRecordJob {
  PsdPaintingShape shape;
  const tCPsdIO::CLayerRecord* record = nullptr;
  CLayer* layer = nullptr;
  CMemBlock data;
  int result = 0;
};

int DecodeRecord(intptr_t argument) {
  SRecordJob& job = *reinterpret_cast<SRecordJob*>(argument);
  tCMemFile stream(&job.data);
  job.result = ReadPaint(&stream, job.shape, job.record[0], job.layer);
  return 0;
}

// The paint records read so far, decoded side by side once enough data has
// gathered; a record of more data than a batch holds is decoded straight
// from the stream.
class CRecordBatch {
 public:
  int Add(tCStream* stream, const PsdPaintingShape& shape, const tCPsdIO::CLayerRecord& record,
          CLayer* layer) {
    int64_t bytes = 0;
    for (int c = 0; c < record.channels.GetCount(); ++c) bytes += record.channels[c].length;
    if (bytes > shape.end - stream->GetPosition()) return kResultInvalidFile;
    if (bytes > kBatchBytes) {
      if (const int result = Run()) return result;
      return ReadPaint(stream, shape, record, layer);
    }
    auto job = std::make_unique<SRecordJob>();
    job->shape = shape;
    job->shape.end = bytes;
    job->record = &record;
    job->layer = layer;
    if (bytes && !job->data.Resize(static_cast<int>(bytes), 0)) return kResultOutOfMemory;
    if (bytes)
      if (const int result = stream->ReadExact(job->data.GetBuffer(), bytes)) return result;
    m_bytes += bytes;
    m_jobs.push_back(std::move(job));
    return m_bytes > kBatchBytes ? Run() : kResultSuccess;
  }

  // Decodes the records gathered: the first failure in file order.
  int Run() {
    {
      tCJobGroup group;
      for (const auto& job : m_jobs) {
        const auto argument = reinterpret_cast<intptr_t>(job.get());
        if (group.PostFunction(DecodeRecord, argument)) DecodeRecord(argument);
      }
      group.WaitAll();
    }
    int result = kResultSuccess;
    for (const auto& job : m_jobs)
      if (!result) result = job->result;
    m_jobs.clear();
    m_bytes = 0;
    return result;
  }

 private:
  static constexpr int64_t kBatchBytes = int64_t{64} << 20;
  std::vector<std::unique_ptr<SRecordJob>> m_jobs;
  int64_t m_bytes = 0;
};

// The layer a record becomes: a group entry for a divider, a text layer
// for a record with text, else paint.
std::unique_ptr<CLayerBase> LayerFor(const tCPsdIO::CLayerRecord& record) {
  if (IsDivider(record.sectionType)) {
    std::unique_ptr<CLayerBase> layer(CreateLayerObject(static_cast<int>(record.sectionType)));
    if (layer) layer->SetKind(static_cast<int>(record.sectionType));
    return layer;
  }
  if (record.textData) {
    std::unique_ptr<CLayerBase> layer(CreateLayerObject(CLayerBase::kKindText));
    if (dynamic_cast<CTextLayer*>(layer.get())) return layer;
  }
  std::unique_ptr<CLayerBase> layer(CreateLayerObject(CLayerBase::kKindPaint));
  if (layer) layer->SetKind(CLayerBase::kKindPaint);
  return layer;
}

bool AnyVisibleCell(CPaintCellMap& map) {
  const tCRect painted = TileRegionBounds(map);
  if (painted.right <= painted.left || painted.bottom <= painted.top) return false;
  CPaintCellNav cells(&map, &painted);
  bool visible = false;
  for (int y = 0; y < cells.GetHeight() && !visible; ++y) {
    cells.Seek(0, y, 0);
    for (int x = 0; x < cells.GetWidth() && !visible; ++x)
      if (const CPaintCell* cell = cells.NextCell(0)) visible = (cell->colour >> 24) != 0;
  }
  cells.ReleaseTiles();
  return visible;
}

// The text layer keeps the file's pixels until its text is edited (a
// record without any shows the text as this program draws it), and the
// file's block while text and box stay as they came.
int ImportText(tCPsdIO::CLayerRecord& record, CTextLayer* layer) {
  PsdTextData& data = *record.textData;
  const bool hasPixels = AnyVisibleCell(*layer->GetPaintCellMap());
  SPsdTextRecord text;
  text.text = data.text;
  text.anchor = {data.x, data.y};
  text.rotation = data.rotation;
  if (hasPixels) text.rendering = std::make_unique<tCBaseObject>();
  text.typeBlock = std::move(data.rawBlock);
  if (const int result = layer->ImportPsdText(&text)) return result;
  return hasPixels ? kResultSuccess
                   : layer->RenderIntoPaint({0, 0, layer->GetWidth(), layer->GetHeight()}, 0, 0);
}

}  // namespace

int64_t PsdLayerOverhead(int width, int height) {
  return int64_t{width} * height / kCellsPerTableCell + 1;
}

int PsdReadPaintingLayers(tCStream* stream, const PsdPaintingShape& shape,
                          const PsdLayerRecordList& records,
                          std::vector<std::unique_ptr<CLayerBase>>* layers) {
  int64_t cells = 0;
  for (const auto& record : records) cells += CellCost(shape, *record);
  if (cells > shape.cellBudget) return kResultOutOfMemory;
  CRecordBatch batch;
  std::vector<std::pair<tCPsdIO::CLayerRecord*, CTextLayer*>> texts;
  for (const auto& record : records) {
    const bool divider = IsDivider(record->sectionType);
    std::unique_ptr<CLayerBase> layer = LayerFor(*record);
    if (!layer) return kResultOutOfMemory;
    if (const int result = layer->Resize(shape.width, shape.height)) return result;
    if (auto* text = dynamic_cast<CTextLayer*>(layer.get())) texts.emplace_back(record.get(), text);
    TakeProperties(*record, layer.get());
    auto* paint = dynamic_cast<CLayer*>(layer.get());
    const int result = divider || !paint ? SkipChannels(stream, shape, *record)
                                         : batch.Add(stream, shape, *record, paint);
    if (result) return result;
    layers->push_back(std::move(layer));
  }
  if (const int result = batch.Run()) return result;
  // Once the pixels are in: the text layers lay out their text.
  for (const auto& [record, layer] : texts)
    if (const int result = ImportText(*record, layer)) return result;
  return kResultSuccess;
}
