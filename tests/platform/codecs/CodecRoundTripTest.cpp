/*
 * Encodes generated pictures into memory, decodes the bytes again and checks what survived:
 * pixels, alpha, size and resolution. A packed source picture goes through the encoder picked from
 * the codec table, and the finished bytes are decoded through a fresh stream. The decoded pixels
 * and the source are then both converted to the one format the file is expected to keep, so that a
 * single largest difference can be held against the tolerance of the case. Separate tests cover
 * the requested depth, the quality setting, refused encoders and large blank pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/CodecTable.h"
#include "platform/codecs/ImageCodecs.h"
#include "platform/codecs/MemoryStream.h"

namespace platform {
namespace {

// The values index ImageCodecs() and are also compared with what DetectImageCodec returns, so
// their order has to follow the codec table.
enum Codec { kBmp, kJpeg, kGif, kTiff, kPng, kJpeg2000, kIco };

// Pixels of one format, packed.
struct Picture {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::kArgb32;
  std::vector<uint8_t> bytes;

  // The result points into bytes, so the picture must outlive its use. Rows lie top to bottom
  // without padding, and the one dpi value serves both axes.
  PixelRows Rows(int dpi = 0) const {
    return {bytes.data(), width, height, static_cast<ptrdiff_t>(width) * BytesPerPixel(format),
            format, dpi, dpi};
  }
};

// Smooth gradients with every alpha, or (flat) four colours and fully
// transparent black, which palette formats keep exactly.
Picture MakePicture(PixelFormat format, bool flat, int width = 37, int height = 23) {
  Picture p{width, height, format, {}};
  p.bytes.resize(static_cast<size_t>(width) * height * BytesPerPixel(format));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      if (format == PixelFormat::kGrey16) {
        // The sum passes 16 bits at the default size (126026 in the last corner) and wraps, so the
        // samples use both their high and low bytes.
        const uint16_t v = static_cast<uint16_t>((x * 1789 + y * 2801) & 0xFFFF);
        std::memcpy(&p.bytes[2 * i], &v, 2);
      } else if (format == PixelFormat::kGrey8) {
        p.bytes[i] = static_cast<uint8_t>(x * 5 + y * 3);
      } else if (flat) {
        static constexpr uint32_t kColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080, 0};
        // Blocks of 5 x 4 pixels share a colour: x = 7, y = 9 gives 1 + 2 = 3, the grey. The fifth
        // entry is the transparent one.
        const uint32_t v = kColours[(x / 5 + y / 4) % 5];
        std::memcpy(&p.bytes[4 * i], &v, 4);
      } else {
        // The channels are joined with OR, so each must stay within its byte. At 64 x 64, the
        // largest size used with this branch, blue reaches 252 and alpha falls to 66; from a width
        // of 87 on alpha would go negative.
        const uint32_t v = static_cast<uint32_t>(((x * 255 / width) << 16) | ((y * 255 / height) << 8) |
                                                 ((x + y) * 2) | ((255 - x * 3) << 24));
        std::memcpy(&p.bytes[4 * i], &v, 4);
      }
    }
  return p;
}

// A failed encode is reported but does not stop the caller, which still gets the bytes written so
// far.
std::vector<uint8_t> Encode(Codec codec, const Picture& picture, EncodeOptions options = {},
                            int dpi = 0) {
  MemoryStream stream;
  EXPECT_EQ(EncodeImage(&stream, ImageCodecs()[codec].classId, picture.Rows(dpi), options), kCodecOk);
  // An encoder must have released every reference it took on the stream by the time it returns.
  EXPECT_EQ(stream.References(), 1u);
  return stream.Bytes();
}

int Decode(const std::vector<uint8_t>& bytes, DecodedImage* image) {
  MemoryStream stream(bytes);
  return DecodeImage(&stream, image);
}

// Converts row by row into a buffer without padding, so results can be compared whatever format
// the decoder chose.
std::vector<uint8_t> AsFormat(const DecodedImage& image, PixelFormat format) {
  std::vector<uint8_t> out(static_cast<size_t>(image.width) * image.height * BytesPerPixel(format));
  for (int y = 0; y < image.height; ++y)
    image.CopyRow(y, format, out.data() + static_cast<size_t>(y) * image.width * BytesPerPixel(format));
  return out;
}

// The largest difference of corresponding bytes (16-bit samples compare whole).
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, PixelFormat format) {
  // Unequal sizes fail here, and the loops below stop at the shorter buffer instead of reading
  // past it.
  EXPECT_EQ(a.size(), b.size());
  int worst = 0;
  // Samples are joined low byte first. 0x00FF and 0x0100 are 1 apart as samples, but their
  // separate bytes would differ by 255.
  if (format == PixelFormat::kGrey16) {
    for (size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2)
      worst = std::max(worst, std::abs((a[i] | a[i + 1] << 8) - (b[i] | b[i + 1] << 8)));
  } else {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  }
  return worst;
}

// What a format without the depth or alpha keeps of the source.
std::vector<uint8_t> Expected(const Picture& p, PixelFormat kept, bool opaque) {
  // The source is wrapped as a decoded image so that it passes through the same CopyRow conversion
  // as the real result, and rounding in that conversion cannot show up as a codec error.
  DecodedImage source;
  source.width = p.width;
  source.height = p.height;
  source.format = p.format == PixelFormat::kGrey8 ? PixelFormat::kArgb32 : p.format;
  if (p.format == PixelFormat::kGrey8) {
    source.pixels.reset(new uint8_t[p.bytes.size() * 4]);
    for (size_t i = 0; i < p.bytes.size(); ++i) {
      // Repeats the grey in all three colour channels and makes it opaque: 0x7F becomes
      // 0xFF7F7F7F.
      const uint32_t v = 0xFF000000u | p.bytes[i] * 0x010101u;
      std::memcpy(source.pixels.get() + 4 * i, &v, 4);
    }
  } else {
    source.pixels.reset(new uint8_t[p.bytes.size()]);
    std::memcpy(source.pixels.get(), p.bytes.data(), p.bytes.size());
  }
  if (kept == PixelFormat::kGrey8 && p.format == PixelFormat::kGrey16) {
    std::vector<uint8_t> out = AsFormat(source, PixelFormat::kGrey8);
    return out;
  }
  std::vector<uint8_t> out = AsFormat(source, kept);
  // Only the alpha byte, the fourth in memory, is replaced. The colours stay as they were, so a
  // file without alpha is expected to hold them unblended.
  if (opaque && kept == PixelFormat::kArgb32)
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

struct RoundTrip {
  const char* name;
  Codec codec;
  // The source format given to the encoder; flat has an effect only when this is kArgb32.
  PixelFormat format;
  bool flat;
  PixelFormat compareAs;  // what the file keeps of the source
  bool opaque;            // alpha is lost
  // Largest difference allowed per byte, or per whole sample for kGrey16.
  int tolerance;
  EncodeOptions options;
};

class CodecRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodecRoundTripTest, KeepsWhatTheFormatHolds) {
  const RoundTrip& c = GetParam();
  const Picture picture = MakePicture(c.format, c.flat);
  const std::vector<uint8_t> file = Encode(c.codec, picture, c.options);
  MemoryStream probe(file);
  EXPECT_EQ(DetectImageCodec(&probe), c.codec);
  DecodedImage decoded;
  ASSERT_EQ(Decode(file, &decoded), kCodecOk);
  ASSERT_EQ(decoded.width, picture.width);
  ASSERT_EQ(decoded.height, picture.height);
  EXPECT_LE(MaxDifference(AsFormat(decoded, c.compareAs), Expected(picture, c.compareAs, c.opaque),
                          c.compareAs),
            c.tolerance);
}

constexpr auto A = PixelFormat::kArgb32;
constexpr auto G16 = PixelFormat::kGrey16;
constexpr auto G8 = PixelFormat::kGrey8;
// Quality comes first, depth second. With depth 16, TIFF, PNG and JPEG 2000 are compared at full
// 16 bits, the other formats only as 8-bit grey.
constexpr EncodeOptions kDepth16{-1, 16};
constexpr EncodeOptions kQuality95{95, 0};

INSTANTIATE_TEST_SUITE_P(
    AllCodecs, CodecRoundTripTest,
    ::testing::Values(
        RoundTrip{"BmpArgb", kBmp, A, false, A, false, 0, {}},
        RoundTrip{"BmpGrey16AsGrey8", kBmp, G16, false, G8, false, 0, kDepth16},
        RoundTrip{"BmpGrey8", kBmp, G8, false, G8, false, 0, {}},
        RoundTrip{"JpegArgb", kJpeg, A, false, A, true, 12, kQuality95},
        RoundTrip{"JpegGrey16AsGrey8", kJpeg, G16, false, G8, false, 40, kDepth16},
        RoundTrip{"JpegGrey8", kJpeg, G8, false, G8, false, 6, kQuality95},
        RoundTrip{"GifArgb", kGif, A, true, A, false, 0, {}},
        RoundTrip{"GifGrey16AsGrey8", kGif, G16, false, G8, false, 0, kDepth16},
        RoundTrip{"GifGrey8", kGif, G8, false, G8, false, 0, {}},
        RoundTrip{"TiffArgb", kTiff, A, false, A, false, 0, {}},
        RoundTrip{"TiffGrey16", kTiff, G16, false, G16, false, 0, kDepth16},
        RoundTrip{"TiffGrey8", kTiff, G8, false, G8, false, 0, {}},
        RoundTrip{"PngArgb", kPng, A, false, A, false, 0, {}},
        RoundTrip{"PngGrey16", kPng, G16, false, G16, false, 0, kDepth16},
        RoundTrip{"PngGrey8", kPng, G8, false, G8, false, 0, {}},
        RoundTrip{"Jpeg2000Argb", kJpeg2000, A, false, A, false, 0, {}},
        RoundTrip{"Jpeg2000Grey16", kJpeg2000, G16, false, G16, false, 0, kDepth16},
        RoundTrip{"Jpeg2000Grey8", kJpeg2000, G8, false, G8, false, 0, {}},
        RoundTrip{"Jpeg2000LossyArgb", kJpeg2000, A, false, A, false, 40, kQuality95}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodecEncodeTest, SixteenBitsWithoutTheDepthAskedForAreWrittenAsEightBitGrey) {
  const Picture picture = MakePicture(G16, false);
  DecodedImage decoded;
  ASSERT_EQ(Decode(Encode(kPng, picture), &decoded), kCodecOk);
  EXPECT_EQ(decoded.format, A);
  EXPECT_EQ(MaxDifference(AsFormat(decoded, G8), Expected(picture, G8, false), G8), 0);
}

TEST(CodecEncodeTest, JpegQualityChangesTheOutput) {
  const Picture picture = MakePicture(A, false, 64, 64);
  EXPECT_LT(Encode(kJpeg, picture, {10, 0}).size(), Encode(kJpeg, picture, {95, 0}).size());
  // The default options are the lossless setting here, as the zero tolerance of Jpeg2000Argb
  // shows, so quality 10 must come out smaller.
  EXPECT_LT(Encode(kJpeg2000, picture, {10, 0}).size(), Encode(kJpeg2000, picture, {}).size());
}

TEST(CodecEncodeTest, IconsAndUnknownClassIdsHaveNoEncoder) {
  const Picture picture = MakePicture(A, false);
  MemoryStream stream;
  EXPECT_EQ(EncodeImage(&stream, ImageCodecs()[kIco].classId, picture.Rows(), {}), kCodecUnsupported);
  EXPECT_EQ(EncodeImage(&stream, CodecClassId{}, picture.Rows(), {}), kCodecUnsupported);
  // Both refusals must come before anything is written to the stream.
  EXPECT_TRUE(stream.Bytes().empty());
}

TEST(CodecEncodeTest, LargeBlankPicturesStayWithinTheCompressionBound) {
  // A blank picture compresses best of all: the bomb bound must not refuse it.
  for (Codec codec : {kPng, kJpeg, kGif, kTiff, kJpeg2000}) {
    Picture blank{1024, 1024, A, std::vector<uint8_t>(1024 * 1024 * 4, 0xFF)};
    DecodedImage decoded;
    EXPECT_EQ(Decode(Encode(codec, blank), &decoded), kCodecOk) << codec;
  }
}

struct ResolutionCase {
  Codec codec;
  double expected;  // 0: the format keeps none
};

class CodecResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(CodecResolutionTest, KeepsTheDotsPerInch) {
  const ResolutionCase& c = GetParam();
  DecodedImage decoded;
  ASSERT_EQ(Decode(Encode(c.codec, MakePicture(A, true), {}, 300), &decoded), kCodecOk);
  // The margin covers formats that store whole pixels per metre: 300 dpi is 11811.02, kept as
  // 11811, which reads back as about 299.9994.
  EXPECT_NEAR(decoded.xDpi, c.expected, 0.01);
  EXPECT_NEAR(decoded.yDpi, c.expected, 0.01);
}

INSTANTIATE_TEST_SUITE_P(AllCodecs, CodecResolutionTest,
                         ::testing::Values(ResolutionCase{kBmp, 300}, ResolutionCase{kJpeg, 300},
                                           ResolutionCase{kGif, 0}, ResolutionCase{kTiff, 300},
                                           ResolutionCase{kPng, 300}, ResolutionCase{kJpeg2000, 0}));

}  // namespace
}  // namespace platform
