#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/PaintCellTileArena.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/platform/ThreadPoolIdle.h"

namespace {

using Arena = CPaintCellTileArena;

bool AllZero(const uint8_t* cells) {
  return std::all_of(cells, cells + Arena::kSlotBytes, [](uint8_t b) { return b == 0; });
}

TEST(PaintCellTileArenaTest, SlotsAreZeroFilledApartAndInsideWholeLargePages) {
  Arena arena;
  std::vector<Arena::SSlot> slots;
  for (int i = 0; i < Arena::kSlotsPerBlock + 2; ++i) {
    slots.push_back(arena.Take());
    ASSERT_NE(slots.back().cells, nullptr);
    EXPECT_TRUE(AllZero(slots.back().cells)) << i;
    std::memset(slots.back().cells, 0xA5, Arena::kSlotBytes);
  }
  EXPECT_EQ(arena.GetBlockCount(), 2);
  std::vector<Arena::SSlot> byAddress = slots;
  std::sort(byAddress.begin(), byAddress.end(),
            [](const Arena::SSlot& a, const Arena::SSlot& b) { return a.cells < b.cells; });
  for (size_t i = 1; i < byAddress.size(); ++i) {
    EXPECT_GE(byAddress[i].cells - byAddress[i - 1].cells,
              static_cast<ptrdiff_t>(Arena::kSlotBytes));
  }
  // One block's slots lie in the whole large pages after its first slot.
  const auto first = reinterpret_cast<uintptr_t>(slots.front().cells);
  EXPECT_EQ(first % (uintptr_t{2} << 20), 0u);
  for (int i = 0; i < Arena::kSlotsPerBlock; ++i) {
    EXPECT_LE(reinterpret_cast<uintptr_t>(slots[i].cells) + Arena::kSlotBytes,
              first + (uintptr_t{4} << 20));
  }
  for (const Arena::SSlot& slot : slots) arena.Give(slot);
}

// A slot given back painted is taken again before any fresh one, and comes
// back cleared.
TEST(PaintCellTileArenaTest, AGivenBackSlotIsTakenAgainCleared) {
  Arena arena;
  std::vector<Arena::SSlot> slots;
  for (int i = 0; i < Arena::kSlotsPerBlock + 1; ++i) slots.push_back(arena.Take());
  for (const Arena::SSlot& slot : slots) std::memset(slot.cells, 0x5A, Arena::kSlotBytes);
  for (const int given : {5, 0, Arena::kSlotsPerBlock - 1}) {
    arena.Give(slots[given]);
    const Arena::SSlot again = arena.Take();
    EXPECT_EQ(again.cells, slots[given].cells) << given;
    EXPECT_TRUE(AllZero(again.cells)) << given;
    slots[given] = again;
  }
  for (const Arena::SSlot& slot : slots) arena.Give(slot);
}

TEST(PaintCellTileArenaTest, EmptyBlocksGoBackButOne) {
  Arena arena;
  std::vector<Arena::SSlot> slots;
  for (int i = 0; i < 3 * Arena::kSlotsPerBlock; ++i) slots.push_back(arena.Take());
  EXPECT_EQ(arena.GetBlockCount(), 3);
  for (const Arena::SSlot& slot : slots) arena.Give(slot);
  EXPECT_EQ(arena.GetBlockCount(), 1);
  arena.Give({});
  EXPECT_EQ(arena.GetBlockCount(), 1);
}

TEST(PaintCellTileArenaTest, ATileWhoseBlockCannotBeHadCountsAsAbsent) {
  Arena arena;
  AllocationFailure failure;
  CPaintCellMap::CPaintCellTile absent(arena);
  EXPECT_EQ(absent.HasPixels(), 0);
  EXPECT_EQ(absent.GetCells(), nullptr);
  EXPECT_EQ(absent.HoldsPaint(), 0);
  EXPECT_EQ(arena.GetBlockCount(), 0);
}

// A map's tiles take their cells from the shared arena and give them back
// with the map.
TEST(PaintCellTileArenaTest, AMapsTilesGiveTheirSlotsBack) {
  Arena& shared = Arena::Shared();
  const int before = shared.GetBlockCount();
  {
    CPaintCellMap map(128 * 10, 128 * 10);
    for (int index = 0; index < 100; ++index) {
      CPaintCellMap::CPaintCellTile* tile = map.GetTile(index, 0);
      ASSERT_NE(tile, nullptr);
      ASSERT_NE(tile->GetCells(), nullptr);
      EXPECT_EQ(tile->HoldsPaint(), 0);
      tile->GetCells()[index].colour = 0xFF102030u;
    }
    EXPECT_GE(shared.GetBlockCount(), before + 100 / Arena::kSlotsPerBlock);
  }
  EXPECT_LE(shared.GetBlockCount(), before + 1);
}

// Memory from the allocate hook comes with every byte set, as used memory
// may, for as long as the object lives.
class UsedLookingAllocations {
 public:
  UsedLookingAllocations() : m_saved((WaitUntilThePoolIsIdle(), gMemHooks)) {
    s_real = m_saved;
    gMemHooks.allocate = [](size_t bytes) -> void* {
      void* block = s_real.allocate(bytes);
      if (block) std::memset(block, 0xC3, bytes);
      return block;
    };
  }
  ~UsedLookingAllocations() {
    WaitUntilThePoolIsIdle();
    gMemHooks = m_saved;
  }
  UsedLookingAllocations(const UsedLookingAllocations&) = delete;
  UsedLookingAllocations& operator=(const UsedLookingAllocations&) = delete;

 private:
  tCMemHooks m_saved;
  static inline tCMemHooks s_real{};
};

bool AllBytes(const uint8_t* cells, uint8_t value) {
  return std::all_of(cells, cells + Arena::kSlotBytes, [value](uint8_t b) { return b == value; });
}

// A slot taken uncleared holds what its memory held: a block made for it
// is not cleared, yet the slots taken zero-filled from it later are, and a
// slot given back keeps its cells for the next uncleared taker.
TEST(PaintCellTileArenaTest, AnUnclearedSlotHoldsWhatItsMemoryHeldAndOthersStayZeroFilled) {
  Arena arena;
  Arena::SSlot uncleared;
  {
    const UsedLookingAllocations used;
    uncleared = arena.TakeUncleared();
  }
  ASSERT_NE(uncleared.cells, nullptr);
  EXPECT_TRUE(AllBytes(uncleared.cells, 0xC3));
  const Arena::SSlot zeroed = arena.Take();
  EXPECT_EQ(zeroed.block, uncleared.block);
  EXPECT_TRUE(AllZero(zeroed.cells));
  std::memset(uncleared.cells, 0x5A, Arena::kSlotBytes);
  arena.Give(uncleared);
  const Arena::SSlot again = arena.TakeUncleared();
  EXPECT_EQ(again.cells, uncleared.cells);
  EXPECT_TRUE(AllBytes(again.cells, 0x5A));
  arena.Give(again);
  arena.Give(zeroed);
}

}  // namespace
