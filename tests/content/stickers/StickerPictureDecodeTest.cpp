#include "content/stickers/StickerPictureDecode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "content/stickers/Sticker.h"
#include "framework/base/MemFile.h"
#include "framework/base/MemHooks.h"
#include "framework/imaging/Image.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Blocks over 64 MB fail while the object lives: a picture that is decoded
// at all then runs out of memory, one refused from its header does not.
class LargeBlocksFail {
 public:
  LargeBlocksFail() : m_saved(gMemHooks) {
    s_real = m_saved;
    gMemHooks.allocate = [](size_t bytes) { return bytes > kLargest ? nullptr : s_real.allocate(bytes); };
    gMemHooks.allocateZeroed = [](size_t bytes) {
      return bytes > kLargest ? nullptr : s_real.allocateZeroed(bytes);
    };
    gMemHooks.reallocate = [](void* block, size_t bytes) {
      return bytes > kLargest ? nullptr : s_real.reallocate(block, bytes);
    };
  }
  ~LargeBlocksFail() { gMemHooks = m_saved; }
  LargeBlocksFail(const LargeBlocksFail&) = delete;
  LargeBlocksFail& operator=(const LargeBlocksFail&) = delete;

 private:
  static constexpr size_t kLargest = size_t{64} << 20;
  static inline tCMemHooks s_real{};
  tCMemHooks m_saved;
};

void U32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
  U32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  U32(png, Crc32(png.data() + start, png.size() - start));
}

// An RGBA picture header of the sides, with enough image data behind it for
// the sides to be believed, but whose rows do not decode.
Bytes ClaimingPng(uint32_t width, uint32_t height) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  U32(header, width);
  U32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Bytes(80000, 0));
  Chunk(png, "IEND", {});
  return png;
}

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
    const Bytes png = ClaimingPng(c.width, c.height);
    tCMemFile stream;
    stream.Write(png.data(), static_cast<int>(png.size()));
    stream.SetPosition(0);
    CImage image;
    int result = 0;
    {
      const LargeBlocksFail largeBlocksFail;
      result = DecodeStickerPicture(&stream, static_cast<int64_t>(png.size()), &image);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(stream.GetPosition(), 0);
  }
}

}  // namespace
