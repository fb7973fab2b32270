// The pixels a filter reads and writes during a run, brought up to the
// rectangles and planes it asks for before each call.
#include <algorithm>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "plugins/ChannelRequest.h"
#include "plugins/FilterRunRecord.h"
#include "plugins/PSFilter.h"
#include "plugins/PSFilterImageBuffer.h"

namespace {

constexpr int64_t kUnitRate = 0x10000;

// Negative rates count as 1, just as 0 does.
int64_t RateOf(int32_t rate) { return rate > 0 ? rate : kUnitRate; }

// The rectangle cut to the image's extent in the filter's coordinates,
// which are the image's divided by the rate.
tCRect ClipToImage(const tCRect& rect, int width, int height, int32_t rate) {
  const int64_t r = RateOf(rate);
  const auto extent = [r](int size) {
    // Rounds up so that a partly covered last pixel still counts: 101 pixels at rate 0x20000 give
    // an extent of 51. The cap keeps very small rates from overflowing an int.
    return static_cast<int>(std::min<int64_t>(((int64_t{size} << 16) + r - 1) / r, INT32_MAX));
  };
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, extent(width)),
          std::min(rect.bottom, extent(height))};
}

// A coordinate times the rate, rounded to nearest.
int Scaled(int value, int32_t rate) {
  const int64_t r = RateOf(rate);
  // Adding half a unit before the shift rounds halves up: 5 at rate 0x18000 is 7.5 and gives 8.
  return static_cast<int>((int64_t{value} * r + kUnitRate / 2) >> 16);
}

tCRect ScaledRect(const tCRect& rect, int32_t rate) {
  return {Scaled(rect.left, rate), Scaled(rect.top, rate), Scaled(rect.right, rate),
          Scaled(rect.bottom, rate)};
}

bool IsEmpty(const tCRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

// Prepares input, output and mask in turn and stops at the first failure, leaving the later parts
// of the record as they were. Each step writes the clipped rectangle back into the record, so the
// filter can see what it was really given.
int CPSFilter::PrepareBuffers() {
  if (!runRecord || !inputBuffer || !maskBuffer) return kResultBadParameter;
  if (const int result = PrepareInput()) return result;
  if (const int result = PrepareOutput()) return result;
  return PrepareMask();
}

namespace {

int ChannelCount(const SFilterRunRecord& run) {
  // A count of 0 makes PlanesFit refuse every range.
  return run.bitsPerChannel > 0 ? run.bitsPerPixel / run.bitsPerChannel : 0;
}

bool PlanesFit(int lo, int hi, int channels) {
  return lo >= 0 && hi < channels && int64_t{hi} - lo + 1 <= channels && hi >= lo;
}

}  // namespace

int CPSFilter::PrepareInput() {
  SFilterRunRecord& run = *runRecord;
  record.inRect = ClipToImage(record.inRect, run.width, run.height, record.inputRate);
  const int w = record.inRect.right - record.inRect.left;
  const int h = record.inRect.bottom - record.inRect.top;
  // An empty rectangle is no error: the filter gets null data and zero pitches. The planes are
  // checked after this, so they don't matter when no input is wanted.
  if (w < 1 || h < 1) {
    record.inColumnBytes = 0;
    record.inData = nullptr;
    record.inRowBytes = 0;
    return 0;
  }
  const int channels = ChannelCount(run);
  if (!PlanesFit(record.inLoPlane, record.inHiPlane, channels)) return kResultBadParameter;
  const int n = record.inHiPlane - record.inLoPlane + 1;
  if (record.inPlaneBytes != 1 && record.inPlaneBytes != 2) return kResultBadParameter;
  if (const int result = inputBuffer->Allocate(w, h, n, record.inPlaneBytes, pixelFormat))
    return result;
  SChannelRequest request;
  request.layerIndex = run.layerIndex;
  request.buffer = inputBuffer;
  request.firstChannel = record.inLoPlane;
  request.lastChannel = record.inHiPlane;
  request.sampling = 1;
  // The buffer is sized in the filter's coordinates, the request in the layer's: at rate 0x20000
  // an inRect 50 wide asks for 100 layer columns to be fitted into 50.
  request.rect = ScaledRect(record.inRect, record.inputRate);
  if (const int result = QueryBackbone(kMessageChannelRequest, this, PayloadOf(&request)))
    return result;
  inputBuffer->SetActiveRect({0, 0, w, h});
  // Planes are interleaved, so the step from pixel to pixel covers all of them: planes 0 to 2 at 2
  // bytes a sample give 6.
  record.inColumnBytes = n * record.inPlaneBytes;
  record.inData = inputBuffer->GetBuffer();
  record.inRowBytes = inputBuffer->rowBytes;
  return 0;
}

// Refills the destination image's memory as whole planes, one after the other, each queried from
// the layer. PrepareOutput computes its planar offsets for this layout, so the two must change
// together.
void CPSFilter::MakePlanar() {
  SFilterRunRecord& run = *runRecord;
  CImageBase* image = run.destinationImage;
  CImNavBase nav(image);
  if (!nav.IsValid()) return;
  const int planeBytes = run.bitsPerChannel / 8;
  const int64_t planeSize = int64_t{run.width} * run.height * planeBytes;
  const int64_t imageSize = int64_t{nav.GetRowBytes()} * nav.GetHeight();
  const int channels = image->GetBytesPerElement() * 8 / run.bitsPerChannel;
  // Planes are packed without row padding, so the image is left as it is unless its rows are
  // packed too. Three pixels of 3 bytes take 9 bytes; a row padded to 12 fails this test.
  if (planeSize * channels > imageSize ||
      nav.GetRowBytes() != image->GetBytesPerElement() * run.width)
    return;
  uint8_t* memory = nav.GetRowBytesAt(0);
  for (int c = 0; c < channels; ++c) {
    CPSFilterImageBuffer plane;
    // Colour planes, so that plane c holds channel c of the layer.
    if (plane.Allocate(run.width, run.height, 1, planeBytes, planeBytes == 1 ? 2 : 3)) continue;
    SChannelRequest request;
    request.layerIndex = run.layerIndex;
    request.buffer = &plane;
    request.firstChannel = request.lastChannel = c;
    request.rect = {0, 0, run.width, run.height};
    if (QueryBackbone(kMessageChannelRequest, this, PayloadOf(&request))) continue;
    const int64_t rowBytes = int64_t{run.width} * planeBytes;
    for (int y = 0; y < run.height; ++y) {
      // Plane c starts c * planeSize bytes in: at 100 by 50 and 1 byte a sample, plane 2 starts at
      // 10000.
      std::memcpy(memory + c * planeSize + y * rowBytes,
                  plane.GetBuffer() + int64_t{y} * plane.rowBytes, static_cast<size_t>(rowBytes));
    }
  }
}

int CPSFilter::PrepareOutput() {
  SFilterRunRecord& run = *runRecord;
  // Output has no rate of its own; passing 0 means 1, so outRect is in image pixels.
  record.outRect = ClipToImage(record.outRect, run.width, run.height, 0);
  const tCRect& r = record.outRect;
  if (IsEmpty(r)) {
    record.outColumnBytes = 0;
    record.outData = nullptr;
    record.outRowBytes = 0;
    return 0;
  }
  const int channels = ChannelCount(run);
  if (!PlanesFit(record.outLoPlane, record.outHiPlane, channels)) return kResultBadParameter;
  const int n = record.outHiPlane - record.outLoPlane + 1;
  CImageBase* image = run.destinationImage;
  // The rectangle was cut to the run's size, so a smaller image could not hold it.
  if (!image || image->GetWidth() < run.width || image->GetHeight() < run.height)
    return kResultOutOfMemory;
  // A request for one plane out of several turns the run planar. The flag is set before the fill
  // and not reset here, so later calls keep the layout and don't fill the planes again over the
  // filter's results.
  if (n == 1 && channels > 1 && !run.planar) {
    run.planar = 1;
    if (run.fillPlanes) MakePlanar();
  }
  CImNavBase nav(image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const int64_t w = run.width;
  const int64_t h = run.height;
  const int64_t size = int64_t{nav.GetRowBytes()} * nav.GetHeight();
  int64_t offset;
  int64_t last;
  if (run.planar) {
    record.outColumnBytes = (run.bitsPerChannel / 8) * n;
    const int64_t column = record.outColumnBytes;
    // Whole planes come first, then rows, then columns: in a 100 by 50 image at 1 byte a sample,
    // plane 1 at left 10, top 2 starts at 5000 + 210 = 5210.
    offset = (r.top * w + r.left) * column + record.outLoPlane * column * w * h;
    record.outRowBytes = static_cast<int32_t>(column * w);
    last = offset + (int64_t{r.bottom - r.top} - 1) * column * w + (r.right - r.left) * column;
  } else {
    const int pixel = image->GetBytesPerElement();
    record.outColumnBytes = pixel;
    offset = r.top * int64_t{nav.GetRowBytes()} + r.left * int64_t{pixel} + record.outLoPlane;
    // The image's own pitch: 24-bit rows are padded to whole words.
    record.outRowBytes = nav.GetRowBytes();
    last = offset + (int64_t{r.bottom - r.top} - 1) * nav.GetRowBytes() +
           (int64_t{r.right - r.left} - 1) * pixel + n;
  }
  // Nothing the filter is pointed at lies outside the image.
  if (offset < 0 || last > size) return kResultBadParameter;
  record.outData = nav.GetRowBytesAt(0) + offset;
  return 0;
}

int CPSFilter::PrepareMask() {
  SFilterRunRecord& run = *runRecord;
  record.maskRect = ClipToImage(record.maskRect, run.width, run.height, record.maskRate);
  const int w = record.maskRect.right - record.maskRect.left;
  const int h = record.maskRect.bottom - record.maskRect.top;
  // A run without a selection gives the filter a null mask pointer, even if it asked for a mask
  // rectangle.
  if (w < 1 || h < 1 || !run.selection) {
    record.maskData = nullptr;
    record.maskRowBytes = 0;
    return 0;
  }
  // The mask has one byte a sample whatever the document's depth.
  if (const int result = maskBuffer->Allocate(w, h, 1, 1, 0)) return result;
  SChannelRequest request;
  request.layerIndex = run.layerIndex;
  request.buffer = maskBuffer;
  request.sampling = 1;
  request.selectionMask = 1;
  // As with the input, the rate is applied to the request and not to the buffer, which keeps the
  // size of maskRect.
  request.rect = ScaledRect(record.maskRect, record.maskRate);
  if (const int result = QueryBackbone(kMessageChannelRequest, this, PayloadOf(&request)))
    return result;
  maskBuffer->SetActiveRect({0, 0, w, h});
  record.maskData = maskBuffer->GetBuffer();
  record.maskRowBytes = maskBuffer->rowBytes;
  return 0;
}
