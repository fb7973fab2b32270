// A filter's plane buffer of any geometry moved to and from a layer's
// cells, and sampled at a position of the input. Whatever the buffer
// claims, a request answers and never reads or writes outside the buffer's
// data or the map. Then a filter's requested rectangles, planes and rates
// of any value are brought into buffers served by the layer stack's filter
// images: the data pointers the filter gets lie inside what they point at.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "fuzz/FuzzInput.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/PaintCellFilterBuffer.h"
#include "plugins/ChannelRequest.h"
#include "plugins/FilterRunRecord.h"
#include "plugins/PSFilter.h"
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

// A stack of one painted layer with its filter images, answering pixel
// requests as the layer stack does for the layer being filtered.
class CFilterImagesStack : public tCCmdTarget {
 public:
  CFilterImagesStack() {
    CLayerBase* layer = CreateLayerObject(CLayerBase::kKindPaint);
    layer->Resize(kWidth, kHeight);
    if (auto* paint = dynamic_cast<CLayer*>(layer)) {
      CPaintCellMap& cells = *paint->GetPaintCellMap();
      cells.GetTile(0, 0)->GetCells()[3] = CPaintCell{0x80FF8040u, 0, 0, 0};
    }
    m_stack.GetLayers().Add(layer);
    m_stack.PrepareFilterImages(0, 0, 0, 1);
  }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    auto* request = PointerOf<SChannelRequest>(payload);
    if (code != kMessageChannelRequest || !request) return 0;
    return m_stack.TransferFilterPixels(request, request->selectionMask ? 0 : 2, set);
  }
  static constexpr int kWidth = 150;
  static constexpr int kHeight = 140;

 private:
  CLayerManager m_stack;
};

// A rate of the filter's, in steps of 1/256. One below a quarter magnifies
// the layer into buffers of up to 2 GB: the host fills them as asked, in
// minutes under the sanitizers, so the smallest rate drawn is a quarter.
int32_t Rate(CFields& in) {
  const int32_t rate = in.Signed16() * 0x100;
  return rate > 0 ? std::max(rate, 0x4000) : rate;
}

void PrepareFilterBuffers(CFields& in) {
  static CFilterImagesStack stack;
  tCCmdTarget::SetBackboneTarget(&stack);
  CImage destination(CFilterImagesStack::kWidth, CFilterImagesStack::kHeight);
  SFilterRunRecord run;
  run.layerIndex = 0;
  run.width = 1 + in.Byte() % CFilterImagesStack::kWidth;
  run.height = 1 + in.Byte() % CFilterImagesStack::kHeight;
  run.bitsPerPixel = 32;
  run.bitsPerChannel = 8;
  run.selection = in.Byte() & 1;
  run.destinationImage = &destination;
  CPSFilterImageBuffer input;
  CPSFilterImageBuffer mask;
  CPSFilter filter;
  filter.runRecord = &run;
  filter.inputBuffer = &input;
  filter.maskBuffer = &mask;
  filter.pixelFormat = in.Byte() % 4;
  for (int call = 0; call < 3; ++call) {
    SFilterBufferFields& r = filter.record;
    r.inRect = {in.Signed16(), in.Signed16(), in.Signed16(), in.Signed16()};
    r.inLoPlane = in.Byte() % 6 - 1;
    r.inHiPlane = in.Byte() % 6 - 1;
    r.inputRate = Rate(in);
    r.inPlaneBytes = in.Byte() % 3;
    r.outRect = {in.Signed16(), in.Signed16(), in.Signed16(), in.Signed16()};
    r.outLoPlane = in.Byte() % 6 - 1;
    r.outHiPlane = in.Byte() % 6 - 1;
    r.maskRect = {in.Signed16(), in.Signed16(), in.Signed16(), in.Signed16()};
    r.maskRate = Rate(in);
    if (filter.PrepareBuffers() != 0) continue;
    FUZZ_CHECK(!r.inData || r.inData == input.GetBuffer());
    FUZZ_CHECK(!r.maskData || r.maskData == mask.GetBuffer());
    if (r.outData) {
      CImNavBase nav(&destination);
      const uint8_t* start = nav.GetRowBytesAt(0);
      const auto* at = static_cast<const uint8_t*>(r.outData);
      FUZZ_CHECK(at >= start && at < start + int64_t{nav.GetRowBytes()} * nav.GetHeight());
    }
  }
  tCCmdTarget::SetBackboneTarget(nullptr);
}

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
  const int dataSize =
      static_cast<int>(std::max<int64_t>(buffer.GetSize() + in.Signed16() % 64, 0));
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
  PrepareFilterBuffers(in);
  return 0;
}
