/*
 * Checks how an image becomes paint, either imported into the current layer or added as a new
 * layer. Most tests use an image whose pixels encode their own position, so a cell's colour shows
 * which source pixel landed there. The target is the current layer, which has to be a paint layer,
 * and the results are read back through its cell map.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/paint/layers/LayerOperationsFixture.h"

namespace {

using ImageImportTest = LayerOperationsTest;

// An opaque image whose pixel tells its column (red) and row (green).
CImage* PositionImage(int width, int height, uint32_t alpha = 0xFF) {
  // The caller owns the returned image. Column and row each get eight bits, so pixel (11, 5) is
  // 0xFF0B0500 and coordinates have to stay below 256.
  auto* image = new CImage(width, height);
  CImNav pixels(image);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.GetRow(y)[x] = alpha << 24 | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8;
  return image;
}

uint32_t ColourAt(CLayer* layer, int x, int y) {
  // A place without a cell reads as 0, the same as a fully transparent colour.
  const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
  return cell ? cell->colour : 0u;
}

// The rows of the layer in which some cell holds paint.
std::vector<int> PaintedRows(CLayer* layer) {
  std::vector<int> rows;
  for (int y = 0; y < layer->GetHeight(); ++y) {
    for (int x = 0; x < layer->GetWidth(); ++x) {
      // The test is on alpha alone, so opaque black counts as paint although its other bytes are
      // zero.
      if (ColourAt(layer, x, y) >> 24) {
        rows.push_back(y);
        // One painted cell is enough; going on would list the row again.
        break;
      }
    }
  }
  return rows;
}

// The upper end is exclusive: Range(4, 12) holds the eight rows from 4 to 11.
std::vector<int> Range(int from, int to) {
  std::vector<int> values;
  for (int v = from; v < to; ++v) values.push_back(v);
  return values;
}

TEST_F(ImageImportTest, AnImageOfTheLayersSizeIsCopiedOneToOneInEveryMode) {
  Build({kPaint});
  std::unique_ptr<CImage> image(PositionImage(kSize, kSize));
  // Even the unknown mode 9 copies here, while mode 7 below leaves a layer of another size empty:
  // with equal sizes the mode makes no difference.
  for (int mode : {0, 1, 2, 3, 4, 9}) {
    // Without clearing, the paint of the previous mode would satisfy the checks of the next.
    Paint(0)->ResetPaint();
    ASSERT_EQ(Stack().ImportImage(image.get(), mode, 0), 0);
    EXPECT_EQ(ColourAt(Paint(0), 11, 5), 0xFF0B0500u) << mode;
    EXPECT_EQ(CellAt(*Paint(0)->GetPaintCellMap(), 11, 5)->depth, 0);
  }
}

TEST_F(ImageImportTest, TheFitModesPlaceALargerImage) {
  Build({kPaint});
  struct SCase {
    int mode;
    int width;
    int height;
    std::vector<int> rows;
    std::function<void(CLayer*)> check;
  };
  // In the first row 32 x 16 is halved to 16 x 8 to fit the width; (16 - 8) / 2 leaves four empty
  // rows above, so rows 4 to 11 are painted.
  for (const SCase& c : std::vector<SCase>{
           // Whole: a band of half the height, centred.
           {1, 32, 16, Range(4, 12), nullptr},
           // Fill: the middle half of the width over the whole layer.
           {2, 32, 16, Range(0, 16),
            [](CLayer* layer) {
              // At full height the 32 columns are cropped by (32 - 16) / 2 = 8 on each side, so
              // the layer runs from source column 8 to 23, which is 0x17.
              EXPECT_EQ(ColourAt(layer, 0, 3), 0xFF080300u);
              EXPECT_EQ(ColourAt(layer, 15, 3), 0xFF170300u);
            }},
           // Centre: the image's central part.
           {3, 20, 24, Range(0, 16),
            [](CLayer* layer) { EXPECT_EQ(ColourAt(layer, 0, 0), 0xFF020400u); }},
           // Centre: a small image in the middle, the rest empty.
           {3, 4, 2, {7, 8}, [](CLayer* layer) {
              // The 4 x 2 image starts at column 6 and row 7. Its first pixel is opaque black,
              // which differs from the 0 of an empty cell.
              EXPECT_EQ(ColourAt(layer, 6, 7), 0xFF000000u);
              EXPECT_EQ(ColourAt(layer, 5, 7), 0u);
            }},
           // Tile: repeated, anchored at the centre.
           {4, 5, 5, Range(0, 16), [](CLayer* layer) {
              // The pattern repeats every 5 cells, so places 5 across and 10 down from each other
              // match while direct neighbours differ.
              EXPECT_EQ(ColourAt(layer, 1, 2), ColourAt(layer, 6, 12));
              EXPECT_NE(ColourAt(layer, 1, 2), ColourAt(layer, 2, 2));
            }},
           // Stretch: the whole image over the whole layer.
           {0, 4, 64, Range(0, 16), nullptr},
           // An unknown mode leaves the layer cleared.
           {7, 4, 4, {}, nullptr},
       }) {
    // Paint put down beforehand makes the empty result of the unknown mode prove that the import
    // clears the layer first.
    PaintCell(0, 0, 0);
    std::unique_ptr<CImage> image(PositionImage(c.width, c.height));
    ASSERT_EQ(Stack().ImportImage(image.get(), c.mode, 0), 0);
    EXPECT_EQ(PaintedRows(Paint(0)), c.rows) << c.mode << " " << c.width << "x" << c.height;
    if (c.check) c.check(Paint(0));
  }
}

TEST_F(ImageImportTest, TransparentPixelsMakeNoTilesAndTheLayerBecomesVisible) {
  Build({kPaint});
  At(0)->SetVisible(0);
  PaintCell(0, 1, 1);
  // With alpha 0 the pixels still carry colour values, so it is the alpha that keeps tiles from
  // being made.
  std::unique_ptr<CImage> image(PositionImage(40, 40, 0));
  ASSERT_EQ(Stack().ImportImage(image.get(), 0, 0), 0);
  EXPECT_EQ(CountTiles(*Paint(0)->GetPaintCellMap()), 0);
  EXPECT_EQ(At(0)->IsVisible(), 1);
}

TEST_F(ImageImportTest, OnlyAPaintLayerTakesAnImage) {
  Build({kText, kSticker, kEnd, kOpen, kPaint});
  std::unique_ptr<CImage> image(PositionImage(kSize, kSize));
  for (int index : {0, 1, 3}) {
    Stack().SetCurrentIndex(index);
    EXPECT_EQ(Stack().ImportImage(image.get(), 0, 0), 6) << index;
  }
  EXPECT_EQ(Paint(0)->IsEmpty(), 1);
  // With a paint layer current the import gets as far as the image's format, and the error changes
  // from 6 to 5.
  Stack().SetCurrentIndex(4);
  CImage8 grey(kSize, kSize);
  EXPECT_EQ(Stack().ImportImage(&grey, 0, 0), 5) << "an image that is not 32-bit";
}

TEST_F(ImageImportTest, ImportedPaintCanBeGivenDepth) {
  Build({kPaint});
  std::unique_ptr<CImage> image(PositionImage(kSize, kSize, 0x80));
  CImNav(image.get()).GetRow(2)[3] = 0xFFFFFFFFu;
  ASSERT_EQ(Stack().ImportImage(image.get(), 0, 1), 0);
  const CPaintCell* opaque = CellAt(*Paint(0)->GetPaintCellMap(), 3, 2);
  const CPaintCell* half = CellAt(*Paint(0)->GetPaintCellMap(), 4, 2);
  EXPECT_EQ(opaque->depth, 60);
  EXPECT_EQ(opaque->wetShine, 251);
  EXPECT_EQ(half->depth, 0);
  // This comes to 32000 >> 8 = 125, already odd. An alpha of 0xFF in the same formula would give
  // 249, not the 251 expected of the opaque cell.
  EXPECT_EQ(half->wetShine, ((0x80 * 250) >> 8) | 1);
}

TEST_F(ImageImportTest, AnImageBecomesANewLayerAboveTheCurrentOne) {
  Build({kPaint, kPaint});
  CImage8 grain(3, 3);
  Paint(0)->SetGrainImage(&grain);
  Paint(0)->SetGrainScale(0.125f);
  Stack().SetCurrentIndex(0);
  // The image is handed over with the call: the test keeps no pointer to delete, not even for the
  // calls that fail below.
  EXPECT_EQ(Stack().AddImageLayer(PositionImage(6, 4)), 0);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Stack().GetCurrentIndex(), 1);
  // The new layer takes the size of the image, not that of the stack's other layers.
  EXPECT_EQ(At(1)->GetSize(), tCPoint(6, 4));
  EXPECT_EQ(ColourAt(Paint(1), 5, 3), 0xFF050300u);
  EXPECT_NE(Paint(1)->GetGrainImage(), nullptr);
  EXPECT_FLOAT_EQ(Paint(1)->GetGrainScale(), 0.125f);
  EXPECT_EQ(Stack().AddImageLayer(PositionImage(6, 4, 0)), 2) << "nothing was painted";
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Stack().AddImageLayer(nullptr), 6);
  EXPECT_EQ(Stack().AddImageLayer(new CImage()), 6);
}

}  // namespace
