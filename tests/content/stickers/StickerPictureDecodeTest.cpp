/*
 * Checks when a sticker picture is refused and what a refusal leaves behind. Pictures are either
 * really encoded or only claim a size in their header, and each is decoded from a memory stream
 * into an image. Two limits are tried: the longest side a plane may have, and a count of bytes
 * left that the caller passes in and the decoder reduces.
 */
#include "content/stickers/StickerPictureDecode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "content/stickers/Sticker.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/WideString.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "tests/content/stickers/ClaimingPicture.h"
#include "tests/content/stickers/StickerTesting.h"

namespace {

// The result tells where decoding stopped: 6 is the refusal by size, and 5 means that memory for
// the pixels was requested and denied.
TEST(StickerPictureDecodeTest, APictureLargerThanAPlaneIsRefusedBeforeItsPixelsAreMade) {
  constexpr uint32_t kSide = CSticker::kMaxPlaneSide;
  const struct {
    uint32_t width, height;
    int result;
  } cases[] = {
      {kSide + 1, 4096, 6},
      {4096, kSide + 1, 6},
      // At the limit the picture is decoded: its pixels are asked for.
      {kSide, 4096, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const std::vector<uint8_t> png = ClaimingPng(c.width, c.height);
    tCMemFile stream;
    stream.Write(png.data(), static_cast<int>(png.size()));
    stream.SetPosition(0);
    CImage image;
    int result = 0;
    {
      // Large allocations fail only inside this block, so the checks after it run with normal
      // memory.
      const LargeBlocksFail largeBlocksFail(kClaimDecodeLimit);
      result = DecodeStickerPicture(&stream, static_cast<int64_t>(png.size()), &image, nullptr);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(stream.GetPosition(), 0);
  }
}

// Returns a copy of the encoded bytes, since the stream holding them ends with this function.
std::vector<uint8_t> EncodedPng(int width, int height) {
  UseCodecs();
  CImage image(width, height);
  image.Clear();
  tCMemFile encoded;
  EXPECT_EQ(SaveImageToStream(&encoded, &image, tCString(u"PNG"), {}), kResultSuccess);
  return {encoded.GetData(), encoded.GetData() + encoded.GetLength()};
}

TEST(StickerPictureDecodeTest, APictureIsTakenFromTheBytesLeftOrRefusedFromItsHeader) {
  const std::vector<uint8_t> six = EncodedPng(6, 4);
  const std::vector<uint8_t> beyondAPlane = ClaimingPng(CSticker::kMaxPlaneSide + 1, 4);
  const std::vector<uint8_t> damaged = ClaimingPng(64, 64);
  const std::vector<uint8_t> noPicture(200, 0x41);
  const struct {
    const char* name;
    const std::vector<uint8_t>* bytes;
    bool eightBits;
    // The budget in bytes: 6 x 4 pixels need 96 at four bytes each, or 24 at one. An exact fit
    // leaves 0; one byte less is refused and turns the budget to -1, which refuses later pictures
    // too.
    int64_t left;
    int result;
    int64_t leftAfter;
  } cases[] = {
      {"32-bit, all that is left", &six, false, 96, 0, 0},
      {"32-bit, more than is left", &six, false, 95, 6, -1},
      {"8-bit counts a byte a pixel", &six, true, 24, 0, 0},
      {"8-bit, more than is left", &six, true, 23, 6, -1},
      {"nothing left", &six, false, 0, 6, -1},
      {"already refused", &six, false, -1, 6, -1},
      {"beyond a plane's side", &beyondAPlane, false, 1000, 6, -1},
      // Pictures that claim nothing leave the bytes as they were.
      {"damaged rows", &damaged, false, 1 << 20, 16, 1 << 20},
      {"no picture", &noPicture, false, 1000, 6, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tCMemFile stream;
    stream.Write(c.bytes->data(), static_cast<int>(c.bytes->size()));
    stream.SetPosition(0);
    CImage colour;
    CImage8 grey;
    CImageBase* image = c.eightBits ? static_cast<CImageBase*>(&grey) : &colour;
    int64_t left = c.left;
    EXPECT_EQ(DecodeStickerPicture(&stream, static_cast<int64_t>(c.bytes->size()), image, &left),
              c.result);
    EXPECT_EQ(left, c.leftAfter);
    // After a read failure the image may or may not have pixels, so that case is left unchecked.
    if (c.result != kResultReadWriteFailed) {
      EXPECT_EQ(image->HasPixels(), c.result == 0);
    }
  }
}

}  // namespace
