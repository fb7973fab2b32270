#pragma once
#include <cstdint>

#include "framework/base/MemBlock.h"
#include "framework/imaging/RLECoding.h"

class CImage;
class CImage8;
class CImNav;
class CImNav8;

// An 8-bit image (grey, alpha or mask values) kept run-length coded, or as
// its plain values when coding would not save enough. Coded layout, in
// bytes: a row table of little-endian 32-bit byte offsets, then each row's
// runs. A run is a header byte (bit 7 literal, bits 0-6 count, 1 to 126)
// followed by its values (literal) or one value standing for all.
//
// A store can also code one channel of a 32-bit image: its alpha, or its
// green byte (where masks and blurred shapes keep their values).
// Reading never leaves the block: damaged data reads as 0.
class CRLE8 : public CMemBlockT<unsigned char> {
 public:
  CRLE8() = default;
  ~CRLE8() override = default;

  // Bytes the coded form takes plus one, or width x height when coding
  // would not pay.
  int EstimateBytes(const CImNav8& nav) const;
  // The same for the alpha (alpha non-zero) or green channel of each pixel.
  int EstimateChannelBytes(const CImNav& nav, int alpha) const;
  int EstimateImage8(CImage8* image) const;

  // Each replaces the content with the area, coded or plain as the
  // estimate decides: 0; 5 when the block cannot be sized or an image
  // cannot be locked; 6 when a run does not fit.
  int Encode(const CImNav8& nav);
  int EncodeImage8(CImage8* image);
  int EncodeChannel(const CImNav& nav, int alpha);
  int EncodeImage(CImage* image, int alpha);
  // Code the area into the block as it is sized now; 6 when a run does
  // not fit. On success the store takes the area's size.
  int EncodeRuns(const CImNav8& nav);
  int EncodeChannelRuns(const CImNav& nav, int alpha);

  // A plain store of width x height values, all 0, for a caller that
  // fills the values itself: 0, or 5 when the block cannot be sized.
  int SetRawSize(int width, int height);
  // Plain stores only: row y's values; null otherwise or outside.
  uint8_t* GetRawRow(int y);

  // 0, or 6 (and a cursor that reads 0) when the value lies outside the
  // image or the row's data is damaged.
  int SeekPixel(int x, int y) { return Reader().Seek(x, y, m_cursor); }
  // The value at the cursor, then one step on.
  uint8_t Read() { return Reader().Read(m_cursor); }

  // 0 when the block holds exactly a store of this width and height.
  int Validate() const { return Reader().Validate(); }

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int IsCoded() const { return m_coded; }
  CRLECursor GetCursor() const { return m_cursor; }
  void SetCursor(CRLECursor cursor) { m_cursor = cursor; }

 private:
  // The runs of the source into the block as it is sized; on success the
  // store takes the source's size.
  template <class Source>
  int TakeRuns(const Source& source);

  RLEReader<RLEByteFormat> Reader() const {
    return {m_buffer, static_cast<int>(m_size), m_width, m_height, m_coded};
  }

  int m_width = 0;
  int m_height = 0;
  int m_coded = 0;
  CRLECursor m_cursor;
};
