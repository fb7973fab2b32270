/*
 * Builds the grain as a sum of noise octaves in a float relief, then stretches that relief to
 * bytes. Each octave fills a lattice of random values and blends between its points. A single
 * CSeededValues feeds the octaves in turn, so changing their order, their divisors or the number
 * of values drawn gives a different grain for the same seed.
 */
#include "resources/grain/PaperGrain.h"

#include <algorithm>
#include <new>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// A repeatable stream of values 0..1.
class CSeededValues {
 public:
  // The xorshift in Next can't leave a zero state, so a zero seed is replaced; it yields the same
  // stream as the constant does.
  explicit CSeededValues(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // The upper 24 bits fit a float exactly, which keeps the result below 1.
    return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
  }

 private:
  uint32_t m_state;
};

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// One octave: random values on a lattice of cells x cells that wraps,
// blended smoothly between lattice points.
void AddOctave(std::vector<float>& relief, int size, int cells, float weight,
               CSeededValues& values) {
  std::vector<float> lattice(static_cast<size_t>(cells) * cells);
  for (float& value : lattice) value = values.Next();
  const float step = static_cast<float>(cells) / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    const float fy = y * step;
    const int y0 = static_cast<int>(fy);
    const float ty = Smooth(fy - y0);
    // The wrap makes the edges join when tiled. With size 64 and 16 cells, row 63 lies at 15.75,
    // between lattice rows 15 and 0.
    const int y1 = (y0 + 1) % cells;
    for (int x = 0; x < size; ++x) {
      const float fx = x * step;
      const int x0 = static_cast<int>(fx);
      const float tx = Smooth(fx - x0);
      const int x1 = (x0 + 1) % cells;
      const float top = lattice[y0 * cells + x0] * (1 - tx) + lattice[y0 * cells + x1] * tx;
      const float bottom = lattice[y1 * cells + x0] * (1 - tx) + lattice[y1 * cells + x1] * tx;
      relief[static_cast<size_t>(y) * size + x] += weight * (top * (1 - ty) + bottom * ty);
    }
  }
}

}  // namespace

CImage8* MakePaperGrain(int size, uint32_t seed) {
  if (size < 8) return nullptr;
  std::vector<float> relief(static_cast<size_t>(size) * size, 0.0f);
  CSeededValues values(seed);
  // Fine tooth over a gentle cloud: most of the weight on the small cells.
  const struct {
    int divisor;
    float weight;
  } octaves[] = {{32, 0.15f}, {16, 0.2f}, {8, 0.3f}, {4, 0.35f}};
  // At least one cell is kept for small sizes: size 8 over 32 would be 0. A one-cell octave is
  // flat, and the stretch below removes it.
  for (const auto& octave : octaves)
    AddOctave(relief, size, std::max(size / octave.divisor, 1), octave.weight, values);
  const auto [low, high] = std::minmax_element(relief.begin(), relief.end());
  // The floor avoids a division by zero on a flat relief. The lowest value becomes 0 and the
  // highest 255. Both iterators point into relief, which must not be resized before the last row
  // is written.
  const float range = std::max(*high - *low, 1e-6f);
  auto* grain = new (std::nothrow) CImage8(size, size);
  if (!grain || !grain->HasPixels()) {
    delete grain;
    return nullptr;
  }
  CImNav8 pixels(grain);
  for (int y = 0; y < size; ++y) {
    uint8_t* row = pixels.GetRow(y);
    for (int x = 0; x < size; ++x)
      row[x] = static_cast<uint8_t>((relief[static_cast<size_t>(y) * size + x] - *low) / range *
                                        255.0f + 0.5f);
  }
  return grain;
}
