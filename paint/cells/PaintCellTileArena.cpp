#include "paint/cells/PaintCellTileArena.h"

#include <bit>
#include <cstring>
#include <new>

#include "framework/base/MemHooks.h"
#include "platform/Memory.h"

namespace {

constexpr uintptr_t kLargePageBytes = uintptr_t{2} << 20;
constexpr size_t kSlotsBytes = size_t{4} << 20;
constexpr uint32_t kAllSlots = CPaintCellTileArena::kSlotsPerBlock == 32
                                   ? ~uint32_t{0}
                                   : (uint32_t{1} << CPaintCellTileArena::kSlotsPerBlock) - 1;
static_assert(kSlotsBytes % kLargePageBytes == 0, "a block is whole large pages");
static_assert(CPaintCellTileArena::kSlotPitch * CPaintCellTileArena::kSlotsPerBlock <= kSlotsBytes);
static_assert(CPaintCellTileArena::kSlotsPerBlock <= 32, "a block's slots are bits of a word");

}  // namespace

// The block's bookkeeping lies in front of its first large page, inside
// the same allocation.
struct CPaintCellTileArena::SBlock {
  void* allocation;
  uint8_t* slots;
  SBlock* previous;
  SBlock* next;
  uint32_t taken;
  // Slots whose memory may hold anything but zeros (taken at least once, or
  // of a block not cleared when made): they are cleared when they are taken
  // zero-filled.
  uint32_t used;
};

CPaintCellTileArena& CPaintCellTileArena::Shared() {
  // Never destroyed: tiles of static objects give their slots back at exit.
  alignas(CPaintCellTileArena) static unsigned char storage[sizeof(CPaintCellTileArena)];
  static CPaintCellTileArena* const arena = new (storage) CPaintCellTileArena;
  return *arena;
}

CPaintCellTileArena::~CPaintCellTileArena() {
  while (SBlock* block = m_first) {
    Unlink(block);
    MemFree(block->allocation);
  }
}

CPaintCellTileArena::SBlock* CPaintCellTileArena::MakeBlock(bool zeroFilled) {
  // Zeroed by the allocator: a fresh mapping's pages cost nothing until a
  // tile is drawn on. An allocator that hands out used memory clears it
  // here, which is why no lock is held. A block made for an uncleared slot
  // is not cleared at all: its slots count as used, so that each is
  // cleared only when it is taken zero-filled.
  const size_t bytes = sizeof(SBlock) + kLargePageBytes + kSlotsBytes;
  void* allocation = zeroFilled ? MemAllocateZeroed(bytes) : MemAllocate(bytes);
  if (!allocation) return nullptr;
  const uintptr_t past = reinterpret_cast<uintptr_t>(allocation) + sizeof(SBlock);
  auto* slots = reinterpret_cast<uint8_t*>((past + kLargePageBytes - 1) & ~(kLargePageBytes - 1));
  platform::AdviseLargePages(slots, kSlotsBytes);
  auto* block = static_cast<SBlock*>(allocation);
  *block = {allocation, slots, nullptr, nullptr, 0, zeroFilled ? 0 : kAllSlots};
  return block;
}

void CPaintCellTileArena::Unlink(SBlock* block) {
  (block->previous ? block->previous->next : m_first) = block->next;
  (block->next ? block->next->previous : m_last) = block->previous;
  block->previous = block->next = nullptr;
}

void CPaintCellTileArena::LinkFirst(SBlock* block) {
  block->next = m_first;
  (m_first ? m_first->previous : m_last) = block;
  m_first = block;
}

void CPaintCellTileArena::LinkLast(SBlock* block) {
  block->previous = m_last;
  (m_last ? m_last->next : m_first) = block;
  m_last = block;
}

CPaintCellTileArena::SSlot CPaintCellTileArena::Take() { return Take(true); }

CPaintCellTileArena::SSlot CPaintCellTileArena::TakeUncleared() { return Take(false); }

CPaintCellTileArena::SSlot CPaintCellTileArena::Take(bool zeroFilled) {
  SSlot slot;
  bool cleared = true;
  // A block is made outside the lock, so that the others go on taking
  // slots meanwhile; threads that each made one link them all.
  SBlock* made = nullptr;
  for (;;) {
    std::unique_lock<std::mutex> guard(m_lock);
    if (made) {
      LinkFirst(made);
      ++m_blockCount;
      ++m_emptyBlocks;
      made = nullptr;
    }
    SBlock* block = m_first;
    if (!block || block->taken == kAllSlots) {
      guard.unlock();
      made = MakeBlock(zeroFilled);
      if (!made) return slot;
      continue;
    }
    if (block->taken == 0) --m_emptyBlocks;
    const int index = std::countr_one(block->taken);
    const uint32_t bit = uint32_t{1} << index;
    block->taken |= bit;
    cleared = (block->used & bit) == 0;
    block->used |= bit;
    if (block->taken == kAllSlots) {
      Unlink(block);
      LinkLast(block);
    }
    slot = {block->slots + static_cast<size_t>(index) * kSlotPitch, block};
    break;
  }
  // Outside the lock: only the taker sees these cells.
  if (zeroFilled && !cleared) std::memset(slot.cells, 0, kSlotBytes);
  return slot;
}

void CPaintCellTileArena::Give(const SSlot& slot) {
  if (!slot.cells || !slot.block) return;
  void* release = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    SBlock* block = slot.block;
    const auto index =
        static_cast<int>(static_cast<size_t>(slot.cells - block->slots) / kSlotPitch);
    const bool wasFull = block->taken == kAllSlots;
    block->taken &= ~(uint32_t{1} << index);
    if (block->taken == 0 && m_emptyBlocks > 0) {
      Unlink(block);
      --m_blockCount;
      release = block->allocation;
    } else {
      if (block->taken == 0) ++m_emptyBlocks;
      if (wasFull) {
        Unlink(block);
        LinkFirst(block);
      }
    }
  }
  MemFree(release);
}

int CPaintCellTileArena::GetBlockCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_blockCount;
}
