#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "framework/imaging/ImNav.h"
#include "paint/cells/ChannelRecordFormat.h"
#include "paint/cells/PaintCellMap.h"

// The pieces the channel record writers share: the area a record covers,
// its rows as values straight from the tiles, and both forms of a row.
namespace channel_record {

// Above this many raw bytes of the channels after colour, the channels are
// measured and written one by one instead of in one walk over the cells,
// which holds those channels' records in memory.
inline constexpr uint64_t kMaxHeldAtOnce = uint64_t{256} << 20;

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

inline SRecordArea AreaOf(const tCRect& bounds, CImNav16* mask) {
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

// The colour's alpha scaled by the unselected part of the mask.
inline uint32_t MaskedColour(uint32_t colour, uint16_t mask) {
  const uint64_t scaled = uint64_t{colour >> 8} * (256u - (mask >> 8));
  return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(scaled >> 24) << 24);
}

// Readers look at bit 0 of a wet value only; the two forms have always
// differed.
inline uint32_t WetValue(bool runLength) { return runLength ? 0xFFFFu : 0x0FFFu; }

inline uint32_t CellValue(const CPaintCell& cell, int channel, uint32_t wet) {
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
inline size_t RowRoom(int width, int channel) {
  return static_cast<size_t>(width) * static_cast<size_t>(ValueWidth(channel) + 4);
}

// A painting reader holds the paint a record makes to a few thousand tile
// bytes per record byte, against small hostile files. One repeat of paint
// across a whole wide row goes past that (a uniformly filled layer some
// 15000 cells wide would not open again), so repeats of paint are written
// in pieces of at most this many cells, which keeps every record far
// inside the bound at a few bytes a piece. Empty runs make no paint and
// stay whole.
inline constexpr int kLongestPaintRepeat = 256;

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

inline bool EncodeRow(const uint32_t* values, int width, int channel, CRunLengthSizer* sizer,
               uint8_t** cursor) {
  switch (ValueWidth(channel)) {
    case 4: return EncodeRunRow<4, true>(values, width, sizer, cursor);
    case 2: return EncodeRunRow<2, false>(values, width, sizer, cursor);
    default: return EncodeRunRow<1, false>(values, width, sizer, cursor);
  }
}

// A row of zeros in run-length form, as EncodeRow would write it: one
// repeat, or a literal of one for a single cell.
inline bool EncodeEmptyRow(int width, int channel, CRunLengthSizer* sizer, uint8_t** cursor) {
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

inline uint8_t* EncodeRawRow(const uint32_t* values, int width, int channel, uint8_t* at) {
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

inline uint8_t* PutHeader(uint8_t* at, const SRecordArea& area, int channel, bool runLength) {
  for (const int value : {area.Width(), area.Height(), channel, runLength ? 1 : 0})
    at = Put<4>(at, static_cast<uint32_t>(value));
  return at;
}
}  // namespace channel_record
