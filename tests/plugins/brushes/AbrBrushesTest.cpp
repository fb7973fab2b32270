/*
 * Tests the reader of brush files on files assembled in memory. Read passes the bytes through a
 * memory stream, and the tests compare the result code with the tips that came out: 0 for success,
 * 17 for a structure that is refused, 16 for data that ends too early and 5 for more pixels than
 * one file may hold. Tips read before a failure stay in the array, so both are checked together.
 * Further tests cover computed tips against their formula, the row unpacking on its own and the
 * numbering of unnamed tips.
 */
#include "plugins/brushes/AbrBrushes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "tests/plugins/brushes/AbrFileBytes.h"

using namespace abr_bytes;

namespace {

// The start values describe a tip without image, for which just name and spacing are compared.
struct TipExpect {
  int width = 0;  // 0: the tip has no image
  int height = 0;
  std::u16string name;
  uint16_t spacing = 0;
  Bytes pixels;  // empty: not compared
};

// The tips are compared even when the result is an error, so a failing case lists those read
// before the failure.
struct ReadCase {
  const char* label;
  Bytes file;
  int result;
  std::vector<TipExpect> tips;
};

// Copies the image without the padding that may follow each row, so the result can be compared
// with width x height bytes. Locking needs a non-const image, hence the cast. If the lock fails
// the result is empty, which cannot match a non-empty expectation.
Bytes Pixels(const CImage8& image) {
  Bytes out;
  uint8_t* pixels = nullptr;
  auto& im = const_cast<CImage8&>(image);
  if (im.LockAllPixels(&pixels)) return out;
  for (int y = 0; y < im.GetHeight(); ++y)
    out.insert(out.end(), pixels + y * im.GetRowBytes(), pixels + y * im.GetRowBytes() + im.GetWidth());
  im.UnlockAllPixels();
  return out;
}

int Read(const Bytes& file, tCArray<SAbrBrushTip>* tips) {
  tCMemFile stream;
  // An empty file skips the write and leaves the stream at length 0. The rewind below is needed
  // because writing leaves the position at the end.
  if (!file.empty()) stream.Write(file.data(), static_cast<int>(file.size()));
  stream.SetPosition(0);
  return ReadAbrBrushes(&stream, tips);
}

// The order is top, left, bottom, right: 3 - 0 rows and 4 - 0 columns.
const Rect kSmall{0, 0, 3, 4};                 // 4 x 3
const Bytes kSmallPixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const Bytes kPattern = PatternTip(20, 5);
// The left edge is negative on purpose: the width is 15 - (-5) = 20 and the height 15 - 10 = 5.
const Rect kPatternRect{10, -5, 15, 15};       // 20 x 5

Bytes Disc(int diameter) {
  // A hard round tip: inside the radius fully covered, outside nothing.
  const int side = diameter + 2;
  Bytes out(static_cast<size_t>(side) * side, 0);
  // The centre lies between pixels when the side is even. For diameter 10 the side is 12, the
  // centre 5.5 and the radius 5: column 1 of row 5 has 4.5 * 4.5 + 0.5 * 0.5 = 20.5, within 25,
  // while column 0 has at least 30.25. The outermost pixels therefore stay 0.
  const float c = (side - 1) / 2.0f, r = diameter / 2.0f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if ((x - c) * (x - c) + (y - c) * (y - c) <= r * r) out[y * side + x] = 255;
  return out;
}

std::vector<ReadCase> ReadCases() {
  const Bytes sampled = SampledTip(kSmall, 8, 0, kSmallPixels);
  Bytes truncated = FileV12(1, {Record(1, 2, 10, u"", sampled), Record(1, 2, 10, u"", sampled)});
  // Cuts into the end of the second record, so the first tip is complete and must survive the read
  // error.
  truncated.resize(truncated.size() - 5);
  // A tip that cannot be used is no error, but the versions differ: 1 and 2 keep it without an
  // image, with its name and spacing, while version 6 leaves the sample out, so four samples give
  // two tips. Version 6 tips come out unnamed with spacing 25. The rectangle from INT32_MIN to 100
  // has a width that does not fit in 32 bits, and a side of 10001 is just past the largest one.
  return {
      {"v1 computed round tip", FileV12(1, {Record(1, 1, 25, u"", ComputedTip(10, 100, 0, 110))}), 0,
       {{12, 12, u"", 25, Disc(10)}}},
      {"v1 unknown type, diameter 0 and a diameter above the limit keep tips without image",
       FileV12(1, {Record(1, 1, 5, u"", ComputedTip(4, 100, 0, 110)), Record(1, 3, 6, u"", Bytes(12, 7)),
                   Record(1, 1, 7, u"", ComputedTip(0, 100, 0, 110)),
                   Record(1, 1, 8, u"", ComputedTip(65535, 100, 0, 110))}),
       0, {{6, 6, u"", 5, {}}, {0, 0, u"", 6, {}}, {0, 0, u"", 7, {}}, {0, 0, u"", 8, {}}}},
      {"v2 sampled tip with a name", FileV12(2, {Record(2, 2, 40, u"Fern", sampled)}), 0,
       {{4, 3, u"Fern", 40, kSmallPixels}}},
      {"v2 name ends at its first 0 unit",
       FileV12(2, {Record(2, 2, 40, std::u16string(u"Oa\0k", 4), sampled)}), 0,
       {{4, 3, u"Oa", 40, kSmallPixels}}},
      {"v2 compression 1",
       FileV12(2, {Record(2, 2, 30, u"Pack", SampledTip(kPatternRect, 8, 1, PackTip(kPattern, 20, 5)))}), 0,
       {{20, 5, u"Pack", 30, kPattern}}},
      {"v2 depth 16 and empty or inverted rectangles are skipped",
       FileV12(2, {Record(2, 2, 1, u"a", SampledTip(kSmall, 16, 0, Bytes(24, 1))),
                   Record(2, 2, 1, u"b", SampledTip({0, 4, 3, 4}, 8, 0, {})),
                   Record(2, 2, 1, u"c", SampledTip({3, 0, 0, 4}, 8, 0, {})),
                   Record(2, 2, 1, u"d", SampledTip({0, INT32_MIN, 1, 100}, 8, 0, {})),
                   Record(2, 2, 1, u"e", SampledTip({0, 0, 10001, 1}, 8, 0, {}))}),
       0,
       {{0, 0, u"a", 1, {}}, {0, 0, u"b", 1, {}}, {0, 0, u"c", 1, {}}, {0, 0, u"d", 1, {}},
        {0, 0, u"e", 1, {}}}},
      {"v6 sub-version 1 after another section",
       FileV6(1, {Sample(1, kSmall, 8, 0, kSmallPixels), Sample(1, kPatternRect, 8, 1, PackTip(kPattern, 20, 5))},
              true),
       0, {{4, 3, u"", 25, kSmallPixels}, {20, 5, u"", 25, kPattern}}},
      {"v6 sub-version 2, a sample length off the multiple of 4 and skipped samples",
       FileV6(2, {Sample(2, {0, 0, 1, 3}, 8, 0, {9, 8, 7}), Sample(2, kSmall, 16, 0, Bytes(24, 0)),
                  Sample(2, {0, 0, 1, 10001}, 8, 0, {}), Sample(2, kSmall, 8, 0, kSmallPixels)},
              true),
       0, {{3, 1, u"", 25, {9, 8, 7}}, {4, 3, u"", 25, kSmallPixels}}},
      {"v6 with an empty samp section", FileV6(1, {}), 17, {}},
      {"version 3", FileV12(3, {Record(1, 1, 25, u"", ComputedTip(10, 100, 0, 110))}), 17, {}},
      {"version 0", Bytes{0, 0, 0, 1}, 17, {}},
      {"a count of 0", Bytes{0, 1, 0, 0}, 17, {}},
      {"v6 sub-version 3", Bytes{0, 6, 0, 3, '8', 'B', 'I', 'M', 's', 'a', 'm', 'p', 0, 0, 0, 4, 0, 0, 0, 0}, 17,
       {}},
      {"8BIX", Bytes{0, 6, 0, 1, '8', 'B', 'I', 'X', 's', 'a', 'm', 'p', 0, 0, 0, 4, 0, 0, 0, 0}, 17, {}},
      {"no samp section", Bytes{0, 6, 0, 1, '8', 'B', 'I', 'M', 'p', 'a', 't', 't', 0, 0, 0, 2, 1, 2}, 17, {}},
      {"samp reaching beyond the file", Bytes{0, 6, 0, 1, '8', 'B', 'I', 'M', 's', 'a', 'm', 'p', 0, 0, 1, 0, 0, 0},
       17, {}},
      {"an empty file", Bytes{}, 16, {}},
      {"a truncated file keeps the tips read", truncated, 16, {{4, 3, u"", 10, kSmallPixels}}},
      {"a record size past the end", FileV12(1, {Record(1, 2, 10, u"", sampled), Bytes{0, 2, 0xFF, 0xFF, 0xFF, 0xF0}}),
       16, {{4, 3, u"", 10, kSmallPixels}}},
      {"a 10000 x 10000 tip claimed by a small file",
       FileV12(1, {Record(1, 2, 10, u"", SampledTip({0, 0, 10000, 10000}, 8, 0, Bytes(64, 1)))}), 16, {}},
      {"a packed 10000 x 10000 tip without its row table",
       FileV6(1, {Sample(1, {0, 0, 10000, 10000}, 8, 1, Bytes(64, 1))}), 16, {}},
  };
}

TEST(AbrBrushesTest, ReadsTheTipsOfEachVersionAndRefusesBadStructure) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.label);
    tCArray<SAbrBrushTip> tips;
    EXPECT_EQ(Read(c.file, &tips), c.result);
    // This has to stop the test, because the loop below indexes the expected tips with the same
    // counter.
    ASSERT_EQ(tips.GetCount(), static_cast<int>(c.tips.size()));
    for (int i = 0; i < tips.GetCount(); ++i) {
      SCOPED_TRACE(i);
      const SAbrBrushTip& tip = tips[i];
      const TipExpect& want = c.tips[i];
      EXPECT_EQ(std::u16string(tip.name.View()), want.name);
      EXPECT_EQ(tip.spacing, want.spacing);
      // Name and spacing are compared before this point, since they are kept even for a tip
      // without an image.
      if (want.width == 0) {
        EXPECT_EQ(tip.image, nullptr);
        continue;
      }
      ASSERT_NE(tip.image, nullptr);
      EXPECT_EQ(tip.image->GetWidth(), want.width);
      EXPECT_EQ(tip.image->GetHeight(), want.height);
      if (!want.pixels.empty()) {
        EXPECT_EQ(Pixels(*tip.image), want.pixels);
      }
    }
  }
}

// The coverage of an elliptical tip worked out in double precision from
// its description: an ellipse of radius R k across and R along, turned by
// the angle, hard out to the hardness and Gaussian beyond.
double ReferenceSum(int diameter, int roundness, int angle, int hardness) {
  const int side = diameter + 2;
  const double a = angle / 360.0 * 2 * M_PI, s = std::sin(a), c = std::cos(a);
  // Hardness and roundness become fractions of 110: hardness 55 gives h = 0.5, and roundness 30
  // gives k = 40 / 110, about 0.36. Roundness 100 gives k = 1, a circle.
  const double r = diameter / 2.0, h = hardness / 110.0, k = (roundness + 10) / 110.0;
  double sum = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double dx = x - (side - 1) / 2.0, dy = y - (side - 1) / 2.0;
      // Turns the pixel's offset into the axes of the ellipse and stretches the narrow one by 1 /
      // k, which makes the ellipse a circle. t is then 0 at the centre and 1 on the edge.
      const double u = (dx * c - dy * s) / k, v = dx * s + dy * c;
      const double t = std::sqrt(u * u + v * v) / r;
      if (t > 1) continue;
      if (t <= h) {
        sum += 255;
      } else {
        // g runs from 0 where the hard part ends to 3.5 on the edge, where 255 * exp(-6.125) is
        // about 0.56 and rounds to 1. With hardness 110 h is 1, and this division by 0 is not
        // reached, since t is then either within h or past the edge.
        const double g = 3.5 * (t - h) / (1 - h);
        sum += std::round(255 * std::exp(-g * g / 2));
      }
    }
  return sum;
}

TEST(AbrBrushesTest, AnEllipticalTipAt45DegreesHasTheCoverageOfItsFormula) {
  tCArray<SAbrBrushTip> tips;
  ASSERT_EQ(Read(FileV12(1, {Record(1, 1, 25, u"", ComputedTip(40, 30, 45, 55))}), &tips), 0);
  ASSERT_NE(tips[0].image, nullptr);
  const Bytes pixels = Pixels(*tips[0].image);
  // The diameter of 40 plus the 2 extra pixels that a computed tip gets.
  const int side = 42;
  double sum = 0;
  for (const uint8_t p : pixels) sum += p;
  // The sums may differ by 0.2 percent, which leaves room for rounding in single pixels.
  EXPECT_NEAR(sum, ReferenceSum(40, 30, 45, 55), ReferenceSum(40, 30, 45, 55) * 0.002);
  // Turned by 45 degrees the ellipse mirrors itself across the diagonal,
  // and its narrow axis keeps the corners of the long one clear.
  int asymmetric = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) asymmetric += std::abs(pixels[y * side + x] - pixels[x * side + y]) > 1;
  EXPECT_EQ(asymmetric, 0);
  EXPECT_EQ(pixels[(side / 2) * side + side / 2], 255);
  // The narrow axis is about 0.36 of the long one, so the coverage should be near that share of
  // the round tip's; 0.6 leaves a wide margin but still fails a tip drawn round.
  EXPECT_LT(sum, ReferenceSum(40, 100, 0, 55) * 0.6);
}

TEST(AbrBrushesTest, ASoftTipFallsOffFromItsCentre) {
  tCArray<SAbrBrushTip> tips;
  ASSERT_EQ(Read(FileV12(1, {Record(1, 1, 25, u"", ComputedTip(20, 100, 0, 0))}), &tips), 0);
  const Bytes pixels = Pixels(*tips[0].image);
  // The centre is at 10.5, so row 10 is one of the two middle rows. Columns 10 and 11 are equally
  // far from the centre and may be equal, which is why the comparison allows it.
  const int side = 22, row = 10;
  for (int x = row + 1; x < side - 1; ++x) EXPECT_LE(pixels[row * side + x], pixels[row * side + x - 1]);
  // Column 17 is about 0.65 of the radius out, where the formula gives about 19 of 255.
  EXPECT_LT(pixels[row * side + 17], 128);
}

// One row of width 4 from hand-made packets.
Bytes DecodeRow(const Bytes& packets, int width = 4) {
  // The byte counts of both rows come first and the packed rows follow. The second row is there to
  // show where reading goes on after the first.
  Bytes data;
  U16(data, static_cast<uint32_t>(packets.size()));
  U16(data, 2);
  Append(data, packets);
  data.insert(data.end(), {0x00, 0x33});  // second row: one literal byte
  tCMemFile stream;
  stream.Write(data.data(), static_cast<int>(data.size()));
  stream.SetPosition(0);
  CImage8 image(width, 2);
  // An ASSERT cannot be used here, because it returns without a value and this function has one to
  // return.
  EXPECT_EQ(DecodeAbrPackBits(&stream, &image), 0);
  return Pixels(image);
}

// A header byte n up to 0x7F is followed by n + 1 literal bytes, and one from 0x81 up repeats the
// next byte 257 - n times. So 0x01, 5, 6 writes 5 and 6, and 0xFF, 9 writes 9 twice, while 0x81
// asks for 128 copies and 4 fit. A row ends at its width or its byte count, whichever comes first,
// and the pixels not reached are 0.
TEST(AbrBrushesTest, PackBitsRowsStopAtTheirWidthAndTheirByteCount) {
  struct Case {
    const char* label;
    Bytes packets;
    Bytes row;
  } cases[] = {
      {"a literal and a repeat", {0x01, 5, 6, 0xFF, 9}, {5, 6, 9, 9}},
      {"0x80 writes nothing", {0x80, 0x00, 4}, {4, 0, 0, 0}},
      {"a literal run past the width is cut", {0x7F, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4}},
      {"a repeat past the width is cut", {0x81, 7}, {7, 7, 7, 7}},
      {"a literal past the byte count is cut", {0x03, 1, 2}, {1, 2, 0, 0}},
      {"a repeat without its byte", {0xFD}, {0, 0, 0, 0}},
      {"a short row is left 0", {0x00, 8}, {8, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes pixels = DecodeRow(c.packets);
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 4), c.row);
    // The next row starts where the byte count says, whatever the packets.
    EXPECT_EQ(Bytes(pixels.begin() + 4, pixels.end()), (Bytes{0x33, 0, 0, 0}));
  }
}

TEST(AbrBrushesTest, APackedRowCutOffByTheEndOfTheDataIsAReadError) {
  // The row claims 10 bytes and its header asks for ten literals, but the data ends after two of
  // them. Running past a row's byte count is merely cut, whereas running out of the stream is
  // error 16.
  Bytes data{0, 10, 0x09, 1, 2};
  tCMemFile stream;
  stream.Write(data.data(), static_cast<int>(data.size()));
  stream.SetPosition(0);
  CImage8 image(10, 1);
  EXPECT_EQ(DecodeAbrPackBits(&stream, &image), 16);
  // The failed read must not have made the stream longer than the 5 bytes written.
  EXPECT_EQ(stream.GetLength(), 5);
}

// Tips of the largest side whose rows are all empty: a few kilobytes each
// that claim 100 million pixels, so five fit in what one file may hold.
TEST(AbrBrushesTest, TipsPastWhatOneFileMayHoldEndTheReadingKeepingThoseBefore) {
  constexpr int kSide = static_cast<int>(kAbrLargestSide);
  // Pins the numbers the cases rely on: five of the largest tips fit and a sixth does not.
  // Changing either limit stops the build here instead of failing the test in a puzzling way.
  static_assert(5 * kAbrLargestSide * kAbrLargestSide <= kAbrLargestTotalPixels &&
                6 * kAbrLargestSide * kAbrLargestSide > kAbrLargestTotalPixels);
  // Two bytes of count for each row, all 0, so no packed data has to follow.
  const Bytes emptyRows(static_cast<size_t>(kSide) * 2, 0);
  const Rect largest{0, 0, kSide, kSide};
  const Bytes sampled = Record(1, 2, 10, u"", SampledTip(largest, 8, 1, emptyRows));
  // A computed tip is 2 pixels wider than its diameter, so this one also has the largest side. As
  // the sixth tip of its file it shows that computed and sampled tips count towards the same
  // total.
  const Bytes computed = Record(1, 1, 10, u"", ComputedTip(kSide - 2, 100, 0, 110));
  const Bytes sample = Sample(1, largest, 8, 1, emptyRows);
  const struct {
    const char* label;
    Bytes file;
  } cases[] = {
      {"v1 sampled tips", FileV12(1, std::vector<Bytes>(6, sampled))},
      {"v1 computed tip after sampled ones",
       FileV12(1, {sampled, sampled, sampled, sampled, sampled, computed, sampled})},
      {"v6 samples", FileV6(1, std::vector<Bytes>(7, sample))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    tCArray<SAbrBrushTip> tips;
    // This 5 is the result code for too many pixels; that five tips are also kept is a
    // coincidence.
    EXPECT_EQ(Read(c.file, &tips), 5);
    ASSERT_EQ(tips.GetCount(), 5);
    for (int i = 0; i < tips.GetCount(); ++i) {
      ASSERT_NE(tips[i].image, nullptr);
      EXPECT_EQ(tips[i].image->GetWidth(), kSide);
    }
  }
}

TEST(AbrBrushesTest, UnnamedTipsAreNumberedAfterTheFile) {
  tCArray<SAbrBrushTip> tips;
  // 1001 tips take the numbering past three digits.
  ASSERT_EQ(tips.SetSize(1001), 0);
  tips[1].name = u"Oak";
  EXPECT_EQ(NameAbrBrushes(&tips, u"Tips"), 0);
  EXPECT_EQ(std::u16string(tips[0].name.View()), u"Tips001");
  EXPECT_EQ(std::u16string(tips[1].name.View()), u"Oak");
  // A named tip keeps its name but still uses up its number, so the third tip is 003 and not 002.
  EXPECT_EQ(std::u16string(tips[2].name.View()), u"Tips003");
  // The number is the index plus 1, cut to its last three digits: 1000 becomes 000 and 1001
  // becomes 001. The last tip thus has the same name as the first, so names are not unique in a
  // long list.
  EXPECT_EQ(std::u16string(tips[999].name.View()), u"Tips000");
  EXPECT_EQ(std::u16string(tips[1000].name.View()), u"Tips001");
}

}  // namespace
