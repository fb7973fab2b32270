#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/imaging/Image.h"
#include "framework/imaging/PixelBuffer.h"

namespace {

uintptr_t PixelAddress(CImageBase& image) {
  uint8_t* pixels = nullptr;
  EXPECT_EQ(image.LockAllPixels(&pixels), 0);
  image.UnlockAllPixels();
  return reinterpret_cast<uintptr_t>(pixels);
}

// Images made one after another, as a program makes them: every large
// buffer starts on a page, so any two lie a whole number of pages apart and
// a copy between them never meets the distances that slow the C library's
// copy down; small ones keep 16-byte alignment without the page's cost.
TEST(PixelBufferTest, LargeImagesMadeOneAfterAnotherLieWholePagesApart) {
  std::vector<std::unique_ptr<CImageBase>> large;
  for (int i = 0; i < 3; ++i) large.push_back(std::make_unique<CImage>(1920, 1080));
  large.push_back(std::make_unique<CImage>(999, 77));
  large.push_back(std::make_unique<CImage16>(4097, 9));
  large.push_back(std::make_unique<CImage8>(kPageAlignedPixelBytes, 1));
  auto dib = std::make_unique<CImage24>(1);
  ASSERT_EQ(dib->Allocate(1023, 31), 0);
  large.push_back(std::move(dib));
  for (size_t i = 0; i < large.size(); ++i) {
    ASSERT_EQ(large[i]->HasPixels(), 1) << "image " << i;
    EXPECT_EQ(PixelAddress(*large[i]) % 4096, 0u) << "image " << i;
  }

  for (const int side : {1, 3, 100}) {
    CImage small(side, side);
    EXPECT_EQ(PixelAddress(small) % 16, 0u) << "side " << side;
  }
}

}  // namespace
