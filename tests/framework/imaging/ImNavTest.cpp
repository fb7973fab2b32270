/*
 * Checks how navigators bind to an image: which rectangle they lock, which images they refuse, and
 * that writes stay inside the locked rectangle. A rectangle passed in is first moved by the
 * image's origin and then clipped to the image. Several tests write through one navigator and read
 * through another, so they rely on navigators of one image sharing its pixel memory. A refused or
 * released navigator answers 0 from IsValid and holds no pixels.
 */
#include "framework/imaging/ImNav.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/imaging/Image.h"

namespace {

// rect is relative to origin, while locked is in image coordinates after the move and the clipping
// to 32 x 30.
struct BindCase {
  tCPoint origin;
  tCRect rect;
  tCRect locked;
};

TEST(ImNavTest, RectanglesAreMovedByTheOriginAndClipped) {
  const BindCase cases[] = {
      {{10, 20}, {0, 0, 5, 5}, {10, 20, 15, 25}},
      {{0, 0}, {-3, -4, 2, 3}, {0, 0, 2, 3}},
      {{0, 0}, {25, 30, 40, 45}, {25, 30, 32, 30}},  // on the bottom edge: height 0
      {{0, 0}, {-9, -9, -1, -1}, {0, 0, 0, 0}},
      {{0, 0}, {40, 0, 50, 10}, {0, 0, 0, 0}},
      {{0, 0}, {4, 2, 4, 9}, {4, 2, 4, 9}},  // zero width is kept
      {{0, 0}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 32, 30}},
      {{INT32_MAX, 0}, {1, 0, 2, 1}, {0, 0, 0, 0}},  // far away, never wrapped inside
  };
  CImage image(32, 30);
  for (const BindCase& c : cases) {
    image.SetOrigin(c.origin);
    CImNav nav(&image, &c.rect);
    ASSERT_EQ(nav.IsValid(), 1);
    const tCRect expected = c.locked;
    EXPECT_EQ(nav.GetRect(), expected) << c.rect.left << ", " << c.rect.top;
    EXPECT_EQ(nav.GetWidth(), expected.right - expected.left);
    EXPECT_EQ(nav.GetHeight(), expected.bottom - expected.top);
    uint8_t* first = nullptr;
    image.LockAllPixels(&first);
    // A row of 32 four-byte pixels takes 128 bytes, so the first case starts at byte 20 * 128 + 10
    // * 4 = 2600.
    EXPECT_EQ(nav.GetPixelBytes(), first + expected.top * 128 + expected.left * 4);
  }
}

TEST(ImNavTest, WholeImageIgnoresTheOrigin) {
  CImage image(6, 4);
  image.SetOrigin({3, 3});
  CImNav nav(&image);
  ASSERT_EQ(nav.IsValid(), 1);
  EXPECT_EQ(nav.GetRect(), (tCRect{0, 0, 6, 4}));
  EXPECT_EQ(nav.GetStride(), 6);
  EXPECT_EQ(nav.GetRowBytes(), 24);
  EXPECT_EQ(nav.GetBytesPerElement(), 4);
}

TEST(ImNavTest, ImagesWithoutPlainPixelsOrOfAnotherDepthGiveInvalidNavigators) {
  CImage empty;
  CImage flat(16, 16);
  // The blank picture takes its run-length form here, so flat has pixels but no plain rows to
  // walk.
  ASSERT_EQ(flat.Compress(), 0);
  CImage8 grey(4, 4);
  const tCRect rect{0, 0, 2, 2};
  CImageBase* images[] = {nullptr, &empty, &flat};
  for (CImageBase* image : images) {
    for (const tCRect* r : {static_cast<const tCRect*>(nullptr), &rect}) {
      CImNav nav(image, r);
      EXPECT_EQ(nav.IsValid(), 0);
      EXPECT_EQ(nav.GetPixels(), nullptr);
      EXPECT_EQ(nav.GetWidth(), 0);
      EXPECT_EQ(nav.GetHeight(), 0);
    }
  }
  // A 32-bit walk over 8-bit rows would read four times past them.
  EXPECT_EQ(CImNav(&grey).IsValid(), 0);
  EXPECT_EQ(CImNav16(&grey).IsValid(), 0);
  EXPECT_EQ(CImNav8(&grey).IsValid(), 1);
  EXPECT_EQ(CImNavBase(&grey).IsValid(), 1);
}

TEST(ImNavTest, ReleaseEndsTheBinding) {
  CImage image(3, 3);
  CImNav nav(&image);
  nav.Release();
  EXPECT_EQ(nav.IsValid(), 0);
  EXPECT_EQ(nav.GetImage(), nullptr);
  EXPECT_EQ(nav.GetPixels(), nullptr);
  nav.Release();
}

TEST(ImNavTest, FillSetAlphaAndTransparencyStayInTheRectangle) {
  CImage image(5, 4);
  const tCRect inner{1, 1, 4, 3};
  CImNav whole(&image);
  whole.Fill(0xFF102030u);
  EXPECT_EQ(whole.HasTransparency(), 0);
  CImNav part(&image, &inner);
  part.SetAlpha(0x40);
  EXPECT_EQ(part.HasTransparency(), 1);
  // inner covers columns 1 to 3 of rows 1 and 2, so these two are its opposite corners and the
  // next two pixels lie just outside.
  EXPECT_EQ(whole.GetRow(1)[1], 0x40102030u);
  EXPECT_EQ(whole.GetRow(2)[3], 0x40102030u);
  EXPECT_EQ(whole.GetRow(1)[0], 0xFF102030u);
  EXPECT_EQ(whole.GetRow(3)[2], 0xFF102030u);
  // With no pixel to look at the answer is 0, although pixel (2, 2) now has alpha 0x40.
  const tCRect none{2, 2, 2, 2};
  EXPECT_EQ(CImNav(&image, &none).HasTransparency(), 0);

  CImage8 grey(5, 3);
  CImNav8 greyPart(&grey, &inner);
  // Only the low 8 bits are stored, so 0x1FF becomes 0xFF.
  greyPart.Fill(0x1FF);
  CImNav8 greyWhole(&grey);
  EXPECT_EQ(greyWhole.GetRow(1)[1], 0xFF);
  EXPECT_EQ(greyWhole.GetRow(1)[4], 0);
  EXPECT_EQ(greyWhole.GetRow(0)[1], 0);

  CImage16 mask(4, 4, 0);
  CImNav16 maskNav(&mask);
  maskNav.Fill(0x12345);
  EXPECT_EQ(maskNav.GetRow(3)[3], 0x2345);
}

}  // namespace
