/*
 * Caches table cell parts, their line places and ink, under UTF-16 keys in an open-addressed hash
 * table. Keep copies a part into one block of 32-bit words, and Find returns a view pointing
 * straight into that block. Blocks are cut from large chunks and never freed singly, so views last
 * until Clear, which runs when the look changes or the byte limit would be passed. Clear also
 * advances a generation number, which makes older hints stale. Keys do not carry the look, so
 * UseLook must come before the lookups for a new one.
 */
#include "framework/text/widgets/TableCellParts.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "platform/Memory.h"

namespace {

// The words of a block before its key: left, right, rows, clear, key
// length, pixel count, and 1 for ink kept as alphas.
constexpr size_t kHeaderWords = 7;

// Two UTF-16 units share a word, rounded up: 5 units take 3 words.
size_t KeyWords(size_t length) { return (length + 1) / 2; }

// The words of the ink's pixels, or of as many alphas.
size_t InkWords(size_t count, bool alphas) { return alphas ? (count + 3) / 4 : count; }

}  // namespace

uint64_t CTableCellParts::HashOf(const std::u16string& key) {
  return std::hash<std::u16string_view>{}(key);
}

// Reads the layout that Keep writes, so the two must change together. The view owns nothing, and
// only one of alphas and pixels is set here.
STableCellPartView CTableCellParts::ViewOf(const uint32_t* block) {
  STableCellPartView view;
  view.left = static_cast<int>(block[0]);
  view.right = static_cast<int>(block[1]);
  view.rows = static_cast<int>(block[2]);
  view.clear = block[3];
  view.count = block[5];
  // With a key of 5 units and 2 rows, the lines start at word 10 and the ink, after three words a
  // row, at word 16.
  const uint32_t* lines = block + kHeaderWords + KeyWords(block[4]);
  view.lines = reinterpret_cast<const int*>(lines);
  const uint32_t* ink = lines + 3 * static_cast<size_t>(view.rows);
  if (block[6])
    view.alphas = reinterpret_cast<const uint8_t*>(ink);
  else
    view.pixels = ink;
  return view;
}

// Tells whether every pixel has clear's colour in its low 24 bits, so that the top byte alone can
// restore it and the ink takes a quarter of the space. A part without pixels passes too.
bool CTableCellParts::KeepsAlphas(const STableCellPartView& part) {
  if (part.alphas) return true;
  // Every pixel's colour against clear's, sixteen at a time.
  const __m128i clear = _mm_set1_epi32(static_cast<int>(part.clear));
  const auto four = [&](size_t at) {
    return _mm_xor_si128(clear,
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(part.pixels + at)));
  };
  __m128i differs = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= part.count; i += 16)
    differs = _mm_or_si128(differs, _mm_or_si128(_mm_or_si128(four(i), four(i + 4)),
                                                 _mm_or_si128(four(i + 8), four(i + 12))));
  // The last pixels, fewer than sixteen, are gathered singly so that no load runs past the end.
  uint32_t rest = 0;
  for (; i < part.count; ++i) rest |= part.pixels[i] ^ part.clear;
  const __m128i colours = _mm_and_si128(differs, _mm_set1_epi32(0x00FFFFFF));
  return (rest & 0x00FFFFFFu) == 0 &&
         _mm_movemask_epi8(_mm_cmpeq_epi32(colours, _mm_setzero_si128())) == 0xFFFF;
}

void CTableCellParts::TakeAlphas(const uint32_t* pixels, size_t count, uint8_t* alphas) {
  size_t i = 0;
  // Sixteen alphas at a time, packed through 16 bits: each is below 256.
  const auto four = [&](size_t at) {
    return _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + at)), 24);
  };
  for (; i + 16 <= count; i += 16) {
    // The packing keeps the order: low holds alphas 0 to 7 and high 8 to 15.
    const __m128i low = _mm_packs_epi32(four(i), four(i + 4));
    const __m128i high = _mm_packs_epi32(four(i + 8), four(i + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(alphas + i), _mm_packus_epi16(low, high));
  }
  for (; i < count; ++i) alphas[i] = static_cast<uint8_t>(pixels[i] >> 24);
}

// A key of 5 units, 2 rows and 10 pixels takes 7 + 3 + 6 + 10 = 26 words, or 19 when the ink is
// kept as alphas.
size_t CTableCellParts::WordsOf(const std::u16string& key, const STableCellPartView& part,
                                bool alphas) {
  const size_t rows = static_cast<size_t>(std::max(part.rows, 0));
  return kHeaderWords + KeyWords(key.size()) + 3 * rows + InkWords(part.count, alphas);
}

// The length is compared first, so the key comparison stays within the block's own key.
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

// Tries the hint first, which saves hashing the key, and otherwise probes slot by slot. An empty
// slot ends the search, and MakeRoom guarantees there is one by keeping the table at most half
// full. A hit refreshes the hint.
bool CTableCellParts::Find(const std::u16string& key, STableCellPartView* found,
                           STableCellPartHint* hint) const {
  if (hint && HintHolds(*hint, key)) {
    *found = ViewOf(hint->block);
    return true;
  }
  if (m_slots.empty()) return false;
  const uint64_t hash = HashOf(key);
  // The mask works because the table's size is a power of two, starting at 64 and doubling.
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
  // A stale hint may point into a freed chunk, so it is dropped before its address is used.
  if (!hint.block || hint.generation != m_generation) return;
  // The header, the key and the first lines' places.
  for (int line = 0; line < 3; ++line)
    _mm_prefetch(reinterpret_cast<const char*>(hint.block) + 64 * line, _MM_HINT_T0);
}

bool CTableCellParts::MakeRoom() {
  // In a table of 64 slots the 33rd entry needs 66, so the table doubles first. The new table is
  // built apart, so a failed allocation leaves the old one intact.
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
    // The stored hash places each entry again without reading its key, and the blocks themselves
    // do not move.
    size_t i = slot.hash & mask;
    while (wider[i].block) i = (i + 1) & mask;
    wider[i] = slot;
  }
  m_slots.swap(wider);
  return true;
}

// Stores a copy of the part, or returns the one already kept under the key without replacing it.
// False means that memory ran out and no entry was added. The part must not be a view into this
// cache, since Clear may free it here before it is copied.
bool CTableCellParts::Keep(const std::u16string& key, const STableCellPartView& part,
                           STableCellPartView* kept, STableCellPartHint* hint) {
  const size_t rows = static_cast<size_t>(std::max(part.rows, 0));
  const bool alphas = KeepsAlphas(part);
  const size_t words = WordsOf(key, part, alphas);
  const size_t bytes = BytesOf(words);
  if (m_bytes + bytes > kMostBytes) Clear();
  // Searched after the possible Clear, so the view returned cannot point into freed memory.
  if (Find(key, kept, hint)) return true;
  if (!MakeRoom()) return false;
  // Every word read is written below: the block is not cleared first.
  uint32_t* block = TakeWords(words);
  if (!block) return false;
  // An odd key's last word is half filled.
  block[kHeaderWords + KeyWords(key.size()) - 1] = 0;
  // The header follows the zeroing above, because for an empty key that zero lands on word 6,
  // which is set again here.
  block[0] = static_cast<uint32_t>(part.left);
  block[1] = static_cast<uint32_t>(part.right);
  block[2] = static_cast<uint32_t>(rows);
  block[3] = part.clear;
  block[4] = static_cast<uint32_t>(key.size());
  block[5] = static_cast<uint32_t>(part.count);
  block[6] = alphas ? 1u : 0u;
  std::memcpy(block + kHeaderWords, key.data(), key.size() * sizeof(char16_t));
  uint32_t* lines = block + kHeaderWords + KeyWords(key.size());
  std::memcpy(lines, part.lines, 3 * rows * sizeof(int));
  uint32_t* ink = lines + 3 * rows;
  if (!alphas) {
    std::copy_n(part.pixels, part.count, ink);
  } else if (part.alphas) {
    std::copy_n(part.alphas, part.count, reinterpret_cast<uint8_t*>(ink));
  } else {
    TakeAlphas(part.pixels, part.count, reinterpret_cast<uint8_t*>(ink));
  }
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
  // Rounds up to whole lines of 16 words, so a block of 19 takes 32.
  const size_t taken = (words + kLineWords - 1) / kLineWords * kLineWords;
  if (m_chunkUsed + taken > m_chunkWords) {
    constexpr size_t kFirstChunkBytes = size_t{64} << 10;
    constexpr size_t kLargePageBytes = size_t{2} << 20;
    // Chunks double from 64 KB up to 2 MB, so a small cache stays small and a large one needs few
    // allocations.
    m_nextChunkBytes = std::clamp(m_nextChunkBytes * 2, kFirstChunkBytes, kLargePageBytes);
    const size_t alignment = m_nextChunkBytes == kLargePageBytes ? kLargePageBytes : 64;
    // The size is rounded up to a multiple of the alignment, as aligned_alloc requires. A block
    // larger than the planned chunk gets a chunk big enough for it.
    const size_t bytes =
        (std::max(m_nextChunkBytes, taken * sizeof(uint32_t)) + alignment - 1) / alignment *
        alignment;
    void* chunk = std::aligned_alloc(alignment, bytes);
    if (!chunk) return nullptr;
    try {
      m_chunks.push_back(chunk);
    } catch (const std::bad_alloc&) {
      // The chunk is not in the list yet, so Clear would never free it.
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

// Invalidates every view handed out. The next chunk size is kept, so a refilled cache starts with
// large chunks.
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
