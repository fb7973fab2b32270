/*
 * Builds a kSize-square CImage16 whose pitches are set at construction, and leaves the locking of
 * its pixels to LockTilePixels.
 */
#include "paint/TransitTile.h"

#include "paint/TileLock.h"

CTransitTile::CTransitTile() : CImage16(kSize, kSize, 0) {
  m_pitchBytes = GetRowBytes();
  m_pitchElements = kSize;
}

CTransitTile::~CTransitTile() = default;

int CTransitTile::LockPixels(uint8_t** pixels, const tCPoint* position) {
  return LockTilePixels(m_pixels, m_hasPixels, m_width, m_height, m_bytesPerElement, m_pitchBytes,
                        pixels, position);
}
