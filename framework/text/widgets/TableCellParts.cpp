#include "framework/text/widgets/TableCellParts.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "platform/Memory.h"

namespace {

// The words of a block before its key: left, right, rows, clear, key
// length, pixel count.
constexpr size_t kHeaderWords = 6;

size_t KeyWords(size_t length) { return (length + 1) / 2; }

}  // namespace

uint64_t CTableCellParts::HashOf(const std::u16string& key) {
  return std::hash<std::u16string_view>{}(key);
}

STableCellPartView CTableCellParts::ViewOf(const uint32_t* block) {
  STableCellPartView view;
  view.left = static_cast<int>(block[0]);
  view.right = static_cast<int>(block[1]);
  view.rows = static_cast<int>(block[2]);
  view.clear = block[3];
  view.count = block[5];
  const uint32_t* lines = block + kHeaderWords + KeyWords(block[4]);
  view.lines = reinterpret_cast<const int*>(lines);
  view.pixels = lines + 3 * static_cast<size_t>(view.rows);
  return view;
}

size_t CTableCellParts::WordsOf(const std::u16string& key, const STableCellPartView& part) {
  const size_t rows = static_cast<size_t>(std::max(part.rows, 0));
  return kHeaderWords + KeyWords(key.size()) + 3 * rows + part.count;
}

bool CTableCellParts::Holds(const uint32_t* block, const std::u16string& key) {
  return block[4] == key.size() &&
         std::memcmp(block + kHeaderWords, key.data(), key.size() * sizeof(char16_t)) == 0;
}

void CTableCellParts::UseLook(const std::u16string& look) {
  if (look == m_look) return;
  Clear();
  try {
    m_look = look;
  } catch (const std::bad_alloc&) {
    // An empty look matches no table's: the next one forgets again.
    m_look.clear();
  }
}

bool CTableCellParts::Find(const std::u16string& key, STableCellPartView* found,
                           STableCellPartHint* hint) const {
  if (hint && HintHolds(*hint, key)) {
    *found = ViewOf(hint->block);
    return true;
  }
  if (m_slots.empty()) return false;
  const uint64_t hash = HashOf(key);
  const size_t mask = m_slots.size() - 1;
  for (size_t i = hash & mask; m_slots[i].block; i = (i + 1) & mask) {
    if (m_slots[i].hash == hash && Holds(m_slots[i].block, key)) {
      *found = ViewOf(m_slots[i].block);
      if (hint) *hint = {m_slots[i].block, m_generation};
      return true;
    }
  }
  return false;
}

void CTableCellParts::Fetch(const STableCellPartHint& hint) const {
  if (!hint.block || hint.generation != m_generation) return;
  // The header, the key and the first lines' places.
  for (int line = 0; line < 3; ++line)
    _mm_prefetch(reinterpret_cast<const char*>(hint.block) + 64 * line, _MM_HINT_T0);
}

bool CTableCellParts::MakeRoom() {
  if ((m_count + 1) * 2 <= m_slots.size()) return true;
  std::vector<SSlot> wider;
  try {
    wider.resize(std::max<size_t>(64, m_slots.size() * 2));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const size_t mask = wider.size() - 1;
  for (const SSlot& slot : m_slots) {
    if (!slot.block) continue;
    size_t i = slot.hash & mask;
    while (wider[i].block) i = (i + 1) & mask;
    wider[i] = slot;
  }
  m_slots.swap(wider);
  return true;
}

bool CTableCellParts::Keep(const std::u16string& key, const STableCellPartView& part,
                           STableCellPartView* kept, STableCellPartHint* hint) {
  const size_t rows = static_cast<size_t>(std::max(part.rows, 0));
  const size_t words = WordsOf(key, part);
  const size_t bytes = BytesOf(key, part);
  if (KeepForgets(key, part)) Clear();
  if (Find(key, kept, hint)) return true;
  if (!MakeRoom()) return false;
  // Every word is written below: the block is not cleared first.
  uint32_t* block = TakeWords(words);
  if (!block) return false;
  // An odd key's last word is half filled.
  block[kHeaderWords + KeyWords(key.size()) - 1] = 0;
  block[0] = static_cast<uint32_t>(part.left);
  block[1] = static_cast<uint32_t>(part.right);
  block[2] = static_cast<uint32_t>(rows);
  block[3] = part.clear;
  block[4] = static_cast<uint32_t>(key.size());
  block[5] = static_cast<uint32_t>(part.count);
  std::memcpy(block + kHeaderWords, key.data(), key.size() * sizeof(char16_t));
  uint32_t* lines = block + kHeaderWords + KeyWords(key.size());
  std::memcpy(lines, part.lines, 3 * rows * sizeof(int));
  std::copy_n(part.pixels, part.count, lines + 3 * rows);
  const uint64_t hash = HashOf(key);
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  while (m_slots[i].block) i = (i + 1) & mask;
  m_slots[i] = {hash, block};
  ++m_count;
  m_bytes += bytes;
  *kept = ViewOf(block);
  if (hint) *hint = {block, m_generation};
  return true;
}

uint32_t* CTableCellParts::TakeWords(size_t words) {
  // Blocks start on cache lines, where the fetches of their heads begin.
  constexpr size_t kLineWords = 64 / sizeof(uint32_t);
  const size_t taken = (words + kLineWords - 1) / kLineWords * kLineWords;
  if (m_chunkUsed + taken > m_chunkWords) {
    constexpr size_t kFirstChunkBytes = size_t{64} << 10;
    constexpr size_t kLargePageBytes = size_t{2} << 20;
    m_nextChunkBytes = std::clamp(m_nextChunkBytes * 2, kFirstChunkBytes, kLargePageBytes);
    const size_t alignment = m_nextChunkBytes == kLargePageBytes ? kLargePageBytes : 64;
    const size_t bytes =
        (std::max(m_nextChunkBytes, taken * sizeof(uint32_t)) + alignment - 1) / alignment *
        alignment;
    void* chunk = std::aligned_alloc(alignment, bytes);
    if (!chunk) return nullptr;
    try {
      m_chunks.push_back(chunk);
    } catch (const std::bad_alloc&) {
      std::free(chunk);
      return nullptr;
    }
    platform::AdviseLargePages(chunk, bytes);
    m_chunk = static_cast<uint32_t*>(chunk);
    m_chunkWords = bytes / sizeof(uint32_t);
    m_chunkUsed = 0;
  }
  uint32_t* block = m_chunk + m_chunkUsed;
  m_chunkUsed += taken;
  return block;
}

void CTableCellParts::Clear() {
  for (void* chunk : m_chunks) std::free(chunk);
  m_chunks.clear();
  m_chunk = nullptr;
  m_chunkWords = 0;
  m_chunkUsed = 0;
  ++m_generation;
  m_slots.clear();
  m_count = 0;
  m_bytes = 0;
}
