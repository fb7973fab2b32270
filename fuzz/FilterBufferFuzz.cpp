// A filter's plane buffer of any geometry moved to and from a layer's
// cells, and sampled at a position of the input. Whatever the buffer
// claims, a request answers and never reads or writes outside the buffer's
// data or the map.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzInput.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/PaintCellFilterBuffer.h"
#include "plugins/ChannelRequest.h"
#include "plugins/PSFilterImageBuffer.h"

namespace {

// The input's bytes in order, 0 once they run out.
class CFields {
 public:
  CFields(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  int Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  int Signed16() { return static_cast<int16_t>(Byte() | Byte() << 8); }
  const uint8_t* Rest(size_t* size) {
    *size = m_size - std::min(m_at, m_size);
    return m_data + std::min(m_at, m_size);
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFields in(data, size);
  const int options = in.Byte();
  CPSFilterImageBuffer buffer;
  const int width = in.Byte();
  const int height = in.Byte();
  const int planes = in.Byte() % 6;
  const int bytes = in.Byte() % 3;
  const int format = in.Byte() % 6 - 1;
  if (buffer.Allocate(width, height, std::max(planes, 1), std::max(bytes, 1), format) != 0) {
    return 0;
  }
  // Then the geometry is spoilt at will: the claims need not fit the data.
  buffer.planes = planes;
  buffer.bytesPerPlane = bytes;
  buffer.rowBytes += in.Signed16() % 64;
  buffer.height += in.Byte() % 4;
  buffer.width += in.Byte() % 4;
  const int dataSize = std::max(buffer.GetSize() + in.Signed16() % 64, 0);
  buffer.Resize(dataSize, 1);
  SChannelRequest request;
  request.buffer = &buffer;
  request.rect = {in.Signed16(), in.Signed16(), in.Signed16(), in.Signed16()};
  request.firstChannel = in.Byte() % 8 - 1;
  request.lastChannel = in.Byte() % 8 - 1;
  request.sampling = options & 2;
  buffer.activeRect = {in.Signed16(), in.Signed16(), in.Signed16(), in.Signed16()};
  const int sampleX = in.Signed16() * 0x1000;
  const int sampleY = in.Signed16() * 0x1000;
  size_t restSize = 0;
  const uint8_t* rest = in.Rest(&restSize);
  if (buffer.GetBuffer()) {
    std::memcpy(buffer.GetBuffer(), rest,
                std::min(restSize, static_cast<size_t>(buffer.GetSize())));
  }

  CPaintCellMap map(150, 140);
  for (int x = 0; x < 150; x += 7) {
    map.GetTile(map.GetTileIndex(x, x % 140), 0)->GetCells()[0] = CPaintCell{0x80FF8040u, 5, 1, 2};
  }
  const int sample = buffer.Sample(sampleX, sampleY);
  FUZZ_CHECK(sample >= 0 && sample <= 0xFFFF);
  const int result = ApplyFilterBuffer(map, request, options & 1);
  FUZZ_CHECK(result == 0 || result == 6);
  return 0;
}
