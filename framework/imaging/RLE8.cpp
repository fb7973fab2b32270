/*
 * Fills the 8-bit store from an 8-bit area or from one channel of 32-bit pixels. Both kinds of
 * input are wrapped as sources with the same shape, so one set of coding templates serves them.
 * The estimate must come from the same source and channel as the encoding, since the coded block
 * is sized from it.
 */
#include "framework/imaging/RLE8.h"

#include <climits>
#include <cstddef>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

RLEByteSource ValuesOf(const CImNav8& nav) {
  return {nav.GetPixels(), nav.GetStride(), nav.GetWidth(), nav.GetHeight()};
}

// The alpha (bits 24 to 31) or the green (bits 8 to 15) of each pixel.
RLEChannelSource ChannelOf(const CImNav& nav, int alpha) {
  return {nav.GetPixels(), nav.GetStride(), nav.GetWidth(), nav.GetHeight(), alpha ? 24 : 8};
}

}  // namespace

int CRLE8::EstimateBytes(const CImNav8& nav) const {
  return EstimateRLEUnits<RLEByteFormat>(ValuesOf(nav));
}

int CRLE8::EstimateChannelBytes(const CImNav& nav, int alpha) const {
  return EstimateRLEUnits<RLEByteFormat>(ChannelOf(nav, alpha));
}

int CRLE8::EstimateImage8(CImage8* image) const {
  CImNav8 nav(image);
  if (nav.IsValid()) return EstimateBytes(nav);
  return image ? ClampRLECount(int64_t{image->GetWidth()} * image->GetHeight()) : 0;
}

int CRLE8::Encode(const CImNav8& nav) {
  // The plain form is taken from 0.8 of the value count: a 100 x 100 area is coded only when its
  // estimate is below 8000.
  return EncodeRLE<RLEByteFormat>(ValuesOf(nav), EstimateBytes(nav), *this, m_width, m_height,
                                  m_coded);
}

int CRLE8::EncodeImage8(CImage8* image) {
  CImNav8 nav(image);
  return nav.IsValid() ? Encode(nav) : 5;
}

int CRLE8::EncodeChannel(const CImNav& nav, int alpha) {
  return EncodeRLE<RLEByteFormat>(ChannelOf(nav, alpha), EstimateChannelBytes(nav, alpha), *this,
                                  m_width, m_height, m_coded);
}

int CRLE8::EncodeImage(CImage* image, int alpha) {
  CImNav nav(image);
  return nav.IsValid() ? EncodeChannel(nav, alpha) : 5;
}

int CRLE8::EncodeRuns(const CImNav8& nav) { return TakeRuns(ValuesOf(nav)); }

int CRLE8::EncodeChannelRuns(const CImNav& nav, int alpha) { return TakeRuns(ChannelOf(nav, alpha)); }

template <class Source>
int CRLE8::TakeRuns(const Source& source) {
  // The block keeps its size here, so the caller must have made it large enough beforehand.
  const int result = EncodeRLERuns<RLEByteFormat>(source, *this, m_coded);
  if (result == 0) {
    m_width = source.width;
    m_height = source.height;
  }
  return result;
}

int CRLE8::SetRawSize(int width, int height) {
  // The product is taken in 64 bits: 65536 x 32768 is one more than an int holds and is refused.
  if (width < 0 || height < 0 || int64_t{width} * height > INT32_MAX) return kResultOutOfMemory;
  if (!Resize(width * height, 1)) return kResultOutOfMemory;
  m_width = width;
  m_height = height;
  m_coded = 0;
  // An old cursor could point into the middle of the former content.
  m_cursor = CRLECursor();
  return kResultSuccess;
}

uint8_t* CRLE8::GetRawRow(int y) {
  if (m_coded || y < 0 || y >= m_height || !m_buffer) return nullptr;
  // Rows follow one another without padding: with width 5, row 2 starts at index 10.
  return m_buffer + static_cast<ptrdiff_t>(y) * m_width;
}
