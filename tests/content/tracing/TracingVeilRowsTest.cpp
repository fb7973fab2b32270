// The veil's whole-row steps against the per-pixel definitions, on the
// processor's widest form and on the plain one, over pictures with
// transparent and part-transparent pixels, odd run lengths and every
// strength edge.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "content/tracing/TracingVeil.h"
#include "content/tracing/TracingVeilRows.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ProcessorFeatures.h"

using namespace tracing_veil;

namespace {

// Pixels of every kind: opaque, transparent, white, half-transparent runs
// of one alpha, so that both the plain step and the per-pixel one are met.
std::vector<PixelARGB> MixedPixels(std::mt19937& engine, size_t count) {
  std::vector<PixelARGB> pixels(count);
  for (PixelARGB& pixel : pixels) {
    switch (engine() % 5) {
      case 0: pixel = 0; break;
      case 1: pixel = 0xFFFFFFFFu; break;
      case 2: pixel = 0x80000000u | (engine() & 0xFFFFFFu); break;
      default: pixel = 0xFF000000u | (engine() & 0xFFFFFFu); break;
    }
    if (engine() % 7 == 0) pixel = engine();
  }
  return pixels;
}

constexpr int kRowPixels = 37;
constexpr int kRows = 11;

}  // namespace

TEST(TracingVeilRowsTest, RowsGiveThePerPixelVeilAtEveryStrength) {
  std::mt19937 engine(11);
  for (const int count : {0, 1, 7, 8, 9, 63, 100}) {
    const auto samples = MixedPixels(engine, static_cast<size_t>(count));
    const auto display = MixedPixels(engine, static_cast<size_t>(count));
    std::vector<uint8_t> tints(static_cast<size_t>(count));
    for (uint8_t& m : tints) m = static_cast<uint8_t>(engine() % 122);
    for (const uint32_t o : {1u, 110u, 220u, 254u, 255u}) {
      std::vector<PixelARGB> expected = display;
      for (int i = 0; i < count; ++i) expected[i] = Veiled(display[i], samples[i], tints[i], o);
      std::vector<PixelARGB> row = display;
      VeilRow(row.data(), samples.data(), tints.data(), count, o);
      EXPECT_EQ(row, expected) << count << " pixels at strength " << o;
      if (ProcessorHasAvx2()) {
        row = display;
        avx2::VeilRow(row.data(), samples.data(), tints.data(), count, o);
        EXPECT_EQ(row, expected) << count << " pixels at strength " << o << ", wide";
      }
    }
  }
}

TEST(TracingVeilRowsTest, SamplesGiveThePerPixelBilinearBlend) {
  std::mt19937 engine(5);
  const auto picture = MixedPixels(engine, kRowPixels * kRows);
  const auto at = [&](int column, int row) { return picture[row * kRowPixels + column]; };
  constexpr int kCount = 29;

  // Between two rows, tile style: the right neighbour may wrap to 0.
  std::vector<int32_t> left(kCount), right(kCount);
  std::vector<uint8_t> weights(kCount);
  for (int i = 0; i < kCount; ++i) {
    left[i] = static_cast<int32_t>(engine() % kRowPixels);
    right[i] = left[i] + 1 == kRowPixels ? 0 : left[i] + 1;
    weights[i] = static_cast<uint8_t>(engine());
  }
  const uint32_t fy = 77;
  std::vector<PixelARGB> expected(kCount);
  for (int i = 0; i < kCount; ++i)
    expected[i] = BilinearPixel(at(left[i], 3), at(right[i], 3), at(left[i], 4), at(right[i], 4),
                                weights[i], static_cast<int>(fy));
  std::vector<PixelARGB> out(kCount);
  SampleBetweenRows(&picture[3 * kRowPixels], &picture[4 * kRowPixels], left.data(),
                    right.data(), weights.data(), fy, out.data(), kCount);
  EXPECT_EQ(out, expected);
  if (ProcessorHasAvx2()) {
    avx2::SampleBetweenRows(&picture[3 * kRowPixels], &picture[4 * kRowPixels], left.data(),
                            right.data(), weights.data(), fy, out.data(), kCount);
    EXPECT_EQ(out, expected) << "wide";
  }

  // Along a turned line that stays inside, with a product whose high
  // words are in use and an offset that brings it back.
  const int64_t big = int64_t{1} << 40;
  const SPictureRun runs[] = {
      {int64_t{2} << 32, int64_t{1} << 32, 52000ll << 16, 15000ll << 16, 0, 0},
      {(int64_t{30} << 32) + 12345, int64_t{9} << 32, -(41000ll << 16), -(13000ll << 16), 0, 0},
      {big, big, 30000ll << 16, 17000ll << 16, -(big >> 16) + (1 << 16), -(big >> 16) + 65536},
  };
  for (const SPictureRun& run : runs) {
    for (int i = 0; i < kCount; ++i) {
      const int64_t u = ((run.su + i * run.du) >> 16) + run.ou;
      const int64_t v = ((run.sv + i * run.dv) >> 16) + run.ov;
      ASSERT_GE(u, 0);
      ASSERT_GE(v, 0);
      ASSERT_LT(u >> 16, kRowPixels - 1);
      ASSERT_LT(v >> 16, kRows - 1);
      const int c = static_cast<int>(u >> 16);
      const int r = static_cast<int>(v >> 16);
      expected[i] = BilinearPixel(at(c, r), at(c + 1, r), at(c, r + 1), at(c + 1, r + 1),
                                  static_cast<int>((u >> 8) & 255),
                                  static_cast<int>((v >> 8) & 255));
    }
    SampleAlong(picture.data(), kRowPixels, run, out.data(), kCount);
    EXPECT_EQ(out, expected);
    if (ProcessorHasAvx2()) {
      avx2::SampleAlong(picture.data(), kRowPixels, run, out.data(), kCount);
      EXPECT_EQ(out, expected) << "wide";
    }
  }
}
