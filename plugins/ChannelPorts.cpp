/*
 * Moves samples between a filter's memory and channel ports. A port with its own buffer is copied
 * or scaled here directly; for other ports the samples pass through a temporary one-plane buffer
 * and a request given to the run's sender, a query to read and a send to write. Both transfers
 * look at SChannelPortRun::Current first, so the run must be bound and filled in before they are
 * called. Ports made by NewScratchChannel stay in a process-wide table until one of the dispose
 * functions deletes them.
 */
#include "plugins/ChannelPorts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "framework/base/CmdTarget.h"
#include "plugins/ChannelRequest.h"
#include "plugins/FilterSamples.h"
#include "plugins/PSChannelDesc.h"
#include "plugins/PSFilterImageBuffer.h"

using namespace filter_samples;

namespace {

// A slot number has to fit the low 8 bits of a port's id, so it runs from 0 to 255.
constexpr size_t kMaxCustomPorts = 256;

// The index in this table is also the channel part of the port's id. A disposed slot is therefore
// set to null and reused; erasing it would shift the later ports away from their ids.
std::vector<CPSChannelDesc*>& CustomPorts() {
  static std::vector<CPSChannelDesc*> ports;
  return ports;
}

bool IsAcceptable(const PixelMemoryDesc* memory, int depth) {
  // Pitches and offset must be whole bytes because SampleAt divides them by 8 and would lose a
  // remainder.
  return memory && memory->data && memory->rowBits % 8 == 0 && memory->colBits % 8 == 0 &&
         memory->bitOffset % 8 == 0 && (memory->depth == 8 || memory->depth == 16) &&
         memory->depth == depth;
}

int Width(const tCRect& r) { return r.right - r.left; }
int Height(const tCRect& r) { return r.bottom - r.top; }

uint8_t* SampleAt(const PixelMemoryDesc& m, int64_t row, int64_t column) {
  return static_cast<uint8_t*>(m.data) + m.bitOffset / 8 + row * (m.rowBits / 8) +
         column * (m.colBits / 8);
}

// A sample moved between depths: 16-bit samples hold 0..32768.
uint32_t Convert(uint32_t v, int fromBytes, int toBytes) {
  if (fromBytes == toBytes) return v;
  // Both ways round down. Going to 8 bits, 32768 gives 255 and 16384 gives 127, and the min holds
  // values above 32768 at 255; going to 16 bits, 128 gives 128 * 32768 / 255 = 16448.
  return fromBytes == 2 ? std::min<uint32_t>((v * 255) >> 15, 255) : v * 32768 / 255;
}

// The rectangle moved into the port buffer's coordinates and clipped to
// it; skip is how far the cut moved its first row and column.
tCRect IntoBuffer(const CPSChannelDesc& port, const tCRect& rect, tCPoint& skip) {
  const tCRect& bounds = port.desc.bounds;
  tCRect r(rect.left - bounds.left, rect.top - bounds.top, rect.right - bounds.left,
           rect.bottom - bounds.top);
  // With bounds.left 10 and rect.left 4, r.left is -6: the buffer part starts at column 0 and
  // skip.x is 6, so the sample for buffer column 0 lies in column 6 of the filter's memory.
  skip = {std::max(0, -r.left), std::max(0, -r.top)};
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, port.buffer->width),
          std::min(r.bottom, port.buffer->height)};
}

int32_t ReadCreated(CPSChannelDesc& port, const tCRect& r, const tCRect& source,
                    const PixelMemoryDesc& m) {
  // A port with a buffer answers an empty rectangle with an error, while ReadScaledPixels answers
  // 0 for the other ports.
  if (Width(r) <= 0 || Height(r) <= 0) return kPortBadParameter;
  CPSFilterImageBuffer& buffer = *port.buffer;
  const int bufferBytes = buffer.bytesPerPlane;
  const int memoryBytes = m.depth / 8;
  if (Width(r) == Width(source) && Height(r) == Height(source)) {
    tCPoint skip;
    const tCRect inside = IntoBuffer(port, source, skip);
    if (Width(inside) <= 0 || Height(inside) <= 0) return 0;
    // The loops count from 0, so they rely on the active rectangle to move GetPixelAddress to the
    // corner of inside.
    buffer.SetActiveRect(inside);
    for (int y = 0; y < Height(inside); ++y) {
      const uint8_t* from = buffer.GetPixelAddress(0, y);
      for (int x = 0; x < Width(inside); ++x) {
        const uint32_t v = Load(from + int64_t{x} * bufferBytes, bufferBytes == 2);
        Store(SampleAt(m, y + skip.y, x + skip.x), memoryBytes == 2,
              Convert(v, bufferBytes, memoryBytes));
      }
    }
    return 0;
  }
  // Scaled: the clipped source in floating point, its cut parts scaled into
  // destination pixels.
  const tCRect& bounds = port.desc.bounds;
  // Source pixels per destination pixel; the check at the top has ruled out a division by zero.
  const double sx = static_cast<double>(Width(source)) / Width(r);
  const double sy = static_cast<double>(Height(source)) / Height(r);
  double left = source.left - bounds.left, top = source.top - bounds.top;
  double right = source.right - bounds.left, bottom = source.bottom - bounds.top;
  int firstColumn = 0, firstRow = 0;
  if (left < 0) {
    // The cut is measured in source pixels but skipped in destination ones: a source that starts
    // 10 columns left of the port at sx 2 skips 5 columns of memory.
    firstColumn = static_cast<int>(std::lround(-left / sx));
    left = 0;
  }
  if (top < 0) {
    firstRow = static_cast<int>(std::lround(-top / sy));
    top = 0;
  }
  right = std::min<double>(right, buffer.width);
  bottom = std::min<double>(bottom, buffer.height);
  const tCRect inside(static_cast<int>(left), static_cast<int>(top),
                      static_cast<int>(std::lround(right)), static_cast<int>(std::lround(bottom)));
  if (Width(inside) <= 0 || Height(inside) <= 0) return 0;
  buffer.SetActiveRect(inside);
  // Steps are 16.16 fixed point: an unclipped source 100 wide read into 50 columns gives 0x20000,
  // two source pixels a column. The 64-bit type keeps the shift and the later products from
  // overflowing.
  const int64_t step = (int64_t{Width(buffer.activeRect)} << 16) / Width(r);
  const int64_t stepY = (int64_t{Height(buffer.activeRect)} << 16) / Height(r);
  // Sets where the first column samples. A step of 0x20000 gives o = -0x10000, so column 0 passes
  // 0x10000 to Eased; steps up to 0x8000 give o = 0x8000, and column 0 passes -0x8000.
  const int64_t o = 0x8000 - std::max<int64_t>(step - 0x8000, 0);
  const int64_t oY = 0x8000 - std::max<int64_t>(stepY - 0x8000, 0);
  const int columns = Width(r) - firstColumn;
  const int rows = Height(r) - firstRow;
  for (int j = 0; j < rows; ++j) {
    const int64_t v = Eased(stepY * j - oY);
    for (int i = 0; i < columns; ++i) {
      const int64_t u = Eased(step * i - o);
      const uint32_t sample =
          static_cast<uint32_t>(buffer.Sample(static_cast<int>(u), static_cast<int>(v)));
      Store(SampleAt(m, j + firstRow, i + firstColumn), memoryBytes == 2,
            Convert(sample, bufferBytes, memoryBytes));
    }
  }
  return 0;
}

// The request for a port of a layer or of the merged image: 0, or the
// answer to give the filter.
int32_t ChannelOf(const CPSChannelDesc& port, const SChannelPortRun& run, int& channel) {
  channel = static_cast<int>(port.ChannelPart());
  if (channel != static_cast<int>(CPSChannelDesc::kTransparencyChannel)) return 0;
  if (!run.transparency || run.bitsPerChannel <= 0) return kPortBadParameter;
  // Transparency is the last plane of the pixel: 32 bits per pixel at 8 per channel give plane 32
  // / 8 - 1 = 3.
  channel = run.bitsPerPixel / run.bitsPerChannel - 1;
  return 0;
}

int32_t Exchange(CPSChannelDesc& port, const tCRect& rect, CPSFilterImageBuffer& buffer, int set) {
  const SChannelPortRun& run = SChannelPortRun::Current();
  int channel = 0;
  if (const int32_t refused = ChannelOf(port, run, channel)) return refused;
  SChannelRequest request;
  request.layerIndex = static_cast<int64_t>(port.LayerPart());
  request.buffer = &buffer;
  request.firstChannel = request.lastChannel = channel;
  request.sampling = 1;
  request.rect = rect;
  tCCmdTarget* sender = run.sender;
  // A run without a sender counts as a failure, and any non-zero answer reaches the filter as
  // kPortOutOfMemory, whatever its cause.
  const int answer =
      !sender ? 1
      : set   ? sender->SendToBackbone(kMessageChannelRequest, sender, PayloadOf(&request))
              : sender->QueryBackbone(kMessageChannelRequest, sender, PayloadOf(&request));
  return answer ? kPortOutOfMemory : 0;
}

}  // namespace

SChannelPortRun& SChannelPortRun::Current() {
  static SChannelPortRun run;
  return run;
}

CPSChannelDesc* NewScratchChannel(const tCRect& rect, int depth) {
  if (depth != 8 && depth != 16) return nullptr;
  std::vector<CPSChannelDesc*>& ports = CustomPorts();
  const auto free = std::find(ports.begin(), ports.end(), nullptr);
  // With no null slot, free is end() and slot equals ports.size(), which means a new entry at the
  // back.
  const size_t slot = static_cast<size_t>(free - ports.begin());
  if (slot >= kMaxCustomPorts) return nullptr;
  std::unique_ptr<CPSChannelDesc> port(new (std::nothrow) CPSChannelDesc());
  if (!port) return nullptr;
  // The slot goes in the low 8 bits and the created-layer number above them; DisposeCustomPort
  // finds the port again by these two parts.
  const uint32_t id = CPSChannelDesc::kCreatedLayer << 8 | static_cast<uint32_t>(slot);
  if (port->Init(rect, depth, 0, id, 0, u"Custom")) return nullptr;
  // The table grows after Init has succeeded, and the unique_ptr owns the port until its slot
  // exists, so a failure on the way frees the port and takes up no slot.
  if (slot == ports.size()) ports.push_back(nullptr);
  ports[slot] = port.release();
  return ports[slot];
}

void DisposeCustomPort(CPSChannelDesc* port) {
  if (!port || port->LayerPart() != CPSChannelDesc::kCreatedLayer) return;
  std::vector<CPSChannelDesc*>& ports = CustomPorts();
  const size_t slot = port->ChannelPart();
  // The slot must hold this very port; another one that carries such an id is left alone.
  if (slot >= ports.size() || ports[slot] != port) return;
  delete port;
  ports[slot] = nullptr;
}

void DisposeAllCustomPorts() {
  for (CPSChannelDesc*& port : CustomPorts()) delete port;
  // Clearing drops the null slots too, so numbering starts again at 0.
  CustomPorts().clear();
}

int32_t ReadScaledPixels(CPSChannelDesc* port, const tCRect* rect, const PSScaling* scaling,
                         const PixelMemoryDesc* memory) {
  const SChannelPortRun& run = SChannelPortRun::Current();
  if (!run.bound) return kPortNotBound;
  if (!port || !rect || !scaling || !IsAcceptable(memory, run.depth)) return kPortBadParameter;
  const auto ratio = [](int source, int destination) {
    const double r = destination != 0 ? static_cast<double>(source) / destination : 0;
    return r > 0 ? r : 1.0;
  };
  // A sourceRect 200 wide over a destinationRect 100 wide gives h = 2, so rect.left 10 is read
  // from 20. A zero destination size, or a ratio that is not positive, falls back to 1.
  const double h = ratio(Width(scaling->sourceRect), Width(scaling->destinationRect));
  const double v = ratio(Height(scaling->sourceRect), Height(scaling->destinationRect));
  const auto scaled = [](int value, double by) {
    return static_cast<int>(std::lround(value * by));
  };
  const tCRect source(scaled(rect->left, h), scaled(rect->top, v), scaled(rect->right, h),
                      scaled(rect->bottom, v));
  if (port->buffer) return ReadCreated(*port, *rect, source, *memory);
  if (Width(*rect) <= 0 || Height(*rect) <= 0) return 0;
  CPSFilterImageBuffer buffer;
  const int bytes = memory->depth / 8;
  if (buffer.Allocate(Width(*rect), Height(*rect), 1, bytes, run.pixelFormat))
    return kPortOutOfMemory;
  // The buffer has the size of rect while the request names the source rectangle, so any scaling
  // is left to whoever serves the query.
  if (const int32_t answer = Exchange(*port, source, buffer, 0)) return answer;
  for (int y = 0; y < buffer.height; ++y) {
    const uint8_t* row = buffer.GetBuffer() + int64_t{y} * buffer.rowBytes;
    for (int x = 0; x < buffer.width; ++x)
      Store(SampleAt(*memory, y, x), bytes == 2, Load(row + int64_t{x} * bytes, bytes == 2));
  }
  return 0;
}

int32_t WritePixelsToBaseLevel(CPSChannelDesc* port, const tCRect* rect,
                               const PixelMemoryDesc* memory) {
  const SChannelPortRun& run = SChannelPortRun::Current();
  if (!run.bound) return kPortNotBound;
  if (!port || !rect || !IsAcceptable(memory, run.depth) || !port->desc.writePort)
    return kPortBadParameter;
  const int memoryBytes = memory->depth / 8;
  if (port->buffer) {
    if (Width(*rect) <= 0 || Height(*rect) <= 0) return kPortBadParameter;
    CPSFilterImageBuffer& buffer = *port->buffer;
    tCPoint skip;
    // Writes are unscaled. Parts of rect outside the port are dropped, and a rectangle wholly
    // outside still answers 0.
    const tCRect inside = IntoBuffer(*port, *rect, skip);
    if (Width(inside) <= 0 || Height(inside) <= 0) return 0;
    buffer.SetActiveRect(inside);
    const int bufferBytes = buffer.bytesPerPlane;
    for (int y = 0; y < Height(inside); ++y) {
      uint8_t* to = buffer.GetPixelAddress(0, y);
      for (int x = 0; x < Width(inside); ++x) {
        const uint32_t value = Load(SampleAt(*memory, y + skip.y, x + skip.x), memoryBytes == 2);
        Store(to + int64_t{x} * bufferBytes, bufferBytes == 2,
              Convert(value, memoryBytes, bufferBytes));
      }
    }
    return 0;
  }
  if (Width(*rect) <= 0 || Height(*rect) <= 0) return 0;
  CPSFilterImageBuffer buffer;
  if (buffer.Allocate(Width(*rect), Height(*rect), 1, memoryBytes, run.pixelFormat))
    return kPortOutOfMemory;
  // The filter's memory may have any whole-byte pitch, so samples are gathered one by one into the
  // buffer's own layout before it is sent.
  for (int y = 0; y < buffer.height; ++y) {
    uint8_t* row = buffer.GetBuffer() + int64_t{y} * buffer.rowBytes;
    for (int x = 0; x < buffer.width; ++x)
      Store(row + int64_t{x} * memoryBytes, memoryBytes == 2,
            Load(SampleAt(*memory, y, x), memoryBytes == 2));
  }
  return Exchange(*port, *rect, buffer, 1);
}
