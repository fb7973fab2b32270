/*
 * Checks, pixel by pixel, the two images the layer stack prepares for a filter from a paint
 * layer's cells, and the requests that move channels between a filter's buffer and those images,
 * the selection mask or the composite. The source image keeps the layer as it was; the work image
 * takes the matte treatment and the filter's writes. Tests put their cells first and then call
 * PrepareFilterImages, since a transfer before that is refused with 6. Filter images hold red in
 * the low byte, the reverse of the cells' order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "plugins/ChannelRequest.h"
#include "plugins/PSFilterImageBuffer.h"
#include "tests/paint/layers/LayerStackFixture.h"

namespace {

// A canvas with a selection mask and a composite image of the stack's size.
class FilterCanvas : public FakeLayerCanvas {
 public:
  FilterCanvas() : mask(16, 16), composite(16, 16) {}
  CImage16* GetSelectionMask() override { return &mask; }
  // Inside a const getter the member is const too, so the cast is needed to hand it out as a
  // writable image.
  CImage* GetCompositeImage() const override { return const_cast<CImage*>(&composite); }
  CImage16 mask;
  CImage composite;
};

class LayerFilterImagesTest : public LayerStackTest {
 protected:
  LayerFilterImagesTest() { manager.SetCanvas(&filterCanvas); }
  void Cell(int x, int y, uint32_t colour) {
    PutCell(*Paint(0)->GetPaintCellMap(), x, y, {colour, 0, 0, 0});
  }
  // Copies only as many bytes as one element has, so a 24-bit pixel leaves the top byte 0. On a
  // little-endian machine the first byte in memory becomes the low byte of the result.
  static uint32_t PixelAt(CImageBase* image, int x, int y) {
    CImNavBase nav(image);
    uint32_t p = 0;
    std::memcpy(&p, nav.GetRowBytesAt(y) + x * image->GetBytesPerElement(),
                image->GetBytesPerElement());
    return p;
  }
  uint32_t Work(int x, int y) { return PixelAt(manager.GetFilterWorkImage(), x, y); }
  FilterCanvas filterCanvas;
};

TEST_F(LayerFilterImagesTest, AHalfTransparentRedOverBlackBecomesOpaqueHalfRed) {
  Build({kPaint});
  Cell(0, 0, 0x80FF0000u);
  ASSERT_EQ(manager.PrepareFilterImages(0, 2, 0, 1), 0);
  // Red in the low byte; k = 129 gives (255 x 129 + 127) >> 8 = 128.
  EXPECT_EQ(PixelAt(manager.GetFilterSourceImage(), 0, 0), 0x800000FFu);
  // Matte 2 blends over black and sets alpha to 255, while the source above keeps its alpha 0x80.
  // The empty cell at (1, 0) therefore turns opaque black.
  EXPECT_EQ(Work(0, 0), 0xFF000080u);
  EXPECT_EQ(Work(1, 0), 0xFF000000u);
}

TEST_F(LayerFilterImagesTest, MattesTreatTransparentPixels) {
  Build({kPaint});
  Cell(0, 0, 0xFF0000FFu);
  Cell(4, 0, 0xFF0000FFu);
  Cell(2, 1, 0x01123456u);
  struct Case {
    int matte, copy;
    int x, y;
    uint32_t expected;
  };
  // Matte 6 blackens only alpha 0: the alpha 1 pixel at (2, 1) keeps its colour, with red and blue
  // swapped. Matte 8 with copy 0 gives white even over the opaque cell at (0, 0). Matte 5 puts a
  // distance into the alpha of transparent pixels: between the opaque cells at x = 0 and x = 4,
  // the way back from the right lowers x = 3 from 2 to 0.
  for (const Case& c :
       {Case{6, 1, 1, 0, 0xFF000000u}, Case{6, 1, 2, 1, 0x01563412u}, Case{8, 0, 0, 0, 0xFFFFFFFFu},
        Case{7, 1, 5, 5, 0xFF7F7F7Fu}, Case{10, 1, 5, 5, 0xFFFAFFFFu},
        // The distance: 0, 1, 2 from the left, then 0, 1, 0.
        Case{5, 1, 1, 0, 0x00000000u}, Case{5, 1, 2, 0, 0x01000000u}, Case{5, 1, 3, 0, 0x00000000u},
        Case{5, 1, 0, 0, 0xFFFF0000u}}) {
    SCOPED_TRACE(testing::Message() << "matte " << c.matte << " at " << c.x << "," << c.y);
    ASSERT_EQ(manager.PrepareFilterImages(0, c.matte, 0, c.copy), 0);
    EXPECT_EQ(Work(c.x, c.y), c.expected);
  }
}

TEST_F(LayerFilterImagesTest, TheWorkImageBecomes24BitInPlace) {
  Build({kPaint});
  Cell(0, 0, 0xFF112233u);
  Cell(1, 0, 0xFF445566u);
  ASSERT_EQ(manager.PrepareFilterImages(0, 0, 1, 1), 0);
  CImageBase* work = manager.GetFilterWorkImage();
  ASSERT_EQ(work->GetBytesPerElement(), 3);
  CImNavBase nav(work);
  const uint8_t* row = nav.GetRowBytesAt(0);
  // Six bytes are two pixels without a gap, in the order red, green, blue: the second pixel has
  // moved from offset 4 to offset 3.
  EXPECT_EQ(std::vector<uint8_t>(row, row + 6),
            (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
}

TEST_F(LayerFilterImagesTest, OnlyPaintLayersGetImagesAndTheirSizeIsCheckedIn64Bits) {
  Build({kPaint, kText, kOpen, kEnd});
  ASSERT_EQ(manager.PrepareFilterImages(0, 0, 0, 1), 0);
  CImageBase* made = manager.GetFilterSourceImage();
  // Indices outside the stack and layers without paint answer 0 like a success, so the unchanged
  // image pointer is what shows that nothing was prepared.
  for (const int index : {-1, 4, 1, 2, 3}) {
    EXPECT_EQ(manager.PrepareFilterImages(index, 0, 0, 1), 0) << index;
    EXPECT_EQ(manager.GetFilterSourceImage(), made);
  }
  EXPECT_EQ(manager.GetCurrentIndex(), 0);
  // Two images of 32000 x 32000 pixels are more than one block can hold;
  // in 32 bits the byte count wraps to a small one.
  Paint(0)->Resize(32000, 32000);
  // 32000 x 32000 x 4 bytes x 2 images = 8,192,000,000 bytes, beyond what 32 bits can count.
  EXPECT_EQ(manager.PrepareFilterImages(0, 0, 0, 1), 5);
}

// Both channel numbers are inclusive, so 0 to 3 means four planes. The request only points to the
// buffer, which must outlive it.
SChannelRequest Request(CPSFilterImageBuffer& buffer, tCRect rect, int first, int last) {
  SChannelRequest request;
  request.layerIndex = 0;
  request.buffer = &buffer;
  request.firstChannel = first;
  request.lastChannel = last;
  request.rect = rect;
  return request;
}

TEST_F(LayerFilterImagesTest, TheMaskIsReadAsSixteenBitPlanesOnlyWithASelection) {
  Build({kPaint});
  ASSERT_EQ(manager.PrepareFilterImages(0, 0, 0, 1), 0);
  {
    CImNav16 mask(&filterCanvas.mask);
    mask.Fill(0xFFFF);           // not selected
    mask.GetRow(0)[0] = 0x0000;  // fully selected
    mask.GetRow(0)[1] = 0x7F7F;  // half
  }
  CPSFilterImageBuffer buffer;
  ASSERT_EQ(buffer.Allocate(4, 1, 1, 2, 1), 0);
  SChannelRequest request = Request(buffer, {0, 0, 4, 1}, 0, 0);
  request.selectionMask = 1;
  // The same request is refused while the canvas has no selection mode and served once the mode is
  // 1.
  EXPECT_EQ(manager.ExchangeFilterBuffer(&request, 0), 6);
  filterCanvas.selectionMode = 1;
  ASSERT_EQ(manager.ExchangeFilterBuffer(&request, 0), 0);
  const auto* samples = reinterpret_cast<const uint16_t*>(buffer.GetBuffer());
  // 255 x 255 x 65536 / 130050 = 32768; 128 x 128 x 65536 / 130050 = 8256.
  EXPECT_EQ(samples[0], 32768);
  // The high byte 127 gives a selection of 255 - 127 = 128. It enters squared, so a half selected
  // pixel yields about a quarter of 32768, not half.
  EXPECT_EQ(samples[1], 8256);
  EXPECT_EQ(samples[2], 0);
  // A mask buffer of two planes is refused.
  CPSFilterImageBuffer two;
  ASSERT_EQ(two.Allocate(4, 1, 2, 1, 0), 0);
  SChannelRequest wide = Request(two, {0, 0, 4, 1}, 0, 1);
  // The selection mode is still on, so this 6 cannot be the answer for a missing selection.
  wide.selectionMask = 1;
  EXPECT_EQ(manager.ExchangeFilterBuffer(&wide, 0), 6);
}

TEST_F(LayerFilterImagesTest, TheCompositeIsReadWithRedInItsHighByte) {
  Build({kPaint});
  ASSERT_EQ(manager.PrepareFilterImages(0, 0, 0, 1), 0);
  CImNav(&filterCanvas.composite).GetRow(0)[10] = 0xFFFF0000u;
  CPSFilterImageBuffer buffer;
  ASSERT_EQ(buffer.Allocate(100, 1, 4, 1, 2), 0);
  // Outside the stack: the composite. The rectangle starts left of it.
  SChannelRequest request = Request(buffer, {-10, 0, 90, 1}, 0, 3);
  request.layerIndex = -1;
  ASSERT_EQ(manager.ExchangeFilterBuffer(&request, 0), 0);
  // The composite covers x = 0 to 15 of a rectangle that starts at -10, so only buffer columns 10
  // to 25 receive pixels.
  EXPECT_EQ(buffer.activeRect, tCRect(10, 0, 26, 1));
  const uint8_t* red = buffer.GetBuffer() + (10 + 10) * 4;
  EXPECT_EQ(std::vector<uint8_t>(red, red + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
  // Nothing is written into the composite.
  EXPECT_EQ(manager.ExchangeFilterBuffer(&request, 1), 6);
}

TEST_F(LayerFilterImagesTest, AFilterWritesIntoTheWorkImageOnly) {
  Build({kPaint});
  Cell(0, 0, 0xFF336699u);
  ASSERT_EQ(manager.PrepareFilterImages(0, 0, 0, 1), 0);
  CPSFilterImageBuffer buffer;
  ASSERT_EQ(buffer.Allocate(2, 1, 2, 2, 3), 0);
  auto* samples = reinterpret_cast<uint16_t*>(buffer.GetBuffer());
  samples[0] = 32768;  // green 255
  // 16448 x 255 / 32768 = 127.998, and the fraction is dropped.
  samples[1] = 16448;  // blue 128, which comes back as 127
  SChannelRequest request = Request(buffer, {0, 0, 2, 1}, 1, 2);
  ASSERT_EQ(manager.TransferFilterPixels(&request, 2, 1), 0);
  // Only channels 1 and 2 were in the request, so red 0x33 and the alpha keep their values.
  EXPECT_EQ(Work(0, 0), 0xFF7FFF33u);
  EXPECT_EQ(PixelAt(manager.GetFilterSourceImage(), 0, 0), 0xFF996633u);
  // Reading the source back as 16-bit planes: green and blue scaled.
  ASSERT_EQ(manager.TransferFilterPixels(&request, 2, 0), 0);
  EXPECT_EQ(samples[0], 0x66 * 32768 / 255);
  EXPECT_EQ(samples[1], 0x99 * 32768 / 255);
  // A write at another scale is refused and changes nothing.
  SChannelRequest scaled = Request(buffer, {0, 0, 4, 2}, 1, 2);
  // A 4 x 2 rectangle for a 2 x 1 buffer would need scaling, which only reads offer.
  EXPECT_EQ(manager.TransferFilterPixels(&scaled, 2, 1), 6);
  EXPECT_EQ(Work(0, 0), 0xFF7FFF33u);
}

TEST_F(LayerFilterImagesTest, RequestsNoImageServesAnswerSix) {
  Build({kPaint});
  CPSFilterImageBuffer buffer;
  ASSERT_EQ(buffer.Allocate(4, 4, 4, 1, 2), 0);
  SChannelRequest request = Request(buffer, {0, 0, 4, 4}, 0, 3);
  // No filter images yet.
  EXPECT_EQ(manager.TransferFilterPixels(&request, 2, 0), 6);
  ASSERT_EQ(manager.PrepareFilterImages(0, 0, 0, 1), 0);
  SChannelRequest outside = Request(buffer, {100, 100, 104, 104}, 0, 3);
  EXPECT_EQ(manager.TransferFilterPixels(&outside, 2, 0), 6);
  // Channels 1 to 4 are four planes like the buffer's, but a 32-bit pixel ends at channel 3.
  SChannelRequest badPlanes = Request(buffer, {0, 0, 4, 4}, 1, 4);
  EXPECT_EQ(manager.TransferFilterPixels(&badPlanes, 2, 0), 6);
  ASSERT_EQ(manager.PrepareFilterImages(0, 0, 1, 1), 0);
  // The work image now has 3 bytes per pixel and cannot take channels 0 to 3.
  EXPECT_EQ(manager.TransferFilterPixels(&request, 1, 1), 6);
  EXPECT_EQ(manager.TransferFilterPixels(&request, 2, 0), 0);  // the source stays 32-bit
}

TEST_F(LayerFilterImagesTest, HalvingAveragesBoxesByAlphaUnlessAskedToSample) {
  Build({kPaint});
  Cell(0, 0, 0xFF0000FFu);
  Cell(1, 0, 0xFF0000FFu);
  Cell(0, 1, 0xFFFF0000u);
  ASSERT_EQ(manager.PrepareFilterImages(0, 0, 0, 1), 0);
  CPSFilterImageBuffer buffer;
  ASSERT_EQ(buffer.Allocate(8, 8, 4, 1, 2), 0);
  // A 16 x 16 rectangle into an 8 x 8 buffer makes each buffer pixel stand for a box of 2 x 2.
  SChannelRequest request = Request(buffer, {0, 0, 16, 16}, 0, 3);
  ASSERT_EQ(manager.TransferFilterPixels(&request, 2, 0), 0);
  // Three opaque pixels and one transparent: alpha 765 / 4, the colours
  // weighted by alpha (blue twice, red once, in the filter images' order).
  const uint8_t* first = buffer.GetBuffer();
  // A plain average would let the empty pixel darken the colours to 63 and 127.
  EXPECT_EQ(std::vector<uint8_t>(first, first + 4), (std::vector<uint8_t>{85, 0, 170, 191}));
  request.sampling = 1;
  ASSERT_EQ(manager.TransferFilterPixels(&request, 2, 0), 0);
  // The transfer reuses the buffer, so the pointer sees the new values. Only the difference is
  // checked, which leaves open what sampling picks.
  EXPECT_NE(std::vector<uint8_t>(first, first + 4), (std::vector<uint8_t>{85, 0, 170, 191}));
}

}  // namespace
