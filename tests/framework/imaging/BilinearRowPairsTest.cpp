#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/BilinearRowPairs.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/imaging/RandomPixelRows.h"

namespace {

using EForm = CBilinearRowPairs::EForm;

// Every register form this processor runs.
std::vector<EForm> Forms() {
  switch (CBilinearRowPairs::BestForm()) {
    case EForm::kAvx512: return {EForm::kSse2, EForm::kAvx2, EForm::kAvx512};
    case EForm::kAvx2: return {EForm::kSse2, EForm::kAvx2};
    case EForm::kSse2: break;
  }
  return {EForm::kSse2};
}

const char* FormName(EForm form) {
  switch (form) {
    case EForm::kAvx512: return "AVX-512";
    case EForm::kAvx2: return "AVX2";
    case EForm::kSse2: break;
  }
  return "SSE2";
}

struct ScaleCase {
  int fromWidth, fromHeight, toWidth, toHeight;
};

// Without memory for the kept rows the resamplers step pixel by pixel, as
// they always did: the rows made several pixels at a time must give the
// very same values, tails and edge columns included.
TEST(BilinearRowPairs, ResamplersGiveThePixelByPixelValues) {
  const ScaleCase cases[] = {
      {37, 23, 53, 41}, {64, 64, 80, 80}, {80, 80, 64, 64}, {5, 3, 17, 9}, {2, 2, 9, 9},
      {9, 1, 13, 1},    {1, 5, 7, 9},     {50, 40, 31, 79}, {7, 7, 3, 3},  {13, 11, 13, 12},
  };
  uint32_t seed = 1;
  for (const ScaleCase& c : cases) {
    CImage source(c.fromWidth, c.fromHeight);
    WriteRows(source, MixedAlphaRows(c.fromWidth, c.fromHeight, seed++));
    const CImNav from(&source);
    for (const bool areaAverage : {false, true}) {
      CImage rows(c.toWidth, c.toHeight);
      CImage pixels(c.toWidth, c.toHeight);
      CImNav toRows(&rows);
      CImNav toPixels(&pixels);
      const auto resample = [&](CImNav& to) {
        return areaAverage ? ResampleNavAreaAverage(&to, &from)
                           : ResampleNavBilinear(&to, &from, 0);
      };
      ASSERT_EQ(resample(toRows), 0);
      int pixelResult = -1;
      {
        AllocationFailure failure;
        pixelResult = resample(toPixels);
      }
      ASSERT_EQ(pixelResult, 0);
      EXPECT_EQ(ReadRows<PixelARGB>(rows), ReadRows<PixelARGB>(pixels))
          << c.fromWidth << "x" << c.fromHeight << " to " << c.toWidth << "x" << c.toHeight
          << (areaAverage ? " area average" : " bilinear");
    }
  }
}

// FNV-1a over the pixels of an image, row by row.
uint64_t PixelHash(CImage& image) {
  uint64_t hash = 14695981039346656037u;
  for (const std::vector<PixelARGB>& row : ReadRows<PixelARGB>(image)) {
    for (const PixelARGB pixel : row) {
      for (int shift = 0; shift < 32; shift += 8) {
        hash = (hash ^ ((pixel >> shift) & 0xFFu)) * 1099511628211u;
      }
    }
  }
  return hash;
}

// Enlarged pictures of mixed alpha as the resamplers made them before their
// rows took wider registers: single pixels, odd sides, exact multiples,
// huge ratios, runs that end in every register width, and a destination
// large enough to be streamed past the cache.
TEST(BilinearRowPairs, EnlargedPicturesKeepTheirPixels) {
  const struct {
    ScaleCase scale;
    uint64_t bilinear, areaAverage;
  } cases[] = {
      {{1, 1, 7, 5}, 15067891610053388810u, 15067891610053388810u},
      {{1, 9, 4, 17}, 9402149186676373125u, 9402149186676373125u},
      {{9, 1, 17, 4}, 2196537185452708165u, 1051947520830560869u},
      {{5, 3, 6, 4}, 4407335795078370727u, 12075398810768025827u},
      {{37, 23, 53, 41}, 10179543771886253205u, 5371989402416085479u},
      {{64, 64, 128, 128}, 5600131356584920713u, 5561479170623970357u},
      {{100, 50, 200, 150}, 18220338458275948826u, 17292053173079277356u},
      {{3, 2, 700, 300}, 13563792742926798981u, 7563354168836841707u},
      {{2, 2, 1023, 5}, 15732602488266811805u, 16992077498461013153u},
      {{333, 77, 1001, 155}, 17845048502882083025u, 12548193641512474232u},
      {{40, 30, 47, 61}, 5748813724424352971u, 4602784680989329603u},
      {{41, 9, 58, 12}, 4337748283216521792u, 10590140773585683417u},
      {{1500, 20, 2999, 33}, 8695940677838158412u, 15237103552768319788u},
      {{3000, 2900, 4200, 4000}, 17869195695585193742u, 2149081942769993797u},
  };
  uint32_t seed = 7;
  for (const auto& c : cases) {
    const ScaleCase& scale = c.scale;
    CImage source(scale.fromWidth, scale.fromHeight);
    WriteRows(source, MixedAlphaRows(scale.fromWidth, scale.fromHeight, seed++));
    const CImNav from(&source);
    CImage bilinear(scale.toWidth, scale.toHeight), areaAverage(scale.toWidth, scale.toHeight);
    CImNav toBilinear(&bilinear), toAreaAverage(&areaAverage);
    ASSERT_EQ(ResampleNavBilinear(&toBilinear, &from, 0), 0);
    ASSERT_EQ(ResampleNavAreaAverage(&toAreaAverage, &from), 0);
    const auto where = ::testing::Message() << scale.fromWidth << "x" << scale.fromHeight << " to "
                                            << scale.toWidth << "x" << scale.toHeight;
    EXPECT_EQ(PixelHash(bilinear), c.bilinear) << where;
    EXPECT_EQ(PixelHash(areaAverage), c.areaAverage) << where;
  }
}

// Large destinations are made in bands of rows on the job group: the same
// pixels as on one thread, whichever allocation fails first (the kept rows
// of some band, or the record of some band's job, which then runs on the
// calling thread).
TEST(BilinearRowPairs, BandsOnTheJobGroupGiveTheOneThreadValues) {
  CImage source(700, 500);
  WriteRows(source, MixedAlphaRows(700, 500, 99u));
  const CImNav from(&source);
  const int savedWorkers = ProcessorCount;
  for (const bool areaAverage : {false, true}) {
    const auto resample = [&](CImage& image) {
      CImNav to(&image);
      return areaAverage ? ResampleNavAreaAverage(&to, &from) : ResampleNavBilinear(&to, &from, 0);
    };
    CImage alone(1100, 1000);
    ProcessorCount = 1;
    ASSERT_EQ(resample(alone), 0);
    ProcessorCount = 4;
    for (const int succeeding : {-1, 0, 30, 56, 57, 63}) {
      CImage banded(1100, 1000);
      int result = -1;
      if (succeeding < 0) {
        result = resample(banded);
      } else {
        AllocationFailure failure(succeeding);
        result = resample(banded);
      }
      ASSERT_EQ(result, 0);
      EXPECT_EQ(ReadRows<PixelARGB>(banded), ReadRows<PixelARGB>(alone))
          << (areaAverage ? "area average" : "bilinear") << ", failing after " << succeeding;
    }
  }
  ProcessorCount = savedWorkers;
}

// Pixels of the run against the four-neighbour steps themselves, with
// columns that repeat (enlarging), follow each other (moving), skip
// (shrinking) or jump about, for runs of every length around the register widths and
// destinations at every 4-byte offset, streamed past the cache or not, in
// every register form.
TEST(BilinearRowPairs, RowsGiveTheFourNeighbourSteps) {
  constexpr int kWidth = 64;
  CImage source(kWidth, 3);
  WriteRows(source, MixedAlphaRows(kWidth, 3, 77u));
  const CImNav nav(&source);
  const PixelARGB* rows[3] = {nav.GetRow(0), nav.GetRow(1), nav.GetRow(2)};
  std::vector<PixelARGB> out(64 + 8);
  // halfway: every weight 128, which takes a step of its own.
  for (const EForm form : Forms()) {
    for (const bool halfway : {false, true}) {
      for (const int spacing : {0, 1, 2, 3, 17}) {
        for (int count = 1; count <= 21; ++count) {
          for (const bool keep : {false, true}) {
            for (const bool stream : {false, true}) {
              CBilinearRowPairs pairs;
              ASSERT_TRUE(pairs.Begin(&nav, count, keep, stream, form));
              // spacing 0: a column every other pixel; 17 jumps back and forth.
              const auto column = [&](int i) {
                return spacing == 0 ? i / 2 : (i * spacing) % (kWidth - 1);
              };
              const auto weight = [&](int i) {
                return halfway ? 128u : static_cast<uint32_t>(i * 37 + 11) & 0xFFu;
              };
              for (int i = 0; i < count; ++i) pairs.SetColumn(i, column(i), weight(i));
              for (int offset = 0; offset < 8; ++offset) {
                const int top = offset % 2, bottom = top + offset % 3 / 2;
                const uint32_t weightY = halfway ? 128u : 40u * static_cast<uint32_t>(offset) + 3u;
                pairs.BlendRows(out.data() + offset, top, bottom, weightY);
                for (int i = 0; i < count; ++i) {
                  const int x = column(i);
                  const PixelARGB tl = rows[top][x], tr = rows[top][x + 1];
                  const PixelARGB bl = rows[bottom][x], br = rows[bottom][x + 1];
                  const PixelARGB expected =
                      keep ? BilinearPixel(tl, tr, bl, br, static_cast<int>(weight(i)),
                                           static_cast<int>(weightY))
                           : BilinearEachByte(tl, tr, bl, br, weight(i), weightY);
                  ASSERT_EQ(out[offset + i], expected)
                      << "pixel " << i << " of " << count << " spacing " << spacing << " keep "
                      << keep << " stream " << stream << " offset " << offset << " halfway "
                      << halfway << " " << FormName(form);
                }
              }
            }
          }
        }
      }
    }
  }
}

// Runs of several registers of every width against the four-neighbour
// steps, with columns that enlarge by ratios whose registers just fit in
// one load (sixteen columns over fifteen pixels, eight over seven), just
// miss it, follow each other or skip: each register's own plan of loads,
// with transparency kept or not, streamed or stored, in every register form.
TEST(BilinearRowPairs, RunsOfSeveralRegistersGiveTheFourNeighbourSteps) {
  constexpr int kWidth = 700;
  CImage source(kWidth, 2);
  WriteRows(source, MixedAlphaRows(kWidth, 2, 123u));
  const CImNav nav(&source);
  const PixelARGB* top = nav.GetRow(0);
  const PixelARGB* bottom = nav.GetRow(1);
  // Columns i * numerator / denominator.
  const struct {
    int numerator, denominator;
  } steps[] = {{7, 8}, {15, 16}, {13, 16}, {4, 5}, {6, 7}, {1, 1}, {9, 8}, {2, 1}};
  constexpr uint32_t kWeightY = 77;
  for (const EForm form : Forms()) {
    for (const auto& step : steps) {
      for (const int count : {31, 32, 33, 47, 64, 100, 300}) {
        for (const bool keep : {false, true}) {
          for (const bool stream : {false, true}) {
            CBilinearRowPairs pairs;
            ASSERT_TRUE(pairs.Begin(&nav, count, keep, stream, form));
            const auto column = [&](int i) { return i * step.numerator / step.denominator; };
            const auto weight = [](int i) { return static_cast<uint32_t>(i * 89 + 5) & 0xFFu; };
            for (int i = 0; i < count; ++i) pairs.SetColumn(i, column(i), weight(i));
            std::vector<PixelARGB> out(count + 16);
            // Streamed rows start on a 64-byte line.
            const auto misalignment = reinterpret_cast<uintptr_t>(out.data()) % 64;
            PixelARGB* row = out.data() + (64 - misalignment) % 64 / sizeof(PixelARGB);
            pairs.BlendRows(row, 0, 1, kWeightY);
            pairs.EndRows();
            for (int i = 0; i < count; ++i) {
              const int x = column(i);
              const PixelARGB expected =
                  keep ? BilinearPixel(top[x], top[x + 1], bottom[x], bottom[x + 1],
                                       static_cast<int>(weight(i)), static_cast<int>(kWeightY))
                       : BilinearEachByte(top[x], top[x + 1], bottom[x], bottom[x + 1], weight(i),
                                          kWeightY);
              ASSERT_EQ(row[i], expected)
                  << "pixel " << i << " of " << count << " columns x " << step.numerator << "/"
                  << step.denominator << " keep " << keep << " stream " << stream << " "
                  << FormName(form);
            }
          }
        }
      }
    }
  }
}

// Kept rows moved within their page for where the destination lies give
// the rows they give where Begin puts them, over transparent pixels too.
TEST(BilinearRowPairs, KeptRowsPlacedForTheDestinationGiveTheSameRows) {
  constexpr int kWidth = 1500;
  constexpr int kCount = kWidth - 1;
  CImage source(kWidth, 4);
  WriteRows(source, MixedAlphaRows(kWidth, 4, 5u));
  const CImNav nav(&source);
  std::vector<PixelARGB> placedRows(2 * kCount + 1024), expected(2 * kCount);
  for (const EForm form : Forms()) {
    for (const bool keep : {false, true}) {
      CBilinearRowPairs plain;
      ASSERT_TRUE(plain.Begin(&nav, kCount, keep, false, form));
      for (int i = 0; i < kCount; ++i) plain.SetColumn(i, i, static_cast<uint32_t>(i * 7) & 0xFFu);
      plain.BlendRowPair(expected.data(), expected.data() + kCount, 1, 2, 30, 200);
      for (int offset = 0; offset < 1024; offset += 67) {
        PixelARGB* out = placedRows.data() + offset;
        CBilinearRowPairs placed;
        ASSERT_TRUE(placed.Begin(&nav, kCount, keep, false, form));
        for (int i = 0; i < kCount; ++i) {
          placed.SetColumn(i, i, static_cast<uint32_t>(i * 7) & 0xFFu);
        }
        placed.PlaceKeptRowsFor(out);
        placed.BlendRowPair(out, out + kCount, 1, 2, 30, 200);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out))
            << "offset " << offset << " keep " << keep << " " << FormName(form);
      }
    }
  }
}

// Streamed rows are written in whole 64-byte lines, stored pixels before
// and after them: at every 4-byte offset from a line, runs of several lines
// give the pixels of the rows stored in the cache.
TEST(BilinearRowPairs, StreamedRowsGiveTheStoredRowsAtEveryLineOffset) {
  constexpr int kWidth = 200;
  CImage source(kWidth, 3);
  WriteRows(source, MixedAlphaRows(kWidth, 3, 31u));
  const CImNav nav(&source);
  for (const bool keep : {false, true}) {
    for (const int count : {16, 47, 130}) {
      CBilinearRowPairs stored, streamed;
      ASSERT_TRUE(stored.Begin(&nav, count, keep, false));
      ASSERT_TRUE(streamed.Begin(&nav, count, keep, true));
      for (int i = 0; i < count; ++i) {
        const auto weight = static_cast<uint32_t>(i * 53 + 7) & 0xFFu;
        stored.SetColumn(i, i * 3 / 2, weight);
        streamed.SetColumn(i, i * 3 / 2, weight);
      }
      // 64-byte aligned storage, so that offset 0 starts a line.
      std::vector<PixelARGB> buffer(count + 32);
      const auto misalignment = reinterpret_cast<uintptr_t>(buffer.data()) % 64;
      PixelARGB* line = buffer.data() + (64 - misalignment) % 64 / sizeof(PixelARGB);
      std::vector<PixelARGB> expected(count);
      for (int offset = 0; offset < 16; ++offset) {
        const int top = offset % 2;
        const uint32_t weightY = (17u * static_cast<uint32_t>(offset) + 5u) & 0xFFu;
        stored.BlendRows(expected.data(), top, top + 1, weightY);
        streamed.BlendRows(line + offset, top, top + 1, weightY);
        streamed.EndRows();
        ASSERT_EQ(std::vector<PixelARGB>(line + offset, line + offset + count), expected)
            << "count " << count << " offset " << offset << " keep " << keep;
      }
    }
  }
}

// Two rows between the same kept rows made in one sweep: the pixels of
// each row made alone, for every pairing of weights on either side of the
// halfway one, between rows with and without transparent pixels, streamed
// or stored, with the second row on the same place of its 64-byte lines as
// the first or on another, in every register form.
TEST(BilinearRowPairs, ARowPairGivesTheRowsMadeOneByOne) {
  constexpr int kWidth = 60;
  CImage source(kWidth, 4);
  {
    // Rows 0 and 1 with transparent pixels, rows 2 and 3 opaque.
    PixelRows<uint32_t> rows = MixedAlphaRows(kWidth, 4, 5u);
    for (int y = 2; y < 4; ++y) {
      for (uint32_t& pixel : rows[y]) pixel |= 0xFF000000u;
    }
    WriteRows(source, rows);
  }
  const CImNav nav(&source);
  const uint32_t weights[] = {0, 40, 128, 200, 255};
  const struct {
    int top, bottom;
  } keptPairs[] = {{0, 1}, {1, 2}, {2, 3}, {1, 1}};
  for (const EForm form : Forms()) {
    for (const bool keep : {false, true}) {
      for (const bool stream : {false, true}) {
        for (const int count : {3, 8, 13, 47}) {
          CBilinearRowPairs alone, paired;
          ASSERT_TRUE(alone.Begin(&nav, count, keep, stream, form));
          ASSERT_TRUE(paired.Begin(&nav, count, keep, stream, form));
          for (int i = 0; i < count; ++i) {
            const auto weight = static_cast<uint32_t>(i * 29 + 3) & 0xFFu;
            alone.SetColumn(i, i * 5 / 4, weight);
            paired.SetColumn(i, i * 5 / 4, weight);
          }
          // Rows on 64-byte lines: the second 64 pixels after the first, or 3 more.
          std::vector<PixelARGB> buffer(256);
          const auto misalignment = reinterpret_cast<uintptr_t>(buffer.data()) % 64;
          PixelARGB* out = buffer.data() + (64 - misalignment) % 64 / sizeof(PixelARGB);
          std::vector<PixelARGB> expected(count), nextExpected(count);
          for (const auto& kept : keptPairs) {
            for (const uint32_t weight : weights) {
              for (const uint32_t nextWeight : weights) {
                for (const int apart : {64, 67}) {
                  PixelARGB* nextOut = out + apart;
                  alone.BlendRows(expected.data(), kept.top, kept.bottom, weight);
                  alone.BlendRows(nextExpected.data(), kept.top, kept.bottom, nextWeight);
                  paired.BlendRowPair(out, nextOut, kept.top, kept.bottom, weight, nextWeight);
                  paired.EndRows();
                  const auto where = ::testing::Message()
                                     << "rows " << kept.top << ", " << kept.bottom << " weights "
                                     << weight << ", " << nextWeight << " count " << count
                                     << " apart " << apart << " keep " << keep << " stream "
                                     << stream << " " << FormName(form);
                  ASSERT_EQ(std::vector<PixelARGB>(out, out + count), expected) << where;
                  ASSERT_EQ(std::vector<PixelARGB>(nextOut, nextOut + count), nextExpected)
                      << where;
                }
              }
            }
          }
        }
      }
    }
  }
}

// A kept row made in a slot that held a fully transparent row: where the
// new row has no transparent pixel, what the old one left never turns four
// neighbours into "all transparent".
TEST(BilinearRowPairs, ARowMadeOverATransparentRowKeepsItsPixels) {
  constexpr int kWidth = 24;
  CImage source(kWidth, 4);
  {
    CImNav nav(&source);
    for (int x = 0; x < kWidth; ++x) {
      nav.GetRow(0)[x] = nav.GetRow(1)[x] = 0x00102030u;
      // Row 2 has a transparent pair every few columns; row 3 none.
      nav.GetRow(2)[x] = x % 7 < 2 ? 0x00405060u : 0xFF000000u | (x * 0x0A0B0Cu);
      nav.GetRow(3)[x] = 0x80000000u | (x * 0x030507u);
    }
  }
  const CImNav nav(&source);
  for (const int count : {kWidth - 1, 9, 5}) {
    CBilinearRowPairs pairs;
    ASSERT_TRUE(pairs.Begin(&nav, count, true, false));
    for (int i = 0; i < count; ++i) pairs.SetColumn(i, i, 200);
    std::vector<PixelARGB> out(count);
    pairs.BlendRows(out.data(), 0, 1, 90);
    pairs.BlendRows(out.data(), 2, 3, 90);
    for (int i = 0; i < count; ++i) {
      const PixelARGB* top = nav.GetRow(2);
      const PixelARGB* bottom = nav.GetRow(3);
      ASSERT_EQ(out[i], BilinearPixel(top[i], top[i + 1], bottom[i], bottom[i + 1], 200, 90))
          << "pixel " << i << " of " << count;
    }
  }
}

// Rows between which no kept pixel is transparent take the plain vertical
// step, those with one the transparency-keeping step. Every pairing of a
// row without transparent pixels, one whose transparent pixels all have an
// opaque partner, and rows with a transparent kept pixel at each lane (a
// pair of transparent pixels, or one beside an alpha of 1 that the step
// rounds to 0), in runs that end in each register width and in single
// pixels, against the four-neighbour step.
TEST(BilinearRowPairs, RowsWithAndWithoutTransparentKeptPixelsGiveTheFourNeighbourSteps) {
  constexpr int kCount = 23;
  constexpr int kWidth = kCount + 1;
  constexpr int kRows = 2 + 2 * kCount;
  CImage source(kWidth, kRows);
  {
    CImNav nav(&source);
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const PixelARGB colour = (x * 0x0B0D11u + y * 0x050301u) & 0x00FFFFFFu;
        const int lane = (y - 2) / 2;
        PixelARGB alpha = 0xFF000000u;
        if (y == 1 && x % 2 == 0) alpha = 0;
        if (y >= 2 && x == lane) alpha = 0;
        if (y >= 2 && x == lane + 1) alpha = y % 2 == 0 ? 0 : 0x01000000u;
        nav.GetRow(y)[x] = alpha | colour;
      }
    }
  }
  const CImNav nav(&source);
  constexpr uint32_t kWeightX = 100, kWeightY = 90;
  std::vector<PixelARGB> out(kCount);
  for (const EForm form : Forms()) {
    for (const int count : {kCount, 15, 8, 3}) {
      CBilinearRowPairs pairs;
      ASSERT_TRUE(pairs.Begin(&nav, count, true, false, form));
      for (int i = 0; i < count; ++i) pairs.SetColumn(i, i, kWeightX);
      for (int top = 0; top < kRows; ++top) {
        for (int bottom = 0; bottom < kRows; ++bottom) {
          pairs.BlendRows(out.data(), top, bottom, kWeightY);
          const PixelARGB* t = nav.GetRow(top);
          const PixelARGB* b = nav.GetRow(bottom);
          for (int i = 0; i < count; ++i) {
            ASSERT_EQ(out[i], BilinearPixel(t[i], t[i + 1], b[i], b[i + 1], kWeightX, kWeightY))
                << "pixel " << i << " of " << count << " rows " << top << ", " << bottom << " "
                << FormName(form);
          }
        }
      }
    }
  }
}

// Every pair of bytes a and b in every channel: (a, b, ~a, ~b) against
// (b, a, ~b, ~a).
PixelARGB PairPixel(uint32_t a, uint32_t b) {
  return a | b << 8 | (~a & 0xFFu) << 16 | (~b & 0xFFu) << 24;
}

// The pairs of every p and q side by side across (pixels 2q and 2q + 1 of
// row p) and one above the other down (rows 2p and 2p + 1, column q).
struct SBytePairImages {
  static constexpr int kSide = 256;
  explicit SBytePairImages(int downWidth) : across(2 * kSide, kSide), down(downWidth, 2 * kSide) {
    CImNav a(&across), d(&down);
    for (int p = 0; p < kSide; ++p) {
      for (int q = 0; q < kSide; ++q) {
        a.GetRow(p)[2 * q] = PairPixel(p, q);
        a.GetRow(p)[2 * q + 1] = PairPixel(q, p);
        d.GetRow(2 * p)[q] = PairPixel(p, q);
        d.GetRow(2 * p + 1)[q] = PairPixel(q, p);
      }
    }
  }
  CImage across, down;
};

// The halfway step (weight 128, taken apart from the others) against the
// scalar step for all 256 x 256 byte pairs, across the pixels and down the
// rows, in runs that end in each register width and in single pixels.
TEST(BilinearRowPairs, HalfwayStepsMatchTheScalarStepForEveryBytePair) {
  constexpr int kSide = SBytePairImages::kSide;
  SBytePairImages pairs(kSide + 1);
  const CImNav acrossNav(&pairs.across), downNav(&pairs.down);
  std::vector<PixelARGB> out(kSide);
  for (const EForm form : Forms()) {
    for (const int run : {kSide, 7}) {
      for (int from = 0; from < kSide; from += run) {
        const int count = std::min(run, kSide - from);
        CBilinearRowPairs acrossPairs, downPairs;
        ASSERT_TRUE(acrossPairs.Begin(&acrossNav, count, false, false, form));
        ASSERT_TRUE(downPairs.Begin(&downNav, count, false, false, form));
        for (int i = 0; i < count; ++i) {
          acrossPairs.SetColumn(i, 2 * (from + i), 128);
          downPairs.SetColumn(i, from + i, 0);
        }
        for (int p = 0; p < kSide; ++p) {
          acrossPairs.BlendRows(out.data(), p, p, 0);
          for (int i = 0; i < count; ++i) {
            const uint32_t q = from + i;
            ASSERT_EQ(out[i],
                      bilinear_pixel_detail::LerpChannels(PairPixel(p, q), PairPixel(q, p), 128))
                << "across " << p << ", " << q << " run " << run << " " << FormName(form);
          }
          downPairs.BlendRows(out.data(), 2 * p, 2 * p + 1, 128);
          for (int i = 0; i < count; ++i) {
            const uint32_t q = from + i;
            ASSERT_EQ(out[i],
                      bilinear_pixel_detail::LerpChannels(PairPixel(p, q), PairPixel(q, p), 128))
                << "down " << p << ", " << q << " run " << run << " " << FormName(form);
          }
        }
      }
    }
  }
}

// Every weight for every pair of bytes, across the pixels and down the rows:
// the register steps make the channel step from the larger and the smaller
// byte of each pair, which must round as the scalar step does everywhere.
TEST(BilinearRowPairs, StepsMatchTheScalarStepForEveryBytePairAndWeight) {
  constexpr int kSide = SBytePairImages::kSide;
  SBytePairImages pairs(kSide);
  const CImNav acrossNav(&pairs.across), downNav(&pairs.down);
  std::vector<PixelARGB> out(kSide);
  for (const EForm form : Forms()) {
    for (uint32_t weight = 0; weight < 256; ++weight) {
      CBilinearRowPairs acrossPairs, downPairs;
      ASSERT_TRUE(acrossPairs.Begin(&acrossNav, kSide, false, false, form));
      ASSERT_TRUE(downPairs.Begin(&downNav, kSide - 1, false, false, form));
      for (int i = 0; i < kSide; ++i) acrossPairs.SetColumn(i, 2 * i, weight);
      for (int i = 0; i + 1 < kSide; ++i) downPairs.SetColumn(i, i, 0);
      for (int p = 0; p < kSide; ++p) {
        acrossPairs.BlendRows(out.data(), p, p, 0);
        for (int q = 0; q < kSide; ++q) {
          ASSERT_EQ(out[q],
                    bilinear_pixel_detail::LerpChannels(PairPixel(p, q), PairPixel(q, p), weight))
              << "across " << p << ", " << q << " weight " << weight << " " << FormName(form);
        }
        downPairs.BlendRows(out.data(), 2 * p, 2 * p + 1, weight);
        for (int q = 0; q + 1 < kSide; ++q) {
          ASSERT_EQ(out[q],
                    bilinear_pixel_detail::LerpChannels(PairPixel(p, q), PairPixel(q, p), weight))
              << "down " << p << ", " << q << " weight " << weight << " " << FormName(form);
        }
      }
    }
  }
}

}  // namespace
