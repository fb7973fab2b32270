#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/BlurLineFilters.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/imaging/RandomPixelRows.h"

namespace {

// Sets the process-wide job-group switches for one test and restores them.
class JobSettings {
 public:
  JobSettings(int workers, int multithreaded)
      : m_workers(ProcessorCount), m_multithreaded(MultithreadingEnabled) {
    ProcessorCount = workers;
    MultithreadingEnabled = multithreaded;
  }
  ~JobSettings() {
    ProcessorCount = m_workers;
    MultithreadingEnabled = m_multithreaded;
  }

 private:
  int m_workers;
  int m_multithreaded;
};

PixelRows<uint16_t> Blurred16(const PixelRows<uint16_t>& rows, float radius) {
  CImage16 image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  WriteRows(image, rows);
  EXPECT_EQ(BlurImage16(&image, radius), 1);
  return ReadRows<uint16_t>(image);
}

enum class Kind { kLowHalf, kHighHalf, kHalves };

PixelRows<uint32_t> Blurred32(const PixelRows<uint32_t>& rows, float radius, Kind kind) {
  CImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  WriteRows(image, rows);
  CImNav nav(&image);
  const int done = kind == Kind::kHalves ? BlurNav32(&nav, radius)
                                         : BlurNavHalf(&nav, radius, kind == Kind::kHighHalf);
  EXPECT_EQ(done, 1);
  nav.Release();
  return ReadRows<uint32_t>(image);
}

TEST(BlurLevel, StepAndWeightFollowLog2OfTheRadius) {
  struct Case {
    float radius;
    int step;
    int weightLow;
    int weightHigh;
  };
  const Case cases[] = {
      {1.0f, 2, 0, 0},          // L = 1
      {2.0f, 4, 0, 0},          // L = 2
      {4.0f, 8, 0, 0},          // L = 3
      {0.5f, 1, 38300, 38400},  // L = log2(0.75) + 1, about 0.585
      {3.0f, 4, 38300, 38400},  // L = log2(3) + 1, about 2.585
      {0.000002f, 1, 0, 1},     // moved to about 0.5: L just above 0
      {1e30f, 1 << 30, 0, 65536},
  };
  for (const Case& c : cases) {
    const BlurPassStep step = BlurPassStepForLevel(BlurLevelForRadius(c.radius));
    EXPECT_EQ(step.step, c.step) << c.radius;
    EXPECT_GE(step.weight, c.weightLow) << c.radius;
    EXPECT_LE(step.weight, c.weightHigh) << c.radius;
  }
  EXPECT_TRUE(BlurRadiusIsNone(0.0000009f));
  EXPECT_TRUE(BlurRadiusIsNone(-3.0f));
  EXPECT_FALSE(BlurRadiusIsNone(0.000001f));
}

TEST(BlurLineFilters, PassesOfTheDocumentedFigures) {
  // Radius 1: the first pass (s 2, weight 0) changes nothing, then one
  // [1 2 1] pass; the row rounds (+2), the column truncates.
  std::vector<uint16_t> row{0, 0, 2, 0, 0};
  BlurRowU16(row.data(), 2, 0, 5);
  EXPECT_EQ(row, (std::vector<uint16_t>{0, 1, 1, 1, 0}));
  std::vector<uint16_t> column{0, 0, 2, 0, 0};
  BlurColumnU16(column.data(), 2, 0, 5, 1);
  EXPECT_EQ(column, (std::vector<uint16_t>{0, 0, 1, 0, 0}));

  // Radius 0.5: one three-tap pass of about 0.146, 0.708, 0.146.
  const BlurPassStep half = BlurPassStepForLevel(BlurLevelForRadius(0.5f));
  std::vector<uint16_t> spike{0, 10000, 0};
  BlurRowU16(spike.data(), half.step, half.weight, 3);
  EXPECT_NEAR(spike[0], 1462, 2);
  EXPECT_NEAR(spike[1], 7075, 2);
  EXPECT_EQ(spike[2], spike[0]);

  // Three values with s 4 are filtered with s 2 at full weight; the ends
  // stand for the neighbours beyond them.
  std::vector<uint16_t> three{0, 0, 400};
  BlurRowU16(three.data(), 4, 0, 3);
  EXPECT_EQ(three, (std::vector<uint16_t>{75, 150, 275}));
  std::vector<uint16_t> fullWeight{0, 0, 400};
  BlurRowU16(fullWeight.data(), 2, 65536, 3);
  EXPECT_EQ(fullWeight, three);

  std::vector<uint16_t> one{1234};
  BlurRowU16(one.data(), 64, 30000, 1);
  EXPECT_EQ(one[0], 1234);
  std::vector<uint16_t> flat(40, 54321);
  BlurRowU16(flat.data(), 16, 12345, 40);
  EXPECT_EQ(flat, std::vector<uint16_t>(40, 54321));
}

template <class T>
std::vector<T> RandomGrid(int width, int height, uint32_t seed) {
  std::vector<T> grid;
  for (const auto& row : RandomRows<T>(width, height, seed)) {
    grid.insert(grid.end(), row.begin(), row.end());
  }
  return grid;
}

// Column groups filter each column as a one-column pass would.
TEST(BlurLineFilters, ColumnGroupsMatchOneColumnPasses) {
  using Filter32 = void (*)(uint32_t*, int, int, int, int);
  struct Case32 {
    Filter32 group;
    int columns;
    Filter32 single;
  };
  const Case32 cases32[] = {{BlurColumns4Halves, 4, BlurColumnHalves},
                            {BlurColumnsWideHalves, kWideColumns32, BlurColumnHalves},
                            {BlurColumns4LowHalf, 4, BlurColumnLowHalf},
                            {BlurColumnsWideLowHalf, kWideColumns32, BlurColumnLowHalf},
                            {BlurColumns4HighHalf, 4, BlurColumnHighHalf},
                            {BlurColumnsWideHighHalf, kWideColumns32, BlurColumnHighHalf}};
  for (const Case32& c : cases32) {
    const std::vector<uint32_t> grid = RandomGrid<uint32_t>(c.columns, 23, 7u);
    std::vector<uint32_t> grouped = grid;
    c.group(grouped.data(), 8, 20000, 23, c.columns);
    std::vector<uint32_t> single = grid;
    for (int x = 0; x < c.columns; ++x) c.single(single.data() + x, 8, 20000, 23, c.columns);
    EXPECT_EQ(grouped, single) << c.columns;
  }
  for (int columns : {4, kWideColumnsU16}) {
    const std::vector<uint16_t> grid = RandomGrid<uint16_t>(columns, 23, 8u);
    std::vector<uint16_t> grouped = grid;
    (columns == 4 ? BlurColumns4U16 : BlurColumnsWideU16)(grouped.data(), 8, 20000, 23, columns);
    std::vector<uint16_t> single = grid;
    for (int x = 0; x < columns; ++x) BlurColumnU16(single.data() + x, 8, 20000, 23, columns);
    EXPECT_EQ(grouped, single) << columns;
  }
}

TEST(BlurLineFilters, EachHalfKeepsTheOther) {
  const std::vector<uint32_t> grid = RandomGrid<uint32_t>(4, 23, 7u);
  std::vector<uint32_t> both = grid;
  BlurColumns4Halves(both.data(), 8, 20000, 23, 4);
  std::vector<uint32_t> low = grid;
  BlurColumns4LowHalf(low.data(), 8, 20000, 23, 4);
  std::vector<uint32_t> high = grid;
  BlurColumns4HighHalf(high.data(), 8, 20000, 23, 4);
  for (size_t i = 0; i < grid.size(); ++i) {
    EXPECT_EQ(low[i] >> 16, grid[i] >> 16);
    EXPECT_EQ(high[i] & 0xFFFFu, grid[i] & 0xFFFFu);
    // Both halves at once are the two single-half filters put together.
    EXPECT_EQ(both[i], (high[i] & 0xFFFF0000u) | (low[i] & 0xFFFFu));
  }
}

TEST(Blur, AnswersForRadiusAndNavigatorChecks) {
  CImage image(4, 4);
  CImage16 image16(4, 4);
  CImage empty;
  CImNav valid(&image);
  CImNav invalid(&empty);
  CImNav16 valid16(&image16);
  CImNav16 invalid16(&empty);

  EXPECT_EQ(BlurNavHalf(&invalid, 0.0f, 0), 1);  // radius first
  EXPECT_EQ(BlurNavHalf(&invalid, 2.0f, 0), 0);
  EXPECT_EQ(BlurNavHalf(nullptr, 2.0f, 1), 0);
  EXPECT_EQ(BlurNav32(&invalid, 0.0f), 1);
  EXPECT_EQ(BlurNav32(&invalid, 2.0f), 0);
  EXPECT_EQ(BlurNav16(&invalid16, 0.0f), 0);  // navigator first
  EXPECT_EQ(BlurNav16(&valid16, 0.0f), 1);
  EXPECT_EQ(BlurNav16(nullptr, 2.0f), 0);
  EXPECT_EQ(BlurNavHalf(&valid, 2.0f, 0), 1);
  valid.Release();
  valid16.Release();

  EXPECT_EQ(BlurImageHalf(nullptr, 2.0f, 0), 0);
  EXPECT_EQ(BlurImageHalf(&image16, 2.0f, 0), 0);  // not 32-bit
  EXPECT_EQ(BlurImage16(nullptr, 2.0f), 0);
  EXPECT_EQ(BlurImage16(&empty, 2.0f), 0);
  EXPECT_EQ(BlurImage16(&image, 2.0f), 0);  // not 16-bit
  EXPECT_EQ(BlurImage16(&image16, 2.0f), 1);
}

TEST(Blur, TinyRadiusAndConstantImagesChangeNothing) {
  const JobSettings settings(4, 1);
  const PixelRows<uint16_t> noise = RandomRows<uint16_t>(33, 20, 3u);
  EXPECT_EQ(Blurred16(noise, 0.0000009f), noise);
  const PixelRows<uint16_t> flat(40, std::vector<uint16_t>(50, 40000));
  for (float radius : {0.5f, 1.0f, 7.0f, 300.0f})
    EXPECT_EQ(Blurred16(flat, radius), flat) << radius;
}

TEST(Blur, OneHalfNeverTouchesTheOther) {
  const JobSettings settings(4, 1);
  const PixelRows<uint32_t> rows = RandomRows<uint32_t>(37, 29, 11u);
  const PixelRows<uint32_t> low = Blurred32(rows, 5.0f, Kind::kLowHalf);
  const PixelRows<uint32_t> high = Blurred32(rows, 5.0f, Kind::kHighHalf);
  const PixelRows<uint32_t> both = Blurred32(rows, 5.0f, Kind::kHalves);
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      EXPECT_EQ(low[y][x] >> 16, rows[y][x] >> 16);
      EXPECT_EQ(high[y][x] & 0xFFFFu, rows[y][x] & 0xFFFFu);
      EXPECT_EQ(both[y][x], (high[y][x] & 0xFFFF0000u) | (low[y][x] & 0xFFFFu));
    }
  }
  EXPECT_NE(low, rows);
}

// A navigator over part of an image blurs that part only, in rows of the
// image's stride, banded or not.
TEST(Blur, BlursOnlyTheNavigatorsRectangle) {
  const PixelRows<uint16_t> rows = RandomRows<uint16_t>(61, 47, 4u);
  const tCRect part{5, 9, 50, 40};
  for (int multithreaded : {0, 1}) {
    const JobSettings settings(4, multithreaded);
    CImage16 image(61, 47);
    WriteRows(image, rows);
    {
      CImNav16 nav(&image, &part);
      ASSERT_EQ(BlurNav16(&nav, 6.0f), 1);
    }
    const PixelRows<uint16_t> blurred = ReadRows<uint16_t>(image);
    PixelRows<uint16_t> inside(part.bottom - part.top);
    for (int y = 0; y < 47; ++y) {
      for (int x = 0; x < 61; ++x) {
        const bool within = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
        if (within) {
          inside[y - part.top].push_back(rows[y][x]);
        } else {
          EXPECT_EQ(blurred[y][x], rows[y][x]) << x << "," << y;
        }
      }
    }
    const PixelRows<uint16_t> alone = Blurred16(inside, 6.0f);
    for (int y = part.top; y < part.bottom; ++y) {
      const std::vector<uint16_t> row(blurred[y].begin() + part.left,
                                      blurred[y].begin() + part.right);
      EXPECT_EQ(row, alone[y - part.top]) << y;
    }
  }
}

// Small 16-bit navigators, whole images or parts of one as a tool's mask
// is, go sixteen values at a time where the processor allows: their values
// are still those of the 16-bit line filters, rows first. The sides cover
// whole registers, a register and one more value, too narrow for one,
// lines shorter than the first spacing, and the largest such navigator;
// the values random, and the largest and least side by side, whose sums
// are the largest the passes make.
TEST(Blur, SmallSixteenBitNavigatorsGiveTheLineFiltersValues) {
  const JobSettings serial(1, 0);
  struct SPart {
    int width, height;
    tCRect rect;
  };
  const SPart parts[] = {
      {80, 80, {18, 18, 62, 62}}, {80, 80, {0, 0, 80, 80}}, {7, 5, {0, 0, 7, 5}},
      {40, 30, {3, 2, 16, 11}},   {16, 9, {0, 0, 16, 9}},   {20, 40, {1, 0, 18, 40}},
      {50, 1, {0, 0, 50, 1}},     {37, 70, {1, 3, 34, 69}}, {256, 256, {0, 0, 256, 256}}};
  const auto extremes = [](int width, int height) {
    PixelRows<uint16_t> rows(static_cast<size_t>(height), std::vector<uint16_t>(width));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) rows[y][x] = (x / 3 + y) % 2 ? 0xFFFF : 0;
    return rows;
  };
  for (const SPart& part : parts)
    for (const PixelRows<uint16_t>& rows :
         {RandomRows<uint16_t>(part.width, part.height, 21u), extremes(part.width, part.height)}) {
      for (float radius : {0.7f, 3.0f, 5.5f, 8.2f, 40.0f}) {
        const BlurPassStep step = BlurPassStepForLevel(BlurLevelForRadius(radius));
        PixelRows<uint16_t> expected = rows;
        const int left = part.rect.left, top = part.rect.top;
        const int width = part.rect.right - left, height = part.rect.bottom - top;
        for (int y = top; y < top + height; ++y) {
          BlurRowU16(expected[y].data() + left, step.step, step.weight, width);
        }
        for (int x = left; x < left + width; ++x) {
          std::vector<uint16_t> column;
          for (int y = top; y < top + height; ++y) column.push_back(expected[y][x]);
          BlurColumnU16(column.data(), step.step, step.weight, height, 1);
          for (int y = top; y < top + height; ++y) expected[y][x] = column[y - top];
        }
        CImage16 image(part.width, part.height);
        WriteRows(image, rows);
        {
          CImNav16 nav(&image, &part.rect);
          ASSERT_EQ(BlurNav16(&nav, radius), 1);
        }
        EXPECT_EQ(ReadRows<uint16_t>(image), expected)
            << part.width << "x" << part.height << " radius " << radius;
      }
    }
}

// The banded blur on the job group gives exactly the serial result, for
// every kind of value, worker count and size, also sizes that are not a
// multiple of four and images too small for bands.
TEST(Blur, BandsEqualTheSerialBlurExactly) {
  // Each as many elements as are banded, or a few more.
  const int sizes[][2] = {{147, 113}, {128, 128}, {7, 2400}, {2400, 7}, {15, 1100}, {1901, 9}};
  for (const auto& size : sizes) {
    const PixelRows<uint16_t> rows16 = RandomRows<uint16_t>(size[0], size[1], 5u);
    const PixelRows<uint32_t> rows32 = RandomRows<uint32_t>(size[0], size[1], 6u);
    for (float radius : {0.5f, 3.0f, 40.0f}) {
      PixelRows<uint16_t> serial16;
      std::vector<PixelRows<uint32_t>> serial32;
      {
        const JobSettings serial(1, 0);
        serial16 = Blurred16(rows16, radius);
        for (Kind kind : {Kind::kLowHalf, Kind::kHighHalf, Kind::kHalves})
          serial32.push_back(Blurred32(rows32, radius, kind));
      }
      for (int workers : {2, 3, 4, 8}) {
        const JobSettings banded(workers, 1);
        EXPECT_EQ(Blurred16(rows16, radius), serial16)
            << size[0] << "x" << size[1] << " r " << radius << " workers " << workers;
        int index = 0;
        for (Kind kind : {Kind::kLowHalf, Kind::kHighHalf, Kind::kHalves})
          EXPECT_EQ(Blurred32(rows32, radius, kind), serial32[index++]) << workers;
      }
    }
  }
}

// Wide column groups are filtered in a dense copy when memory allows and in
// place when it does not: the same values either way.
TEST(Blur, ColumnGroupsGiveTheSameValuesWithAndWithoutTheirCopy) {
  const JobSettings serial(1, 0);
  for (const auto& size : {std::pair{64, 64}, std::pair{100, 37}, std::pair{33, 130}}) {
    const PixelRows<uint16_t> rows16 = RandomRows<uint16_t>(size.first, size.second, 7u);
    const PixelRows<uint32_t> rows32 = RandomRows<uint32_t>(size.first, size.second, 8u);
    for (float radius : {3.0f, 40.0f}) {
      const PixelRows<uint16_t> copied16 = Blurred16(rows16, radius);
      const PixelRows<uint32_t> copied32 = Blurred32(rows32, radius, Kind::kHalves);
      CImage16 image16(size.first, size.second);
      CImage image32(size.first, size.second);
      WriteRows(image16, rows16);
      WriteRows(image32, rows32);
      CImNav nav32(&image32);
      {
        AllocationFailure failure;
        EXPECT_EQ(BlurImage16(&image16, radius), 1);
        EXPECT_EQ(BlurNav32(&nav32, radius), 1);
      }
      nav32.Release();
      EXPECT_EQ(ReadRows<uint16_t>(image16), copied16) << size.first << "x" << size.second;
      EXPECT_EQ(ReadRows<uint32_t>(image32), copied32) << size.first << "x" << size.second;
    }
  }
}

// The band records belong to each call, so blurs on several threads at once
// each give the serial result.
TEST(Blur, BlursOnSeveralThreadsAtOnce) {
  const PixelRows<uint16_t> rows = RandomRows<uint16_t>(150, 120, 9u);
  PixelRows<uint16_t> expected;
  {
    const JobSettings serial(1, 0);
    expected = Blurred16(rows, 6.0f);
  }
  const JobSettings banded(4, 1);
  constexpr int kThreads = 4;
  std::vector<PixelRows<uint16_t>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) results[t] = Blurred16(rows, 6.0f);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

// Helper jobs take a record from the allocator: when the posts after the
// first few fail, the calling thread and the helpers posted take every band,
// and the blur is the serial one.
TEST(Blur, HelpersThatCannotBePostedLeaveTheirBandsToTheOthers) {
  const PixelRows<uint16_t> rows = RandomRows<uint16_t>(128, 128, 10u);
  PixelRows<uint16_t> expected;
  {
    const JobSettings serial(1, 0);
    expected = Blurred16(rows, 4.0f);
  }
  const JobSettings banded(4, 1);
  for (int posts : {0, 1, 3, 9}) {
    CImage16 image(128, 128);
    WriteRows(image, rows);
    CImNav16 nav(&image);
    int done;
    {
      AllocationFailure failure(posts);
      done = BlurNav16(&nav, 4.0f);
    }
    nav.Release();
    EXPECT_EQ(done, 1) << posts;
    EXPECT_EQ(ReadRows<uint16_t>(image), expected) << posts;
  }
}

TEST(Blur, BandJobsCheckTheirRecords) {
  CImage16 image(64, 64);
  CImNav16 nav(&image);
  BlurBandJob wrongKind{&nav, 0, 8, 2.0f, 1, 0};
  EXPECT_EQ(BlurBandJobHalves(&wrongKind), 0);
  EXPECT_EQ(wrongKind.done, 0);
  EXPECT_EQ(BlurBandJobU16(nullptr), 0);
  BlurBandJob band{&nav, 60, 100, 2.0f, 0, 0};  // runs past the width: clipped
  EXPECT_EQ(BlurBandJobU16(&band), 1);
  EXPECT_EQ(band.done, 1);
}

}  // namespace

// Values in a small block of a wide row band: blurring only the columns
// that reach BlurReach past the block gives the whole image's result
// there, for radii whose first step is short and long.
TEST(Blur, APartThatReachesFarEnoughBlursLikeTheWhole) {
  const JobSettings settings(1, 0);
  for (float radius : {0.7f, 1.5f, 3.0f, 9.0f}) {
    const int reach = BlurReach(radius);
    PixelRows<uint32_t> rows(16, std::vector<uint32_t>(300, 0u));
    for (int y = 3; y < 12; ++y)
      for (int x = 120; x < 150; ++x) rows[y][x] = (x * 977u + y * 131u) & 0xFFFFu;
    const PixelRows<uint32_t> whole = Blurred32(rows, radius, Kind::kLowHalf);
    CImage image(300, 16);
    WriteRows(image, rows);
    const tCRect part{120 - reach, 0, 150 + reach, 16};
    {
      CImNav nav(&image, &part);
      ASSERT_EQ(BlurNavHalf(&nav, radius, 0), 1);
    }
    EXPECT_EQ(ReadRows<uint32_t>(image), whole) << radius;
  }
  EXPECT_EQ(BlurReach(0.0f), 0);
}
