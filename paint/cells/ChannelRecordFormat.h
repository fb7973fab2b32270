#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"

// Channel record: width, height, channel, run-length flag (int32 each),
// then the rows top to bottom. A run-length row is a sequence of runs
// covering the row exactly: a header with bit 31 set starts a literal run
// of that many values, a clear one a repeat run of one value. Values are
// 4 bytes for colour, 2 for depth and wet, 1 for shine and metallic.
namespace channel_record {

constexpr int kChannelCount = 5;
constexpr int kHeaderBytes = 16;
constexpr uint32_t kLiteralBit = 0x80000000u;
constexpr int kMaxSide = 65535;

// Records are little-endian, as is every target we build for.
static_assert(std::endian::native == std::endian::little);

constexpr int ValueWidth(int channel) { return channel == 0 ? 4 : channel <= 2 ? 2 : 1; }

template <int Width>
inline uint8_t* Put(uint8_t* at, uint32_t value) {
  std::memcpy(at, &value, Width);
  return at + Width;
}

template <int Width>
inline uint32_t Get(const uint8_t* at) {
  uint32_t value = 0;
  std::memcpy(&value, at, Width);
  return value;
}

// Calls visit(first, count, cells) for each stretch of columns [left,
// right) of map row y that lies in one tile, column first counted from
// left; cells points at the stretch's first cell, or is null where the
// tile does not exist. Creates no tiles.
template <class Visit>
void ForEachTileStretch(CPaintCellMap& map, int y, int left, int right, Visit&& visit) {
  for (int x = left; x < right;) {
    const int end = std::min(right, (x | (CPaintCellMap::kTileSize - 1)) + 1);
    CPaintCellMap::CPaintCellTile* tile = map.GetTile(map.GetTileIndex(x, y), 1);
    CPaintCell* cells = tile ? tile->GetCells() : nullptr;
    if (cells) cells += ((y & (CPaintCellMap::kTileSize - 1)) << CPaintCellMap::kTileShift) +
                        (x & (CPaintCellMap::kTileSize - 1));
    visit(x - left, end - x, cells);
    x = end;
  }
}

}  // namespace channel_record
