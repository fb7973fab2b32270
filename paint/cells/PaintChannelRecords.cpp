#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"
#include "paint/cells/ChannelRecordFormat.h"
#include "paint/cells/PaintCellMap.h"

using namespace channel_record;

namespace {

// Encoded rows go to the stream in blocks of about this size, so that it
// sees few large writes.
constexpr size_t kBlockBytes = size_t{1} << 20;
// Above this many raw bytes of the channels after colour, the channels are
// measured and written one by one instead of in one walk over the cells,
// which holds those channels' records in memory.
constexpr uint64_t kMaxHeldAtOnce = uint64_t{256} << 20;

// The rectangle a record covers and where its mask rows lie.
struct SRecordArea {
  tCRect rect;
  CImNav16* mask = nullptr;
  int maskLeft = 0;
  int maskTop = 0;

  int Width() const { return std::max(0, rect.right - rect.left); }
  int Height() const { return std::max(0, rect.bottom - rect.top); }
  uint64_t RawBytes(int channel) const {
    return uint64_t(Width()) * uint64_t(Height()) * uint64_t(ValueWidth(channel));
  }
};

SRecordArea AreaOf(const tCRect& bounds, CImNav16* mask) {
  SRecordArea area{bounds};
  if (!mask) return area;
  const tCRect& m = mask->GetRect();
  area.rect = {std::max(bounds.left, m.left), std::max(bounds.top, m.top),
               std::min(bounds.right, m.right), std::min(bounds.bottom, m.bottom)};
  area.mask = mask;
  area.maskLeft = area.rect.left - m.left;
  area.maskTop = area.rect.top - m.top;
  return area;
}

// Makes room in a memory stream for the whole record up front, which is
// never larger than its raw channels: the stream would otherwise grow a
// little past every write that reaches its end. Without the room the writes
// still grow it, so a failure here is no failure of the record.
void ReserveRecordRoom(tCStream* stream, const SRecordArea& area) {
  const int kind = stream->GetKind();
  if (kind != kStreamMemoryOwned && kind != kStreamMemoryBorrowed) return;
  uint64_t bytes = 0;
  for (int channel = 0; channel < kChannelCount; ++channel)
    bytes += kChunkHeaderSize + kHeaderBytes + area.RawBytes(channel);
  auto* memory = static_cast<tCMemFile*>(stream);
  memory->Reserve(memory->GetPosition() + static_cast<int64_t>(bytes));
}

// The colour's alpha scaled by the unselected part of the mask.
uint32_t MaskedColour(uint32_t colour, uint16_t mask) {
  const uint64_t scaled = uint64_t{colour >> 8} * (256u - (mask >> 8));
  return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(scaled >> 24) << 24);
}

// Readers look at bit 0 of a wet value only; the two forms have always
// differed.
uint32_t WetValue(bool runLength) { return runLength ? 0xFFFFu : 0x0FFFu; }

uint32_t CellValue(const CPaintCell& cell, int channel, uint32_t wet) {
  switch (channel) {
    case 0: return cell.colour;
    case 1: return cell.depth;
    case 2: return cell.GetWet() ? wet : 0u;
    case 3: return cell.GetShine();
    default: return cell.metallic;
  }
}

// Row values of the area as they are written, straight from the tiles.
class CRowValues {
 public:
  CRowValues(CPaintCellMap& map, const SRecordArea& area) : m_map(map), m_area(area) {}

  // Whether the row crosses no tile: then all its values are 0 (a mask
  // scales no alpha above 0), known without reading them. The answer is
  // the same down a row of tiles, so it is found once for each.
  bool IsEmpty(int row) {
    const int y = m_area.rect.top + row;
    const int tileRow = y >> CPaintCellMap::kTileShift;
    if (tileRow != m_checkedTileRow) {
      m_checkedTileRow = tileRow;
      m_emptyTileRow = true;
      ForEachTileStretch(m_map, y, m_area.rect.left, m_area.rect.right,
                         [&](int, int, const CPaintCell* cells) {
                           if (cells) m_emptyTileRow = false;
                         });
    }
    return m_emptyTileRow;
  }

  // One channel.
  void Load(int row, int channel, bool runLength, uint32_t* out) {
    const uint32_t wet = WetValue(runLength);
    ForEachTileStretch(m_map, m_area.rect.top + row, m_area.rect.left, m_area.rect.right,
                       [&](int first, int count, const CPaintCell* cells) {
                         uint32_t* to = out + first;
                         if (!cells) {
                           std::fill(to, to + count, 0u);
                           return;
                         }
                         for (int i = 0; i < count; ++i) to[i] = CellValue(cells[i], channel, wet);
                       });
    if (channel == 0) Mask(row, out);
  }

  // Every channel in its run-length form, in one walk over the cells.
  void LoadAll(int row, uint32_t* const out[kChannelCount]) {
    ForEachTileStretch(m_map, m_area.rect.top + row, m_area.rect.left, m_area.rect.right,
                       [&](int first, int count, const CPaintCell* cells) {
                         if (!cells) {
                           for (int c = 0; c < kChannelCount; ++c)
                             std::fill(out[c] + first, out[c] + first + count, 0u);
                           return;
                         }
                         for (int i = 0; i < count; ++i) {
                           const CPaintCell& cell = cells[i];
                           out[0][first + i] = cell.colour;
                           out[1][first + i] = cell.depth;
                           out[2][first + i] = cell.GetWet() ? 0xFFFFu : 0u;
                           out[3][first + i] = cell.GetShine();
                           out[4][first + i] = cell.metallic;
                         }
                       });
    Mask(row, out[0]);
  }

 private:
  void Mask(int row, uint32_t* colours) const {
    if (!m_area.mask) return;
    const auto* maskRow =
        reinterpret_cast<const uint16_t*>(m_area.mask->GetRowBytesAt(m_area.maskTop + row)) +
        m_area.maskLeft;
    for (int x = 0; x < m_area.Width(); ++x) colours[x] = MaskedColour(colours[x], maskRow[x]);
  }

  CPaintCellMap& m_map;
  const SRecordArea& m_area;
  int m_checkedTileRow = -1;
  bool m_emptyTileRow = false;
};

// Colours with alpha 0 are equal whatever their RGB.
template <bool Colour>
bool SameValue(uint32_t a, uint32_t b) {
  if constexpr (Colour) return a == b || ((a | b) >> 24) == 0;
  return a == b;
}

template <bool Colour>
int CountRepeatRun(const uint32_t* values, int start, int width) {
  const uint32_t first = values[start];
  int end = start + 1;
  if constexpr (!Colour) {
    // Whole groups first: rows of one value are common.
    while (end + 8 <= width) {
      uint32_t differs = 0;
      for (int k = 0; k < 8; ++k) differs |= values[end + k] ^ first;
      if (differs) break;
      end += 8;
    }
  }
  while (end < width && SameValue<Colour>(values[end], first)) ++end;
  return end - start;
}

template <bool Colour>
int CountLiteralRun(const uint32_t* values, int start, int width) {
  int count = 1;
  for (int p = start; p < width - 1; ++p) {
    if (SameValue<Colour>(values[p], values[p + 1])) break;
    ++count;
  }
  return count;
}

// The measure's choice between the forms, run by run: run-length only
// while it stays clearly below the raw size.
class CRunLengthSizer {
 public:
  CRunLengthSizer(const SRecordArea& area, int channel)
      : m_raw(area.RawBytes(channel)),
        m_valueWidth(ValueWidth(channel)),
        m_gaveUp(area.Width() <= 8 || area.Height() <= 8 || m_raw <= 16) {}

  bool BeginRow() { return Keep(m_size < m_raw - m_valueWidth); }
  bool AddRepeat() {
    if (!Keep(m_size < m_raw - 2)) return false;
    m_size += m_valueWidth + 4;
    return true;
  }
  bool AddLiteral(uint64_t count) {
    if (!Keep(m_size + 2 + count * m_valueWidth < m_raw)) return false;
    m_size += count * m_valueWidth + 4;
    return true;
  }
  bool GaveUp() const { return m_gaveUp; }
  bool RunLength() const { return !m_gaveUp && m_size + 10 < m_raw; }
  // The record's size in the chosen form.
  uint64_t Size() const { return RunLength() ? m_size : m_raw + kHeaderBytes; }

 private:
  bool Keep(bool fits) {
    if (!fits) m_gaveUp = true;
    return !m_gaveUp;
  }

  uint64_t m_raw;
  uint64_t m_size = kHeaderBytes;
  uint64_t m_valueWidth;
  bool m_gaveUp;
};

// Bytes appended through a cursor into a block of a fixed capacity, which
// is allocated but not cleared, so only the bytes written are touched.
class CByteSink {
 public:
  explicit CByteSink(size_t capacity) : m_capacity(capacity) {}

  // Room for count more bytes; null when the block cannot hold them.
  uint8_t* Room(size_t count) {
    if (!m_bytes && !m_released) m_bytes.reset(new (std::nothrow) uint8_t[m_capacity]);
    if (!m_bytes || m_used + count > m_capacity) return nullptr;
    return m_bytes.get() + m_used;
  }
  void Commit(const uint8_t* end) { m_used = static_cast<size_t>(end - m_bytes.get()); }
  const uint8_t* Data() const { return m_bytes.get(); }
  size_t Size() const { return m_used; }
  void Clear() { m_used = 0; }
  void Release() {
    m_bytes.reset();
    m_released = true;
    m_used = 0;
  }
  std::unique_ptr<uint8_t[]> Take() { return std::move(m_bytes); }

 private:
  std::unique_ptr<uint8_t[]> m_bytes;
  size_t m_capacity;
  size_t m_used = 0;
  bool m_released = false;
};

// The most one row can take in either form.
size_t RowRoom(int width, int channel) {
  return static_cast<size_t>(width) * static_cast<size_t>(ValueWidth(channel) + 4);
}

// A painting reader holds the paint a record makes to a few thousand tile
// bytes per record byte, against small hostile files. One repeat of paint
// across a whole wide row goes past that (a uniformly filled layer some
// 15000 cells wide would not open again), so repeats of paint are written
// in pieces of at most this many cells, which keeps every record far
// inside the bound at a few bytes a piece. Empty runs make no paint and
// stay whole.
constexpr int kLongestPaintRepeat = 256;

template <bool Colour>
int RepeatToWrite(const uint32_t* values, int start, int width) {
  const int repeat = CountRepeatRun<Colour>(values, start, width);
  const bool empty = Colour ? (values[start] >> 24) == 0 : values[start] == 0;
  return empty ? repeat : std::min(kLongestPaintRepeat, repeat);
}

// One row in run-length form. With a sizer, false (and nothing written)
// once the sizer gives up; with a null cursor only the sizer runs.
template <int Width, bool Colour>
bool EncodeRunRow(const uint32_t* values, int width, CRunLengthSizer* sizer, uint8_t** cursor) {
  uint8_t* at = cursor ? *cursor : nullptr;
  for (int p = 0; p < width;) {
    const int repeat = RepeatToWrite<Colour>(values, p, width);
    if (repeat >= 2) {
      if (sizer && !sizer->AddRepeat()) return false;
      if (at) at = Put<Width>(Put<4>(at, static_cast<uint32_t>(repeat)), values[p]);
      p += repeat;
      continue;
    }
    const int literal = CountLiteralRun<Colour>(values, p, width);
    if (sizer && !sizer->AddLiteral(static_cast<uint64_t>(literal))) return false;
    if (at) {
      at = Put<4>(at, static_cast<uint32_t>(literal) | kLiteralBit);
      if constexpr (Width == 4) {
        std::memcpy(at, values + p, static_cast<size_t>(literal) * 4);
        at += static_cast<size_t>(literal) * 4;
      } else {
        for (int i = 0; i < literal; ++i) at = Put<Width>(at, values[p + i]);
      }
    }
    p += literal;
  }
  if (cursor) *cursor = at;
  return true;
}

bool EncodeRow(const uint32_t* values, int width, int channel, CRunLengthSizer* sizer,
               uint8_t** cursor) {
  switch (ValueWidth(channel)) {
    case 4: return EncodeRunRow<4, true>(values, width, sizer, cursor);
    case 2: return EncodeRunRow<2, false>(values, width, sizer, cursor);
    default: return EncodeRunRow<1, false>(values, width, sizer, cursor);
  }
}

// A row of zeros in run-length form, as EncodeRow would write it: one
// repeat, or a literal of one for a single cell.
bool EncodeEmptyRow(int width, int channel, CRunLengthSizer* sizer, uint8_t** cursor) {
  if (width == 0) return true;
  const bool repeat = width >= 2;
  if (sizer && !(repeat ? sizer->AddRepeat() : sizer->AddLiteral(1))) return false;
  if (cursor) {
    *cursor = Put<4>(*cursor, repeat ? static_cast<uint32_t>(width) : 1u | kLiteralBit);
    const size_t valueWidth = static_cast<size_t>(ValueWidth(channel));
    std::memset(*cursor, 0, valueWidth);
    *cursor += valueWidth;
  }
  return true;
}

uint8_t* EncodeRawRow(const uint32_t* values, int width, int channel, uint8_t* at) {
  switch (ValueWidth(channel)) {
    case 4: std::memcpy(at, values, static_cast<size_t>(width) * 4); return at + size_t(width) * 4;
    case 2:
      for (int x = 0; x < width; ++x) at = Put<2>(at, values[x]);
      return at;
    default:
      for (int x = 0; x < width; ++x) at = Put<1>(at, values[x]);
      return at;
  }
}

uint8_t* PutHeader(uint8_t* at, const SRecordArea& area, int channel, bool runLength) {
  for (const int value : {area.Width(), area.Height(), channel, runLength ? 1 : 0})
    at = Put<4>(at, static_cast<uint32_t>(value));
  return at;
}

}  // namespace

uint64_t CPaintCellMap::MeasureChannel(CImNav16* mask, int channel, int* runLength) {
  const SRecordArea area = AreaOf(bounds, mask);
  CRunLengthSizer sizer(area, channel);
  if (!sizer.GaveUp()) {
    CRowValues rows(*this, area);
    std::vector<uint32_t> values(static_cast<size_t>(area.Width()));
    for (int row = 0; row < area.Height() && sizer.BeginRow(); ++row) {
      if (rows.IsEmpty(row)) {
        if (!EncodeEmptyRow(area.Width(), channel, &sizer, nullptr)) break;
        continue;
      }
      rows.Load(row, channel, true, values.data());
      if (!EncodeRow(values.data(), area.Width(), channel, &sizer, nullptr)) break;
    }
  }
  if (runLength) *runLength = sizer.RunLength() ? 1 : 0;
  return sizer.Size();
}

int CPaintCellMap::WriteChannel(tCStream* stream, CImNav16* mask, int channel, int raw) {
  if (!stream || channel < 0 || channel >= kChannelCount) return kResultBadParameter;
  const SRecordArea area = AreaOf(bounds, mask);
  const int width = area.Width();
  const bool runLength = !raw;
  CRowValues rows(*this, area);
  std::vector<uint32_t> values(static_cast<size_t>(width));
  const size_t rowRoom = RowRoom(width, channel);
  const uint64_t allRows = rowRoom * uint64_t(area.Height());
  CByteSink bytes(kHeaderBytes + std::min<uint64_t>(kBlockBytes, allRows) + rowRoom);
  if (!bytes.Room(kHeaderBytes)) return kResultOutOfMemory;
  bytes.Commit(PutHeader(bytes.Room(kHeaderBytes), area, channel, runLength));
  for (int row = 0; row < area.Height(); ++row) {
    uint8_t* at = bytes.Room(rowRoom);
    if (runLength && rows.IsEmpty(row)) {
      EncodeEmptyRow(width, channel, nullptr, &at);
    } else {
      rows.Load(row, channel, runLength, values.data());
      if (runLength) {
        EncodeRow(values.data(), width, channel, nullptr, &at);
      } else {
        at = EncodeRawRow(values.data(), width, channel, at);
      }
    }
    bytes.Commit(at);
    if (bytes.Size() >= kBlockBytes) {
      if (const int result = stream->Write(bytes.Data(), static_cast<int>(bytes.Size())))
        return result;
      bytes.Clear();
    }
  }
  if (bytes.Size() == 0) return kResultSuccess;
  return stream->Write(bytes.Data(), static_cast<int>(bytes.Size()));
}

int CPaintCellMap::WriteChannelChunks(tCStream* stream, CImNav16* mask, int tag,
                                      const std::function<void(int)>& written) {
  if (!stream) return kResultBadParameter;
  const SRecordArea area = AreaOf(bounds, mask);
  uint64_t rawOthers = 0;
  for (int channel = 1; channel < kChannelCount; ++channel) rawOthers += area.RawBytes(channel);
  if (rawOthers > kMaxHeldAtOnce) return WriteChannelChunksOneByOne(stream, mask, tag, written);
  ReserveRecordRoom(stream, area);
  const int width = area.Width();
  std::vector<uint32_t> values(static_cast<size_t>(width) * kChannelCount);
  uint32_t* rowsOf[kChannelCount];
  std::vector<CByteSink> sinks;
  std::vector<CRunLengthSizer> sizers;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    rowsOf[channel] = values.data() + static_cast<size_t>(width) * channel;
    sizers.emplace_back(area, channel);
    // Colour goes to the stream a block at a time; the others are held
    // until it is done, and a run-length record stays below its raw size.
    const size_t rowRoom = RowRoom(width, channel);
    sinks.emplace_back(channel == 0 ? kHeaderBytes + kBlockBytes + rowRoom
                                    : area.RawBytes(channel) + kHeaderBytes + rowRoom);
    if (sizers.back().GaveUp()) continue;
    uint8_t* at = sinks.back().Room(kHeaderBytes);
    if (!at) return WriteChannelChunksOneByOne(stream, mask, tag, written);
    sinks.back().Commit(PutHeader(at, area, channel, true));
  }
  int64_t colourChunk = 0;
  if (const int result = BeginChunk(stream, tag, &colourChunk)) return result;
  CByteSink& colour = sinks[0];
  const auto FlushColour = [&] {
    const int result = stream->Write(colour.Data(), static_cast<int>(colour.Size()));
    colour.Clear();
    return result;
  };
  CRowValues rows(*this, area);
  const auto Pending = [&sizers] {
    return std::any_of(sizers.begin(), sizers.end(), [](const auto& s) { return !s.GaveUp(); });
  };
  for (int row = 0; row < area.Height() && Pending(); ++row) {
    const bool empty = rows.IsEmpty(row);
    if (!empty) rows.LoadAll(row, rowsOf);
    for (int channel = 0; channel < kChannelCount; ++channel) {
      CRunLengthSizer& sizer = sizers[static_cast<size_t>(channel)];
      if (!sizer.BeginRow()) continue;
      CByteSink& sink = sinks[static_cast<size_t>(channel)];
      uint8_t* at = sink.Room(RowRoom(width, channel));
      if (!at) return kResultOutOfMemory;
      if (empty ? EncodeEmptyRow(width, channel, &sizer, &at)
                : EncodeRow(rowsOf[channel], width, channel, &sizer, &at)) {
        sink.Commit(at);
      } else {
        sink.Release();
      }
    }
    if (!sizers[0].GaveUp() && colour.Size() >= kBlockBytes) {
      if (const int result = FlushColour()) return result;
    }
  }
  if (sizers[0].RunLength()) {
    if (const int result = FlushColour()) return result;
  } else {
    // What went out of a run-length attempt is shorter than the raw record
    // written over it.
    if (const int result = stream->SetPosition(colourChunk + kChunkHeaderSize)) return result;
    if (const int result = WriteChannel(stream, mask, 0, 1)) return result;
  }
  if (const int result = EndChunk(stream, colourChunk)) return result;
  if (written) written(0);
  for (int channel = 1; channel < kChannelCount; ++channel) {
    const CRunLengthSizer& sizer = sizers[static_cast<size_t>(channel)];
    const tCChunkHeader header{tag, static_cast<int64_t>(sizer.Size())};
    if (const int result = header.Write(stream)) return result;
    const CByteSink& sink = sinks[static_cast<size_t>(channel)];
    const int result = sizer.RunLength()
                           ? stream->Write(sink.Data(), static_cast<int>(sink.Size()))
                           : WriteChannel(stream, mask, channel, 1);
    if (result) return result;
    if (written) written(channel);
  }
  return kResultSuccess;
}

int CPaintCellMap::WriteChannelChunksOneByOne(tCStream* stream, CImNav16* mask, int tag,
                                              const std::function<void(int)>& written) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    int runLength = 0;
    const uint64_t size = MeasureChannel(mask, channel, &runLength);
    const tCChunkHeader header{tag, static_cast<int64_t>(size)};
    if (const int result = header.Write(stream)) return result;
    if (const int result = WriteChannel(stream, mask, channel, !runLength)) return result;
    if (written) written(channel);
  }
  return kResultSuccess;
}
