/*
 * Measures, writes and reads the record of one channel of a paint cell map. For output, the map's
 * bounds are cut to the mask's rectangle and each row is loaded as 32-bit values; MeasureChannel
 * and EncodeRow share the same two run counters, so the measured size is the one written as long
 * as the caller asks for the form that was measured. For input, ReadChannel checks the header,
 * decodes the rows through a read-ahead buffer straight into the map, and sets the stream back to
 * the end of the record.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"
#include "paint/PaintCellMap.h"
#include "paint/PaintCellNav.h"

// Record: width, height, channel, run-length flag (int32 each), then the
// rows top to bottom. A run-length row is a sequence of runs covering the
// row exactly: a header with bit 31 set starts a literal run of that many
// values, a clear one a repeat run of one value.

namespace {

constexpr int kChannelCount = 5;
constexpr int kRecordHeaderBytes = 16;
constexpr uint32_t kLiteralBit = 0x80000000u;
constexpr int kMaxSide = 65535;
// Rows encoded or decoded per block, so the stream sees few large writes.
constexpr int kBlockRows = 8;
constexpr size_t kReadBlockBytes = 64 * 1024;

// Bytes per value: 4 for colour, 2 for depth and wetness, 1 for shine and metallic.
int ValueWidth(int channel) { return channel == 0 ? 4 : channel <= 2 ? 2 : 1; }

uint32_t CellValue(const CPaintCell* cell, int channel, bool runLength) {
  // A missing cell is written as 0 in every channel, so empty stretches of a row join into repeat
  // runs.
  if (!cell) return 0;
  switch (channel) {
    case 0: return cell->colour;
    case 1: return cell->depth;
    // Readers look at bit 0 only; the two forms have always differed.
    case 2: return cell->GetWet() ? (runLength ? 0xFFFFu : 0x0FFFu) : 0u;
    case 3: return cell->GetShine();
    default: return cell->metallic;
  }
}

// The colour's alpha scaled by the unselected part of the mask.
uint32_t MaskedColour(uint32_t colour, uint16_t mask) {
  // The mask's high byte is taken from 256, so mask 0 keeps alpha exactly. An opaque 0xFF000000
  // under mask 0x8000 gives 0xFF0000 * 128 = 0x7F800000, alpha 0x7F; under 0xFFFF the factor is 1
  // and alpha drops to 0.
  const uint64_t scaled = uint64_t{colour >> 8} * (256u - (mask >> 8));
  return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(scaled >> 24) << 24);
}

bool SameValue(uint32_t a, uint32_t b, int channel) {
  // Clear colours match whatever their other bytes hold; a repeat run then keeps only the first
  // one's bytes.
  if (channel == 0 && (a >> 24) == 0 && (b >> 24) == 0) return true;
  return a == b;
}

int CountRepeatRun(const uint32_t* values, int start, int width, int channel) {
  int end = start + 1;
  while (end < width && SameValue(values[end], values[start], channel)) ++end;
  return end - start;
}

// Stops at the first value equal to its right neighbour, but counts that value: 1 2 3 3 3 gives a
// literal run of three and leaves a repeat run of two. The result is at least 1, so callers always
// move on.
int CountLiteralRun(const uint32_t* values, int start, int width, int channel) {
  int count = 1;
  for (int p = start; p < width - 1; ++p) {
    if (SameValue(values[p], values[p + 1], channel)) break;
    ++count;
  }
  return count;
}

// The rectangle a record covers and where its mask rows lie.
struct SRecordArea {
  tCRect rect;
  CImNav16* mask = nullptr;
  int maskLeft = 0;
  int maskTop = 0;

  int Width() const { return std::max(0, rect.right - rect.left); }
  int Height() const { return std::max(0, rect.bottom - rect.top); }
};

SRecordArea AreaOf(const tCRect& bounds, CImNav16* mask) {
  SRecordArea area{bounds};
  if (!mask) return area;
  const tCRect& m = mask->GetRect();
  area.rect = {std::max(bounds.left, m.left), std::max(bounds.top, m.top),
               std::min(bounds.right, m.right), std::min(bounds.bottom, m.bottom)};
  area.mask = mask;
  // Where the area starts within the mask: a mask from -5 over a map from 0 gives 5.
  area.maskLeft = area.rect.left - m.left;
  area.maskTop = area.rect.top - m.top;
  return area;
}

// One row's values as they are written.
void LoadRow(CPaintCellNav& nav, const SRecordArea& area, int row, int channel, bool runLength,
             uint32_t* out) {
  const int width = area.Width();
  // Rows count from the top of the area, as the callers make the cursor over that rectangle.
  nav.Seek(0, row, 0);
  for (int x = 0; x < width; ++x) out[x] = CellValue(nav.NextCell(0), channel, runLength);
  // The other channels are cut to the mask's rectangle but not scaled by it.
  if (area.mask && channel == 0) {
    const auto* maskRow =
        reinterpret_cast<const uint16_t*>(area.mask->GetRowBytesAt(area.maskTop + row)) +
        area.maskLeft;
    for (int x = 0; x < width; ++x) out[x] = MaskedColour(out[x], maskRow[x]);
  }
}

// Records are little-endian, as is every target we build for.
static_assert(std::endian::native == std::endian::little);

void AppendValue(std::vector<uint8_t>& bytes, uint32_t value, int width) {
  const size_t at = bytes.size();
  bytes.resize(at + static_cast<size_t>(width));
  // The low bytes come first in memory, so copying width of them keeps the low part of the value:
  // 0x0FFF in two bytes is FF 0F.
  std::memcpy(bytes.data() + at, &value, static_cast<size_t>(width));
}

void EncodeRow(std::vector<uint8_t>& bytes, const uint32_t* values, int width, int channel,
               bool runLength) {
  const int valueWidth = ValueWidth(channel);
  if (!runLength) {
    for (int x = 0; x < width; ++x) AppendValue(bytes, values[x], valueWidth);
    return;
  }
  for (int p = 0; p < width;) {
    const int repeat = CountRepeatRun(values, p, width, channel);
    // Two equal values are enough for a repeat run, which takes 4 bytes and one value however long
    // it is.
    if (repeat >= 2) {
      AppendValue(bytes, static_cast<uint32_t>(repeat), 4);
      AppendValue(bytes, values[p], valueWidth);
      p += repeat;
      continue;
    }
    const int literal = CountLiteralRun(values, p, width, channel);
    AppendValue(bytes, static_cast<uint32_t>(literal) | kLiteralBit, 4);
    for (int i = 0; i < literal; ++i) AppendValue(bytes, values[p + i], valueWidth);
    p += literal;
  }
}

// Reads a record's bytes ahead in blocks and leaves the stream right
// behind what was used.
class CRecordBytes {
 public:
  explicit CRecordBytes(tCStream* stream) : m_stream(stream), m_origin(stream->GetPosition()) {}

  // Whether count more bytes are there (reading ahead when needed); a
  // failing stream read is kept in Error.
  bool Need(size_t count) {
    if (m_bytes.size() - m_used >= count) return true;
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<ptrdiff_t>(m_used));
    // m_origin follows the dropped bytes so that Finish can still find the record's end.
    m_origin += static_cast<int64_t>(m_used);
    m_used = 0;
    const int64_t left = m_stream->GetLength() - m_stream->GetPosition();
    const size_t want = std::max(count - m_bytes.size(), kReadBlockBytes);
    const size_t take = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(want)));
    if (take > 0) {
      const size_t had = m_bytes.size();
      m_bytes.resize(had + take);
      if ((m_error = m_stream->ReadExact(m_bytes.data() + had, static_cast<int64_t>(take)))) {
        // Takes back the room made for bytes that did not arrive, so that they do not count as
        // read.
        m_bytes.resize(had);
        return false;
      }
    }
    return m_bytes.size() >= count;
  }
  uint32_t Take(int width) {
    uint32_t value = 0;
    std::memcpy(&value, m_bytes.data() + m_used, static_cast<size_t>(width));
    m_used += static_cast<size_t>(width);
    return value;
  }
  int Error() const { return m_error; }
  int Finish() { return m_stream->SetPosition(m_origin + static_cast<int64_t>(m_used)); }

 private:
  tCStream* m_stream;
  int64_t m_origin;  // the stream position of m_bytes[0]
  std::vector<uint8_t> m_bytes;
  size_t m_used = 0;
  int m_error = 0;
};

// A record cut short is damaged, whatever rows it held.
int Truncated(const CRecordBytes& bytes) {
  return bytes.Error() ? bytes.Error() : kResultReadWriteFailed;
}

int DecodeRows(CRecordBytes& bytes, CPaintCellNav& nav, int width, int height, int channel,
               bool runLength) {
  const int valueWidth = ValueWidth(channel);
  for (int row = 0; row < height; ++row) {
    // WriteChannelValue moves the cursor on by a cell, so each row has to write exactly width
    // values.
    nav.Seek(0, row, 0);
    if (!runLength) {
      if (!bytes.Need(static_cast<size_t>(width) * valueWidth)) return Truncated(bytes);
      for (int x = 0; x < width; ++x) nav.WriteChannelValue(bytes.Take(valueWidth), channel);
      continue;
    }
    for (int done = 0; done < width;) {
      if (!bytes.Need(4)) return Truncated(bytes);
      const uint32_t header = bytes.Take(4);
      const uint32_t count = header & ~kLiteralBit;
      // Without this a zero count would loop forever and a long one would run on past the row.
      if (count == 0 || count > static_cast<uint32_t>(width - done)) return kResultReadWriteFailed;
      if (header & kLiteralBit) {
        if (!bytes.Need(size_t{count} * valueWidth)) return Truncated(bytes);
        for (uint32_t i = 0; i < count; ++i) nav.WriteChannelValue(bytes.Take(valueWidth), channel);
      } else {
        if (!bytes.Need(valueWidth)) return Truncated(bytes);
        const uint32_t value = bytes.Take(valueWidth);
        for (uint32_t i = 0; i < count; ++i) nav.WriteChannelValue(value, channel);
      }
      done += static_cast<int>(count);
    }
  }
  return kResultSuccess;
}

}  // namespace

uint64_t CPaintCellMap::MeasureChannel(CImNav16* mask, int channel, int* runLength) {
  const SRecordArea area = AreaOf(bounds, mask);
  const int width = area.Width();
  const int height = area.Height();
  const uint64_t valueWidth = ValueWidth(channel);
  const uint64_t raw = uint64_t(width) * uint64_t(height) * valueWidth;
  if (runLength) *runLength = 0;
  // Small areas stay plain. The test on raw also keeps the unsigned subtractions below from
  // wrapping.
  if (width <= 8 || height <= 8 || raw <= 16) return raw + kRecordHeaderBytes;
  CPaintCellNav nav(this, &area.rect);
  std::vector<uint32_t> values(static_cast<size_t>(width));
  uint64_t size = kRecordHeaderBytes;
  for (int row = 0; row < height; ++row) {
    // The size only grows, so once it is this close to raw the final test would choose plain rows
    // anyway and the rest need not be measured.
    if (size >= raw - valueWidth) return raw + kRecordHeaderBytes;
    LoadRow(nav, area, row, channel, true, values.data());
    for (int p = 0; p < width;) {
      const int repeat = CountRepeatRun(values.data(), p, width, channel);
      if (repeat >= 2) {
        if (size >= raw - 2) return raw + kRecordHeaderBytes;
        size += valueWidth + 4;
        p += repeat;
        continue;
      }
      const uint64_t literal = CountLiteralRun(values.data(), p, width, channel);
      if (size + 2 + literal * valueWidth >= raw) return raw + kRecordHeaderBytes;
      size += literal * valueWidth + 4;
      p += static_cast<int>(literal);
    }
  }
  // size holds the header and raw does not, so run lengths are chosen only when they save at least
  // 27 bytes. A 10 x 10 depth channel of equal values has raw = 200 and takes 16 + 10 * 6 = 76, so
  // 76 is returned, against 216 plain.
  if (size + 10 >= raw) return raw + kRecordHeaderBytes;
  if (runLength) *runLength = 1;
  return size;
}

int CPaintCellMap::WriteChannel(tCStream* stream, CImNav16* mask, int channel, int raw) {
  if (!stream || channel < 0 || channel >= kChannelCount) return kResultBadParameter;
  const SRecordArea area = AreaOf(bounds, mask);
  const int width = area.Width();
  const int height = area.Height();
  const bool runLength = !raw;
  for (const int value : {width, height, channel, runLength ? 1 : 0}) {
    if (const int result = stream->WriteInt32(value)) return result;
  }
  CPaintCellNav nav(this, &area.rect);
  std::vector<uint32_t> values(static_cast<size_t>(width));
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(width) * 6 * kBlockRows);
  for (int row = 0; row < height; ++row) {
    LoadRow(nav, area, row, channel, runLength, values.data());
    EncodeRow(bytes, values.data(), width, channel, runLength);
    // Also after the last row, or a part block would be lost: 20 rows go out after rows 8, 16 and
    // 20.
    if ((row + 1) % kBlockRows == 0 || row + 1 == height) {
      if (const int result = stream->Write(bytes.data(), static_cast<int>(bytes.size())))
        return result;
      bytes.clear();
    }
  }
  return kResultSuccess;
}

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
  CPaintCellNav nav(this);
  const int result = DecodeRows(bytes, nav, width, height, channel, header[3] != 0);
  // Comes before the result is looked at, so that a failed decode lets go of its tiles too.
  nav.ReleaseTiles();
  if (result) return result;
  return bytes.Finish();
}
