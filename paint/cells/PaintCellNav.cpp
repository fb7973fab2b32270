#include "paint/cells/PaintCellNav.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool IsEmptyChannelValue(uint32_t value, int channel) {
  return value == 0 || (channel == 0 && (value >> 24) == 0);
}

// How many of the count cells from values on are empty before the first
// that is not: four at a time by the bits an empty cell has clear (its
// alpha and its second word), as transformed rows hold long runs of them.
int LeadingEmptyCells(const CPaintCell* values, int count) {
  constexpr uint64_t kPaintBits = 0xFFFFFFFFFF000000ull;
  const auto bitsOf = [values](int k) {
    uint64_t bits;
    std::memcpy(&bits, values + k, sizeof bits);
    return bits;
  };
  int k = 0;
  while (k + 4 <= count &&
         ((bitsOf(k) | bitsOf(k + 1) | bitsOf(k + 2) | bitsOf(k + 3)) & kPaintBits) == 0)
    k += 4;
  while (k < count && values[k].IsEmpty()) ++k;
  return k;
}

void WriteChannel(CPaintCell* target, uint32_t value, int channel) {
  switch (channel) {
    case 0:
      target->colour = value;
      break;
    case 1:
      target->depth = static_cast<uint16_t>(value);
      break;
    case 2:
      target->SetWet(value & 1u);
      break;
    case 3:
      target->SetShine(value);
      break;
    case 4:
      target->metallic = static_cast<uint8_t>(value);
      break;
    default:
      break;
  }
}

}  // namespace

CPaintCellNav::CPaintCellNav(CPaintCellMap* map, const tCRect* requested) : map(map) {
  const tCRect bounds = map->GetBounds();
  if (requested) {
    rect = {std::max(bounds.left, requested->left), std::max(bounds.top, requested->top),
            std::min(bounds.right, requested->right), std::min(bounds.bottom, requested->bottom)};
  } else {
    rect = bounds;
  }
  width = rect.right - rect.left;
  height = rect.bottom - rect.top;
}

CPaintCellNav::~CPaintCellNav() { CPaintCellNav::ReleaseTiles(); }

void CPaintCellNav::ReleaseTiles() {
  ReleasePaintTile();
  ReleaseTransitTile();
}

CPaintCell* CPaintCellNav::CellForWrite(bool empty) {
  if (remaining < 0 || (!empty && !cell)) {
    if (remaining < 0) NextTile();
    FetchPaintTile(!empty, rowOffset - remaining + 127);
  }
  --remaining;
  return cell ? cell++ : nullptr;
}

void CPaintCellNav::WriteCell(const CPaintCell& value) {
  if (CPaintCell* target = CellForWrite(value.IsEmpty())) *target = value;
}

void CPaintCellNav::WriteCells(const CPaintCell* values, int count) {
  while (count > 0) {
    if (remaining < 0) {
      NextTile();
      FetchPaintTile(0, rowOffset);
    }
    const int run = std::min(count, remaining + 1);
    int skipped = 0;
    if (!cell) {
      // Over a missing tile the values that carry no paint are dropped, up
      // to the first that does, which creates the tile.
      skipped = LeadingEmptyCells(values, run);
      if (skipped < run) FetchPaintTile(1, rowOffset + 127 - remaining + skipped);
    }
    if (cell) {
      std::copy(values + skipped, values + run, cell);
      cell += run - skipped;
    }
    remaining -= run;
    values += run;
    count -= run;
  }
}

void CPaintCellNav::WriteChannelValue(uint32_t value, int channel) {
  if (CPaintCell* target = CellForWrite(IsEmptyChannelValue(value, channel))) {
    WriteChannel(target, value, channel);
  }
}
