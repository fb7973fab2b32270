#pragma once
#include <cstdint>

#include "framework/imaging/Image.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTileArena.h"

class CImNav16;

// One tile of a paint-cell map: a plain in-memory image of 128 x 128 cells
// of 64 bits, zero-filled (all cells empty) when created. A tile whose
// storage could not be allocated cannot be locked and counts as absent.
class CPaintCellMap::CPaintCellTile : public CImageBase {
 public:
  static constexpr int kCellCount = kTileSize * kTileSize;
  static_assert(kCellCount * sizeof(CPaintCell) == CPaintCellTileArena::kSlotBytes);

  // A free-standing tile, with storage of its own.
  CPaintCellTile();
  // A map's tile, its storage a slot of the arena, zero-filled unless the
  // creator writes every cell itself.
  explicit CPaintCellTile(CPaintCellTileArena& arena, bool zeroFilled = true);
  ~CPaintCellTile() override;

  // Gives an arena slot back to its arena.
  void FreePixels() override;

  // Tiles are never stored as resources: 10.
  int LoadFromResourceName(const tCString& name, tCStream* stream,
                           tCResourceDirectory* directory) override;
  int LoadFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory) override;
  // A free-standing scratch tile may take another size; its row pitch
  // follows the new width.
  int Allocate(int width, int height) override;
  // Never writes to the tile, so that workers may lock it at once.
  int LockPixels(uint8_t** pixels, const tCPoint* position = nullptr) override;

  // The storage as cells, or null without storage. The caller makes sure
  // that no other thread writes the cells it reads.
  CPaintCell* GetCells() {
    return m_hasPixels && m_pixels ? reinterpret_cast<CPaintCell*>(m_pixels) : nullptr;
  }
  // 1 when any cell holds paint (colour alpha or any second-word bit).
  int HoldsPaint();
  // 1 when any cell has depth, shine, wet or metallic.
  int HasDepth();

  // Moves each cell toward the same cell of other by the amount the mask
  // gives it (255 - (255 - low) x (255 - high) / 255): 5 when either tile
  // cannot be locked, 0 otherwise, also when there is nothing to do.
  int BlendTowardMasked(CPaintCellTile* other, CImNav16* mask);

 private:
  void SetTileSize();

  CPaintCellTileArena* m_arena = nullptr;
  CPaintCellTileArena::SSlot m_slot;
};
