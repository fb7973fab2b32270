#include "framework/imaging/Image.h"

#include <cstring>

#include "framework/imaging/ImageBytes.h"
#include "framework/imaging/PixelBuffer.h"
#include "framework/imaging/RLE.h"
#include "framework/imaging/RLE8.h"

namespace {

// The row bytes of an image whose row could never be held count as 0: such
// an image has no pixels.
int RowBytesOf(int width, int bytesPerElement, bool padded) {
  const int64_t bytes = ElementRowBytes(width, bytesPerElement);
  if (bytes < 0) return 0;
  return static_cast<int>(padded ? PadRowBytes(bytes) : bytes);
}

// The pitches of an image's present size. Bands on several threads lock
// one image at once, so a lock stores them only when they changed, and the
// allocations store them before any lock.
void StorePitches(int rowBytes, int bytesPerElement, int& pitchBytes, int& pitchElements) {
  const int elements = bytesPerElement > 0 ? rowBytes / bytesPerElement : 0;
  if (pitchBytes != rowBytes) pitchBytes = rowBytes;
  if (pitchElements != elements) pitchElements = elements;
}

}  // namespace

CImageBase::CImageBase(int option) : tCResourceObject(kResourceTypeImage), m_dibOption(option) {}

CImageBase::~CImageBase() { CImageBase::FreePixels(); }

void CImageBase::FreePixels() {
  // The context draws into the buffer, so it goes first.
  ReleaseMemoryDC();
  if (!m_borrowedPixels) FreePixelBuffer(m_pixels);
  m_pixels = nullptr;
  m_borrowedPixels = 0;
  m_hasPixels = 0;
}

int CImageBase::ResizePoint(tCPoint size) { return Resize(size.x, size.y); }

int CImageBase::Resize(int width, int height) {
  if (width != m_width || height != m_height) return Allocate(width, height);
  Clear();
  return 0;
}

int CImageBase::GetRowBytes() const {
  return RowBytesOf(m_width, m_bytesPerElement, m_dibOption != 0);
}

int CImageBase::LockPixels(uint8_t** pixels, const tCPoint* position) {
  *pixels = nullptr;
  if (!m_hasPixels || !m_pixels || m_bytesPerElement <= 0) return 1;
  // A position may lie on the far edges (an empty rectangle there), never
  // beyond them.
  if (position && (position->x < 0 || position->x > m_width || position->y < 0 ||
                   position->y > m_height)) {
    return 1;
  }
  StorePitches(GetRowBytes(), m_bytesPerElement, m_pitchBytes, m_pitchElements);
  *pixels = m_pixels;
  if (position) {
    *pixels += static_cast<size_t>(position->x) * m_bytesPerElement +
               static_cast<size_t>(position->y) * m_pitchBytes;
  }
  return 0;
}

int CImageBase::LockAllPixels(uint8_t** pixels) { return LockPixels(pixels); }

// The lock is pointer arithmetic only; there is nothing to undo.
int CImageBase::UnlockPixels(const tCPoint*) { return 0; }

int CImageBase::UnlockAllPixels() { return UnlockPixels(); }

void CImageBase::Clear() {
  size_t bytes = 0;
  if (m_pixels && ImageByteCount(GetRowBytes(), m_height, &bytes)) std::memset(m_pixels, 0, bytes);
}

int CImageBase::Compress() { return 0; }

int CImageBase::IsCompressed() const { return 0; }

int CImageBase::Decompress() { return 0; }

int CImageBase::Allocate(int width, int height) {
  if (m_dibOption) return AllocateDib(width, height);
  FreePixels();
  m_width = width;
  m_height = height;
  m_bytesPerElement = m_bitsPerElement / 8;
  // Zeroed by the allocator: large blocks come as untouched zero pages,
  // which cost nothing until they are drawn on.
  if (const int result = AllocateBuffer(1)) return result;
  m_hasPixels = 1;
  return 0;
}

int CImageBase::AllocateDib(int width, int height) {
  FreePixels();
  m_width = width;
  m_height = height;
  m_dibOption = 1;
  m_bytesPerElement = m_bitsPerElement / 8;
  if (const int result = AllocateBuffer(1)) return result;
  m_hasPixels = 1;
  return 0;
}

int CImageBase::AllocateBuffer(int zeroed) {
  // The wrappers' FreePixels does nothing, so a buffer of their own from an
  // earlier allocation may still be here.
  CImageBase::FreePixels();
  size_t bytes = 0;
  if (ElementRowBytes(m_width, m_bytesPerElement) < 0 ||
      !ImageByteCount(GetRowBytes(), m_height, &bytes)) {
    return 5;
  }
  m_pixels = zeroed ? AllocateZeroedPixelBuffer(bytes) : AllocatePixelBuffer(bytes);
  StorePitches(GetRowBytes(), m_bytesPerElement, m_pitchBytes, m_pitchElements);
  return m_pixels ? 0 : 5;
}

void CImageBase::UseBorrowedPixels(uint8_t* pixels, int width, int height) {
  m_width = width;
  m_height = height;
  m_bytesPerElement = m_bitsPerElement / 8;
  CImageBase::FreePixels();
  m_pixels = pixels;
  m_borrowedPixels = 1;
  m_hasPixels = pixels ? 1 : 0;
  StorePitches(GetRowBytes(), m_bytesPerElement, m_pitchBytes, m_pitchElements);
}

CImage::CImage(int option) : CImageBase(option) {}

CImage::CImage(int width, int height, int option) : CImageBase(option) {
  Allocate(width, height);
}

CImage::~CImage() { delete m_runLengthForm; }

void CImage::FreePixels() {
  delete m_runLengthForm;
  m_runLengthForm = nullptr;
  CImageBase::FreePixels();
}

CImage8::CImage8() : CImageBase(0) { m_bitsPerElement = 8; }

CImage8::CImage8(int width, int height) : CImage8() { Allocate(width, height); }

CImage8::~CImage8() { delete m_runLengthForm; }

void CImage8::FreePixels() {
  delete m_runLengthForm;
  m_runLengthForm = nullptr;
  CImageBase::FreePixels();
}

CImage16::CImage16(int option) : CImageBase(option) { m_bitsPerElement = 16; }

CImage16::CImage16(int width, int height, int option) : CImage16(option) {
  Allocate(width, height);
}

CImage16::~CImage16() = default;

CImage24::CImage24(int option) : CImageBase(option) { m_bitsPerElement = 24; }

CImage24::~CImage24() = default;

int CImage24::GetRowBytes() const { return RowBytesOf(m_width, m_bytesPerElement, true); }
