/*
 * Checks the samplers that read bilinear values from run-length stores against a reference
 * computed on the plain pixels. Each test fills an image through a navigator, encodes it into a
 * store and keeps the image as the source for the reference. A sampler is first placed with Seek
 * on a column and a pair of rows, then asked for columns in order or by jumps. Both must agree
 * inside the image and past its edges.
 */
#include "framework/imaging/RLERowSampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// The width holds three bands of 8 columns, and with 10 rows the largest value is 200 + 9 = 209,
// so the cast to a byte in ValueAt loses nothing.
constexpr int kWidth = 24;
constexpr int kHeight = 10;

// Flat bands with a few single values: codes well, with both run kinds.
uint8_t ValueAt(int x, int y) { return static_cast<uint8_t>(x == 5 ? 200 + y : (x / 8) * 60 + y); }

// A failed ASSERT returns from this function only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
// to stop as well.
void EncodeBands(const CImNav8& nav, CRLE8& store) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) nav.GetRow(y)[x] = ValueAt(x, y);
  ASSERT_EQ(store.Encode(nav), 0);
}

// The four neighbours with rows and columns clamped to the image.
template <class Nav>
auto Reference(const Nav& nav, int x, int y, int y2, int fx, int fy) {
  const auto at = [&nav](int cx, int cy) {
    return nav.GetRow(std::clamp(cy, 0, kHeight - 1))[std::clamp(cx, 0, kWidth - 1)];
  };
  const auto tl = at(x, y), tr = at(x + 1, y), bl = at(x, y2), br = at(x + 1, y2);
  uint32_t result = 0;
  // Runs once for a byte image and four times for a 32-bit pixel, one channel each time.
  for (unsigned shift = 0; shift < 8 * sizeof(tl); shift += 8) {
    const auto c = [shift](uint32_t v) { return (v >> shift) & 0xFFu; };
    result |= BilinearByWeights(c(tl), c(tr), c(bl), c(br), static_cast<uint32_t>(fx),
                                static_cast<uint32_t>(fy))
              << shift;
  }
  // Adding 0u makes the return type unsigned for both pixel widths, so bytes are compared and
  // printed as numbers.
  return static_cast<decltype(tl + 0u)>(result);
}

struct RowPair {
  int y;
  int y2;
};

// Rows run from 0 to 9, so {9, 10} and {-1, 0} test clamping below and above the image, and {3, 3}
// reads one row twice.
const RowPair kRowPairs[] = {{0, 1}, {4, 5}, {8, 9}, {9, 10}, {-1, 0}, {3, 3}};

TEST(RLERowSamplerTest, ByteSamplerMatchesTheClampedBilinearStep) {
  CImage8 image(kWidth, kHeight);
  CImNav8 nav(&image);
  CRLE8 store;
  ASSERT_NO_FATAL_FAILURE(EncodeBands(nav, store));
  ASSERT_EQ(store.IsCoded(), 1);
  for (const RowPair& rows : kRowPairs) {
    CRLE8RowSampler sampler(&store);
    sampler.Seek(-1, rows.y, rows.y2);
    // Left to right, one column at a time, beyond both edges.
    for (int x = -1; x <= kWidth; ++x) {
      // The mask keeps the changing weight within 0 to 255, also left of the image: x -1 gives
      // -37, which becomes 219.
      const int fx = (x * 37) & 0xFF;
      EXPECT_EQ(sampler.Sample(x, fx, 100), Reference(nav, x, rows.y, rows.y2, fx, 100))
          << "x " << x << " rows " << rows.y << ", " << rows.y2;
    }
    // Jumps seek again.
    for (int x : {7, 2, 23, 0, 6}) EXPECT_EQ(sampler.Sample(x, 128, 0), Reference(nav, x, rows.y, rows.y2, 128, 0));
  }
}

TEST(RLERowSamplerTest, PixelSamplerWorksOnCodedAndPlainStores) {
  CImage image(kWidth, kHeight);
  CImNav nav(&image);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) nav.GetRow(y)[x] = 0xFF000000u | ValueAt(x, y) << 8 | ValueAt(x, y);
  CImage noisy(kWidth, kHeight);
  CImNav noisyNav(&noisy);
  // The multiplier is odd, so all 240 products differ modulo 2^32 and no two pixels form a run.
  // Encode still succeeds, but the store stays plain.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) noisyNav.GetRow(y)[x] = static_cast<PixelARGB>(0x9E3779B9u * (y * kWidth + x + 1));
  for (const CImNav* source : {&nav, &noisyNav}) {
    CRLE store;
    ASSERT_EQ(store.Encode(*source), 0);
    EXPECT_EQ(store.IsCoded(), source == &nav ? 1 : 0);
    // Transparent pixels are not borrowed from: the channels are plain.
    for (const RowPair& rows : kRowPairs) {
      CRLEWrapper reader(&store);
      CRLERowSampler sampler(&reader);
      sampler.Seek(0, rows.y, rows.y2);
      for (int x = 0; x <= kWidth; ++x)
        EXPECT_EQ(sampler.Sample(x, 200, 55), Reference(*source, x, rows.y, rows.y2, 200, 55))
            << "coded " << store.IsCoded() << " x " << x << " rows " << rows.y;
    }
  }
}

TEST(RLERowSamplerTest, TheLastColumnRepeatsOnBothPaths) {
  CImage8 image(kWidth, kHeight);
  CImNav8 nav(&image);
  CRLE8 store;
  ASSERT_NO_FATAL_FAILURE(EncodeBands(nav, store));
  const uint8_t last = ValueAt(kWidth - 1, 2);
  CRLE8RowSampler seeked(&store);
  seeked.Seek(kWidth - 1, 2, 2);
  EXPECT_EQ(seeked.Sample(kWidth - 1, 255, 0), last);
  // Starting two columns earlier makes the sampler step onto the last column instead of seeking to
  // it. With weight 255 on the right neighbour, a value taken from beyond the edge would show.
  CRLE8RowSampler walked(&store);
  walked.Seek(kWidth - 3, 2, 2);
  walked.Sample(kWidth - 2, 0, 0);
  EXPECT_EQ(walked.Sample(kWidth - 1, 255, 0), last);
}

}  // namespace
