/*
 * Decodes one channel of a paint cell map from a stream. ReadChannel checks the record's header
 * against the map, then picks the row decoder built for that channel, which expands a row into a
 * buffer of 32-bit values and hands it to StoreRow to spread over the tiles. Bytes come through a
 * read-ahead buffer, so the stream may stand past the record while decoding and is set back at the
 * end. A failure part way leaves the rows already stored in place.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "paint/ChannelRecordFormat.h"
#include "paint/PaintCellMap.h"

using namespace channel_record;

namespace {

constexpr size_t kReadBlockBytes = 256 * 1024;

// Reads a record's bytes ahead in blocks and leaves the stream right
// behind what was used.
class CRecordBytes {
 public:
  // Has to be made once the header has been read, so that m_origin is the first byte of the rows.
  explicit CRecordBytes(tCStream* stream) : m_stream(stream), m_origin(stream->GetPosition()) {}

  // Whether count more bytes are there (reading ahead when needed); a
  // failing stream read or allocation is kept in Error.
  bool Need(size_t count) {
    // Refilling moves or replaces the buffer, so a pointer from an earlier Take must be finished
    // with before more bytes are asked for.
    if (m_size - m_used >= count) return true;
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
    // Together m_origin and m_used give the stream position of the next unused byte; both change
    // here so that the sum stays the same.
    m_origin += static_cast<int64_t>(m_used);
    m_used = 0;
    m_size = kept;
    const int64_t left = m_stream->GetLength() - m_stream->GetPosition();
    // Asking for no more than the stream has left turns a short record into a false return with no
    // error, which Truncated reports as damage.
    const size_t take =
        static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(m_capacity - kept)));
    if (take > 0) {
      if ((m_error = m_stream->ReadExact(m_bytes.get() + kept, static_cast<int64_t>(take))))
        return false;
      m_size += take;
    }
    return m_size >= count;
  }
  // The next count bytes, which Need has made sure of.
  const uint8_t* Take(size_t count) {
    const uint8_t* at = m_bytes.get() + m_used;
    m_used += count;
    return at;
  }
  int Error() const { return m_error; }
  // Gives back what was read ahead but not used: with 100 bytes used from a start at 16, the
  // stream is set to 116 wherever reading stopped.
  int Finish() { return m_stream->SetPosition(m_origin + static_cast<int64_t>(m_used)); }

 private:
  tCStream* m_stream;
  int64_t m_origin;  // the stream position of m_bytes[0]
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

template <int Channel>
bool CarriesPaint(uint32_t value) {
  // A colour with zero alpha is empty whatever its other bytes say.
  if constexpr (Channel == 0) return (value >> 24) != 0;
  return value != 0;
}

template <int Channel>
void Apply(CPaintCell& cell, uint32_t value) {
  if constexpr (Channel == 0) cell.colour = value;
  if constexpr (Channel == 1) cell.depth = static_cast<uint16_t>(value);
  // Only bit 0 counts, so 0x0FFF and 0xFFFF both mean wet.
  if constexpr (Channel == 2) cell.SetWet(value & 1u);
  if constexpr (Channel == 3) cell.SetShine(value);
  if constexpr (Channel == 4) cell.metallic = static_cast<uint8_t>(value);
}

// Stores the first count values of map row y. Where a tile is missing it is
// created only from the first value that carries paint on; the values before
// it are dropped, as they would leave the cells empty.
template <int Channel>
void StoreRow(CPaintCellMap& map, int y, const uint32_t* values, int count) {
  ForEachTileStretch(map, y, 0, count, [&](int first, int n, CPaintCell* cells) {
    const uint32_t* from = values + first;
    int start = 0;
    if (!cells) {
      while (start < n && !CarriesPaint<Channel>(from[start])) ++start;
      // A stretch without paint leaves the tile missing.
      if (start == n) return;
      CPaintCellMap::CPaintCellTile* tile = map.GetTile(map.GetTileIndex(first, y), 0);
      cells = tile ? tile->GetCells() : nullptr;
      if (!cells) return;
      // Row and column within the tile: were tiles 64 cells a side, y = 70 and first = 128 would
      // give 6 * 64 + 0 = 384.
      cells += ((y & (CPaintCellMap::kTileSize - 1)) << CPaintCellMap::kTileShift) +
               (first & (CPaintCellMap::kTileSize - 1));
    }
    // Zeros are written too: in a tile that was already there they must clear what the cells held.
    for (int i = start; i < n; ++i) Apply<Channel>(cells[i], from[i]);
  });
}

template <int Width>
void TakeValues(CRecordBytes& bytes, uint32_t* out, size_t count) {
  const uint8_t* at = bytes.Take(count * Width);
  if constexpr (Width == 4) {
    std::memcpy(out, at, count * 4);
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = Get<Width>(at + i * Width);
  }
}

template <int Channel>
int DecodeRows(CRecordBytes& bytes, CPaintCellMap& map, int width, int height, bool runLength) {
  constexpr int kWidth = ValueWidth(Channel);
  std::vector<uint32_t> values(static_cast<size_t>(width));
  for (int row = 0; row < height; ++row) {
    if (!runLength) {
      if (!bytes.Need(static_cast<size_t>(width) * kWidth)) return Truncated(bytes);
      TakeValues<kWidth>(bytes, values.data(), static_cast<size_t>(width));
      StoreRow<Channel>(map, row, values.data(), width);
      continue;
    }
    // A damaged row keeps the runs decoded before the damage.
    int done = 0;
    const auto Fail = [&](int result) {
      // Only the first done values belong to this row; the rest of the buffer can still hold the
      // row before.
      StoreRow<Channel>(map, row, values.data(), done);
      return result;
    };
    while (done < width) {
      if (!bytes.Need(4)) return Fail(Truncated(bytes));
      const uint32_t header = Get<4>(bytes.Take(4));
      const uint32_t count = header & ~kLiteralBit;
      // A count of zero would never end the row, and one beyond the cells left would write past
      // the buffer.
      if (count == 0 || count > static_cast<uint32_t>(width - done))
        return Fail(kResultReadWriteFailed);
      uint32_t* to = values.data() + done;
      // 0x80000003 is followed by three values, 0x00000005 by one value that fills five cells.
      if (header & kLiteralBit) {
        if (!bytes.Need(size_t{count} * kWidth)) return Fail(Truncated(bytes));
        TakeValues<kWidth>(bytes, to, count);
      } else {
        if (!bytes.Need(kWidth)) return Fail(Truncated(bytes));
        std::fill(to, to + count, Get<kWidth>(bytes.Take(kWidth)));
      }
      done += static_cast<int>(count);
    }
    StoreRow<Channel>(map, row, values.data(), width);
  }
  return kResultSuccess;
}

}  // namespace

int CPaintCellMap::ReadChannel(tCStream* stream, int channel, int resize) {
  if (!stream) return kResultBadParameter;
  int32_t header[4];
  for (int32_t& value : header) {
    if (const int result = stream->ReadExactValue(&value)) return result;
  }
  const int width = header[0];
  const int height = header[1];
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
    return kResultReadWriteFailed;
  if (resize) {
    if (const int result = SetSize(width, height)) return result;
  } else if (!sized || bounds.right != width || bounds.bottom != height) {
    return kResultReadWriteFailed;
  }
  if (header[2] != channel) return kResultReadWriteFailed;
  CRecordBytes bytes(stream);
  const bool runLength = header[3] != 0;
  // Stands for a channel outside 0 to 4, which no case below handles.
  int result = kResultBadParameter;
  switch (channel) {
    case 0: result = DecodeRows<0>(bytes, *this, width, height, runLength); break;
    case 1: result = DecodeRows<1>(bytes, *this, width, height, runLength); break;
    case 2: result = DecodeRows<2>(bytes, *this, width, height, runLength); break;
    case 3: result = DecodeRows<3>(bytes, *this, width, height, runLength); break;
    case 4: result = DecodeRows<4>(bytes, *this, width, height, runLength); break;
    default: break;
  }
  // On failure the stream stays wherever reading ahead left it.
  if (result) return result;
  return bytes.Finish();
}
