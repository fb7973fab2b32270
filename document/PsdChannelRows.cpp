#include "document/PsdChannelRows.h"

#include "document/PsdBytes.h"
#include "document/PsdPackBits.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"

namespace {

constexpr int kChannelShifts[] = {24, 16, 8, 0};

}  // namespace

// The most a packed row of count bytes can take. A pair of equal bytes
// closes the literal packet before it, so a row such as A B B C C D ...
// packs into packets of two bytes and a header: half as long again. Twice
// the count and a header leaves room for any row.
int PsdWorstPackedRowSize(int count) { return 2 * count + 2; }

tCPsdChannelRows::tCPsdChannelRows(const CImNav& nav, int channel)
    : m_nav(nav),
      m_shift(kChannelShifts[channel & 3]),
      m_width(nav.GetWidth()),
      m_height(nav.GetHeight()) {}

tCPsdChannelRows::tCPsdChannelRows(const CImNav8& nav)
    : m_nav(nav), m_shift(-1), m_width(nav.GetWidth()), m_height(nav.GetHeight()) {}

const uint8_t* tCPsdChannelRows::ByteRow(int y) const { return m_nav.GetRowBytesAt(y); }

const uint32_t* tCPsdChannelRows::PixelRow(int y) const {
  return reinterpret_cast<const uint32_t*>(m_nav.GetRowBytesAt(y));
}

int tCPsdChannelRows::PackedRowSize(int y) const {
  if (m_rowSizes.empty()) {
    m_rowSizes.resize(static_cast<size_t>(m_height));
    for (int row = 0; row < m_height; ++row)
      m_rowSizes[static_cast<size_t>(row)] =
          m_shift < 0 ? PackBitsRowSize(ByteRow(row), m_width)
                      : PackBitsChannelRowSize(PixelRow(row), m_width, m_shift);
  }
  return m_rowSizes[static_cast<size_t>(y)];
}

int64_t tCPsdChannelRows::PackedSize() const {
  int64_t size = 0;
  for (int y = 0; y < m_height; ++y) size += PackedRowSize(y) + 2;
  return size;
}

int tCPsdChannelRows::WriteRowLengths(tCStream* stream) const {
  for (int y = 0; y < m_height; ++y)
    if (const int result = PsdWriteUInt16(stream, static_cast<uint16_t>(PackedRowSize(y))))
      return result;
  return kResultSuccess;
}

int tCPsdChannelRows::WriteRows(tCStream* stream, int packed) const {
  CMemBlockT<unsigned char> buffer;
  // Raw rows of an 8-bit image are written from the image itself.
  const int size = packed ? PsdWorstPackedRowSize(m_width) : m_shift < 0 ? 0 : m_width;
  if (size > 0 && !buffer.Resize(size, 0)) return kResultOutOfMemory;
  uint8_t* out = buffer.GetBuffer();
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* data = out;
    int count = m_width;
    if (packed && m_shift < 0) {
      count = PackBitsEncodeRow(ByteRow(y), m_width, out, size);
    } else if (packed) {
      count = PackBitsEncodeChannelRow(PixelRow(y), m_width, m_shift, out, size);
    } else if (m_shift < 0) {
      data = ByteRow(y);
    } else {
      const uint32_t* pixels = PixelRow(y);
      for (int x = 0; x < m_width; ++x) out[x] = static_cast<uint8_t>(pixels[x] >> m_shift);
    }
    if (count > 0)
      if (const int result = stream->Write(data, count)) return result;
  }
  return kResultSuccess;
}
