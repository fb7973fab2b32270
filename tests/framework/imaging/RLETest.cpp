/*
 * Paints small images from rows of letters, run-length codes them as 32-bit pixels or as bytes,
 * and compares size estimates, raw coded words and values read back. A coded block starts with one
 * start offset per row, followed by that row's runs. A repeat run is a count and one value; a
 * literal run is a count with the top bit set and then its values. Reading goes through a cursor:
 * SeekPixel places it and each Read moves it one pixel on, across row ends. An image that would
 * gain too little is stored as plain values instead.
 */
#include "framework/imaging/RLE.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE8.h"
#include "tests/framework/base/AllocationFailure.h"

namespace {

// One opaque pixel per letter, rows of equal length.
void PaintRows(CImage& image, const std::vector<std::string>& rows) {
  // The size comes from the first row, so rows must not be empty. ASSERT_EQ returns from the
  // enclosing function, which is why this helper is void.
  ASSERT_EQ(image.Allocate(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())), 0);
  CImNav nav(&image);
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) nav.GetRow(y)[x] = 0xFF000000u | rows[y][x];
}

// The cast keeps each char as a byte value from 0 to 255, even where char is signed; the 200-step
// ramp below relies on that for values above 127.
void PaintRows8(CImage8& image, const std::vector<std::string>& rows) {
  ASSERT_EQ(image.Allocate(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())), 0);
  CImNav8 nav(&image);
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) nav.GetRow(y)[x] = static_cast<uint8_t>(rows[y][x]);
}

// A size_t cannot become a string, so the braces pick the vector's count-and-value constructor,
// not a list of two strings.
std::vector<std::string> Repeat(int count, const std::string& row) { return {static_cast<size_t>(count), row}; }

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> rows;
  for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

// Row costs in units: equal 2, two repeats 4, all different 10, a literal
// of 8 and a literal of 1 at the end 11.
const std::string kEqual = "AAAAAAAAA";
const std::string kTwoRepeats = "AAAABBBBB";
const std::string kDistinct = "ABCDEFGHI";
// The break falls between the two equal letters, so the first H still belongs to the literal: (1 +
// 8) + (1 + 1) = 11.
const std::string kTwoLiterals = "ABCDEFGHH";

// Repeats and literals of every length: codes to 43 of 81 words.
std::vector<std::string> MixedRows() {
  return Join({{"AAAABCDEE"}, Repeat(4, kEqual), Repeat(4, kTwoRepeats)});
}

// Shared by both estimate tests; the estimate is in words for 32-bit pixels and in bytes for 8-bit
// ones.
struct EstimateCase {
  std::vector<std::string> rows;
  int estimate;
};

// An estimate is row table + runs + 1 when coding is worthwhile, otherwise the plain pixel count.
// Images of 8 columns or 8 rows stay plain even when every row is a single run.
TEST(RLETest, EstimateCountsTheRunsOrGivesUpAtTenUnitsOfGain) {
  const EstimateCase cases[] = {
      {Repeat(9, kEqual), 9 + 18 + 1},
      // 9 + 61 = 70 words, below 81 - 10.
      {Join({{kTwoLiterals}, Repeat(4, kDistinct), Repeat(3, kEqual), {kTwoRepeats}}), 71},
      // 9 + 62 = 71 words: not worth it.
      {Join({Repeat(5, kDistinct), Repeat(2, kTwoRepeats), Repeat(2, kEqual)}), 81},
      {Repeat(20, "AAAAAAAA"), 160},  // 8 columns
      {Repeat(8, std::string(20, 'A')), 160},  // 8 rows
  };
  for (const EstimateCase& c : cases) {
    CImage image;
    PaintRows(image, c.rows);
    CRLE store;
    EXPECT_EQ(store.EstimateImage(&image), c.estimate) << c.rows[0];
  }
  // 70000 x 70000 is 4.9 billion pixels, more than an int holds; the estimate is then expected at
  // INT32_MAX, not at a wrapped product.
  CImage empty;
  ASSERT_EQ(empty.Allocate(70000, 70000), 5);
  EXPECT_EQ(CRLE().EstimateImage(&empty), INT32_MAX);
  EXPECT_EQ(CRLE().EstimateImage(nullptr), 0);
}

// The limit of 10 units holds here too. Two distinct rows give 36 + 20 + 14 = 70 and are coded;
// swapping one for the two-literal row gives 71, so the plain 81 comes back.
TEST(RLETest, ByteEstimateCountsATableOfFourBytesPerRow) {
  const EstimateCase cases[] = {
      {Repeat(9, kEqual), 36 + 18 + 1},
      {Join({Repeat(2, kDistinct), Repeat(7, kEqual)}), 71},
      {Join({{kDistinct}, {kTwoLiterals}, Repeat(7, kEqual)}), 81},
      {Repeat(9, std::string(300, 'A')), 36 + 9 * 6 + 1},  // runs of 126, 126 and 48
  };
  for (const EstimateCase& c : cases) {
    CImage8 image;
    PaintRows8(image, c.rows);
    EXPECT_EQ(CRLE8().EstimateImage8(&image), c.estimate) << c.rows[0];
  }
}

// Pixels with alpha 0 count as equal whatever their colour bits, so 16 different values still form
// one run. The size is 16 offsets + 16 runs of 2 words + 1 = 49.
TEST(RLETest, TransparentImageCodesToOneRepeatRunPerRow) {
  CImage image(16, 16);
  CImNav nav(&image);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) nav.GetRow(y)[x] = static_cast<PixelARGB>(y * 16 + x);  // alpha 0
  CRLE store;
  EXPECT_EQ(store.EstimateSize(nav), 49);
  ASSERT_EQ(store.Encode(nav), 0);
  EXPECT_EQ(store.IsCoded(), 1);
  EXPECT_EQ(store.GetSize(), 49);
  EXPECT_EQ(store.Validate(), 0);
  const uint32_t* words = store.GetBuffer();
  EXPECT_EQ(words[0], 16u);
  // Row 15 starts after the table and fifteen runs of two words: 16 + 15 * 2 = 46.
  EXPECT_EQ(words[15], 46u);
  EXPECT_EQ(words[16], 16u);  // a repeat run of 16
  EXPECT_EQ(words[47], 16u * 15);  // its value is the row's first pixel
  // Decoding gives every pixel the value of the run's first pixel.
  store.SeekPixel(5, 3);
  // Pixel (5, 3) was painted 53 but reads as 48, the value of column 0: coding does not preserve
  // colours under alpha 0.
  for (int x = 5; x < 16; ++x) EXPECT_EQ(store.Read(), 48u) << x;
  EXPECT_EQ(store.Read(), 64u);  // the next row follows
}

// ABCCD becomes the literals ABC and CD. The pair of Cs is split between them, and the second C
// differs from D, so no repeat run appears. That takes 1 + 4 + 3 = 8 words.
TEST(RLETest, ALiteralRunEndsBeforeAnEqualPair) {
  CImage image;
  PaintRows(image, {"ABCCD"});
  CImNav nav(&image);
  CRLE store;
  // EncodeRuns writes into a block that must already be large enough, so it is sized first. Resize
  // answers 1 on success, unlike the coding calls, which answer 0.
  ASSERT_EQ(store.Resize(8, 1), 1);
  ASSERT_EQ(store.EncodeRuns(nav), 0);
  const uint32_t expected[] = {1, 0x80000003u, 0xFF000000u | 'A', 0xFF000000u | 'B',
                               0xFF000000u | 'C', 0x80000002u, 0xFF000000u | 'C',
                               0xFF000000u | 'D'};
  EXPECT_EQ(std::vector<uint32_t>(store.GetBuffer(), store.GetBuffer() + 8),
            std::vector<uint32_t>(std::begin(expected), std::end(expected)));
  // One word short: the last run does not fit.
  CRLE small;
  ASSERT_EQ(small.Resize(7, 1), 1);
  EXPECT_EQ(small.EncodeRuns(nav), 6);
  EXPECT_EQ(small.IsCoded(), 0);
}

// A row of 300 equal bytes splits into 126 + 126 + 48. With nine rows the table takes 36 bytes, so
// row 0's runs start at byte 36.
TEST(RLETest, RunsOfBytesStopAt126) {
  CImage8 image;
  PaintRows8(image, Repeat(9, std::string(300, 'Z')));
  CRLE8 store;
  ASSERT_EQ(store.EncodeImage8(&image), 0);
  ASSERT_EQ(store.IsCoded(), 1);
  const uint8_t* bytes = store.GetBuffer();
  const uint8_t row0[] = {126, 'Z', 126, 'Z', 48, 'Z'};
  EXPECT_EQ(std::vector<uint8_t>(bytes + 36, bytes + 42), std::vector<uint8_t>(std::begin(row0), std::end(row0)));
  EXPECT_EQ(bytes[4], 42);  // row 1 starts after row 0's six bytes
  // Column 250 lies in the second run, which covers columns 126 to 251, so the seek has to step
  // over a whole run first.
  store.SeekPixel(250, 8);
  EXPECT_EQ(store.Read(), 'Z');

  // A literal of more than 126 different bytes splits as well.
  std::string ramp(200, ' ');
  for (int i = 0; i < 200; ++i) ramp[i] = static_cast<char>(i);
  CImage8 varied;
  PaintRows8(varied, Join({{ramp}, Repeat(8, std::string(200, 'Q'))}));
  ASSERT_EQ(store.EncodeImage8(&varied), 0);
  ASSERT_EQ(store.IsCoded(), 1);
  EXPECT_EQ(store.GetBuffer()[36], 0x80 | 126);
  // The first literal takes one count byte and 126 values, which puts the next count 127 bytes on;
  // it holds the remaining 200 - 126 = 74.
  EXPECT_EQ(store.GetBuffer()[36 + 127], 0x80 | 74);
  store.SeekPixel(130, 0);
  EXPECT_EQ(store.Read(), 130);
  EXPECT_EQ(store.Validate(), 0);
}

// Starts at every pixel and reads to the end, so each run is entered at its first, inner and last
// positions, in coded and in plain storage.
TEST(RLETest, SeekPositionsInsideAnyRunAndReadsOnAcrossRows) {
  CImage image;
  PaintRows(image, MixedRows());
  CImage alsoPlain;
  PaintRows(alsoPlain, Repeat(9, kDistinct));  // uncoded: plain values
  for (CImage* source : {&image, &alsoPlain}) {
    CRLE store;
    ASSERT_EQ(store.EncodeImage(source), 0);
    CImNav nav(source);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 9; ++x) {
        ASSERT_EQ(store.SeekPixel(x, y), 0);
        // Read to the end of the image from here.
        for (int i = y * 9 + x; i < 81; ++i)
          ASSERT_EQ(store.Read(), nav.GetRow(i / 9)[i % 9]) << x << ", " << y << " read " << i;
      }
    }
    // Column 9 is one past the last. A refused seek also leaves the cursor without a position, so
    // the next Read gives 0.
    EXPECT_EQ(store.SeekPixel(9, 0), 6);
    EXPECT_EQ(store.Read(), 0u);
    EXPECT_EQ(store.SeekPixel(0, -1), 6);
  }
  // Distinct rows would need 9 + 90 words, so the 81 pixels are kept as they are, without a row
  // table.
  CRLE plain;
  ASSERT_EQ(plain.EncodeImage(&alsoPlain), 0);
  EXPECT_EQ(plain.IsCoded(), 0);
  EXPECT_EQ(plain.GetSize(), 81);
}

// The last argument picks the channel: 1 for alpha, 0 for green. In row 4 the alpha runs are a
// repeat of 6 (2 bytes), the literal 80 40 (3 bytes) and a repeat of 4 (2 bytes), which is the 2 +
// 3 + 2 in the estimate.
TEST(RLETest, ChannelCodingTakesAlphaOrGreen) {
  CImage image(12, 10);
  CImNav nav(&image);
  nav.Fill(0x40FF2010u);
  nav.GetRow(4)[6] = 0x80FF3010u;
  CRLE8 alpha;
  CRLE8 green;
  EXPECT_EQ(alpha.EstimateChannelBytes(nav, 1), 40 + 2 * 9 + 2 + 3 + 2 + 1);
  ASSERT_EQ(alpha.EncodeImage(&image, 1), 0);
  ASSERT_EQ(green.EncodeImage(&image, 0), 0);
  alpha.SeekPixel(5, 4);
  EXPECT_EQ(alpha.Read(), 0x40);
  EXPECT_EQ(alpha.Read(), 0x80);
  EXPECT_EQ(alpha.Read(), 0x40);
  green.SeekPixel(6, 4);
  EXPECT_EQ(green.Read(), 0x30);
  EXPECT_EQ(green.Read(), 0x20);
}

// A missing or unallocated image gives 5, the same code as failed memory. A store that already
// holds an image must keep it when a later encode fails.
TEST(RLETest, FailuresLeaveTheStoreAsItWas) {
  CImage empty;
  CImage8 empty8;
  CRLE store;
  CRLE8 store8;
  EXPECT_EQ(store.EncodeImage(&empty), 5);
  EXPECT_EQ(store.EncodeImage(nullptr), 5);
  EXPECT_EQ(store8.EncodeImage8(&empty8), 5);
  EXPECT_EQ(store8.EncodeImage(&empty, 1), 5);

  CImage flat(16, 16);
  ASSERT_EQ(store.EncodeImage(&flat), 0);
  CImage noisy;
  PaintRows(noisy, Repeat(9, kDistinct));
  {
    // Painting comes before this block because it allocates too; the block's end limits the
    // failure to the one encode.
    AllocationFailure failure;
    EXPECT_EQ(store.EncodeImage(&noisy), 5);
  }
  EXPECT_EQ(store.IsCoded(), 1);
  // Still 16, not the 9 of the refused image, so the size was not changed ahead of the data.
  EXPECT_EQ(store.GetWidth(), 16);
  EXPECT_EQ(store.Validate(), 0);
}

// Words 0 to 8 are the row starts and word 9 is the first run's count. Each damage below hits one
// of these.
TEST(RLETest, DamagedDataIsRefusedAndReadsStayInTheBlock) {
  CImage image;
  PaintRows(image, MixedRows());
  CRLE store;
  ASSERT_EQ(store.EncodeImage(&image), 0);
  ASSERT_EQ(store.IsCoded(), 1);
  store.GetBuffer()[3] = 0xFFFFFFF0u;  // a row start far beyond the block
  EXPECT_EQ(store.Validate(), 6);
  EXPECT_EQ(store.SeekPixel(0, 3), 6);
  EXPECT_EQ(store.Read(), 0u);
  // This start lies inside the block but is still refused: Validate also checks the row starts
  // against each other.
  store.GetBuffer()[3] = store.GetBuffer()[2];  // row 3 starts where row 2 does
  EXPECT_EQ(store.Validate(), 6);
  store.GetBuffer()[9] = 0;  // a run of no values
  EXPECT_EQ(store.SeekPixel(0, 0), 6);
  ASSERT_EQ(store.Resize(12, 0), 1);  // cut short
  EXPECT_EQ(store.Validate(), 6);
  store.SeekPixel(4, 1);
  // No value is expected here; the loop only exercises reads after the block was cut to 12 words,
  // while row 1 used to start at word 18.
  for (int i = 0; i < 100; ++i) store.Read();
}

// The wrapper shares the store's buffer but keeps a separate position. It cannot change the data:
// Resize answers 0 and EncodeImage 5.
TEST(RLEWrapperTest, ReadsTheSameDataWithItsOwnCursor) {
  CImage image;
  PaintRows(image, MixedRows());
  CRLE store;
  ASSERT_EQ(store.EncodeImage(&image), 0);
  store.SeekPixel(0, 0);
  {
    // The reader ends with this block, and the store is read afterwards, so destroying a wrapper
    // must leave the shared buffer alone.
    CRLEWrapper reader(&store);
    EXPECT_EQ(reader.GetBuffer(), store.GetBuffer());
    EXPECT_EQ(reader.IsCoded(), 1);
    EXPECT_EQ(reader.Resize(100, 1), 0);
    EXPECT_EQ(reader.EncodeImage(&image), 5);
    reader.SeekPixel(4, 0);
    EXPECT_EQ(reader.Read(), 0xFF000000u | 'B');
  }
  EXPECT_EQ(store.Read(), 0xFF000000u | 'A');  // its own cursor did not move
  CRLEWrapper none(nullptr);
  EXPECT_EQ(none.SeekPixel(0, 0), 6);
}

}  // namespace
