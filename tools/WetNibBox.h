#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/base/Geometry.h"

class CImNav16;

// Where one watercolour segment works: a square box of canvas cells around
// the stroke point, and the nib box that stands for it in the 80 x 80
// brush tile and wetness mask (centre (40, 40)). A nib of up to 76 cells
// maps one to one; a larger one is scaled by O / N into 78 x 78 cells.
struct SWetNibBox {
  static constexpr int kImageSide = 80;
  static constexpr int kCentre = 40;
  static constexpr int kMostScaled = 78;

  float x = 0.0f, y = 0.0f;
  float nibSize = 0.0f;
  float half = 0.0f;
  // The canvas box's side, and the nib box's side less 2.
  int N = 0, O = 0;
  float ratio = 1.0f;
  // The stroke point rounded, and the box centre's offset from its left.
  int V = 0, U = 0, l = 0;
  // Clipped to the canvas; right and bottom exclusive.
  tCRect box;
  // Within the brush tile and the mask, side O + 2.
  tCRect nibBox;

  bool IsEmpty() const { return box.left >= box.right || box.top >= box.bottom; }
  int NibSide() const { return O + 2; }
  // The nib-box position (relative to its corner) of canvas column cx or
  // row cy.
  float NibX(int cx) const;
  float NibY(int cy) const;
};

// The geometry of a nib of size nibSize at (x, y) on a canvas of that size.
SWetNibBox MeasureWetNibBox(float nibSize, float x, float y, int width, int height);

// Where a canvas row or column falls in the nib box: the nearest cell and
// the 16.16 position.
struct SNibPlace {
  int index;
  int fixed;
};

// The places of the columns of a segment's box, and alike of its rows
// (the nib box is square), by SWetNibBox::NibX. They depend only on the
// box's side and its scaled side, so they are worked out again only when a
// segment's box differs in those.
class CWetNibPlaces {
 public:
  void Measure(const SWetNibBox& g);
  // The places of canvas columns cx on of the box of g.
  const SNibPlace* Columns(const SWetNibBox& g, int cx) const {
    return m_places.data() + (cx - (g.V - (g.N >> 1)));
  }
  SNibPlace Row(const SWetNibBox& g, int cy) const {
    return m_places[static_cast<size_t>(cy - (g.U - (g.N >> 1)))];
  }
  // The first of the canvas columns first .. first + count - 1 of the box
  // of g whose nib column reaches at least nib column v (first + count
  // where none does). A column's nib column is the left of the two its
  // bilinear sample reads where the nib box is scaled, else the nearest.
  int FirstReaching(const SWetNibBox& g, int first, int count, int v) const {
    const int box = first - (g.V - (g.N >> 1));
    const int reaching = m_firstReaching[static_cast<size_t>(std::clamp(v, 0, m_O + 2))];
    return first + std::clamp(reaching - box, 0, count);
  }

 private:
  int m_N = 0, m_O = 0;
  std::vector<SNibPlace> m_places;
  // By nib column 0 .. side: the first place whose nib column reaches it.
  std::vector<int> m_firstReaching;
};

// The mask positions of the box offsets 0 .. N - 1 of a segment, worked out
// once per segment: the mask's growth asks for them ring after ring. They
// grow with the offset, so the first offset reaching a position is kept by
// position.
class CMaskPositions {
 public:
  explicit CMaskPositions(const SWetNibBox& g);

  int operator[](int offset) const { return m_positions[static_cast<size_t>(offset)]; }
  // The first of the offsets low .. end - 1 whose position reaches position
  // (0 .. kImageSide), end where none does.
  int FirstReaching(int low, int end, int position) const {
    return std::clamp(m_firstReaching[position], low, end);
  }

 private:
  std::vector<int> m_positions;
  int m_firstReaching[SWetNibBox::kImageSide + 1];
};

// Stretches the mask so that its largest value becomes 65535; a mask all 0
// or already reaching 65535 stays as it is.
void NormaliseWetnessMask(CImNav16& mask);
// The same, eight values at a time: compiled with AVX2, only called where
// the processor has it.
void NormaliseWetnessMaskAvx2(CImNav16& mask);

// The columns of each nib-box row of the mask that reach a least value,
// as first and last (last < first where none does), measured once so that
// the per-cell passes walk only the part of a row the mask can let paint
// through. No value reaches a least above 65535.
class CWetMaskSpans {
 public:
  CWetMaskSpans(const CImNav16& mask, uint32_t least);

  // The nib-box columns a canvas row at nib row iy reaches: the spans of
  // rows iy and, where withBelow, iy + 1 together.
  void RowsSpan(int iy, bool withBelow, int* first, int* last) const;

 private:
  int m_rows;
  int m_first[SWetNibBox::kImageSide];
  int m_last[SWetNibBox::kImageSide];
};

// A run of cells along a line, end exclusive.
struct SCellRun {
  int first, end;
};

// Where inside(i) holds within [first, end), inside being a test of a
// cell's distance from a point that holds on one run of the line or none.
// from and to estimate where the circle crosses the line; they only decide
// where the search starts, so the test alone decides the run. A line the
// estimate misses is searched from first.
template <class Inside>
SCellRun InsideRun(int first, int end, float from, float to, Inside&& inside) {
  const auto place = [&](float at) {
    return static_cast<int>(std::clamp(at, static_cast<float>(first), static_cast<float>(end)));
  };
  int a = place(std::ceil(from));
  while (a > first && inside(a - 1)) --a;
  while (a < end && !inside(a)) ++a;
  if (a == end) {
    for (a = first; a < end && !inside(a);) ++a;
  }
  int b = std::max(a, place(std::floor(to) + 1.0f));
  while (b < end && inside(b)) ++b;
  while (b > a && !inside(b - 1)) --b;
  return {a, b};
}
