/*
 * Samples a navigator between its elements. The plain samplers gather the four elements around a
 * position together with two weights, with 0 standing in for those outside the rectangle, and then
 * blend them. The tiled sampler wraps its indices around the rectangle instead, so it has no
 * fading edge.
 */
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"

namespace {

// The four elements around a 16.16 position with its two weights.
template <class Element>
struct Neighbours {
  Element tl{};
  Element tr{};
  Element bl{};
  Element br{};
  uint32_t fx = 0;
  uint32_t fy = 0;

  bool AllZero() const { return !tl && !tr && !bl && !br; }
};

// False when the position lies beyond the rectangle (the sample is then 0);
// neighbours in column -1 or width, row -1 or height count as 0.
template <class Element>
bool GatherNeighbours(const CImNavT<Element>& nav, int x, int y, Neighbours<Element>* n) {
  const int ix = FixedIndex(x);
  const int iy = FixedIndex(y);
  // -65536 is -1.0 in 16.16; between there and 0 the right or lower neighbours can still lie in
  // the first column or row.
  if (x < -65536 || y < -65536 || ix >= nav.GetWidth() || iy >= nav.GetHeight()) return false;
  const auto at = [&nav](int cx, int cy) {
    // This test guards the read: a navigator of size 0 has no inside, so its pixels, which may be
    // null, are not touched.
    const bool inside = cx >= 0 && cx < nav.GetWidth() && cy >= 0 && cy < nav.GetHeight();
    return inside ? nav.GetRow(cy)[cx] : Element{};
  };
  n->tl = at(ix, iy);
  n->tr = at(ix + 1, iy);
  n->bl = at(ix, iy + 1);
  n->br = at(ix + 1, iy + 1);
  n->fx = FixedWeight(x);
  n->fy = FixedWeight(y);
  return true;
}

// The bilinear step on one byte of each of four 16-bit neighbours.
uint32_t SampleByte(const Neighbours<uint16_t>& n, int shift) {
  const auto byte = [shift](uint16_t v) { return (static_cast<uint32_t>(v) >> shift) & 0xFFu; };
  return BilinearByWeights(byte(n.tl), byte(n.tr), byte(n.bl), byte(n.br), n.fx, n.fy);
}

}  // namespace

PixelARGB CImNav::SampleBilinear(int x, int y) const {
  Neighbours<PixelARGB> n;
  if (!GatherNeighbours(*this, x, y, &n)) return 0;
  return BilinearPixel(n.tl, n.tr, n.bl, n.br, static_cast<int>(n.fx), static_cast<int>(n.fy));
}

PixelARGB CImNav::SampleTiled(int x, int y) const {
  if (m_width <= 0 || m_height <= 0) return 0;
  const auto wrap = [](int index, int size) {
    // The remainder takes the sign of the index, so a negative one is moved up by the size: index
    // -1 of 4 gives -1, then 3.
    const int r = index % size;
    return r < 0 ? r + size : r;
  };
  const int ix = wrap(FixedIndex(x), m_width);
  const int iy = wrap(FixedIndex(y), m_height);
  // The last column blends into column 0, which closes the seam between tiles; with a width of 1
  // the column blends with itself.
  const int ix1 = ix + 1 == m_width ? 0 : ix + 1;
  const PixelARGB* top = GetRow(iy);
  const PixelARGB* bottom = GetRow(iy + 1 == m_height ? 0 : iy + 1);
  return BilinearPixel(top[ix], top[ix1], bottom[ix], bottom[ix1],
                       static_cast<int>(FixedWeight(x)), static_cast<int>(FixedWeight(y)));
}

uint8_t CImNav8::SampleBilinear(int x, int y) const {
  Neighbours<uint8_t> n;
  if (!GatherNeighbours(*this, x, y, &n)) return 0;
  return static_cast<uint8_t>(BilinearByWeights(n.tl, n.tr, n.bl, n.br, n.fx, n.fy));
}

uint16_t CImNav16::SampleBilinear(int x, int y) const {
  Neighbours<uint16_t> n;
  if (!GatherNeighbours(*this, x, y, &n) || n.AllZero()) return 0;
  return static_cast<uint16_t>(BilinearByWeights(n.tl, n.tr, n.bl, n.br, n.fx, n.fy));
}

uint8_t CImNav16::SampleByteBilinear(int x, int y, int high) const {
  Neighbours<uint16_t> n;
  if (!GatherNeighbours(*this, x, y, &n) || n.AllZero()) return 0;
  return static_cast<uint8_t>(SampleByte(n, high ? 8 : 0));
}

uint16_t CImNav16::SampleBytesBilinear(int x, int y) const {
  Neighbours<uint16_t> n;
  if (!GatherNeighbours(*this, x, y, &n) || n.AllZero()) return 0;
  // Each channel is blended by itself: 0x00FF and 0x0100 mix as 0 with 1 and 255 with 0, not as
  // the close numbers 255 and 256.
  return static_cast<uint16_t>(SampleByte(n, 8) << 8 | SampleByte(n, 0));
}
