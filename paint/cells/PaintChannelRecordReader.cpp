#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/base/RowBands.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "paint/cells/ChannelRecordFormat.h"
#include "paint/cells/PaintCellMap.h"

using namespace channel_record;

namespace {

constexpr size_t kReadBlockBytes = 256 * 1024;

// The bytes of one record, from begin to end of a stream. A memory stream
// is read in place; any other is read ahead in blocks from the record's own
// position, so that several records of one stream can be read in step.
class CRecordBytes {
 public:
  CRecordBytes(tCStream* stream, int64_t begin, int64_t end)
      : m_stream(stream), m_origin(begin), m_end(std::max(begin, end)) {
    const int kind = stream->GetKind();
    if (kind != kStreamMemoryOwned && kind != kStreamMemoryBorrowed) return;
    auto* memory = static_cast<tCMemFile*>(stream);
    if (!memory->GetData() || m_end > memory->GetLength()) return;
    m_view = memory->GetData() + begin;
    m_size = static_cast<size_t>(m_end - begin);
  }

  // Whether count more bytes are there (reading ahead when needed); a
  // failing stream read or allocation is kept in Error.
  bool Need(size_t count) {
    if (m_size - m_used >= count) return true;
    if (m_view) return false;
    const size_t kept = m_size - m_used;
    const size_t capacity = std::max(kReadBlockBytes, count);
    if (capacity > m_capacity) {
      std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]);
      if (!grown) {
        m_error = kResultOutOfMemory;
        return false;
      }
      if (kept) std::memcpy(grown.get(), m_bytes.get() + m_used, kept);
      m_bytes = std::move(grown);
      m_capacity = capacity;
    } else if (kept) {
      std::memmove(m_bytes.get(), m_bytes.get() + m_used, kept);
    }
    m_origin += static_cast<int64_t>(m_used);
    m_used = 0;
    m_size = kept;
    const int64_t next = m_origin + static_cast<int64_t>(kept);
    const int64_t left = std::max<int64_t>(0, std::min(m_end, m_stream->GetLength()) - next);
    const size_t take =
        static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(m_capacity - kept)));
    if (take > 0) {
      if ((m_error = m_stream->SetPosition(next))) return false;
      if ((m_error = m_stream->ReadExact(m_bytes.get() + kept, static_cast<int64_t>(take))))
        return false;
      m_size += take;
    }
    return m_size >= count;
  }
  // The next count bytes, which Need has made sure of.
  const uint8_t* Take(size_t count) {
    const uint8_t* at = (m_view ? m_view : m_bytes.get()) + m_used;
    m_used += count;
    return at;
  }
  int Error() const { return m_error; }
  // The stream position right behind the bytes taken.
  int64_t End() const { return m_origin + static_cast<int64_t>(m_used); }
  // The bytes from the reading position to the record's end.
  int64_t Left() const { return m_end - End(); }
  // Whether the record is read in place from a memory stream: then any
  // number of readers may walk it at once.
  bool InPlace() const { return m_view != nullptr; }
  // The same record read in place from another of its positions, without
  // asking the stream, which workers may not.
  CRecordBytes From(int64_t position) const {
    return CRecordBytes(m_stream, position, m_end, m_view + (position - m_origin));
  }

 private:
  CRecordBytes(tCStream* stream, int64_t begin, int64_t end, const uint8_t* view)
      : m_stream(stream), m_origin(begin), m_end(end), m_view(view),
        m_size(static_cast<size_t>(end - begin)) {}

  tCStream* m_stream;
  int64_t m_origin;  // the stream position of the first byte held
  int64_t m_end;
  const uint8_t* m_view = nullptr;
  std::unique_ptr<uint8_t[]> m_bytes;
  size_t m_capacity = 0;
  size_t m_size = 0;
  size_t m_used = 0;
  int m_error = 0;
};

// A record cut short is damaged, whatever rows it held.
int Truncated(const CRecordBytes& bytes) {
  return bytes.Error() ? bytes.Error() : kResultReadWriteFailed;
}

struct SRecordHeader {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channel = 0;
  int32_t runLength = 0;
};

int ReadHeader(CRecordBytes& bytes, SRecordHeader* header) {
  if (!bytes.Need(kHeaderBytes)) return Truncated(bytes);
  const uint8_t* at = bytes.Take(kHeaderBytes);
  int32_t* fields[] = {&header->width, &header->height, &header->channel, &header->runLength};
  for (int32_t* field : fields) {
    *field = static_cast<int32_t>(Get<4>(at));
    at += 4;
  }
  if (header->width < 0 || header->height < 0 || header->width > kMaxSide ||
      header->height > kMaxSide)
    return kResultReadWriteFailed;
  return kResultSuccess;
}

template <int Width>
void TakeValues(CRecordBytes& bytes, uint32_t* out, size_t count) {
  // A record of no width has no row to copy into.
  if (count == 0) return;
  const uint8_t* at = bytes.Take(count * Width);
  if (!out) return;
  if constexpr (Width == 4) {
    std::memcpy(out, at, count * 4);
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = Get<Width>(at + i * Width);
  }
}

// Decodes the next row of width values; *done counts the values decoded,
// also when the row turns out damaged. Without values the row is only
// walked, to find where the next one begins. A row that is one run of
// zeros, as the unused fields of a layer are, is not filled in: *zeros
// tells it, and the caller reads a row of zeros it keeps instead.
template <int Width>
int DecodeRowOf(CRecordBytes& bytes, bool runLength, int width, uint32_t* values, int* done,
                bool* zeros) {
  *done = 0;
  *zeros = false;
  if (!runLength) {
    if (!bytes.Need(static_cast<size_t>(width) * Width)) return Truncated(bytes);
    TakeValues<Width>(bytes, values, static_cast<size_t>(width));
    *done = width;
    return kResultSuccess;
  }
  while (*done < width) {
    if (!bytes.Need(4)) return Truncated(bytes);
    const uint32_t header = Get<4>(bytes.Take(4));
    const uint32_t count = header & ~kLiteralBit;
    if (count == 0 || count > static_cast<uint32_t>(width - *done)) return kResultReadWriteFailed;
    uint32_t* to = values ? values + *done : nullptr;
    if (header & kLiteralBit) {
      if (!bytes.Need(size_t{count} * Width)) return Truncated(bytes);
      TakeValues<Width>(bytes, to, count);
    } else {
      if (!bytes.Need(Width)) return Truncated(bytes);
      const uint32_t value = Get<Width>(bytes.Take(Width));
      if (value == 0 && count == static_cast<uint32_t>(width))
        *zeros = true;
      else if (to)
        std::fill(to, to + count, value);
    }
    *done += static_cast<int>(count);
  }
  return kResultSuccess;
}

int DecodeRow(CRecordBytes& bytes, const SRecordHeader& header, uint32_t* values, int* done,
              bool* zeros) {
  const bool runLength = header.runLength != 0;
  switch (ValueWidth(header.channel)) {
    case 4: return DecodeRowOf<4>(bytes, runLength, header.width, values, done, zeros);
    case 2: return DecodeRowOf<2>(bytes, runLength, header.width, values, done, zeros);
    default: return DecodeRowOf<1>(bytes, runLength, header.width, values, done, zeros);
  }
}

template <int Channel>
void Apply(CPaintCell& cell, uint32_t value) {
  if constexpr (Channel == 0) cell.colour = value;
  if constexpr (Channel == 1) cell.depth = static_cast<uint16_t>(value);
  if constexpr (Channel == 2) cell.SetWet(value & 1u);
  if constexpr (Channel == 3) cell.SetShine(value);
  if constexpr (Channel == 4) cell.metallic = static_cast<uint8_t>(value);
}

// The cell with channels First to Last - 1 laid in from their rows at x;
// with all five the old cell plays no part.
template <int First, int Last>
CPaintCell Composed(const CPaintCell& old, const uint32_t* const* rows, int x) {
  CPaintCell cell = First == 0 && Last == kChannelCount ? CPaintCell{} : old;
  [&]<int... C>(std::integer_sequence<int, C...>) {
    (Apply<First + C>(cell, rows[C][x]), ...);
  }(std::make_integer_sequence<int, Last - First>{});
  return cell;
}

using CTile = CPaintCellMap::CPaintCellTile;
constexpr int kTileMask = CPaintCellMap::kTileSize - 1;

// Zeroes rows [from, to) of a tile's cells, columns [left, right).
void ClearTileCells(CPaintCell* cells, int from, int to, int left, int right) {
  for (int row = from; row < to; ++row) {
    CPaintCell* at = cells + (row << CPaintCellMap::kTileShift);
    std::fill(at + left, at + right, CPaintCell{});
  }
}

// A tile made uncleared at map row y, its first `skipped` cells there
// empty, is written by the rest of the read from that cell on, whole rows
// of the map at a time: the cells it will not write are zeroed here, as
// they would have been in a zero-filled tile. These are the rows above y,
// the skipped cells, and what lies outside the map.
void ClearCellsTheReadLeaves(const CPaintCellMap& map, CPaintCell* cells, int x, int y,
                             int skipped) {
  constexpr int kSide = CPaintCellMap::kTileSize;
  const int row = y & kTileMask;
  const int rows = std::min(kSide, map.GetBounds().bottom - (y & ~kTileMask));
  const int columns = std::min(kSide, map.GetBounds().right - (x & ~kTileMask));
  ClearTileCells(cells, 0, row, 0, kSide);
  ClearTileCells(cells, row, row + 1, 0, skipped);
  if (columns < kSide) ClearTileCells(cells, row, rows, columns, kSide);
  ClearTileCells(cells, rows, kSide, 0, kSide);
}

// Stores the first count values of map row y for channels First to
// Last - 1, one row of values each. A missing tile is created only from
// the first cell that is not empty on; the cells before it stay empty.
// With all five channels a cell takes nothing from what it held, so a new
// tile is made uncleared (and added to `uncleared`) and only the cells the read
// leaves are cleared: clearing it whole first would write its memory twice.
template <int First, int Last>
void StoreRow(CPaintCellMap& map, int y, const uint32_t* const* rows, int count,
              std::vector<CTile*>& uncleared) {
  constexpr bool kWholeCells = First == 0 && Last == kChannelCount;
  ForEachTileStretch(map, y, 0, count, [&](int first, int n, CPaintCell* cells) {
    int start = 0;
    if (!cells) {
      while (start < n && Composed<First, Last>(CPaintCell{}, rows, first + start).IsEmpty())
        ++start;
      if (start == n) return;
      const int index = map.GetTileIndex(first, y);
      CTile* tile = kWholeCells ? map.GetTileUncleared(index) : map.GetTile(index, 0);
      cells = tile ? tile->GetCells() : nullptr;
      if (!cells) return;
      if (kWholeCells) {
        ClearCellsTheReadLeaves(map, cells, first, y, (first & kTileMask) + start);
        uncleared.push_back(tile);
      }
      cells += ((y & kTileMask) << CPaintCellMap::kTileShift) + (first & kTileMask);
    }
    for (int i = start; i < n; ++i) cells[i] = Composed<First, Last>(cells[i], rows, first + i);
  });
}

// Records come from files: runs may claim far more cells than the record
// holds. The paint a read makes is held to this many bytes of tiles per
// byte of record, which every real record stays far below, so that a small
// file cannot fill the memory.
constexpr int64_t kTileBytesPerRecordByte = 4096;

// The paint tiles present in the tile row of map row y.
int64_t TilesInTileRow(CPaintCellMap& map, int y) {
  int64_t count = 0;
  for (int column = 0; column < map.GetColumns(); ++column)
    count += map.GetTile(map.GetTileIndex(column << CPaintCellMap::kTileShift, y), 1) ? 1 : 0;
  return count;
}

using StoreRowFn = void (*)(CPaintCellMap&, int, const uint32_t* const*, int, std::vector<CTile*>&);

// StoreRow for one channel read alone, or for channels 0 to count - 1 read
// in step.
StoreRowFn StoreRowFor(int first, int count) {
  static constexpr StoreRowFn kAlone[] = {StoreRow<0, 1>, StoreRow<1, 2>, StoreRow<2, 3>,
                                          StoreRow<3, 4>, StoreRow<4, 5>};
  static constexpr StoreRowFn kInStep[] = {StoreRow<0, 1>, StoreRow<0, 2>, StoreRow<0, 3>,
                                           StoreRow<0, 4>, StoreRow<0, 5>};
  return count == 1 ? kAlone[first] : kInStep[count - 1];
}

// What the rows of one read share: its map, the records' headers, how a
// row is stored, and the tile bytes made so far against the most allowed.
struct SStepRead {
  CPaintCellMap& map;
  const std::vector<SRecordHeader>& headers;
  StoreRowFn store;
  int64_t tileByteLimit;
  std::atomic<int64_t> madeBytes{0};
};

// Decodes and stores rows top to bottom - 1 of every record, each record
// standing at row top, which begins a tile row.
int ReadRows(SStepRead& read, std::vector<CRecordBytes>& records, int top, int bottom) {
  const int count = static_cast<int>(records.size());
  const int width = read.map.GetBounds().right;
  const int height = read.map.GetBounds().bottom;
  std::vector<uint32_t> values(static_cast<size_t>(width) * static_cast<size_t>(count));
  const std::vector<uint32_t> zeroRow(static_cast<size_t>(width));
  std::vector<const uint32_t*> rows(static_cast<size_t>(count));
  const int64_t tileBytes = int64_t{CPaintCellMap::kTileSize} * CPaintCellMap::kTileSize *
                            static_cast<int64_t>(sizeof(CPaintCell));
  int64_t tilesBefore = 0;
  // The tiles of the current tile row made uncleared.
  std::vector<CTile*> uncleared;
  constexpr int kLastRowOfTile = CPaintCellMap::kTileSize - 1;
  for (int y = top; y < bottom; ++y) {
    if ((y & kLastRowOfTile) == 0) {
      tilesBefore = TilesInTileRow(read.map, y);
      uncleared.clear();
    }
    for (int i = 0; i < count; ++i) {
      int done = 0;
      bool zeros = false;
      uint32_t* row = values.data() + size_t(width) * i;
      const int result =
          DecodeRow(records[static_cast<size_t>(i)], read.headers[size_t(i)], row, &done, &zeros);
      rows[static_cast<size_t>(i)] = zeros ? zeroRow.data() : row;
      if (!result) continue;
      // A record read alone keeps the runs decoded before its damage.
      if (count == 1) read.store(read.map, y, rows.data(), done, uncleared);
      // The rows the damage leaves unread stay empty in the tiles made.
      for (CTile* tile : uncleared)
        ClearTileCells(tile->GetCells(), y & kLastRowOfTile, CPaintCellMap::kTileSize, 0,
                       CPaintCellMap::kTileSize);
      return result;
    }
    read.store(read.map, y, rows.data(), width, uncleared);
    if ((y & kLastRowOfTile) == kLastRowOfTile || y == height - 1) {
      const int64_t made = (TilesInTileRow(read.map, y) - tilesBefore) * tileBytes;
      if (read.madeBytes.fetch_add(made) + made > read.tileByteLimit)
        return kResultReadWriteFailed;
    }
  }
  return kResultSuccess;
}

// Where every tile row begins in every record (tile row by record), found
// by walking the rows without storing them; the records end up behind
// their last row. Empty when a row is damaged or cut short: the row by row
// read then reports it as it always has.
std::vector<int64_t> FindTileRowStarts(std::vector<CRecordBytes>& records,
                                       const std::vector<SRecordHeader>& headers, int height) {
  const size_t count = records.size();
  std::vector<int64_t> starts;
  for (int y = 0; y < height; ++y) {
    for (size_t i = 0; i < count; ++i) {
      if ((y & (CPaintCellMap::kTileSize - 1)) == 0) starts.push_back(records[i].End());
      int done = 0;
      bool zeros = false;
      if (DecodeRow(records[i], headers[i], nullptr, &done, &zeros)) return {};
    }
  }
  return starts;
}

// Reads the rows in bands of whole tile rows on the job group's workers,
// when every record lies in memory and the map has two tile rows or more;
// -1 when it does not, the records left where they stood. Each tile row is
// a job of its own: a worker held up on a busy processor then takes fewer
// of them instead of holding up the read.
int ReadRowsInBands(SStepRead& read, std::vector<CRecordBytes>& records) {
  const int height = read.map.GetBounds().bottom;
  if (SRowBands::JobCount() == 0 || height <= CPaintCellMap::kTileSize) return -1;
  for (const CRecordBytes& record : records)
    if (!record.InPlace()) return -1;
  std::vector<CRecordBytes> atStart;
  for (const CRecordBytes& record : records) atStart.push_back(record.From(record.End()));
  const std::vector<int64_t> starts = FindTileRowStarts(records, read.headers, height);
  if (starts.empty()) {
    records = std::move(atStart);
    return -1;
  }
  const size_t count = records.size();
  std::atomic<int> failure{kResultSuccess};
  const int tileRows = (height + CPaintCellMap::kTileSize - 1) >> CPaintCellMap::kTileShift;
  RunInBands(tileRows, tileRows, [&](int firstTileRow, int endTileRow) {
    const int top = firstTileRow << CPaintCellMap::kTileShift;
    const int bottom = std::min(height, endTileRow << CPaintCellMap::kTileShift);
    std::vector<CRecordBytes> band;
    const auto tileRow = static_cast<size_t>(firstTileRow);
    for (size_t i = 0; i < count; ++i) band.push_back(records[i].From(starts[tileRow * count + i]));
    if (const int result = ReadRows(read, band, top, bottom)) failure.store(result);
  });
  return failure.load();
}

// Reads one record of channel first, or the records of channels 0 to
// count - 1 row by row in step, storing each row of all of them at once. With resize the map takes
// the first record's size; every record must have the map's size.
int ReadInStep(CPaintCellMap& map, std::vector<CRecordBytes>& records, int first, int resize) {
  const int count = static_cast<int>(records.size());
  std::vector<SRecordHeader> headers(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    SRecordHeader& header = headers[static_cast<size_t>(i)];
    if (const int result = ReadHeader(records[static_cast<size_t>(i)], &header)) return result;
    if (i == 0 && resize) {
      if (const int result = map.SetSize(header.width, header.height)) return result;
    }
    const tCRect& bounds = map.GetBounds();
    if (!map.IsSized() || bounds.right != header.width || bounds.bottom != header.height ||
        header.channel != first + i)
      return kResultReadWriteFailed;
  }
  int64_t recordBytes = 0;
  for (const CRecordBytes& record : records) recordBytes += record.Left();
  SStepRead read{map, headers, StoreRowFor(first, count), kTileBytesPerRecordByte * recordBytes};
  const int banded = ReadRowsInBands(read, records);
  return banded >= 0 ? banded : ReadRows(read, records, 0, map.GetBounds().bottom);
}

}  // namespace

int CPaintCellMap::ReadChannel(tCStream* stream, int channel, int resize) {
  if (!stream) return kResultBadParameter;
  if (channel < 0 || channel >= kChannelCount) return kResultBadParameter;
  std::vector<CRecordBytes> records;
  records.emplace_back(stream, stream->GetPosition(), stream->GetLength());
  if (const int result = ReadInStep(*this, records, channel, resize)) return result;
  return stream->SetPosition(records.front().End());
}

int CPaintCellMap::ReadChannelRecords(tCStream* stream, const SChannelSpan* spans, int count) {
  if (!stream || !spans || count < 1 || count > kChannelCount) return kResultBadParameter;
  std::vector<CRecordBytes> records;
  for (int i = 0; i < count; ++i) records.emplace_back(stream, spans[i].begin, spans[i].end);
  if (const int result = ReadInStep(*this, records, 0, 1)) return result;
  for (int i = 0; i < count; ++i) {
    if (records[static_cast<size_t>(i)].End() != spans[i].end) return kResultReadWriteFailed;
  }
  return stream->SetPosition(spans[count - 1].end);
}
