#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A shadowed text cell's finished pixels between the columns of its part
// (from left to right, in the cell's own x); the rest of the cell holds
// clear, the shadow colour without alpha. Of each row, lines holds the
// first pixel and one past the last that is not clear, from the part's
// left (the same two where all are clear), and where in pixels those
// pixels begin: only the rows' ink is kept, one row after another.
//
// Text of the shadow's colour leaves ink of that colour alone, which a
// kept part holds as its alphas, a byte a pixel in place of four: alphas
// then stands for pixels, each pixel clear's colour under its alpha.
struct STableCellPartView {
  int left = 0;
  int right = 0;
  int rows = 0;
  uint32_t clear = 0;
  const int* lines = nullptr;
  const uint32_t* pixels = nullptr;
  const uint8_t* alphas = nullptr;
  // The ink's pixels of all rows.
  size_t count = 0;

  int Width() const { return right - left; }
};

// A part as it is made, in storage of its own.
struct STableCellPart {
  int left = 0;
  int right = 0;
  int rows = 0;
  uint32_t clear = 0;
  std::vector<uint32_t> pixels;
  std::vector<int> lines;

  STableCellPartView View() const {
    return {left, right, rows, clear, lines.data(), pixels.data(), nullptr, pixels.size()};
  }
};

// Where a cell's part was last found or kept, looked at first the next
// time the cell is drawn, before the table of hashes: a hint whose parts
// were forgotten since, or whose part is another cell's now, is passed over.
struct STableCellPartHint {
  const uint32_t* block = nullptr;
  uint64_t generation = 0;
};

// The finished parts of the shadowed text cells a table drew, so that a
// cell scrolled into view again is placed instead of laid out and blurred
// again. A part is found by everything that decides the cell's pixels:
// the key holds what a cell has of its own (its column's look, its colour,
// its text), the look what the whole table shares (row height, shadow,
// text styles); a change of look forgets every part. Past kMostBytes the
// parts are forgotten and gathered again.
//
// A part lies in one block with its key (header, key, lines, pixels), found
// through a table of hashes open to linear probing, so that finding and
// placing it reads two places of memory, not five.
class CTableCellParts {
 public:
  static constexpr size_t kMostBytes = size_t{64} << 20;

  CTableCellParts() = default;
  ~CTableCellParts() { Clear(); }
  CTableCellParts(const CTableCellParts&) = delete;
  CTableCellParts& operator=(const CTableCellParts&) = delete;

  // Forgets every part when the look differs from the parts'.
  void UseLook(const std::u16string& look);
  bool HasLook(const std::u16string& look) const { return look == m_look; }
  // The hint, when not null, is looked at first and then made to point at
  // the part found.
  bool Find(const std::u16string& key, STableCellPartView* found, STableCellPartHint* hint) const;
  // A part that cannot be kept (false) is made again when next needed;
  // kept is the part where it is kept, and the hint, when not null,
  // points at it.
  bool Keep(const std::u16string& key, const STableCellPartView& part, STableCellPartView* kept,
            STableCellPartHint* hint);
  // Starts fetching the head of the hint's part, which a Find soon reads.
  void Fetch(const STableCellPartHint& hint) const;
  // Whether keeping the part forgets the parts kept before: a kept part's
  // pixels stay where they are until the parts are forgotten.
  bool KeepForgets(const std::u16string& key, const STableCellPartView& part) const {
    return m_bytes + BytesOf(key, part) > kMostBytes;
  }
  void Clear();
  size_t GetCount() const { return m_count; }

 private:
  struct SSlot {
    uint64_t hash = 0;
    uint32_t* block = nullptr;
  };

  static uint64_t HashOf(const std::u16string& key);
  bool HintHolds(const STableCellPartHint& hint, const std::u16string& key) const {
    return hint.block && hint.generation == m_generation && Holds(hint.block, key);
  }
  // Whether the part's ink is of clear's colour alone, kept as its alphas.
  static bool KeepsAlphas(const STableCellPartView& part);
  // The pixels' alphas, a byte each.
  static void TakeAlphas(const uint32_t* pixels, size_t count, uint8_t* alphas);
  // The words of the part's block in its form, and the bytes it counts
  // against the cap.
  static size_t WordsOf(const std::u16string& key, const STableCellPartView& part, bool alphas);
  static size_t BytesOf(size_t words) { return words * sizeof(uint32_t) + sizeof(SSlot); }
  static size_t BytesOf(const std::u16string& key, const STableCellPartView& part) {
    return BytesOf(WordsOf(key, part, KeepsAlphas(part)));
  }
  static STableCellPartView ViewOf(const uint32_t* block);
  static bool Holds(const uint32_t* block, const std::u16string& key);
  // Room for one more part at most half the slots full; false when memory
  // fails.
  bool MakeRoom();
  // Words for a block, null when memory fails.
  uint32_t* TakeWords(size_t words);

  std::u16string m_look;
  std::vector<SSlot> m_slots;
  size_t m_count = 0;
  size_t m_bytes = 0;
  // Counts the times every part was forgotten: a hint of an earlier count
  // points at freed memory.
  uint64_t m_generation = 1;
  // The blocks lie one after another in chunks, each twice as large as the
  // one before up to a large page: a short list takes little memory, and
  // a long one is faulted in and walked a large page at a time rather than
  // in thousands of small pages. A block larger than a chunk has one of its
  // own.
  std::vector<void*> m_chunks;
  uint32_t* m_chunk = nullptr;
  size_t m_chunkWords = 0;
  size_t m_chunkUsed = 0;
  size_t m_nextChunkBytes = 0;
};
