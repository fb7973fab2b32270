#pragma once
#include "framework/base/MemBlock.h"
#include "framework/imaging/PixelARGB.h"
#include "framework/imaging/RLECoding.h"

class CImage;
class CImNav;

using CPixel = PixelARGB;

// A 32-bit image kept run-length coded while it is not drawn, or as its
// plain pixels when coding would not save enough. Coded layout, in words:
// a row table (word y = index of row y's first run), then each row's runs,
// rows one after the other. A run is a header (bit 31 literal, bits 0-30
// count) followed by its pixels (literal) or one pixel standing for all.
//
// Readers seek a pixel and then read on; the cursor hides which form the
// store holds. Reading never leaves the block: damaged data reads as 0.
class CRLE : public CMemBlockT<CPixel> {
 public:
  CRLE() = default;
  ~CRLE() override = default;

  // Words the coded form of the area takes plus one, or width x height when
  // coding would not pay.
  int EstimateSize(const CImNav& nav) const;
  int EstimateImage(CImage* image) const;

  // Replaces the content with the area, coded or plain as the estimate
  // decides. 0; 5 when the block cannot be sized; 6 when a run does not fit.
  int Encode(const CImNav& nav);
  // Encode over the whole image; 5 when it cannot be locked.
  int EncodeImage(CImage* image);
  // Codes the area into the block as it is sized now; 6 when a run does
  // not fit. On success the store takes the area's size.
  int EncodeRuns(const CImNav& nav);

  // 0, or 6 (and a cursor that reads 0) when the pixel lies outside the
  // image or the row's data is damaged.
  int SeekPixel(int x, int y) { return Reader().Seek(x, y, m_cursor); }
  // The pixel at the cursor, then one step on.
  PixelARGB Read() { return Reader().Read(m_cursor); }

  // 0 when the block holds exactly a store of this width and height; data
  // given from outside is checked with it before it is decoded.
  int Validate() const { return Reader().Validate(); }

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int IsCoded() const { return m_coded; }
  // Row samplers keep one cursor per row and swap them in and out.
  CRLECursor GetCursor() const { return m_cursor; }
  void SetCursor(CRLECursor cursor) { m_cursor = cursor; }

 protected:
  RLEReader<RLEWordFormat> Reader() const {
    return {m_buffer, static_cast<int>(m_size), m_width, m_height, m_coded};
  }

  int m_width = 0;
  int m_height = 0;
  int m_coded = 0;
  CRLECursor m_cursor;
};

// A second reader over another store's data with a cursor of its own, so
// that several threads can walk one coded image at once. It borrows the
// data: it never frees or resizes it.
class CRLEWrapper : public CRLE {
 public:
  explicit CRLEWrapper(const CRLE* source);
  ~CRLEWrapper() override;

  int Resize(int64_t count, int zeroFill) override;
};
