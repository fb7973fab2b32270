/*
 * Changes a map's size by building the new content in a scratch map and then taking over its
 * tiles, so this map is untouched while the scratch is being filled. Both ways of resizing end
 * alike: SetSize leaves this map with empty slots of the scratch's size, then AdoptTiles moves the
 * pointers across. The bounds search at the end is separate and only reads.
 */
#include <algorithm>
#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/ResizeRequest.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/PaintCellTile.h"

int CPaintCellMap::ResizeContent(const SResizeRequest& request) {
  if (request.width < 0 || request.height < 0) return kResultBadParameter;
  if (sized && request.width == bounds.right && request.height == bounds.bottom) return 0;
  std::unique_ptr<CPaintCellMap> scratch(new (std::nothrow) CPaintCellMap);
  if (!scratch) return kResultOutOfMemory;
  if (const int result = scratch->SetSize(request.width, request.height)) return result;
  int result = 0;
  if (request.resample) {
    CPaintCellNav to(scratch.get());
    CPaintCellNav from(this);
    // An empty new map has nothing to scale into.
    if (to.GetWidth() > 0 && to.GetHeight() > 0) result = to.ResampleFrom(from, request.mode == 1);
  } else {
    // An offset below zero cuts the source instead of the target: with a map 100 wide and offsetX
    // -10, target runs -10 to 90, source.left becomes 10 and target.left 0, so old column 10 lands
    // in new column 0.
    tCRect target{bounds.left + request.offsetX, bounds.top + request.offsetY,
                  bounds.right + request.offsetX, bounds.bottom + request.offsetY};
    tCRect source = bounds;
    if (target.left < 0) {
      source.left -= target.left;
      target.left = 0;
    }
    if (target.top < 0) {
      source.top -= target.top;
      target.top = 0;
    }
    CPaintCellNav to(scratch.get(), &target);
    // Content shifted wholly outside the new size gives an empty or negative extent here; nothing
    // is copied and the map ends up empty.
    if (to.GetWidth() > 0 && to.GetHeight() > 0 && source.left < source.right &&
        source.top < source.bottom) {
      CPaintCellNav from(this, &source);
      result = to.CopyFrom(from);
    }
  }
  if (result) return result;
  if (const int sizing = SetSize(request.width, request.height)) return sizing;
  AdoptTiles(*scratch);
  return 0;
}

int CPaintCellMap::TransformInto(const SLayerXFormState& transform, int width, int height,
                                 CImage16* mask) {
  if (width < 0 || height < 0) return kResultBadParameter;
  std::unique_ptr<CPaintCellMap> scratch(new (std::nothrow) CPaintCellMap);
  if (!scratch) return kResultOutOfMemory;
  if (const int result = scratch->SetSize(width, height)) return result;
  {
    // The block ends the navigators' lives, and with them their tile locks, before the tiles are
    // cleared below.
    CPaintCellNav to(scratch.get());
    CPaintCellNav from(this);
    if (const int result = to.TransformFrom(from, transform, mask)) return result;
  }
  // The new size may equal the old, which SetSize alone would keep.
  ClearTiles();
  ClearTransitTiles();
  if (const int sizing = SetSize(width, height)) return sizing;
  AdoptTiles(*scratch);
  return 0;
}

// Overwrites the slots without deleting what they held, so they must be empty already. Nulling the
// scratch's slot leaves each tile with one owner when the scratch is destroyed.
void CPaintCellMap::AdoptTiles(CPaintCellMap& scratch) {
  for (int i = 0; i < tiles.GetSize(); ++i) {
    tiles.GetBuffer()[i] = scratch.tiles.GetBuffer()[i];
    scratch.tiles.GetBuffer()[i] = nullptr;
  }
}

tCRect CPaintCellMap::GetContentBounds(CImage16* mask) {
  std::unique_ptr<CImNav16> maskNav;
  // A mask of another size is ignored, and then all paint counts.
  if (mask && mask->GetWidth() == bounds.right && mask->GetHeight() == bounds.bottom) {
    maskNav = std::make_unique<CImNav16>(mask);
    if (!maskNav->IsValid()) maskNav.reset();
  }
  tCRect found{INT32_MAX, INT32_MAX, -1, -1};
  for (int i = 0; i < tiles.GetSize(); ++i) {
    CPaintCellTile* tile = tiles.GetBuffer()[i];
    if (!tile || !tile->GetCells()) continue;
    const tCRect r = GetTileRect(i);
    const int right = std::min(r.right, bounds.right);
    const int bottom = std::min(r.bottom, bounds.bottom);
    for (int y = r.top; y < bottom; ++y) {
      const CPaintCell* row = tile->GetCells() + ((y - r.top) << kTileShift);
      const uint16_t* maskRow = maskNav ? maskNav->GetRow(y) : nullptr;
      for (int x = r.left; x < right; ++x) {
        if (!row[x - r.left].HoldsPaint() || (maskRow && maskRow[x] >= 0xFF00)) continue;
        found = {std::min(found.left, x), std::min(found.top, y), std::max(found.right, x),
                 std::max(found.bottom, y)};
      }
    }
  }
  // right starts at -1 and rises with the first cell found, so a negative value means none was.
  if (found.right < 0) return {-1, -1, -1, -1};
  return found;
}
