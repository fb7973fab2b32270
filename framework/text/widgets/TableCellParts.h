#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

// A shadowed text cell's finished pixels between the columns of its part
// (from left to right, in the cell's own x), row after row; the rest of
// the cell holds clear, the shadow colour without alpha.
struct STableCellPart {
  int left = 0;
  int right = 0;
  int rows = 0;
  uint32_t clear = 0;
  std::vector<uint32_t> pixels;
  // Of each row, the first pixel and one past the last that is not clear,
  // from the part's left; the same two where all are clear.
  std::vector<int> lines;

  int Width() const { return right - left; }
};

// The finished parts of the shadowed text cells a table drew, so that a
// cell scrolled into view again is placed instead of laid out and blurred
// again. A part is found by everything that decides the cell's pixels:
// the key holds what a cell has of its own (its column's look, its colour,
// its text), the look what the whole table shares (row height, shadow,
// text styles); a change of look forgets every part. Past kMostBytes of
// pixels the parts are forgotten and gathered again.
class CTableCellParts {
 public:
  static constexpr size_t kMostBytes = size_t{64} << 20;

  // Forgets every part when the look differs from the parts'.
  void UseLook(const std::u16string& look) {
    if (look == m_look) return;
    Clear();
    try {
      m_look = look;
    } catch (const std::bad_alloc&) {
      // No look matches an empty one but a table without styles: keep nothing.
      m_look.clear();
    }
  }
  const STableCellPart* Find(const std::u16string& key) const {
    const auto found = m_parts.find(key);
    return found == m_parts.end() ? nullptr : &found->second;
  }
  void Keep(const std::u16string& key, const STableCellPart& part) {
    const size_t bytes = part.pixels.size() * sizeof(uint32_t) + part.lines.size() * sizeof(int) +
                         key.size() * sizeof(char16_t);
    if (m_bytes + bytes > kMostBytes) Clear();
    // A part that cannot be kept is drawn again when next needed.
    try {
      if (m_parts.try_emplace(key, part).second) m_bytes += bytes;
    } catch (const std::bad_alloc&) {
      Clear();
    }
  }
  void Clear() {
    m_parts.clear();
    m_bytes = 0;
  }
  size_t GetCount() const { return m_parts.size(); }

 private:
  std::u16string m_look;
  std::unordered_map<std::u16string, STableCellPart> m_parts;
  size_t m_bytes = 0;
};
