/*
 * Fills the 32-bit store from an image area and sets up borrowed readers over it. An area becomes
 * a pixel source for the shared coding templates: the estimate picks plain or coded form, then the
 * block is sized and written.
 */
#include "framework/imaging/RLE.h"

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

RLEPixelSource PixelsOf(const CImNav& nav) {
  return {nav.GetPixels(), nav.GetStride(), nav.GetWidth(), nav.GetHeight()};
}

}  // namespace

int CRLE::EstimateSize(const CImNav& nav) const {
  return EstimateRLEUnits<RLEWordFormat>(PixelsOf(nav));
}

int CRLE::EstimateImage(CImage* image) const {
  CImNav nav(image);
  if (nav.IsValid()) return EstimateSize(nav);
  // An image whose pixels cannot be reached still gets its plain size.
  return image ? ClampRLECount(int64_t{image->GetWidth()} * image->GetHeight()) : 0;
}

int CRLE::Encode(const CImNav& nav) {
  return EncodeRLE<RLEWordFormat>(PixelsOf(nav), EstimateSize(nav), *this, m_width, m_height,
                                  m_coded);
}

int CRLE::EncodeImage(CImage* image) {
  CImNav nav(image);
  return nav.IsValid() ? Encode(nav) : 5;
}

int CRLE::EncodeRuns(const CImNav& nav) {
  const int result = EncodeRLERuns<RLEWordFormat>(PixelsOf(nav), *this, m_coded);
  // After a failure the old size stays, though the coded flag is already 0.
  if (result == 0) {
    m_width = nav.GetWidth();
    m_height = nav.GetHeight();
  }
  return result;
}

CRLEWrapper::CRLEWrapper(const CRLE* source) {
  if (!source) return;
  m_width = source->GetWidth();
  m_height = source->GetHeight();
  m_coded = source->IsCoded();
  m_size = source->GetSize();
  // Read only: the wrapper never writes through the borrowed pointer.
  m_buffer = const_cast<CPixel*>(source->GetBuffer());
}

CRLEWrapper::~CRLEWrapper() {
  // The block belongs to the source store, so the base destructor must not find it.
  m_buffer = nullptr;
  m_size = 0;
}

// Encoding reads 0 as a failed resize and answers 5 before it writes to the borrowed block.
int CRLEWrapper::Resize(int64_t, int) { return 0; }
