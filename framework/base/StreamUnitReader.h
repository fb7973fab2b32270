#pragma once
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "framework/base/Stream.h"
#include "framework/base/WideString.h"

// The text readers' view of a stream: units (bytes, or little-endian UTF-16
// units) one by one, read ahead in blocks. A block that comes back short is
// the last; a trailing half unit is left alone. The readers put the stream's
// position back behind what they used, since they always read ahead.
template <class Unit, int kBlockBytes>
class tCStreamUnitReader {
 public:
  static_assert(sizeof(Unit) <= 2 && kBlockBytes % 2 == 0);

  explicit tCStreamUnitReader(tCStream* stream) : m_stream(stream) {}

  // False at the end of the data.
  bool Next(Unit* unit) {
    if (!Peek(unit)) return false;
    ++m_index;
    return true;
  }
  bool Peek(Unit* unit) {
    if (m_index == m_count && !Fill()) return false;
    const unsigned char* at = m_bytes + m_index * sizeof(Unit);
    *unit = sizeof(Unit) == 1 ? static_cast<Unit>(at[0]) : static_cast<Unit>(at[0] | (at[1] << 8));
    return true;
  }
  // True when the next unit is the first of a block (some readers treat it
  // specially); reads that block when needed.
  bool AtBlockStart() {
    if (m_index == m_count && !Fill()) return false;
    return m_index == 0;
  }

 private:
  bool Fill() {
    if (m_last) return false;
    const int64_t before = m_stream->GetPosition();
    m_stream->Read(m_bytes, kBlockBytes);
    const int64_t got = std::clamp<int64_t>(m_stream->GetPosition() - before, 0, kBlockBytes);
    m_last = got < kBlockBytes;
    m_count = static_cast<int>(got / static_cast<int64_t>(sizeof(Unit)));
    m_index = 0;
    return m_count > 0;
  }

  tCStream* m_stream;
  unsigned char m_bytes[kBlockBytes];
  int m_count = 0;
  int m_index = 0;
  bool m_last = false;
};

// Gathers the units of a line and appends them to the output string once:
// the string grows by exactly what it needs each time, so appending in runs
// would copy a long line over and over.
class tCUnitCollector {
 public:
  explicit tCUnitCollector(tCString* out) : m_out(out) {}
  int Add(char16_t unit) {
    try {
      m_units.push_back(unit);
    } catch (const std::bad_alloc&) {
      return 5;
    }
    return 0;
  }
  int Flush() {
    if (m_units.size() > static_cast<size_t>(INT32_MAX)) return 5;
    const int result = m_out->Append(m_units.data(), static_cast<int>(m_units.size()));
    m_units.clear();
    return result;
  }

 private:
  tCString* m_out;
  std::u16string m_units;
};

// The swap rule of the UTF-16 text readers: units from 0xFEFF on are never
// swapped, so both byte-order marks stay recognisable.
inline char16_t SwappedUnit(char16_t unit, int byteSwap) {
  return byteSwap && unit <= 0xFEFE ? static_cast<char16_t>((unit << 8) | (unit >> 8)) : unit;
}

inline constexpr char16_t kByteOrderMark = 0xFEFF;
inline constexpr char16_t kSwappedByteOrderMark = 0xFFFE;

// What the UTF-16 line readers make of a unit, already swapped by the
// stream's byte order: a byte-order mark or line feed that begins one of
// the reader's blocks is passed over (a mark sets the byte order that
// follows), a carriage return or zero ends the line, anything else is text.
enum class LineUnitKind { kSkipped, kLineEnd, kText };

inline LineUnitKind ClassifyLineUnit(char16_t unit, bool firstOfBlock, int* byteSwap) {
  const bool mark = unit == kSwappedByteOrderMark || unit == kByteOrderMark;
  if (firstOfBlock && (mark || unit == u'\n')) {
    if (unit != u'\n') *byteSwap = unit == kSwappedByteOrderMark;
    return LineUnitKind::kSkipped;
  }
  if (unit == u'\r' || unit == 0) return LineUnitKind::kLineEnd;
  return LineUnitKind::kText;
}
