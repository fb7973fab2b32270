#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/CodecTable.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/ImageCodecs.h"
#include "platform/codecs/MemoryStream.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(std::initializer_list<int> values) { return Bytes(values.begin(), values.end()); }

int DecodeBytes(const Bytes& bytes) {
  MemoryStream stream(bytes);
  DecodedImage image;
  const int result = DecodeImage(&stream, &image);
  if (result != kCodecOk) {
    EXPECT_EQ(image.pixels, nullptr);
  }
  return result;
}

struct Signature {
  const char* name;
  Bytes head;
  int codec;  // -1: none
};

class CodecDetectionTest : public ::testing::TestWithParam<Signature> {};

TEST_P(CodecDetectionTest, TellsTheFormatFromItsFirstBytesAndKeepsThePosition) {
  MemoryStream stream(GetParam().head);
  EXPECT_EQ(DetectImageCodec(&stream), GetParam().codec);
  EXPECT_EQ(stream.Bytes().size(), GetParam().head.size());
  uint64_t position = 99;
  stream.Seek(0, kStreamSeekCurrent, &position);
  EXPECT_EQ(position, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    FewBytes, CodecDetectionTest,
    ::testing::Values(
        Signature{"Bmp", Of({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0}), 0},
        Signature{"BmpWithUnknownHeader", Of({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 41, 0, 0, 0}), -1},
        Signature{"Jpeg", Of({0xFF, 0xD8, 0xFF}), 1},
        Signature{"Gif87", Of({'G', 'I', 'F', '8', '7', 'a'}), 2},
        Signature{"Gif89", Of({'G', 'I', 'F', '8', '9', 'a'}), 2},
        Signature{"TiffIntel", Of({'I', 'I', 42, 0}), 3},
        Signature{"TiffMotorola", Of({'M', 'M', 0, 42}), 3},
        Signature{"Png", Of({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}), 4},
        Signature{"Jp2", Of({0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'}), 5},
        Signature{"J2kCodestream", Of({0xFF, 0x4F, 0xFF, 0x51}), 5},
        Signature{"Ico", Of({0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 0, 0, 22, 0, 0, 0}), 6},
        Signature{"Psd", Of({'8', 'B', 'P', 'S', 0, 1}), -1},
        Signature{"Text", Of({'h', 'e', 'l', 'l', 'o'}), -1},
        Signature{"Empty", Bytes{}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// One complete file of each encoder, cut at several points.
class CodecTruncationTest : public ::testing::TestWithParam<int> {};

TEST_P(CodecTruncationTest, CutShortDataIsAnErrorNotAPicture) {
  std::vector<uint8_t> pixels(61 * 47 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 13);
  const PixelRows rows{pixels.data(), 61, 47, 61 * 4, PixelFormat::kArgb32, 0, 0};
  MemoryStream out;
  ASSERT_EQ(EncodeImage(&out, ImageCodecs()[GetParam()].classId, rows, {}), kCodecOk);
  const Bytes& file = out.Bytes();
  for (size_t keep : {size_t{0}, size_t{5}, size_t{40}, file.size() / 3, file.size() / 2,
                      file.size() - 20}) {
    const Bytes cut(file.begin(), file.begin() + std::min(keep, file.size()));
    EXPECT_NE(DecodeBytes(cut), kCodecOk) << "kept " << keep << " of " << file.size();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEncoder, CodecTruncationTest, ::testing::Values(0, 1, 2, 3, 4, 5));

void PutBe32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

void PutChunk(Bytes& b, const Bytes& typeAndData) {
  PutBe32(b, static_cast<uint32_t>(typeAndData.size() - 4));
  b.insert(b.end(), typeAndData.begin(), typeAndData.end());
  PutBe32(b, static_cast<uint32_t>(crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size()))));
}

// A PNG whose header claims the sides, with a few bytes of image data.
Bytes PngClaiming(uint32_t width, uint32_t height) {
  Bytes b = Of({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  Bytes header = Of({'I', 'H', 'D', 'R'});
  PutBe32(header, width);
  PutBe32(header, height);
  for (int v : {8, 6, 0, 0, 0}) header.push_back(static_cast<uint8_t>(v));
  PutChunk(b, header);
  Bytes data = Of({'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0, 0, 0, 1, 0, 1});
  PutChunk(b, data);
  return b;
}

TEST(CodecHostileDataTest, SidesBeyondTheBoundsOrTheDataAreRefusedBeforeAllocating) {
  EXPECT_EQ(DecodeBytes(PngClaiming(40000, 40000)), kCodecTooLarge);  // far more than the data holds
  EXPECT_EQ(DecodeBytes(PngClaiming(70000, 1)), kCodecDamaged);       // beyond the side bound
  // A GIF screen of 65535 x 65535 over a few bytes.
  Bytes gif = Of({'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0});
  gif.resize(64, 0);
  EXPECT_EQ(DecodeBytes(gif), kCodecTooLarge);
  // A BMP whose rows would need 4 GB.
  Bytes bmp = Of({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                  0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 32, 0});
  bmp.resize(80, 0);
  EXPECT_NE(DecodeBytes(bmp), kCodecOk);
}

void PutBe16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

// A grey JPEG 2000 codestream whose headers claim the sides, split into
// square tiles, five decompositions with precincts of 2^precinct samples
// (15: the default), and one tile-part for each present tile: an empty
// packet, or a part claiming more bytes than follow.
struct Codestream {
  uint32_t width = 64, height = 64, tileSide = 64;
  int precinct = 15;
  uint32_t tilesPresent = 1;
  bool lastPartCutShort = false;

  Bytes Build() const {
    Bytes b = Of({0xFF, 0x4F, 0xFF, 0x51});
    PutBe16(b, 41);
    PutBe16(b, 0);
    for (uint32_t v : {width, height, 0u, 0u, tileSide, tileSide, 0u, 0u}) PutBe32(b, v);
    PutBe16(b, 1);
    for (int v : {7, 1, 1}) b.push_back(static_cast<uint8_t>(v));
    const bool ownPrecincts = precinct != 15;
    PutBe16(b, 0xFF52);
    PutBe16(b, ownPrecincts ? 18 : 12);
    for (int v : {ownPrecincts ? 1 : 0, 0, 0, 1, 0, 5, 4, 4, 0, 1}) b.push_back(static_cast<uint8_t>(v));
    if (ownPrecincts)
      for (int r = 0; r < 6; ++r) b.push_back(static_cast<uint8_t>(precinct << 4 | precinct));
    PutBe16(b, 0xFF5C);
    PutBe16(b, 19);
    b.push_back(0x40);
    for (int band = 0; band < 16; ++band) b.push_back(static_cast<uint8_t>(9 << 3));
    for (uint32_t tile = 0; tile < tilesPresent; ++tile) {
      const bool cut = lastPartCutShort && tile + 1 == tilesPresent;
      PutBe16(b, 0xFF90);
      PutBe16(b, 10);
      PutBe16(b, tile);
      PutBe32(b, cut ? 1000 : 15);
      b.push_back(0);
      b.push_back(1);
      PutBe16(b, 0xFF93);
      b.push_back(0);
    }
    PutBe16(b, 0xFFD9);
    return b;
  }
};

TEST(CodecHostileDataTest, Jpeg2000HeadersMustFitTheBytesPresent) {
  // Complete, but 2 GB of samples from about a hundred bytes.
  EXPECT_EQ(DecodeBytes(Codestream{23170, 23170, 23170}.Build()), kCodecDamaged);
  // The same with its only tile-part cut short.
  Codestream cut{23170, 23170, 23170};
  cut.lastPartCutShort = true;
  EXPECT_EQ(DecodeBytes(cut.Build()), kCodecDamaged);
  // Four tiles of 32 declared, three present.
  Codestream missing{64, 64, 32};
  missing.tilesPresent = 3;
  EXPECT_EQ(DecodeBytes(missing.Build()), kCodecDamaged);
  // Precincts of 2 x 2 samples: far more packets than bytes.
  Codestream precincts{2048, 2048, 2048};
  precincts.precinct = 1;
  EXPECT_EQ(DecodeBytes(precincts.Build()), kCodecDamaged);
  // A small picture laid out the same way stays readable.
  Codestream fits{64, 64, 32};
  fits.tilesPresent = 4;
  EXPECT_EQ(DecodeBytes(fits.Build()), kCodecOk);
}

// Blank pictures are the most compressed ones; ours read back (the bound
// leaves room for them up to 4096 x 4096).
TEST(CodecHostileDataTest, OurOwnBlankJpeg2000PicturesReadBack) {
  std::vector<uint8_t> pixels(size_t{2048} * 2048 * 4, 0);
  const PixelRows rows{pixels.data(), 2048, 2048, 2048 * 4, PixelFormat::kArgb32, 0, 0};
  MemoryStream out;
  ASSERT_EQ(EncodeImage(&out, ImageCodecs()[5].classId, rows, {}), kCodecOk);
  EXPECT_LT(out.Bytes().size(), 400u);
  EXPECT_EQ(DecodeBytes(out.Bytes()), kCodecOk);
}

TEST(CodecHostileDataTest, IconEntriesPointingOutsideTheFileAreDamaged) {
  Bytes ico = Of({0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0xFF, 0xFF, 0, 0, 22, 0, 0, 0});
  ico.resize(40, 0);
  EXPECT_EQ(DecodeBytes(ico), kCodecDamaged);
}

// An icon with one 2 x 2 entry of 32 bits and its transparency mask.
TEST(CodecIconTest, DecodesTheBitmapEntryWithItsAlpha) {
  Bytes ico = Of({0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0});
  const uint32_t entryBytes = 40 + 16 + 8;
  for (int s = 0; s < 32; s += 8) ico.push_back(static_cast<uint8_t>(entryBytes >> s));
  for (int v : {22, 0, 0, 0}) ico.push_back(static_cast<uint8_t>(v));
  Bytes dib = Of({40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0});
  dib.resize(40, 0);
  // Bottom row first: blue opaque, half-transparent red; then the top row.
  for (uint32_t v : {0xFF0000FFu, 0x80FF0000u, 0xFF00FF00u, 0x00000000u})
    for (int s = 0; s < 32; s += 8) dib.push_back(static_cast<uint8_t>(v >> s));
  dib.resize(dib.size() + 8, 0);  // the mask, unused with alpha
  ico.insert(ico.end(), dib.begin(), dib.end());
  MemoryStream stream(ico);
  DecodedImage image;
  ASSERT_EQ(DecodeImage(&stream, &image), kCodecOk);
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 2);
  const auto* top = reinterpret_cast<const uint32_t*>(image.Row(0));
  const auto* bottom = reinterpret_cast<const uint32_t*>(image.Row(1));
  EXPECT_EQ(top[0], 0xFF00FF00u);
  EXPECT_EQ(top[1], 0u);
  EXPECT_EQ(bottom[0], 0xFF0000FFu);
  EXPECT_EQ(bottom[1], 0x80FF0000u);
}

}  // namespace
}  // namespace platform

// The caller's bounds of a picture, sides and bytes as 32-bit pixels, are
// checked in 64 bits from the header's sides alone.
TEST(CodecHostileDataTest, CallerBoundsOnSidesAndBytesRefuseFromTheHeader) {
  constexpr int64_t kBlockBytes = int64_t{512} * 1024 * 1024;
  const struct {
    int64_t width, height;
    int largestSide;
    int64_t largestBytes;
    int result;
  } cases[] = {
      {11585, 11585, 32000, kBlockBytes, platform::kCodecOk},        // just under 512 MiB
      {11586, 11586, 32000, kBlockBytes, platform::kCodecTooLarge},  // just over it
      {32000, 32000, 32000, kBlockBytes, platform::kCodecTooLarge},  // sides fit, 4 GB do not
      {32000, 1, 32000, kBlockBytes, platform::kCodecOk},
      {32001, 1, 32000, kBlockBytes, platform::kCodecTooLarge},
      {65535, 65535, 0, 0, platform::kCodecOk},                      // no bounds asked
      {4294967295, 4294967295, 0, kBlockBytes, platform::kCodecTooLarge},  // no product overflow
  };
  for (const auto& c : cases) {
    platform::DecodedImage image;
    image.largestSide = c.largestSide;
    image.largestBytes = c.largestBytes;
    EXPECT_EQ(platform::CheckCallerSides(image, c.width, c.height), c.result)
        << c.width << " x " << c.height;
  }
}
