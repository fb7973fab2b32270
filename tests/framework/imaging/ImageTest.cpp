/*
 * Checks the memory side of images at 8, 16, 24 and 32 bits: row sizes, allocation and its
 * failures, locking, and buffers borrowed from the caller. An image records its size separately
 * from its pixels, so it can have a width and height and still hold no buffer. Code therefore
 * reaches pixels by locking, directly or through a navigator or locker, and must check that this
 * worked. Results follow one pattern: 0 for success, 5 for a failed allocation and 1 for a refused
 * lock.
 */
#include "framework/imaging/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "framework/imaging/ImLocker.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImWrapper.h"
#include "tests/framework/base/AllocationFailure.h"

namespace {

// The 8-bit image takes no option, so the option is dropped for it. Depths not named here fall
// through to the 32-bit image.
std::unique_ptr<CImageBase> MakeImage(int bits, int option) {
  switch (bits) {
    case 8: return std::make_unique<CImage8>();
    case 16: return std::make_unique<CImage16>(option);
    case 24: return std::make_unique<CImage24>(option);
    default: return std::make_unique<CImage>(option);
  }
}

struct RowBytesCase {
  int bits;
  int option;
  int width;
  int rowBytes;
};

TEST(ImageTest, RowBytesFollowDepthAndPadding) {
  // With option 1, three 16-bit pixels take 6 bytes and are padded to 8; with option 0 they stay
  // at 6. Rows of 24 bits are padded to a multiple of 4 under both options, so 3 pixels take 9
  // bytes and become 12. Rows of 8 bits are not padded, so 5 pixels stay 5 bytes.
  const RowBytesCase cases[] = {
      {32, 0, 1, 4},  {32, 1, 3, 12}, {16, 1, 3, 8}, {16, 0, 3, 6}, {24, 0, 3, 12},
      {24, 1, 3, 12}, {24, 0, 1, 4},  {24, 1, 1, 4}, {8, 0, 5, 5},  {8, 0, 0, 0},
  };
  for (const RowBytesCase& c : cases) {
    auto image = MakeImage(c.bits, c.option);
    ASSERT_EQ(image->Allocate(c.width, 2), 0) << c.bits << " bits, width " << c.width;
    EXPECT_EQ(image->GetRowBytes(), c.rowBytes) << c.bits << " bits, option " << c.option
                                               << ", width " << c.width;
    EXPECT_EQ(image->GetBytesPerElement(), c.bits / 8);
    EXPECT_EQ(image->GetDibOption(), c.option);
  }
}

TEST(ImageTest, ConstructionGivesEmptyOrClearedImages) {
  CImage empty;
  EXPECT_EQ(empty.GetBitsPerElement(), 32);
  EXPECT_EQ(empty.HasPixels(), 0);
  EXPECT_EQ(empty.GetType(), 0x696D6167);
  // The pointer starts out non-null, so finding null afterwards proves that the refused lock
  // cleared it.
  uint8_t sentinel = 0;
  uint8_t* pixels = &sentinel;
  EXPECT_EQ(empty.LockAllPixels(&pixels), 1);
  EXPECT_EQ(pixels, nullptr);

  CImage16 tile(4, 3, 0);
  EXPECT_EQ(tile.GetBitsPerElement(), 16);
  EXPECT_EQ(tile.HasPixels(), 1);
  CImNav16 nav(&tile);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(nav.GetRow(y)[x], 0);
  EXPECT_EQ(tile.GetBounds(), (tCRect{0, 0, 4, 3}));
}

// One byte is dirtied first, so the test can tell a cleared buffer from one merely left alone. The
// equal addresses show that no new buffer was taken. Pointers from an earlier lock should not be
// relied on when the size does change.
TEST(ImageTest, ResizeToTheSameSizeKeepsTheBufferAndClearsIt) {
  CImage image(5, 4);
  uint8_t* before = nullptr;
  ASSERT_EQ(image.LockAllPixels(&before), 0);
  before[7] = 0xAB;
  EXPECT_EQ(image.Resize(5, 4), 0);
  uint8_t* after = nullptr;
  ASSERT_EQ(image.LockAllPixels(&after), 0);
  EXPECT_EQ(after, before);
  EXPECT_EQ(after[7], 0);

  EXPECT_EQ(image.ResizePoint({6, 2}), 0);
  EXPECT_EQ(image.GetBounds(), (tCRect{0, 0, 6, 2}));
}

TEST(ImageTest, DibOptionFollowsTheLastAllocation) {
  CImage16 image(1);
  ASSERT_EQ(image.Resize(3, 2), 0);
  EXPECT_EQ(image.GetRowBytes(), 8);
  ASSERT_EQ(image.Allocate(3, 2), 0);  // still a DIB: Allocate follows the option
  EXPECT_EQ(image.GetDibOption(), 1);

  // AllocateDib switches the option on by itself: an image made with option 0 ends up with padded
  // rows, 6 bytes becoming 8.
  CImage16 plain(0);
  ASSERT_EQ(plain.AllocateDib(3, 2), 0);
  EXPECT_EQ(plain.GetDibOption(), 1);
  EXPECT_EQ(plain.GetRowBytes(), 8);
}

struct BadSizeCase {
  int bits;
  int width;
  int height;
};

TEST(ImageTest, ImagesTooLargeOrNegativeGiveResult5WithoutPixels) {
  // The sizes have to be computed in more than 32 bits. In 32 bits 0x40000000 x 4 wraps to 0, and
  // 0x7FFFFFFF x 3 leaves 0x7FFFFFFD, about a third of the true size. 46341 is the smallest side
  // whose square passes 2^31: 46341 x 46341 is 2147488281, while 46340 x 46340 is 2147395600.
  const BadSizeCase cases[] = {
      {32, 65536, 65536},      // 16 GiB: the 32-bit product would wrap to 0
      {32, 0x40000000, 1},     // one row beyond 2^31 bytes
      {24, 0x7FFFFFFF, 1},     // width x 3 wraps around in 32 bits
      {8, 46341, 46341},       // just beyond 2^31 bytes
      {16, -1, 5},             {8, 5, -1},
  };
  for (const BadSizeCase& c : cases) {
    auto image = MakeImage(c.bits, 0);
    EXPECT_EQ(image->Allocate(c.width, c.height), 5) << c.width << " x " << c.height;
    EXPECT_EQ(image->HasPixels(), 0);
    // The refused width is still recorded, so a non-zero width does not prove that there are
    // pixels.
    EXPECT_EQ(image->GetWidth(), c.width);
    uint8_t* pixels = nullptr;
    EXPECT_EQ(image->LockAllPixels(&pixels), 1);
    CImNavBase nav(image.get());
    EXPECT_EQ(nav.IsValid(), 0);
  }
  // A constructor returns no result, so HasPixels is how a caller learns that the allocation
  // failed.
  CImage constructed(65536, 65536, 1);
  EXPECT_EQ(constructed.HasPixels(), 0);
}

TEST(ImageTest, FailedAllocationGivesResult5) {
  CImage image;
  {
    // Allocations fail while this object lives. The inner block ends it, so that the last Allocate
    // can succeed on the same image.
    AllocationFailure failure;
    EXPECT_EQ(image.Allocate(4, 4), 5);
    EXPECT_EQ(image.AllocateDib(4, 4), 5);
  }
  EXPECT_EQ(image.HasPixels(), 0);
  EXPECT_EQ(image.GetBounds(), (tCRect{0, 0, 4, 4}));
  EXPECT_EQ(image.Allocate(4, 4), 0);
}

TEST(ImageTest, LockAtAPositionComputesTheElementAndThePitches) {
  CImage image(10, 6);
  uint8_t* first = nullptr;
  ASSERT_EQ(image.LockAllPixels(&first), 0);
  uint8_t* at = nullptr;
  const tCPoint position{2, 3};
  ASSERT_EQ(image.LockPixels(&at, &position), 0);
  // Two elements of 4 bytes plus three rows of 40 bytes put the position 128 bytes after the first
  // pixel.
  EXPECT_EQ(at, first + 2 * 4 + 3 * 40);
  EXPECT_EQ(image.GetPitchBytes(), 40);
  EXPECT_EQ(image.GetPitchElements(), 10);
  EXPECT_EQ(image.UnlockPixels(&position), 0);

  CImage24 image24(0);
  ASSERT_EQ(image24.Allocate(3, 2), 0);
  ASSERT_EQ(image24.LockAllPixels(&at), 0);
  EXPECT_EQ(image24.GetPitchBytes(), 12);
  // The pitch in elements counts the padding too: 12 bytes at 3 bytes each make 4 elements, though
  // the image is 3 wide. Stepping by the width would land in the wrong place.
  EXPECT_EQ(image24.GetPitchElements(), 4);
}

TEST(ImageTest, PitchesAreKnownBeforeAnyLockSoThatThreadsMayLockTogether) {
  CImage image(10, 6);
  EXPECT_EQ(image.GetPitchBytes(), 40);
  EXPECT_EQ(image.GetPitchElements(), 10);
  // Bands lock one image on several threads at once, each for its own
  // row; the thread sanitizer sees no write of the image's fields.
  std::vector<std::thread> bands;
  for (int row = 0; row < 6; ++row) {
    // The row is captured by value because the loop changes it while the threads run. Each thread
    // writes to its own row, so the pixel writes do not collide either.
    bands.emplace_back([&image, row] {
      for (int i = 0; i < 50; ++i) {
        CImNav nav(&image);
        nav.GetRow(row)[0] = static_cast<PixelARGB>(i);
      }
    });
  }
  for (std::thread& band : bands) band.join();
  // Read after the joins, when the last pass of each thread has left 49.
  EXPECT_EQ(CImNav(&image).GetRow(5)[0], 49u);
  ASSERT_EQ(image.Resize(12, 2), 0);
  // The new pitch, 12 x 4 bytes, is known straight after the resize and without a lock.
  EXPECT_EQ(image.GetPitchBytes(), 48);
}

TEST(ImageTest, LockRefusesAPositionOutsideTheImage) {
  CImage image(10, 6);
  // With a width of 10 and a height of 6, 11 and 7 are the first refused values. The INT32_MAX
  // pair would overflow a 32-bit offset if it were computed before the check.
  const tCPoint outside[] = {{-1, 0}, {0, -1}, {11, 0}, {0, 7}, {INT32_MAX, INT32_MAX}};
  for (const tCPoint& p : outside) {
    uint8_t sentinel = 0;
    uint8_t* pixels = &sentinel;
    EXPECT_EQ(image.LockPixels(&pixels, &p), 1) << p.x << ", " << p.y;
    EXPECT_EQ(pixels, nullptr);
  }
  // The far edges are the start of an empty rectangle, not outside.
  const tCPoint corner{10, 6};
  uint8_t* pixels = nullptr;
  EXPECT_EQ(image.LockPixels(&pixels, &corner), 0);
}

TEST(ImageTest, FreePixelsKeepsTheSizeAndTheOption) {
  CImage image(3, 3, 1);
  // Size and option outlive the buffer, so HasPixels or the result of a lock, not the width, tells
  // whether there is anything to read.
  image.FreePixels();
  EXPECT_EQ(image.HasPixels(), 0);
  EXPECT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(image.GetDibOption(), 1);
  uint8_t* pixels = nullptr;
  EXPECT_EQ(image.LockAllPixels(&pixels), 1);
}

TEST(ImageTest, WrappersBorrowTheBufferAndNeverFreeIt) {
  uint32_t owned[6] = {1, 2, 3, 4, 5, 6};
  {
    CImWrapper wrapper;
    wrapper.Wrap(reinterpret_cast<uint8_t*>(owned), 3, 2);
    EXPECT_EQ(wrapper.HasPixels(), 1);
    // On a borrowed buffer Resize answers 0 but changes nothing, and FreePixels leaves the buffer
    // attached. Row 1, column 2 is still element 1 x 3 + 2 = 5 of the array, which holds 6.
    EXPECT_EQ(wrapper.Resize(7, 7), 0);
    wrapper.FreePixels();
    CImNav nav(&wrapper);
    ASSERT_EQ(nav.IsValid(), 1);
    EXPECT_EQ(nav.GetRow(1)[2], 6u);
  }
  // Borrowed 24-bit rows must be padded as well: one pixel takes 3 bytes and its row 4, so the
  // second row starts at index 4, where the value is 5.
  uint8_t owned24[2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
  {
    CIm24Wrapper wrapper;
    wrapper.Wrap(owned24, 1, 2);
    CImNav24 nav(&wrapper);
    ASSERT_EQ(nav.IsValid(), 1);
    EXPECT_EQ(nav.GetRowBytes(), 4);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(nav.GetRow(1))[0], 5);
  }
  // An allocation or a compression of a wrapper takes a buffer of its own
  // and leaves the borrowed one alone (ASan reports a wrong free or a leak).
  uint32_t flat[16 * 16] = {};
  // The array is declared before the wrapper and so outlives it, as a borrowed buffer must.
  CImWrapper wrapper;
  wrapper.Wrap(reinterpret_cast<uint8_t*>(flat), 16, 16);
  ASSERT_EQ(wrapper.Compress(), 0);
  EXPECT_EQ(wrapper.IsCompressed(), 1);
  ASSERT_EQ(wrapper.Decompress(), 0);
  EXPECT_EQ(wrapper.Allocate(2, 2), 0);
  // The second allocation replaces a buffer the wrapper took for itself, which, unlike the
  // borrowed one, has to be freed.
  EXPECT_EQ(wrapper.Allocate(3, 3), 0);
}

// A locker can be made on anything, even null, and reports through IsLocked whether there are
// plain pixels. When there are none GetPixels gives null, so check before use. A compressed image
// has data, but not as rows that can be addressed, and is refused like an empty one.
TEST(ImLockerTest, LocksOnlyPlainPixels) {
  CImLocker none(nullptr);
  EXPECT_EQ(none.IsLocked(), 0);
  EXPECT_EQ(none.GetPixels(), nullptr);

  CImage empty;
  CImLocker emptyLock(&empty);
  EXPECT_EQ(emptyLock.IsLocked(), 0);

  CImage image(4, 2);
  CImLocker lock(&image);
  EXPECT_EQ(lock.IsLocked(), 1);
  uint8_t* first = nullptr;
  image.LockAllPixels(&first);
  EXPECT_EQ(lock.GetPixels(), first);

  CImage flat(16, 16);
  ASSERT_EQ(flat.Compress(), 0);
  ASSERT_EQ(flat.IsCompressed(), 1);
  CImLocker compressedLock(&flat);
  EXPECT_EQ(compressedLock.IsLocked(), 0);
  EXPECT_EQ(compressedLock.GetPixels(), nullptr);
}

}  // namespace
