/*
 * Builds paint-cell tiles on either of two kinds of storage, tests them for content and blends one
 * toward another through a mask. A tile made without an arena allocates its own buffer, while a
 * map's tile borrows an arena slot and holds it until FreePixels or the destructor gives it back.
 * The content tests return 0 for a tile without storage, and the blend reaches its cells through
 * navigators on both tiles.
 */
#include "paint/cells/PaintCellTile.h"

#include <algorithm>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "paint/blend/MaskBlendAmount.h"
#include "paint/cells/PaintCellTileNav.h"
#include "paint/cells/TileLock.h"

void CPaintCellMap::CPaintCellTile::SetTileSize() {
  // 128 cells of 8 bytes make a row of 1024 bytes, and 128 rows make 131072, which is the arena's
  // slot size.
  m_bitsPerElement = 64;
  m_bytesPerElement = 8;
  m_width = kTileSize;
  m_height = kTileSize;
}

CPaintCellMap::CPaintCellTile::CPaintCellTile() : CImageBase(0) {
  SetTileSize();
  // Zeroed memory in place of a clearing pass: most tiles are made while a
  // record is read, into fresh pages that the system gives as zeros.
  m_hasPixels = AllocateBuffer(1) == 0 ? 1 : 0;
  m_pitchBytes = GetRowBytes();
  m_pitchElements = kTileSize;
}

CPaintCellMap::CPaintCellTile::CPaintCellTile(CPaintCellTileArena& arena, bool zeroFilled)
    : CImageBase(0) {
  SetTileSize();
  m_slot = zeroFilled ? arena.Take() : arena.TakeUncleared();
  // m_arena stays null when no slot was had, so FreePixels then has nothing to give back.
  if (m_slot.cells) m_arena = &arena;
  // Borrowed, so that only FreePixels below gives the slot back.
  UseBorrowedPixels(m_slot.cells, kTileSize, kTileSize);
}

// The slot must go back here, since the base destructor can no longer reach this class's override.
CPaintCellMap::CPaintCellTile::~CPaintCellTile() { FreePixels(); }

void CPaintCellMap::CPaintCellTile::FreePixels() {
  if (m_arena) {
    m_arena->Give(m_slot);
    // Forgetting the arena makes a second call harmless: the destructor also runs FreePixels after
    // an explicit one.
    m_arena = nullptr;
    m_slot = {};
  }
  CImageBase::FreePixels();
}

int CPaintCellMap::CPaintCellTile::LoadFromResourceName(const tCString&, tCStream*,
                                                        tCResourceDirectory*) {
  return kResultNotImplemented;
}

int CPaintCellMap::CPaintCellTile::LoadFromResourceId(int, tCStream*, tCResourceDirectory*) {
  return kResultNotImplemented;
}

int CPaintCellMap::CPaintCellTile::Allocate(int width, int height) {
  const int result = CImageBase::Allocate(width, height);
  m_pitchBytes = GetRowBytes();
  m_pitchElements = m_width;
  return result;
}

int CPaintCellMap::CPaintCellTile::LockPixels(uint8_t** pixels, const tCPoint* position) {
  return LockTilePixels(m_pixels, m_hasPixels, m_width, m_height, m_bytesPerElement, m_pitchBytes,
                        pixels, position);
}

int CPaintCellMap::CPaintCellTile::HoldsPaint() {
  const CPaintCell* cells = GetCells();
  if (!cells) return 0;
  return std::any_of(cells, cells + kCellCount, [](const CPaintCell& c) { return c.HoldsPaint(); });
}

int CPaintCellMap::CPaintCellTile::HasDepth() {
  const CPaintCell* cells = GetCells();
  if (!cells) return 0;
  // Colour alone does not count here, unlike in HoldsPaint.
  return std::any_of(cells, cells + kCellCount,
                     [](const CPaintCell& c) { return c.GetSecondWord() != 0; });
}

int CPaintCellMap::CPaintCellTile::BlendTowardMasked(CPaintCellTile* other, CImNav16* mask) {
  if (!mask || !mask->IsValid() || !other) return 0;
  CPaintCellTileNav here(this);
  CPaintCellTileNav there(other);
  if (!here.IsValid() || !there.IsValid()) return kResultOutOfMemory;
  // A mask smaller than the tile leaves the cells beyond its edges unchanged, and a larger one is
  // cut at 128.
  const int width = std::min(mask->GetWidth(), kTileSize);
  const int height = std::min(mask->GetHeight(), kTileSize);
  for (int y = 0; y < height; ++y) {
    const uint16_t* maskRow = mask->GetRow(y);
    CPaintCell* row = here.GetRow(y);
    const CPaintCell* otherRow = there.GetRow(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t amount = MaskBlendAmount(maskRow[x]);
      // An amount of zero skips the cell, so it is not written at all.
      if (amount) row[x].LerpToward(otherRow[x], amount);
    }
  }
  return 0;
}
