#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>

// The storage of the tiles that paint-cell maps make, handed out from
// blocks of whole 2 MB pages instead of one allocation (and one run of 4 KB
// pages) per tile: a blend that streams a whole layer on many workers then
// walks a few page-table entries per block instead of one per 4 KB, which
// costs the most on a virtual machine's nested page tables. Every slot is
// zero-filled when it is taken; a block goes back through the memory hooks
// once none of its slots is taken, except one empty block kept for the next
// tiles. Any thread may take and give slots. A taker that writes every
// cell itself may take a slot uncleared, which spares it the clearing of
// memory that a block reused from the heap or a slot given back needs.
class CPaintCellTileArena {
 public:
  // One tile's cells: 128 x 128 of 64 bits.
  static constexpr size_t kSlotBytes = size_t{128} * 128 * 8;
  // Slots lie a little more than a tile apart, so that the same row of
  // neighbouring tiles falls in different sets of the processor's caches.
  static constexpr size_t kSlotPitch = kSlotBytes + 4096;
  static constexpr int kSlotsPerBlock = 31;

  struct SBlock;
  struct SSlot {
    uint8_t* cells = nullptr;
    SBlock* block = nullptr;
  };

  constexpr CPaintCellTileArena() = default;
  // Frees the blocks; every slot must have been given back.
  ~CPaintCellTileArena();
  CPaintCellTileArena(const CPaintCellTileArena&) = delete;
  CPaintCellTileArena& operator=(const CPaintCellTileArena&) = delete;

  // The arena of every map's tiles; it outlives them all, statics included.
  static CPaintCellTileArena& Shared();

  // A zero-filled slot; cells null when no block could be allocated.
  SSlot Take();
  // A slot whose cells hold whatever its memory last held; as Take
  // otherwise.
  SSlot TakeUncleared();
  // Takes back what Take gave; an empty slot does nothing.
  void Give(const SSlot& slot);

  // The blocks held, taken slots or not.
  int GetBlockCount();

 private:
  SSlot Take(bool zeroFilled);
  // A new block, zero-filled when asked, not yet linked or counted.
  static SBlock* MakeBlock(bool zeroFilled);
  void Unlink(SBlock* block);
  void LinkFirst(SBlock* block);
  void LinkLast(SBlock* block);

  std::mutex m_lock;
  // Blocks with a free slot come first, so that Take looks at the first
  // block only.
  SBlock* m_first = nullptr;
  SBlock* m_last = nullptr;
  int m_blockCount = 0;
  int m_emptyBlocks = 0;
};
