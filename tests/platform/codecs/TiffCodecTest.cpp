/*
 * Checks the TIFF decoder against files whose samples are computed by formula, so the expected
 * pixel can be worked out again from its position. Each test describes a TiffFixtureLayout, lets
 * TiffFixtureWriter::Write call back for every sample, decodes the bytes through DecodeFile and
 * compares pixels. The tests cover straight and associated alpha, 16-bit grey, the eight
 * orientations in RGB and CMYK, and files spoilt after writing. Where the picture is turned or
 * flipped, the decoded position is mapped back to the stored one before the formula is applied.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/codecs/ImageCodecs.h"
#include "platform/codecs/MemoryStream.h"
#include "tests/platform/codecs/TiffFixture.h"

namespace platform {
namespace {

// Alpha runs through transparent, nearly transparent, half, nearly opaque
// and opaque, under colour that differs from sample to sample.
constexpr uint8_t kAlphas[] = {0, 1, 128, 254, 255};

// Wraps modulo 256: column 19, row 17, sample 2 gives 228 + 85 + 140 = 453, stored as 197.
// Neighbouring samples of a pixel lie 70 apart, so exchanged channels do not match.
uint8_t ColourByte(int x, int y, int s) { return static_cast<uint8_t>(x * 12 + y * 5 + s * 70); }
// Alpha changes with each step along a row or column: at (3, 4) the index is 7 % 5 = 2, which
// gives 128.
uint8_t AlphaByte(int x, int y) { return kAlphas[(x + y) % 5]; }

// 16-bit samples carry the 8-bit value in their high byte and noise below.
uint16_t AtDepth(uint8_t value, uint16_t bits, int x, int y, int s) {
  if (bits == 8) return value;
  // The noise tells dropping the low byte from rounding: red at (7, 2) is 94 with noise 251, so
  // 0x5EFB must read as 94, though scaling it to 8 bits with rounding would give 95.
  return static_cast<uint16_t>(value << 8 | ((x * 31 + y * 17 + s * 3) & 0xFF));
}

int DecodeFile(const std::vector<uint8_t>& file, DecodedImage* image) {
  MemoryStream stream(file);
  return DecodeImage(&stream, image);
}

// Copies four bytes into an integer, so blue, green, red, alpha in memory read as 0xAARRGGBB on a
// little-endian machine. The row must hold 4 bytes per pixel, so callers use it for kArgb32
// pictures.
uint32_t PixelAt(const DecodedImage& image, int x, int y) {
  uint32_t pixel;
  std::memcpy(&pixel, image.Row(y) + 4 * x, 4);
  return pixel;
}

struct StraightCase {
  // Becomes the last part of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  TiffFixtureLayout layout;
};

class TiffStraightAlphaTest : public ::testing::TestWithParam<StraightCase> {};

// Unassociated alpha comes back as the file holds it, in every layout:
// colour under partial and under zero alpha included.
TEST_P(TiffStraightAlphaTest, KeepsColourAndAlphaAsStored) {
  const TiffFixtureLayout& layout = GetParam().layout;
  // Samples before this index are colour and the one at it, if present, is alpha; both grey kinds
  // have a single colour sample.
  const int colour = layout.photometric == PHOTOMETRIC_RGB ? 3 : 1;
  const std::vector<uint8_t> file = TiffFixtureWriter::Write(layout, [&](int x, int y, int s) {
    return AtDepth(s < colour ? ColourByte(x, y, s) : AlphaByte(x, y), layout.bits, x, y, s);
  });
  // Write returns an empty vector when libtiff refuses a block, so a failed fixture stops here and
  // is not blamed on the decoder.
  ASSERT_FALSE(file.empty());
  DecodedImage image;
  ASSERT_EQ(DecodeFile(file, &image), kCodecOk);
  ASSERT_EQ(image.format, PixelFormat::kArgb32);
  ASSERT_EQ(image.width, layout.width);
  ASSERT_EQ(image.height, layout.height);
  const bool bottomUp = layout.orientation == ORIENTATION_BOTLEFT;
  for (int y = 0; y < layout.height; ++y)
    for (int x = 0; x < layout.width; ++x) {
      // The formulas count rows as the file stores them. In a bottom-up file of 18 rows, the top
      // row seen is file row 17.
      const int fileRow = bottomUp ? layout.height - 1 - y : y;
      // A file without an alpha sample must decode as fully opaque.
      const uint32_t alpha = layout.samples > colour ? AlphaByte(x, fileRow) : 255;
      uint32_t expected = alpha << 24;
      for (int c = 0; c < 3; ++c) {
        // Grey files repeat sample 0 in red, green and blue.
        uint32_t v = ColourByte(x, fileRow, colour == 3 ? c : 0);
        // In this photometric 0 is white, so the decoder must invert the sample: a stored 12 shows
        // as 243. Alpha is never inverted.
        if (layout.photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
        // Shifts of 16, 8 and 0 put red, green and blue below the alpha byte.
        expected |= v << (16 - 8 * c);
      }
      ASSERT_EQ(PixelAt(image, x, y), expected) << "at " << x << ", " << y;
    }
}

constexpr uint16_t kRgb = PHOTOMETRIC_RGB;
constexpr uint16_t kGrey = PHOTOMETRIC_MINISBLACK;
constexpr uint16_t kWhiteIsZero = PHOTOMETRIC_MINISWHITE;

// Fields left out keep the layout's defaults: 20 by 18 pixels with four samples. Neither side is a
// multiple of the 16-pixel tile, and the last strip has 2 rows where the others have 4, so partly
// filled blocks are read in every case. Designated initialisers must follow the order in which the
// fields are declared.
INSTANTIATE_TEST_SUITE_P(
    EveryLayout, TiffStraightAlphaTest,
    ::testing::Values(
        StraightCase{"Rgb8Strips", {.photometric = kRgb, .bits = 8}},
        StraightCase{"Rgb8Tiles", {.photometric = kRgb, .bits = 8, .tiled = true}},
        StraightCase{"Rgb8PlanarStrips", {.photometric = kRgb, .bits = 8, .planar = true}},
        StraightCase{"Rgb16Strips", {.photometric = kRgb, .bits = 16}},
        StraightCase{"Rgb16PlanarTiles",
                     {.photometric = kRgb, .bits = 16, .tiled = true, .planar = true}},
        StraightCase{"Grey8AlphaStrips", {.photometric = kGrey, .bits = 8, .samples = 2}},
        StraightCase{"Grey16AlphaTiles",
                     {.photometric = kGrey, .bits = 16, .samples = 2, .tiled = true}},
        StraightCase{"WhiteIsZero8Tiles",
                     {.photometric = kWhiteIsZero, .bits = 8, .samples = 1, .tiled = true}},
        StraightCase{"Rgb8NoAlphaPlanarTiles",
                     {.photometric = kRgb, .bits = 8, .samples = 3, .tiled = true, .planar = true}},
        // Writers that leave alpha unmarked, or call it unspecified.
        StraightCase{"Rgb8UnmarkedExtraSample", {.photometric = kRgb, .bits = 8, .extraKind = -1}},
        StraightCase{"Rgb8UnspecifiedExtraSample",
                     {.photometric = kRgb, .bits = 8, .extraKind = EXTRASAMPLE_UNSPECIFIED}},
        StraightCase{
            "Rgb8BottomUpTiles",
            {.photometric = kRgb, .bits = 8, .tiled = true, .orientation = ORIENTATION_BOTLEFT}}),
    [](const auto& info) { return std::string(info.param.name); });

// Associated alpha is divided out with rounding; colour above its alpha
// saturates and nothing is left under zero alpha.
TEST(TiffAssociatedAlphaTest, IsUnpremultipliedWithRounding) {
  struct Pixel {
    uint16_t colour;
    uint16_t alpha;
    uint8_t straight;  // what the reader must give, 8 bits
  };
  // Worked values: 64 under alpha 128 is 64 * 255 / 128 = 127.5, rounded up to 128; 200 under 100
  // would be 510 and is held at 255. In 16 bits, 0x1234 under 0xFFFF is 18.1, so 0x12.
  const struct {
    const char* name;
    TiffFixtureLayout layout;
    std::vector<Pixel> pixels;
  } cases[] = {
      {"8-bit strips",
       {.width = 5, .height = 1, .bits = 8, .extraKind = EXTRASAMPLE_ASSOCALPHA},
       {{64, 128, 128}, {20, 51, 100}, {77, 255, 77}, {0, 0, 0}, {200, 100, 255}}},
      {"16-bit planar tiles",
       {.width = 4,
        .height = 1,
        .bits = 16,
        .tiled = true,
        .planar = true,
        .extraKind = EXTRASAMPLE_ASSOCALPHA},
       {{0x4000, 0x8000, 0x80}, {0x1234, 0xFFFF, 0x12}, {0x0101, 0x0202, 0x80}, {9, 0, 0}}},
  };
  for (const auto& c : cases) {
    // Each picture is one row high, so the column alone picks the pixel; its one colour value goes
    // to all three colour samples.
    const std::vector<uint8_t> file = TiffFixtureWriter::Write(c.layout, [&](int x, int, int s) {
      return s < 3 ? c.pixels[x].colour : c.pixels[x].alpha;
    });
    DecodedImage image;
    ASSERT_EQ(DecodeFile(file, &image), kCodecOk) << c.name;
    for (int x = 0; x < c.layout.width; ++x) {
      const Pixel& p = c.pixels[x];
      const uint32_t alpha = c.layout.bits == 16 ? p.alpha >> 8 : p.alpha;
      // Multiplying by 0x010101 repeats the byte in all three colours: 0x80 becomes 0x808080.
      EXPECT_EQ(PixelAt(image, x, 0), alpha << 24 | p.straight * 0x010101u)
          << c.name << ", pixel " << x;
    }
  }
}

TEST(TiffGreyTest, SixteenBitGreyKeepsItsPrecisionInTilesAndPlanes) {
  const TiffFixtureLayout layout{
      .photometric = kGrey, .bits = 16, .samples = 1, .tiled = true, .planar = true};
  // The largest value, 19 * 3001 + 17 * 257 = 61388, fits 16 bits, so nothing wraps. The low bytes
  // vary, so a reader that cut samples to 8 bits would fail.
  auto value = [](int x, int y) { return static_cast<uint16_t>(x * 3001 + y * 257); };
  const std::vector<uint8_t> file =
      TiffFixtureWriter::Write(layout, [&](int x, int y, int) { return value(x, y); });
  DecodedImage image;
  ASSERT_EQ(DecodeFile(file, &image), kCodecOk);
  ASSERT_EQ(image.format, PixelFormat::kGrey16);
  for (int y = 0; y < layout.height; ++y)
    for (int x = 0; x < layout.width; ++x) {
      uint16_t got;
      std::memcpy(&got, image.Row(y) + 2 * x, 2);
      ASSERT_EQ(got, value(x, y)) << x << ", " << y;
    }
}

// A camera's orientation tag is obeyed as it is for JPEG: the transposed
// ones (5 to 8) turn the picture, never mirror it, through our reader and
// through libtiff's (CMYK) alike.
TEST(TiffOrientationTest, EveryOrientationShowsThePictureAsMeant) {
  constexpr int kWidth = 3;
  constexpr int kHeight = 2;
  // The stored pixel that lands at (x, y) of the picture as seen.
  struct SCase {
    uint16_t orientation;
    int (*storedX)(int x, int y);
    int (*storedY)(int x, int y);
  };
  // For example, orientation 6 (RIGHTTOP) shows stored pixel (0, 1) at the top left: storedX gives
  // y = 0 and storedY gives 2 - 1 - 0 = 1.
  const SCase cases[] = {
      {ORIENTATION_TOPLEFT, [](int x, int) { return x; }, [](int, int y) { return y; }},
      {ORIENTATION_TOPRIGHT, [](int x, int) { return kWidth - 1 - x; }, [](int, int y) { return y; }},
      {ORIENTATION_BOTRIGHT, [](int x, int) { return kWidth - 1 - x; },
       [](int, int y) { return kHeight - 1 - y; }},
      {ORIENTATION_BOTLEFT, [](int x, int) { return x; }, [](int, int y) { return kHeight - 1 - y; }},
      {ORIENTATION_LEFTTOP, [](int, int y) { return y; }, [](int x, int) { return x; }},
      {ORIENTATION_RIGHTTOP, [](int, int y) { return y; }, [](int x, int) { return kHeight - 1 - x; }},
      {ORIENTATION_RIGHTBOT, [](int, int y) { return kWidth - 1 - y; },
       [](int x, int) { return kHeight - 1 - x; }},
      {ORIENTATION_LEFTBOT, [](int, int y) { return kWidth - 1 - y; }, [](int x, int) { return x; }},
  };
  // The six stored pixels get 10, 20, 30 in row 0 and 50, 60, 70 in row 1. All differ, so a
  // mirrored picture cannot pass for a turned one.
  const auto value = [](int x, int y) { return static_cast<uint8_t>(10 + 40 * y + 10 * x); };
  for (const bool cmyk : {false, true}) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << (cmyk ? ", CMYK" : ""));
      TiffFixtureLayout layout{.width = kWidth, .height = kHeight, .orientation = c.orientation};
      if (cmyk) {
        layout.photometric = PHOTOMETRIC_SEPARATED;
        // The four samples are all inks here; without this the fixture would tag three of them as
        // extra samples.
        layout.extraKind = -1;
      }
      // Cyan alone carries the value under CMYK, red alone under RGB.
      const std::vector<uint8_t> file = TiffFixtureWriter::Write(layout, [&](int x, int y, int s) {
        if (cmyk) return static_cast<uint16_t>(s == 0 ? value(x, y) : 0);
        return static_cast<uint16_t>(s == 0 ? value(x, y) : s == 3 ? 255 : 0);
      });
      DecodedImage image;
      ASSERT_EQ(DecodeFile(file, &image), kCodecOk);
      // Values 5 to 8 exchange rows and columns, so the 3 by 2 picture comes out 2 by 3.
      const bool turned = c.orientation >= ORIENTATION_LEFTTOP;
      ASSERT_EQ(image.width, turned ? kHeight : kWidth);
      ASSERT_EQ(image.height, turned ? kWidth : kHeight);
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
          const uint8_t v = value(c.storedX(x, y), c.storedY(x, y));
          // Cyan takes away red only: a stored 50 leaves red at 205 with green and blue full,
          // 0xFFCDFFFF. The RGB file gives 0xFF320000 for the same value.
          const uint32_t expected = cmyk ? 0xFF00FFFFu | uint32_t{255u - v} << 16
                                         : 0xFF000000u | uint32_t{v} << 16;
          EXPECT_EQ(PixelAt(image, x, y), expected) << "at " << x << ", " << y;
        }
    }
  }
}

TEST(TiffHostileDataTest, GarbledOrCutTilesAreAnErrorNotAPicture) {
  const TiffFixtureLayout layout{.bits = 16, .tiled = true, .planar = true};
  const std::vector<uint8_t> file = TiffFixtureWriter::Write(
      layout, [](int x, int y, int s) { return static_cast<uint16_t>(x * 7919 + y * 104729 + s); });
  // Also keeps the fill below valid, since half of such a file lies well past byte 8.
  ASSERT_GT(file.size(), 400u);
  // libtiff writes the directory after the data, so the tiles can be
  // spoilt and the directory still read.
  std::vector<uint8_t> garbled = file;
  // The first 8 bytes are the TIFF header, which holds the directory's offset, and must survive
  // for the tiles to be reached at all.
  std::fill(garbled.begin() + 8, garbled.begin() + static_cast<ptrdiff_t>(file.size() / 2), 0xFF);
  DecodedImage image;
  EXPECT_EQ(DecodeFile(garbled, &image), kCodecDamaged);
  // Losing half the file takes the directory away, while losing one byte only clips the end. Any
  // error code will do here, but success will not.
  for (size_t keep : {file.size() / 2, file.size() - 1}) {
    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(keep));
    EXPECT_NE(DecodeFile(cut, &image), kCodecOk) << keep;
  }
}

}  // namespace
}  // namespace platform
