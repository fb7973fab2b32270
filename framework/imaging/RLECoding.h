#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/base/MemBlock.h"
#include "framework/imaging/PixelARGB.h"

// The coding rules shared by the 32-bit store (CRLE) and the 8-bit store
// (CRLE8): how a row splits into runs, the size estimate, the writer, and
// the checked reader. A store's data may come from outside, so every read
// is bounded by the block and by the store's width and height; damaged data
// ends the read (values 0) instead of leaving the block.

// The read cursor of a store: an index into the block (the block's size
// when the cursor has nothing more to give), the literal flag of the current
// run and the values left in it.
struct CRLECursor {
  int index = 0;
  int literal = 0;
  int left = 0;
};

// The layout of the 32-bit store: one word per row in the table, word-sized
// run headers and values.
struct RLEWordFormat {
  using Unit = uint32_t;
  static constexpr int kTableUnitsPerRow = 1;
  static constexpr Unit kLiteralBit = 0x80000000u;
  static constexpr int kMaxRun = INT32_MAX;

  static uint32_t TableEntry(const Unit* block, int y) { return block[y]; }
  static void SetTableEntry(Unit* block, int y, uint32_t offset) { block[y] = offset; }
};

// The layout of the 8-bit store: little-endian 32-bit byte offsets in the
// table, one-byte run headers with 7-bit counts.
struct RLEByteFormat {
  using Unit = uint8_t;
  static constexpr int kTableUnitsPerRow = 4;
  static constexpr Unit kLiteralBit = 0x80;
  static constexpr int kMaxRun = 126;

  static uint32_t TableEntry(const Unit* block, int y) {
    const Unit* entry = block + static_cast<size_t>(y) * 4;
    return entry[0] | (uint32_t{entry[1]} << 8) | (uint32_t{entry[2]} << 16) |
           (uint32_t{entry[3]} << 24);
  }
  static void SetTableEntry(Unit* block, int y, uint32_t offset) {
    Unit* entry = block + static_cast<size_t>(y) * 4;
    for (int i = 0; i < 4; ++i) entry[i] = static_cast<Unit>(offset >> (8 * i));
  }
};

// Sources of values to code: rows of an area with their equality rule.
struct RLEPixelSource {
  using Element = PixelARGB;
  using Value = PixelARGB;
  const Element* pixels;
  ptrdiff_t stride;
  int width;
  int height;

  const Element* Row(int y) const { return pixels + y * stride; }
  Value At(const Element* row, int x) const { return row[x]; }
  // Transparent pixels are merged whatever their colour bits.
  static bool Same(Value a, Value b) { return a == b || ((a | b) >> 24) == 0; }
};

struct RLEByteSource {
  using Element = uint8_t;
  using Value = uint8_t;
  const Element* pixels;
  ptrdiff_t stride;
  int width;
  int height;

  const Element* Row(int y) const { return pixels + y * stride; }
  Value At(const Element* row, int x) const { return row[x]; }
  static bool Same(Value a, Value b) { return a == b; }
};

// One channel byte of 32-bit pixels: alpha (shift 24) or green (shift 8).
struct RLEChannelSource {
  using Element = PixelARGB;
  using Value = uint8_t;
  const Element* pixels;
  ptrdiff_t stride;
  int width;
  int height;
  int shift;

  const Element* Row(int y) const { return pixels + y * stride; }
  Value At(const Element* row, int x) const { return static_cast<Value>(row[x] >> shift); }
  static bool Same(Value a, Value b) { return a == b; }
};

struct RLERun {
  int count;
  bool literal;
};

// The run that starts at column x: a repeat run of the values equal to the
// one at x (2 or more), else a literal run that ends with the first value
// equal to its successor (which starts the next run) or at the row's end.
template <class Source>
RLERun NextRLERun(const Source& source, const typename Source::Element* row, int x, int maxRun) {
  const int width = source.width;
  if (x + 1 < width) {
    const auto first = source.At(row, x);
    int k = 1;
    while (k < maxRun && x + k < width && Source::Same(source.At(row, x + k), first)) ++k;
    if (k >= 2) return {k, false};
  }
  int c = 1;
  while (c < maxRun && x + c < width &&
         !Source::Same(source.At(row, x + c - 1), source.At(row, x + c)))
    ++c;
  return {c, true};
}

// Units a run takes in the store: its header and one value or its values.
inline int64_t RLERunUnits(RLERun run) { return run.literal ? int64_t{run.count} + 1 : 2; }

// The store's size in units, plus one, or width x height when coding would
// not save at least 10 units (areas of 8 or fewer rows or columns are never
// coded). The walk ends as soon as the count reaches that limit: it only
// grows, so the answer is already width x height.
// A count of values as the int the stores answer with (an image without
// pixels may have any size).
inline int ClampRLECount(int64_t count) {
  return static_cast<int>(count < 0 ? 0 : count < INT32_MAX ? count : INT32_MAX);
}

template <class Format, class Source>
int EstimateRLEUnits(const Source& source) {
  const int64_t n = int64_t{source.width} * source.height;
  const auto answer = ClampRLECount;
  if (source.width <= 8 || source.height <= 8) return answer(n);
  const int64_t limit = n - 10;
  int64_t count = int64_t{Format::kTableUnitsPerRow} * source.height;
  for (int y = 0; y < source.height; ++y) {
    if (count >= limit) return answer(n);
    const auto* row = source.Row(y);
    for (int x = 0; x < source.width;) {
      const RLERun run = NextRLERun(source, row, x, Format::kMaxRun);
      count += RLERunUnits(run);
      if (count >= limit) return answer(n);
      x += run.count;
    }
  }
  return answer(count + 1);
}

// Writes the row table and the runs into a block of `size` units; 6 when
// the table or a run does not fit.
template <class Format, class Source>
int WriteRLERuns(const Source& source, typename Format::Unit* block, int size) {
  using Unit = typename Format::Unit;
  int64_t at = int64_t{Format::kTableUnitsPerRow} * source.height;
  if (at > size) return 6;
  for (int y = 0; y < source.height; ++y) {
    Format::SetTableEntry(block, y, static_cast<uint32_t>(at));
    const auto* row = source.Row(y);
    for (int x = 0; x < source.width;) {
      const RLERun run = NextRLERun(source, row, x, Format::kMaxRun);
      if (at + RLERunUnits(run) > size) return 6;
      Unit* out = block + at;
      *out++ = static_cast<Unit>(static_cast<Unit>(run.count) | (run.literal ? Format::kLiteralBit : 0));
      if (run.literal) {
        for (int i = 0; i < run.count; ++i) *out++ = static_cast<Unit>(source.At(row, x + i));
      } else {
        *out = static_cast<Unit>(source.At(row, x));
      }
      at += RLERunUnits(run);
      x += run.count;
    }
  }
  return 0;
}

// The threshold from which coding does not pay: width x height times 0.8 in
// single precision, rounded. Image compression uses the same figure.
inline int RunLengthThreshold(int64_t pixelCount) {
  return RoundHalfEvenToInt(static_cast<float>(pixelCount) * 0.8f);
}

// Codes the runs into the block as it is sized; 6 when they do not fit. The
// coded flag is set only once every row is written.
template <class Format, class Source>
int EncodeRLERuns(const Source& source, CMemBlockT<typename Format::Unit>& block, int& coded) {
  coded = 0;
  const int result = WriteRLERuns<Format>(source, block.GetBuffer(), block.GetSize());
  if (result == 0) coded = 1;
  return result;
}

// Fills a store's fields with the form chosen by the estimate: the plain
// values when it reaches the threshold, else the coded runs. 5 when the
// block cannot be sized (the store is then unchanged but for what the
// failed resize left), 6 when a run does not fit.
template <class Format, class Source>
int EncodeRLE(const Source& source, int estimate, CMemBlockT<typename Format::Unit>& block,
              int& width, int& height, int& coded) {
  using Unit = typename Format::Unit;
  const int64_t n = int64_t{source.width} * source.height;
  if (estimate >= RunLengthThreshold(n)) {
    if (n > INT32_MAX || !block.Resize(static_cast<int>(n), 1)) return 5;
    coded = 0;
    Unit* out = block.GetBuffer();
    for (int y = 0; y < source.height; ++y) {
      const auto* row = source.Row(y);
      for (int x = 0; x < source.width; ++x) *out++ = static_cast<Unit>(source.At(row, x));
    }
    width = source.width;
    height = source.height;
    return 0;
  }
  if (!block.Resize(estimate, 1)) return 5;
  width = source.width;
  height = source.height;
  return EncodeRLERuns<Format>(source, block, coded);
}

// The checked reader over a store's fields.
template <class Format>
struct RLEReader {
  using Unit = typename Format::Unit;
  static constexpr uint32_t kCountMask = Format::kLiteralBit - 1u;

  const Unit* block;
  int size;
  int width;
  int height;
  int coded;

  static void Exhaust(CRLECursor& cursor, int size) { cursor = {size, 0, 0}; }

  // Moves past the run header at the cursor; a header outside the block or
  // with a count of 0 exhausts the cursor.
  void EnterRun(CRLECursor& cursor) const {
    if (cursor.index >= size) return Exhaust(cursor, size);
    const uint32_t header = block[cursor.index];
    const int count = static_cast<int>(header & kCountMask);
    if (count == 0) return Exhaust(cursor, size);
    cursor = {cursor.index + 1, (header & Format::kLiteralBit) ? 1 : 0, count};
  }

  // The value at the cursor, then one step; 0 once the data is used up.
  Unit Read(CRLECursor& cursor) const {
    if (static_cast<unsigned>(cursor.index) >= static_cast<unsigned>(size)) return 0;
    const Unit value = block[cursor.index];
    if (!coded) {
      ++cursor.index;
      return value;
    }
    if (cursor.literal) ++cursor.index;
    if (--cursor.left <= 0) {
      if (!cursor.literal) ++cursor.index;
      EnterRun(cursor);
    }
    return value;
  }

  // The table entry of row y when it points past the table into the block.
  bool RowStart(int y, int64_t* start) const {
    const int64_t table = int64_t{Format::kTableUnitsPerRow} * height;
    if (table > size) return false;
    *start = Format::TableEntry(block, y);
    return *start >= table && *start < size;
  }

  // Places the cursor at value x of row y; 6 (and an exhausted cursor) when
  // the position lies outside the image or the row's data is damaged.
  int Seek(int x, int y, CRLECursor& cursor) const {
    Exhaust(cursor, size);
    if (x < 0 || y < 0 || x >= width || y >= height) return 6;
    if (!coded) {
      const int64_t index = int64_t{y} * width + x;
      if (index >= size) return 6;
      cursor = {static_cast<int>(index), 0, 0};
      return 0;
    }
    int64_t at;
    if (!RowStart(y, &at)) return 6;
    for (int64_t c = 0;;) {
      if (at >= size) return 6;
      const uint32_t header = block[at];
      const int64_t count = header & kCountMask;
      const bool literal = (header & Format::kLiteralBit) != 0;
      if (count == 0) return 6;
      if (c + count > x) {
        const int64_t index = literal ? at + 1 + (x - c) : at + 1;
        if (index >= size) return 6;
        cursor = {static_cast<int>(index), literal ? 1 : 0, static_cast<int>(c + count - x)};
        return 0;
      }
      c += count;
      at += literal ? count + 1 : 2;
    }
  }

  // 0 when the data is exactly a store of width x height: plain values, or
  // a row table whose rows follow one another, each covered exactly by runs
  // that lie inside the block; else 6.
  int Validate() const {
    if (width < 0 || height < 0 || size < 0) return 6;
    if (!coded) return int64_t{width} * height <= size ? 0 : 6;
    int64_t at = int64_t{Format::kTableUnitsPerRow} * height;
    if (at > size) return 6;
    for (int y = 0; y < height; ++y) {
      if (Format::TableEntry(block, y) != at) return 6;
      for (int64_t c = 0; c < width;) {
        if (at >= size) return 6;
        const uint32_t header = block[at];
        const int64_t count = header & kCountMask;
        const int64_t units = (header & Format::kLiteralBit) ? count + 1 : 2;
        if (count == 0 || c + count > width || at + units > size) return 6;
        c += count;
        at += units;
      }
    }
    return 0;
  }
};
