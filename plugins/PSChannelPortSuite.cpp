/*
 * Runs whole-channel operations by name for filters: a name is looked up first among the
 * operations filters have registered, then among the built-in ones. A built-in operation reads the
 * input port into a work buffer, changes that buffer in place and writes it to the output port,
 * after blending it with the output's present pixels if a mask could be read. The registrations
 * live in the one suite object that Get returns. Document size, depth, pixel format and the bound
 * flag come from the current SChannelPortRun, which must be bound before a built-in operation can
 * touch pixels.
 */
#include "plugins/PSChannelPortSuite.h"

#include <cstring>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "plugins/ChannelPorts.h"
#include "plugins/FilterSamples.h"
#include "plugins/PSChannelDesc.h"
#include "plugins/PSFilterImageBuffer.h"

using namespace filter_samples;

namespace {

// kNone marks an unknown name; kUnchanged marks a known one whose work buffer is written just as
// it was read.
enum class Builtin { kNone, kBlur, kUnchanged, kSetPixels };

tCString TextOf(const char* name) {
  tCString text;
  text.AssignNarrow(name);
  return text;
}

// Both sides are upper-cased before the comparison, so built-in names match in any case, unlike
// the exact match in Registered.
Builtin BuiltinOf(const tCString& name) {
  struct SName {
    const tChar* text;
    Builtin kind;
  };
  static constexpr SName kNames[] = {
      {u"Photoshop Gaussian Blur Filter", Builtin::kBlur},
      {u"Photoshop Minimum Filter", Builtin::kUnchanged},
      {u"Photoshop Maximum Filter", Builtin::kUnchanged},
      {u"Photoshop Median Filter", Builtin::kUnchanged},
      {u"Photoshop Copy Pixels", Builtin::kUnchanged},
      {u"Photoshop Set Pixels", Builtin::kSetPixels},
  };
  tCString upper = name;
  upper.MakeUpper();
  for (const SName& entry : kNames) {
    tCString known(entry.text);
    known.MakeUpper();
    if (known.View() == upper.View()) return entry.kind;
  }
  return Builtin::kNone;
}

int Width(const tCRect& r) { return r.right - r.left; }
int Height(const tCRect& r) { return r.bottom - r.top; }

// The buffer's data as a filter's memory description.
PixelMemoryDesc MemoryOf(CPSFilterImageBuffer& buffer) {
  // The row and column steps are given in bits, hence the factors of 8. The column step is one
  // sample, which holds because the buffers described here have a single plane.
  return {buffer.GetBuffer(), buffer.rowBytes * 8, buffer.bytesPerPlane * 8, 0,
          buffer.bytesPerPlane * 8};
}

// o toward n by the 8-bit mask sample m.
uint32_t Blend(uint32_t o, uint32_t n, uint32_t m, bool wide) {
  // The signed 64-bit difference lets n lie below o. A mask of 255 gives the factor 256, so the
  // result is exactly n.
  if (wide) return static_cast<uint32_t>(int64_t{o} + (((int64_t{n} - o) * (m + 1)) >> 8));
  // Stretches the mask from 0..255 to 0..256 without a division: 127 stays 127, 128 becomes 129
  // and 255 becomes 256. With o = 0, n = 255 and m = 255 the next line gives (255 * 256 + 127) >>
  // 8 = 255, so a full mask reaches n. The branch on n < o keeps the unsigned differences from
  // wrapping.
  const uint32_t w = (m * 8454401u) >> 23;
  return n < o ? o - (((o - n) * w + 127) >> 8) : o + (((n - o) * w + 127) >> 8);
}

}  // namespace

CPSChannelPortSuite& CPSChannelPortSuite::Get() {
  static CPSChannelPortSuite suite;
  return suite;
}

// Returns the earliest registration of the name. The pointer leads into the vector, so it holds
// only until an operation is added or removed.
const CPSChannelPortSuite::SOperation* CPSChannelPortSuite::Registered(const tCString& name) const {
  for (const SOperation& op : m_operations)
    if (op.name.View() == name.View()) return &op;
  return nullptr;
}

int32_t CPSChannelPortSuite::SupportsOperation(const char* name, int* supported) const {
  if (!name || !supported) return kPortBadParameter;
  const tCString text = TextOf(name);
  *supported = BuiltinOf(text) != Builtin::kNone || Registered(text) ? 1 : 0;
  return 0;
}

// A name registered twice is stored twice; lookups and removal then take the older entry first.
int32_t CPSChannelPortSuite::RegisterOperation(const char* name, OperationProc proc,
                                               int32_t reference) {
  if (!name || !proc) return kPortBadParameter;
  try {
    m_operations.push_back({TextOf(name), proc, reference});
  } catch (const std::bad_alloc&) {
    return kPortOutOfMemory;
  }
  return 0;
}

// Hands back the reference given at registration, so that the filter can release what it stands
// for. An unknown name also answers 0 and leaves *reference as it was, and of several entries with
// the name only the first goes.
int32_t CPSChannelPortSuite::RemoveOperation(const char* name, int32_t* reference) {
  if (!name || !reference) return kPortBadParameter;
  const tCString text = TextOf(name);
  for (auto op = m_operations.begin(); op != m_operations.end(); ++op) {
    if (op->name.View() != text.View()) continue;
    *reference = op->reference;
    m_operations.erase(op);
    return 0;
  }
  return 0;
}

int CPSChannelPortSuite::OpGaussianBlur(CPSFilterImageBuffer& buffer, const void* parameters) {
  if (!parameters) return kResultBadParameter;
  // The parameter block is the filter's memory and may not be aligned for an int32_t, so the value
  // is copied out. 0x00018000, for example, is a radius of 1.5.
  int32_t fixed;
  std::memcpy(&fixed, parameters, sizeof fixed);
  const float radius = static_cast<float>(fixed) / 65536.0f;
  const tCRect& a = buffer.activeRect;
  const bool wide = buffer.bytesPerPlane == 2;
  // The blur works on a 16-bit copy of the active rectangle; the buffer itself is not written
  // until the blur has succeeded, so a failure leaves it unchanged.
  CImage16 image(Width(a), Height(a));
  CImNav16 nav(&image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  for (int y = 0; y < Height(a); ++y) {
    const uint8_t* from = buffer.GetPixelAddress(0, y);
    uint16_t* row = nav.GetRow(y);
    for (int x = 0; x < Width(a); ++x) {
      const uint32_t v = Load(from + x * buffer.bytesPerPlane, wide);
      // 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535 and 128 becomes 32896.
      // The shift by 8 on the way back restores 128 exactly where the blur changed nothing.
      row[x] = static_cast<uint16_t>(wide ? v : v * 257);
    }
  }
  if (!BlurNav16(&nav, radius)) return kResultOutOfMemory;
  for (int y = 0; y < Height(a); ++y) {
    uint8_t* to = buffer.GetPixelAddress(0, y);
    const uint16_t* row = nav.GetRow(y);
    for (int x = 0; x < Width(a); ++x)
      Store(to + x * buffer.bytesPerPlane, wide, wide ? row[x] : row[x] >> 8);
  }
  return 0;
}

// The parameter is read as 32 bits at either depth and cut to the sample's width: 0x1FF stores
// 0xFF in an 8-bit buffer.
int CPSChannelPortSuite::OpSetPixels(CPSFilterImageBuffer& buffer, const void* parameters) {
  if (!parameters) return kResultBadParameter;
  uint32_t value;
  std::memcpy(&value, parameters, sizeof value);
  const bool wide = buffer.bytesPerPlane == 2;
  const tCRect& a = buffer.activeRect;
  for (int y = 0; y < Height(a); ++y) {
    uint8_t* row = buffer.GetPixelAddress(0, y);
    for (int x = 0; x < Width(a); ++x)
      Store(row + x * buffer.bytesPerPlane, wide, wide ? value & 0xFFFFu : value & 0xFFu);
  }
  return 0;
}

// The order of the checks matters: a registered operation is called before the rectangle, the
// ports and the bound flag are looked at, so its procedure must check them itself. For the
// built-in ones an empty rectangle is a success even when no run is bound.
int32_t CPSChannelPortSuite::ApplyOperation(const char* name, CPSChannelDesc* input,
                                            CPSChannelDesc* output, CPSChannelDesc* mask,
                                            void* parameters, const tCRect* given) {
  if (!name) return kPortBadParameter;
  const SChannelPortRun& run = SChannelPortRun::Current();
  // Document sides pass through 16 bits when no rectangle is given, so only values up to 32767
  // arrive unchanged.
  const auto narrow = [](int v) { return static_cast<int>(static_cast<int16_t>(v)); };
  const tCRect rect =
      given ? *given : tCRect(0, 0, narrow(run.documentWidth), narrow(run.documentHeight));
  const tCString text = TextOf(name);
  // Searched before the built-in names, so a filter that registers the exact name of a built-in
  // operation replaces it.
  if (const SOperation* op = Registered(text))
    return op->proc(input, output, mask, parameters, &rect, op->reference);
  if (Width(rect) <= 0 || Height(rect) <= 0) return 0;
  if (!run.bound) return kPortNotBound;
  if (!input || !output) return kPortBadParameter;
  // The same rectangle as source and destination asks for the pixels at their own size.
  const PSScaling unscaled{rect, rect};
  CPSFilterImageBuffer weights;
  bool masked = false;
  if (mask) {
    // Mask samples are one byte each at any image depth, which is why the blend indexes them as
    // m[x] and the others as x * bytes.
    if (weights.Allocate(Width(rect), Height(rect), 1, 1, 0)) return kPortOutOfMemory;
    const PixelMemoryDesc memory = MemoryOf(weights);
    // A mask that cannot be read is no error: the operation then applies at full strength to the
    // whole rectangle. Only a failed allocation ends the call.
    masked = ReadScaledPixels(mask, &rect, &unscaled, &memory) == 0;
    if (!masked) weights.Free();
  }
  // A depth of 8 gives 1 byte per sample, 16 gives 2.
  const int bytes = run.depth / 8;
  CPSFilterImageBuffer work;
  if (work.Allocate(Width(rect), Height(rect), 1, bytes, run.pixelFormat)) return kPortOutOfMemory;
  const PixelMemoryDesc workMemory = MemoryOf(work);
  // The input is copied whole before anything is written, so input and output may be the same
  // port.
  if (const int32_t read = ReadScaledPixels(input, &rect, &unscaled, &workMemory)) return read;
  int answer = 0;
  switch (BuiltinOf(text)) {
    case Builtin::kBlur:
      answer = OpGaussianBlur(work, parameters);
      break;
    case Builtin::kSetPixels:
      answer = OpSetPixels(work, parameters);
      break;
    case Builtin::kUnchanged:
      break;
    // An unknown name is refused only here, after the input was read but before the output is
    // touched.
    case Builtin::kNone:
      return kResultBadParameter;
  }
  if (answer) return answer;
  const bool wide = bytes == 2;
  // The row loops below use one x and y for both buffers, so their sizes must agree.
  if (masked && weights.width == work.width && weights.height == work.height) {
    CPSFilterImageBuffer blended;
    if (blended.Allocate(Width(rect), Height(rect), 1, bytes, run.pixelFormat))
      return kPortOutOfMemory;
    const PixelMemoryDesc blendedMemory = MemoryOf(blended);
    // The blend starts from what the output holds now, not from the input: where the mask is weak,
    // the output's old pixels remain.
    if (const int32_t read = ReadScaledPixels(output, &rect, &unscaled, &blendedMemory))
      return read;
    for (int y = 0; y < work.height; ++y) {
      uint8_t* o = blended.GetBuffer() + int64_t{y} * blended.rowBytes;
      const uint8_t* n = work.GetBuffer() + int64_t{y} * work.rowBytes;
      const uint8_t* m = weights.GetBuffer() + int64_t{y} * weights.rowBytes;
      for (int x = 0; x < work.width; ++x)
        Store(o + x * bytes, wide,
              Blend(Load(o + x * bytes, wide), Load(n + x * bytes, wide), m[x], wide));
    }
    return WritePixelsToBaseLevel(output, &rect, &blendedMemory);
  }
  return WritePixelsToBaseLevel(output, &rect, &workMemory);
}
