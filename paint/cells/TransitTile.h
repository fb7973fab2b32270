#pragma once
#include <cstdint>

#include "framework/imaging/Image.h"

// The coverage of one tile of cells by the stroke being drawn: 128 x 128
// values, 0 untouched to 65535 fully covered, zero-filled when created. The
// renderer shows it during the stroke; the commit lays it into the paint.
class CTransitTile : public CImage16 {
 public:
  static constexpr int kSize = 128;

  CTransitTile();
  ~CTransitTile() override;

  // Never writes to the tile, so that workers may lock it at once.
  int LockPixels(uint8_t** pixels, const tCPoint* position = nullptr) override;

 private:
  // The tile's pixels, lent by a store of buffers that outlives the tile.
  uint8_t* m_keptBuffer;
};
