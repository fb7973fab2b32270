// A paint layer exported as colour, height, shine and reflect images
// through the canvas message 0xFF001019.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <fstream>
#include <string>

#include "framework/base/FileTypeList.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "paint/CanvasInfo.h"
#include "paint/layers/LayerChannelImages.h"
#include "paint/layers/LayerMessages.h"
#include "tests/paint/layers/LayerStackFixture.h"

namespace {

// Holds the four target images and the request as members, so that they outlive the message call
// and a test can look at them, and at what the handler wrote back, after Export returns.
class LayerChannelImagesTest : public LayerStackTest {
 protected:
  LayerChannelImagesTest() {
    // The order is part of the request: colour, height, shine, reflect.
    images = {&colour, &height, &shine, &reflect};
    CCanvasInfo paper;
    // The current settings are read first, so that the ones not changed below go back as they
    // were. The grain pointer is cleared because it would be the manager's own image.
    manager.ExchangeCanvasInfo(&paper, 0);
    paper.colour = 0xFFE0D0C0u;
    paper.shine = 0.4f;
    paper.reflect = 0.2f;
    paper.grainImage = nullptr;
    manager.ExchangeCanvasInfo(&paper, 1);
  }

  int Export(int index, int flatten) {
    // The request is rebuilt for each export because the handler changes it: it stores the clamped
    // layer index there.
    request = {index, images.data(), flatten};
    return manager.OnMessage(layer_message::kChannelImages, nullptr, PayloadOf(&request), 1);
  }

  // A grain of two values, the layer's own.
  void GiveGrain(CLayer* layer, uint8_t low, uint8_t high) {
    CImage8 grain(4, 4);
    CImNav8 nav(&grain);
    // The values alternate like a chessboard, so pixels side by side differ; the flattened height
    // test relies on that.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) nav.GetRow(y)[x] = (x + y) % 2 ? high : low;
    layer->SetGrainImage(&grain);
    layer->SetGrainDepth(0.5f);
    layer->SetGrainScale(0.5f);
  }

  CImage colour;
  CImage8 height, shine, reflect;
  std::array<CImageBase*, 4> images{};
  SChannelImageRequest request;
};

uint8_t PixelAt(CImage8& image, int x, int y) { return CImNav8(&image).GetRow(y)[x]; }
uint32_t PixelAt(CImage& image, int x, int y) { return CImNav(&image).GetRow(y)[x]; }

// Heights are stretched over the range found in the layer. With 80 in each cell that range is
// zero, and the image must come out as 0 instead of dividing by it.
TEST_F(LayerChannelImagesTest, EqualHeightsEverywhereGiveAZeroHeightImage) {
  Build({kPaint});
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) PutCell(*Paint(0)->GetPaintCellMap(), x, y, {0xFF336699u, 80, 0, 0});
  ASSERT_EQ(Export(0, 0), 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(PixelAt(height, x, y), 0);
  EXPECT_EQ(PixelAt(colour, 5, 5), 0xFF336699u);
}

// Exports one layer twice, with and without flattening. Where there is no paint, the plain export
// gives the paper's colour with alpha 0 and no shine or reflect. The flattened one gives the
// opaque paper with its own values, 0.4 x 255 = 102 and 0.2 x 255 = 51.
TEST_F(LayerChannelImagesTest, HeightsShineAndReflectOfPaintAndOfAnEmptyPart) {
  Build({kPaint});
  CPaintCell tall{0xFF102030u, 2000, 0, 77};
  // The low bit of the shine byte is not part of the shine, so the image is expected to hold 0x50.
  tall.SetShine(0x51);
  PutCell(*Paint(0)->GetPaintCellMap(), 2, 3, tall);
  PutCell(*Paint(0)->GetPaintCellMap(), 4, 3, {0xFF102030u, 1000, 0, 0});
  GiveGrain(Paint(0), 10, 200);
  struct SCase {
    int flatten;
    uint32_t emptyColour;
    uint8_t emptyShine, emptyReflect;
  };
  for (const SCase& c : {SCase{0, 0x00E0D0C0u, 0, 0}, SCase{1, 0xFFE0D0C0u, 102, 51}}) {
    SCOPED_TRACE(c.flatten);
    ASSERT_EQ(Export(0, c.flatten), 0);
    EXPECT_EQ(PixelAt(colour, 2, 3), 0xFF102030u);
    EXPECT_EQ(PixelAt(shine, 2, 3), 0x50);
    EXPECT_EQ(PixelAt(reflect, 2, 3), 77);
    EXPECT_EQ(PixelAt(colour, 9, 9), c.emptyColour);
    EXPECT_EQ(PixelAt(shine, 9, 9), c.emptyShine);
    EXPECT_EQ(PixelAt(reflect, 9, 9), c.emptyReflect);
    // The tallest paint is 255; without flattening the empty part lies at 0.
    EXPECT_EQ(PixelAt(height, 2, 3), 255);
    if (!c.flatten) {
      // Half the tallest depth: 1000 / 2000 x 255 = 127.5, cut to 127.
      EXPECT_EQ(PixelAt(height, 4, 3), 127);
      EXPECT_EQ(PixelAt(height, 9, 9), 0);
    } else {
      // The paper's grain shows as height where there is no paint.
      EXPECT_NE(PixelAt(height, 8, 9), PixelAt(height, 9, 9));
    }
  }
}

// The deepest paint, 65535, lies on a grain at full depth, so their sum does not fit in 16 bits.
// If it wrapped, the painted row would come out low; it must stay at 255, with the bare cell at
// (1, 5) close to 0.
TEST_F(LayerChannelImagesTest, DeepPaintOnADeepGrainDoesNotWrap) {
  Build({kPaint});
  for (int x = 0; x < kSize; ++x) PutCell(*Paint(0)->GetPaintCellMap(), x, 0, {0xFF000000u, 65535, 0, 0});
  GiveGrain(Paint(0), 0, 255);
  Paint(0)->SetGrainDepth(1.0f);
  ASSERT_EQ(Export(0, 1), 0);
  EXPECT_EQ(PixelAt(height, 1, 0), 255);
  EXPECT_LT(PixelAt(height, 1, 5), 10);
}

// Entries 1 and 3 are the two ends of a group and return 6, while the text layer between them can
// be exported. An index out of range is moved to the nearest entry: -4 becomes 0, and 40 becomes
// 3, which is a group end and so is refused again.
TEST_F(LayerChannelImagesTest, GroupEntriesAreRefusedAndIndicesClamped) {
  Build({kPaint, kEnd, kText, kOpen});
  PaintCell(0, 1, 1);
  EXPECT_EQ(Export(1, 0), 6);
  EXPECT_EQ(Export(3, 0), 6);
  EXPECT_EQ(Export(2, 0), 0);
  EXPECT_EQ(Export(-4, 0), 0);
  EXPECT_EQ(request.layer, 0);
  EXPECT_EQ(PixelAt(colour, 1, 1), 0xFF336699u);
  EXPECT_EQ(Export(40, 0), 6);
  EXPECT_EQ(request.layer, 3);
}

TEST_F(LayerChannelImagesTest, TheFourImagesWriteAsPngAndFlattenedJpegFiles) {
  // The codec tables have to exist before an image is saved or loaded by format name.
  ASSERT_EQ(BuildCodecTables(), 0);
  Build({kPaint});
  for (int x = 0; x < kSize; ++x) PutCell(*Paint(0)->GetPaintCellMap(), x, x, {0xC0336699u, uint16_t(x * 50), 6, 9});
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char folder[] = "/tmp/channel-images-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const char* suffixes[] = {"", "_bm", "_sh", "_rf"};
  // JPEG has no alpha channel, so that round exports flattened images, while PNG can carry the
  // translucent 0xC0 cells as they are.
  for (const auto& [format, flatten] : {std::pair{"PNG", 0}, std::pair{"JPG", 1}}) {
    SCOPED_TRACE(format);
    ASSERT_EQ(Export(0, flatten), 0);
    for (int k = 0; k < 4; ++k) {
      tCMemFile encoded;
      // Widens the name letter by letter, which works for plain ASCII names of exactly three
      // letters.
      const std::u16string name(format, format + 3);
      ASSERT_EQ(SaveImageToStream(&encoded, images[k], tCString(name.c_str()), ImageSaveOptions()), 0);
      const std::string path = std::string(folder) + "/layer" + suffixes[k] + "." + format;
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(encoded.GetData()), encoded.GetLength());
      CMemBlock block;
      ASSERT_TRUE(block.Resize(static_cast<int>(encoded.GetLength()), 0));
      std::copy_n(encoded.GetData(), encoded.GetLength(), block.GetBuffer());
      CImage back;
      ASSERT_EQ(LoadImageFromMemory(&block, &back, nullptr), 0);
      // Only the size is compared after decoding, since JPEG does not return exact pixels.
      EXPECT_EQ(back.GetWidth(), kSize);
      EXPECT_EQ(back.GetHeight(), kSize);
      unlink(path.c_str());
    }
  }
  // rmdir removes only an empty folder, which is why each file is unlinked inside the loop.
  rmdir(folder);
}

}  // namespace
