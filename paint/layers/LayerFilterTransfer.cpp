// Pixels between a filter's plane buffer and the images of the run: the
// selection mask, the canvas composite and the filter's source and work
// images of the layer being filtered.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/layers/FilterBufferSamples.h"
#include "paint/layers/FilterPixelRows.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "plugins/ChannelRequest.h"
#include "plugins/FilterSamples.h"
#include "plugins/PSFilterImageBuffer.h"

using namespace filter_buffer;
using filter_samples::Eased;

namespace {

// One hint per 64 bytes, a common cache line size; prefetching changes no data, so a poor guess
// costs time and not correctness.
void PrefetchRow(const uint8_t* row, int bytes) {
  for (int offset = 0; offset < bytes; offset += 64) __builtin_prefetch(row + offset);
}

// These values repeat the enum in LayerFilterExchange.cpp and travel between the two as a plain
// int, so both lists must stay equal.
enum : int { kFromMask = 0, kFromComposite = 1, kFromFilterImages = 2 };

// The plain mean is the same whichever end red lies at, so both byte orders can use it; the
// division drops the remainder, so 10, 11 and 11 give 10.
uint32_t Grey(uint32_t p) { return ((p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu)) / 3; }

// The selection as a cell's coverage, 0..255 (the mask holds 0 in the high
// byte where a cell is fully selected).
uint32_t Coverage(uint32_t cell) {
  // Both bytes are inverted and multiplied, so the low byte scales the high one down: 0x0000 gives
  // 255, 0x8000 gives 255 * 127 / 255 = 127, and 0x00FF gives 0.
  const uint32_t m = ~cell & 0xFFFFu;
  return (m & 0xFFu) * (m >> 8) / 255;
}

// One transfer between the request's buffer and an image.
class CFilterTransfer {
 public:
  // Only references are kept, so the request, its buffer and the image must outlive the transfer.
  // request.buffer is dereferenced here, so it must be checked for null before, as
  // TransferFilterPixels does.
  CFilterTransfer(const SChannelRequest& request, CImageBase& image, bool mask, bool redLow)
      : m_request(request),
        m_buffer(*request.buffer),
        m_image(image),
        m_mask(mask),
        m_redLow(redLow),
        m_wide(request.buffer->bytesPerPlane == 2) {}

  // The buffer's size equals the rectangle's: sample for sample, both
  // directions.
  int Direct(int write);
  // Another size: scaled into the buffer, reading only.
  int Scaled();

 private:
  void StoreColour(uint32_t p, uint8_t* at) const;
  void StoreMask(uint32_t value, uint8_t* at) const { WriteSample(at, m_wide, value); }
  void WriteBack(const uint8_t* at, uint8_t* pixel) const;
  // Planes 0, 1 and 2 are red, green and blue: plane 0 takes shift 0 when red lies low and shift
  // 16 otherwise. Plane 3 is the top byte in both orders.
  uint32_t PlaneOf(uint32_t p, int k) const {
    if (k == 3) return p >> 24;
    return p >> (8 * (m_redLow ? k : 2 - k)) & 0xFFu;
  }
  // The divisor 130050 is twice 255 * 255, so the full product 65025 becomes 32768 in a wide
  // buffer and 255 in a narrow one.
  uint32_t MaskValue(uint32_t cell) const {
    const uint32_t m = ~cell & 0xFFFFu;
    const uint64_t product = uint64_t{m & 0xFFu} * (m >> 8);
    return static_cast<uint32_t>(m_wide ? product * 65536 / 130050 : product / 255);
  }
  // A coverage 0..255 as the buffer's mask sample.
  uint32_t FromCoverage(uint32_t c) const { return m_wide ? 32768 - c * 32768 / 255 : 255 - c; }

  const SChannelRequest& m_request;
  // Not const, because Direct and Scaled set its active rectangle to the part the image covers.
  CPSFilterImageBuffer& m_buffer;
  CImageBase& m_image;
  bool m_mask;
  bool m_redLow;
  bool m_wide;
};

void CFilterTransfer::StoreColour(uint32_t p, uint8_t* at) const {
  const int step = m_buffer.bytesPerPlane;
  if (IsGray(m_buffer.pixelFormat)) {
    // A single gray plane carries grey when firstChannel is 0 and alpha otherwise; two planes
    // carry both, grey first.
    const uint32_t first = m_buffer.planes == 2 || m_request.firstChannel == 0 ? Grey(p) : p >> 24;
    WriteSample(at, m_wide, FromByte(first, m_wide));
    if (m_buffer.planes == 2) WriteSample(at + step, m_wide, FromByte(p >> 24, m_wide));
    return;
  }
  for (int k = m_request.firstChannel; k <= m_request.lastChannel; ++k) {
    // A fully transparent pixel gives zero in each requested plane, so colour left under alpha 0
    // does not reach the buffer.
    const uint32_t v = (p >> 24) == 0 ? 0 : PlaneOf(p, k);
    WriteSample(at + (k - m_request.firstChannel) * step, m_wide, FromByte(v, m_wide));
  }
}

// Runs on the work image alone, since TransferFilterPixels refuses set for the other sources. A
// 3-byte pixel has no place for alpha, so alpha samples are dropped there.
void CFilterTransfer::WriteBack(const uint8_t* at, uint8_t* pixel) const {
  const int step = m_buffer.bytesPerPlane;
  const auto sample = [&](int i) { return ToByte(ReadSample(at + i * step, m_wide), m_wide); };
  const bool packed = m_image.GetBytesPerElement() == 3;
  if (IsGray(m_buffer.pixelFormat)) {
    const bool grey = m_buffer.planes == 2 || m_request.firstChannel == 0;
    if (packed) {
      if (grey) std::memset(pixel, static_cast<int>(sample(0)), 3);
      return;
    }
    uint32_t p;
    std::memcpy(&p, pixel, 4);
    if (m_buffer.planes == 2) {
      p = sample(0) * 0x010101u | sample(1) << 24;
    } else if (grey) {
      // Grey without alpha makes the pixel opaque, so 0x40 becomes 0xFF404040; an alpha plane
      // alone, below, leaves the colour bits as they were.
      p = 0xFF000000u + sample(0) * 0x010101u;
    } else {
      p = (p & 0xFFFFFFu) | sample(0) << 24;
    }
    std::memcpy(pixel, &p, 4);
    return;
  }
  for (int k = m_request.firstChannel; k <= m_request.lastChannel; ++k) {
    if (packed && k > 2) continue;
    // The channel number doubles as the byte offset, which fits an image with red in its first
    // byte, and channels outside the request keep their bytes.
    pixel[k] = static_cast<uint8_t>(sample(k - m_request.firstChannel));
  }
}

int CFilterTransfer::Direct(int write) {
  const int iw = m_image.GetWidth();
  const int ih = m_image.GetHeight();
  tCRect r = m_request.rect;
  // What is cut from the rectangle is cut from the same side of the buffer, so both keep one size.
  // With a 100-wide buffer, a rectangle from -10 to 90 and an image 80 wide, the image part is 0
  // to 80 and the active part 10 to 90.
  tCRect active(0, 0, m_buffer.width, m_buffer.height);
  if (r.left < 0) {
    active.left = -r.left;
    r.left = 0;
  }
  if (r.top < 0) {
    active.top = -r.top;
    r.top = 0;
  }
  if (r.right > iw) {
    active.right -= r.right - iw;
    r.right = iw;
  }
  if (r.bottom > ih) {
    active.bottom -= r.bottom - ih;
    r.bottom = ih;
  }
  // A rectangle wholly off the image ends here, before the buffer's active rectangle is touched.
  if (r.right <= r.left || r.bottom <= r.top || active.right <= active.left ||
      active.bottom <= active.top) {
    return kResultBadParameter;
  }
  m_buffer.SetActiveRect(active);
  CImNavBase nav(&m_image, &r);
  // The loops pair image and buffer pixels one to one by the view's size, so a view of another
  // size than r is refused.
  if (!nav.IsValid() || nav.GetWidth() != r.right - r.left || nav.GetHeight() != r.bottom - r.top)
    return kResultBadParameter;
  const int bytes = m_image.GetBytesPerElement();
  const int pixelStep = m_buffer.planes * m_buffer.bytesPerPlane;
  // The common request, 8-bit colour planes from the first on of an image
  // with red in its low byte: each pixel's first bytes as they lie, or
  // nothing where it is transparent.
  if (!write && !m_mask && !m_wide && m_redLow && bytes == 4 &&
      !IsGray(m_buffer.pixelFormat) && m_request.firstChannel == 0 &&
      m_request.lastChannel + 1 == m_buffer.planes && m_buffer.planes <= 4) {
    // With four 8-bit planes a buffer pixel is as long as an image pixel, so a row goes in one
    // call; with fewer planes the two steps differ and each pixel is copied alone.
    const size_t planes = static_cast<size_t>(m_buffer.planes);
    for (int y = 0; y < nav.GetHeight(); ++y) {
      const uint8_t* row = nav.GetRowBytesAt(y);
      uint8_t* samples = m_buffer.GetPixelAddress(0, y);
      if (planes == 4) {
        // The next row is fetched while this one is copied: the rows of a
        // tile lie a whole image row apart.
        if (y + 1 < nav.GetHeight()) PrefetchRow(nav.GetRowBytesAt(y + 1), 4 * nav.GetWidth());
        filter_pixel_rows::KeepVisibleRow(row, samples, nav.GetWidth());
        continue;
      }
      for (int x = 0; x < nav.GetWidth(); ++x, samples += pixelStep, row += 4) {
        if (row[3] == 0)
          std::memset(samples, 0, planes);
        else
          std::memcpy(samples, row, planes);
      }
    }
    return kResultSuccess;
  }
  for (int y = 0; y < nav.GetHeight(); ++y) {
    uint8_t* row = nav.GetRowBytesAt(y);
    uint8_t* samples = m_buffer.GetPixelAddress(0, y);
    for (int x = 0; x < nav.GetWidth(); ++x, samples += pixelStep) {
      uint8_t* pixel = row + x * bytes;
      if (write) {
        WriteBack(samples, pixel);
      } else if (m_mask) {
        // Copied out with memcpy because a byte pointer promises no alignment for a wider read.
        uint16_t cell;
        std::memcpy(&cell, pixel, 2);
        StoreMask(MaskValue(cell), samples);
      } else {
        uint32_t p;
        std::memcpy(&p, pixel, 4);
        StoreColour(p, samples);
      }
    }
  }
  return kResultSuccess;
}

int CFilterTransfer::Scaled() {
  const int iw = m_image.GetWidth();
  const int ih = m_image.GetHeight();
  tCRect r = m_request.rect;
  const int rw = r.right - r.left;
  const int rh = r.bottom - r.top;
  if (rw <= 0 || rh <= 0) return kResultBadParameter;
  // Buffer samples per image pixel, used to turn clipped image pixels into buffer margins: a
  // 200-wide rectangle into 100 samples gives 0.5, so 20 pixels off the left edge leave a margin
  // of 10.
  const float sx = static_cast<float>(m_buffer.width) / static_cast<float>(rw);
  const float sy = static_cast<float>(m_buffer.height) / static_cast<float>(rh);
  float left = 0, top = 0;
  auto right = static_cast<float>(m_buffer.width);
  auto bottom = static_cast<float>(m_buffer.height);
  if (r.left < 0) {
    left = static_cast<float>(-r.left) * sx;
    r.left = 0;
  }
  if (r.top < 0) {
    top = static_cast<float>(-r.top) * sy;
    r.top = 0;
  }
  if (r.right > iw) {
    right -= static_cast<float>(r.right - iw) * sx;
    r.right = iw;
  }
  if (r.bottom > ih) {
    bottom -= static_cast<float>(r.bottom - ih) * sy;
    r.bottom = ih;
  }
  const auto round = [](float v) {
    return static_cast<int>(std::clamp(std::lround(v), -0x40000000L, 0x40000000L));
  };
  m_buffer.SetActiveRect({round(left), round(top), round(right), round(bottom)});
  // Read back from the buffer, so the steps below follow the rectangle it actually holds.
  const tCRect& active = m_buffer.activeRect;
  const int aw = active.right - active.left;
  const int ah = active.bottom - active.top;
  if (r.right <= r.left || r.bottom <= r.top || aw <= 0 || ah <= 0) return kResultBadParameter;
  const int64_t srcW = r.right - r.left;
  const int64_t srcH = r.bottom - r.top;
  // Image pixels per sample in 16.16 fixed point: 200 pixels into 100 samples give 0x20000. The
  // 64-bit type matters, as a width of 32768 shifted by 16 no longer fits a signed 32-bit int.
  const int64_t xstep = (srcW << 16) / aw;
  const int64_t ystep = (srcH << 16) / ah;
  // Below a twofold reduction in both directions, or when sampling is set, neighbours are
  // interpolated; otherwise each sample averages the block of pixels it covers.
  const bool interpolate = (xstep < 0x20000 && ystep < 0x20000) || m_request.sampling;
  // The bias is half a pixel for steps up to 0x8000, zero at 0x10000, and negative for larger
  // steps, which moves the sampling point forward.
  const int64_t xbias = 0x8000 - std::max<int64_t>(0, xstep - 0x8000);
  const int64_t ybias = 0x8000 - std::max<int64_t>(0, ystep - 0x8000);
  // Just one of the two views gets the image, and only that one is tested for validity.
  CImNav colours(m_mask ? nullptr : &m_image, &r);
  CImNav16 cells(m_mask ? &m_image : nullptr, &r);
  if (m_mask ? !cells.IsValid() : !colours.IsValid()) return kResultBadParameter;
  const int pixelStep = m_buffer.planes * m_buffer.bytesPerPlane;
  for (int y = 0; y < ah; ++y) {
    uint8_t* samples = m_buffer.GetPixelAddress(0, y);
    const int64_t v = Eased(ystep * y - ybias);
    // Each sample covers at least one row and stops at the last: 5 rows into 2 samples give rows 0
    // to 1 and then 2 to 4. Columns follow the same rule, so the pixel count n is never zero.
    const int64_t y0 = (ystep * y) >> 16;
    const int64_t y1 = std::min(std::max(y0 + 1, (ystep * (y + 1)) >> 16), srcH);
    for (int x = 0; x < aw; ++x, samples += pixelStep) {
      if (interpolate) {
        const int64_t u = Eased(xstep * x - xbias);
        if (m_mask) {
          const uint32_t high =
              cells.SampleByteBilinear(static_cast<int>(u), static_cast<int>(v), 1);
          StoreMask(m_wide ? 32768 - high * 32768 / 255 : 255 - high, samples);
        } else {
          StoreColour(colours.SampleBilinear(static_cast<int>(u), static_cast<int>(v)), samples);
        }
        continue;
      }
      const int64_t x0 = (xstep * x) >> 16;
      const int64_t x1 = std::min(std::max(x0 + 1, (xstep * (x + 1)) >> 16), srcW);
      const uint64_t n = static_cast<uint64_t>((x1 - x0) * (y1 - y0));
      if (m_mask) {
        uint64_t c = 0;
        for (int64_t j = y0; j < y1; ++j)
          for (int64_t i = x0; i < x1; ++i)
            c += 255 - Coverage(cells.GetRow(static_cast<int>(j))[i]);
        StoreMask(FromCoverage(static_cast<uint32_t>(255 - c / n)), samples);
        continue;
      }
      // Colours are weighted by alpha so that transparent pixels do not tint the mean: an opaque
      // pixel of red 200 beside a transparent one gives alpha 127 and red still 200. The names
      // assume red in bits 16 to 23, but each channel returns to its own position, so either order
      // survives.
      uint64_t a = 0, red = 0, green = 0, blue = 0;
      for (int64_t j = y0; j < y1; ++j) {
        const PixelARGB* row = colours.GetRow(static_cast<int>(j));
        for (int64_t i = x0; i < x1; ++i) {
          const uint32_t p = row[i];
          const uint32_t alpha = p >> 24;
          a += alpha;
          red += (p >> 16 & 0xFFu) * alpha;
          green += (p >> 8 & 0xFFu) * alpha;
          blue += (p & 0xFFu) * alpha;
        }
      }
      // With no coverage at all the colour sums have no divisor, so the sample becomes 0.
      const uint32_t p = a == 0 ? 0
                                : static_cast<uint32_t>((a / n) << 24 | (red / a) << 16 |
                                                        (green / a) << 8 | blue / a);
      StoreColour(p, samples);
    }
  }
  return kResultSuccess;
}

}  // namespace

// Both filter images must exist even when the mask or the composite is read, so requests fail
// before PrepareFilterImages has made them and after ApplyFilterResult has deleted them.
int CLayerManager::TransferFilterPixels(SChannelRequest* request, int source, int set) {
  if (!request || !request->buffer || !filterSourceImage || !filterWorkImage)
    return kResultBadParameter;
  if (set && source != kFromFilterImages) return kResultBadParameter;
  CPSFilterImageBuffer& buffer = *request->buffer;
  if (CheckBuffer(buffer, request->firstChannel, request->lastChannel)) return kResultBadParameter;
  CImageBase* image = nullptr;
  const bool mask = source == kFromMask;
  if (mask) {
    if (!canvas || !canvas->GetSelectionMode() || buffer.planes != 1) return kResultBadParameter;
    image = canvas->GetSelectionMask();
  } else {
    // The colour planes: 0..3 (gray formats: gray and alpha).
    if (!IsKnownFormat(buffer.pixelFormat) || request->lastChannel > 3 ||
        request->lastChannel - request->firstChannel + 1 != buffer.planes) {
      return kResultBadParameter;
    }
    // Reads take the source image and writes go to the work image, so a filter that reads again
    // after writing still gets its input pixels.
    image = source == kFromComposite ? canvas ? canvas->GetCompositeImage() : nullptr
            : set                    ? filterWorkImage
                                     : filterSourceImage;
  }
  if (!image) return kResultBadParameter;
  const int bytes = image->GetBytesPerElement();
  // A 3-byte image is accepted for writing only, as the reading paths load four bytes per colour
  // pixel.
  if (mask ? bytes != 2 : (bytes != 4 && !(set && bytes == 3))) return kResultBadParameter;
  CFilterTransfer transfer(*request, *image, mask, source == kFromFilterImages);
  const tCRect& r = request->rect;
  // Widened before subtracting, so extreme rectangle edges cannot overflow the comparison.
  const bool sameSize = int64_t{buffer.width} == int64_t{r.right} - r.left &&
                        int64_t{buffer.height} == int64_t{r.bottom} - r.top;
  if (sameSize) return transfer.Direct(set);
  return set ? kResultBadParameter : transfer.Scaled();
}
