#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Region.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerSizeHint.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/paint/RecordingBackbone.h"

namespace {

// Pixels that count up from seed, so that copies can be told apart.
void FillGrain(CImage8& grain, uint8_t seed) {
  CImNav8 nav(&grain);
  for (int y = 0; y < nav.GetHeight(); ++y) {
    // The sum is cut to eight bits; seed 10 gives 10 + 3 + 2 = 15 at (3, 2). Cells on one diagonal
    // share a value, so a check at a far corner tells more than one near the origin.
    for (int x = 0; x < nav.GetWidth(); ++x) nav.GetRow(y)[x] = static_cast<uint8_t>(seed + x + y);
  }
}

uint8_t GrainAt(CImage8* grain, int x, int y) { return CImNav8(grain).GetRow(y)[x]; }

TEST(LayerTest, NewLayerHasTheDefaults) {
  CLayer layer;
  EXPECT_EQ(layer.GetKind(), CLayerBase::kKindPaint);
  EXPECT_EQ(layer.HasPaint(), 1);
  EXPECT_EQ(layer.GetGrainDepth(), 0.5f);
  EXPECT_EQ(layer.GetGrainScale(), 0.5f);
  EXPECT_EQ(layer.GetGrainImage(), nullptr);
  EXPECT_EQ(layer.GetDirtyRect(), tCRect());
  EXPECT_EQ(layer.GetSize(), tCPoint(0, 0));
  EXPECT_EQ(layer.IsVisible(), 1);
  EXPECT_EQ(layer.GetBlendMode(), 0);
  EXPECT_EQ(layer.GetPreviewImage()->HasPixels(), 0);
  EXPECT_EQ(layer.GetRecordTag(), 0xFF003086u);
}

TEST(LayerTest, SizeIsThatOfTheCellsAndThePreviewFollowsTheChosenSize) {
  CLayer layer;
  EXPECT_EQ(layer.Resize(300, 200), 0);
  EXPECT_EQ(layer.GetSize(), tCPoint(300, 200));
  EXPECT_EQ(layer.GetPaintCellMap()->GetBounds(), tCRect(0, 0, 300, 200));
  // With no size hint stored, a resize leaves the preview without pixels.
  EXPECT_EQ(layer.GetPreviewImage()->HasPixels(), 0);
  EXPECT_EQ(layer.Resize(-1, 5), 6);

  SetLayerSizeHint({40, 30});
  EXPECT_EQ(layer.Resize(100, 80), 0);
  // The hint is shared state, so it goes back to zero at once; a test that expects the zero start
  // would otherwise see 40 x 30. The preview keeps the size it got during the resize.
  SetLayerSizeHint({});
  // The preview takes the hint as it is and doesn't fit the layer's aspect into it: 100 x 80
  // fitted into 40 x 30 would be narrower than 40.
  EXPECT_EQ(layer.GetPreviewImage()->GetWidth(), 40);
  EXPECT_EQ(layer.GetPreviewImage()->GetHeight(), 30);
  EXPECT_EQ(layer.GetDirtyRect(), tCRect(0, 0, 100, 80));
}

TEST(LayerTest, HasPaintOnlyWhereACellHoldsIt) {
  CLayer layer;
  layer.Resize(300, 200);
  EXPECT_EQ(layer.IsEmpty(), 1);
  // Writing an empty cell still creates its tile, so this shows that emptiness is judged by what
  // the cells hold and not by whether tiles exist.
  PutCell(*layer.GetPaintCellMap(), 250, 150, {0, 0, 0, 0});
  EXPECT_EQ(layer.IsEmpty(), 1);
  // An alpha of 1 with no colour is the least that counts as paint through the colour.
  PutCell(*layer.GetPaintCellMap(), 250, 150, {0x01000000u, 0, 0, 0});
  EXPECT_EQ(layer.IsEmpty(), 0);
  CRegion region;
  EXPECT_EQ(layer.AddPaintedRegion(region), 0);
  // The region grows by whole tiles of 128 cells. Cell (250, 150) lies in tile column 1 and row 1,
  // which gives 128 to 256 both ways, and the lower edge isn't clipped to the layer's height of
  // 200.
  EXPECT_EQ(region.GetBounds(), tCRect(128, 128, 256, 256));
  EXPECT_EQ(layer.ResetPaint(), 0);
  EXPECT_EQ(layer.IsEmpty(), 1);
}

TEST(LayerTest, GrainImageIsTheLayersOwnCopy) {
  CLayer layer;
  CImage8 grain(4, 3);
  FillGrain(grain, 10);
  layer.SetGrainImage(&grain);
  CImage8* own = layer.GetGrainImage();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &grain);
  EXPECT_EQ(own->GetWidth(), 4);
  EXPECT_EQ(GrainAt(own, 3, 2), 15);

  // Handing the layer its own grain must be a no-op: freeing the old image before copying the new
  // one would destroy the source of the copy.
  layer.SetGrainImage(own);
  EXPECT_EQ(layer.GetGrainImage(), own);
  layer.SetGrainImage(nullptr);
  EXPECT_EQ(layer.GetGrainImage(), nullptr);
}

TEST(LayerTest, GrainWithoutPixelsLeavesTheLayerWithoutGrain) {
  CLayer layer;
  CImage8 grain(4, 3);
  FillGrain(grain, 10);
  layer.SetGrainImage(&grain);
  CImage8 unfilled(6, 6);
  // The image keeps a grain set earlier from passing this test by accident: a grain is already in
  // place, so the null afterwards means that it was taken away and not merely that nothing was
  // stored.
  unfilled.FreePixels();
  layer.SetGrainImage(&unfilled);
  EXPECT_EQ(layer.GetGrainImage(), nullptr);
  CImage8 empty;
  layer.SetGrainImage(&empty);
  EXPECT_EQ(layer.GetGrainImage(), nullptr);
  CImage8 noArea(0, 5);
  layer.SetGrainImage(&noArea);
  EXPECT_EQ(layer.GetGrainImage(), nullptr);
}

TEST(LayerTest, CopyFromRefusesAnotherKindOrAnEntryWithoutPaint) {
  CLayer paint;
  paint.Resize(10, 10);
  CLayer text;
  text.SetKind(CLayerBase::kKindText);
  text.Resize(20, 20);
  // This entry reports the paint kind but is only a base object, so the refusal below has to come
  // from its lack of cells and not from a comparison of kinds.
  CLayerBase group;
  group.SetKind(CLayerBase::kKindPaint);
  group.Resize(30, 30);
  EXPECT_EQ(paint.CopyFrom(text), 6);
  EXPECT_EQ(text.CopyFrom(paint), 6);
  EXPECT_EQ(paint.CopyFrom(group), 6);
  EXPECT_EQ(paint.GetSize(), tCPoint(10, 10));
  // Layers of one paint-bearing kind copy each other's cells.
  CLayer otherText;
  otherText.SetKind(CLayerBase::kKindText);
  EXPECT_EQ(otherText.CopyFrom(text), 0);
  EXPECT_EQ(otherText.GetSize(), tCPoint(20, 20));
}

TEST(LayerTest, CopyFromTakesSizePropertiesGrainAndPaint) {
  CLayer source;
  source.Resize(200, 150);
  source.SetOpacity(0.5f);
  source.SetBlendMode(7);
  source.SetTransparencyLock(1);
  source.SetGrainDepth(-0.25f);
  source.SetName(u"Source");
  CImage8 grain(2, 2);
  FillGrain(grain, 1);
  source.SetGrainImage(&grain);
  PutCell(*source.GetPaintCellMap(), 190, 140, {0xFF102030u, 9, 0, 0});

  CLayer copy;
  // The copy starts with a different grain, so that the checks below prove a replacement.
  CImage8 ownGrain(3, 3);
  FillGrain(ownGrain, 50);
  copy.SetGrainImage(&ownGrain);
  copy.SetFresh(1);
  EXPECT_EQ(copy.CopyFrom(source), 0);
  EXPECT_EQ(copy.GetSize(), tCPoint(200, 150));
  EXPECT_EQ(copy.GetOpacity(), 0.5f);
  EXPECT_EQ(copy.GetBlendMode(), 7);
  EXPECT_EQ(copy.GetTransparencyLock(), 1);
  EXPECT_EQ(copy.GetGrainDepth(), -0.25f);
  // The name is the one property set here that stays behind in a copy.
  EXPECT_TRUE(copy.GetName().IsEmpty());
  ASSERT_NE(copy.GetGrainImage(), nullptr);
  EXPECT_NE(copy.GetGrainImage(), source.GetGrainImage());
  EXPECT_EQ(GrainAt(copy.GetGrainImage(), 1, 1), 3);
  // CellAt gives null where no tile exists, hence the assertion before the cell is read.
  ASSERT_NE(CellAt(*copy.GetPaintCellMap(), 190, 140), nullptr);
  EXPECT_EQ(CellAt(*copy.GetPaintCellMap(), 190, 140)->colour, 0xFF102030u);
  EXPECT_EQ(copy.GetDirtyRect(), tCRect(0, 0, 200, 150));

  // A source without grain takes the copy's away.
  source.SetGrainImage(nullptr);
  EXPECT_EQ(copy.CopyFrom(source), 0);
  EXPECT_EQ(copy.GetGrainImage(), nullptr);
}

TEST(LayerTest, MoveContentToLeavesTheSourceEmptyAndWithoutGrain) {
  CLayer source;
  source.Resize(300, 200);
  source.SetName(u"Moved");
  source.SetOpacity(0.75f);
  source.SetVisible(0);
  source.SetBumpBlendMode(1);
  source.SetGrainScale(0.125f);
  CImage8 grain(5, 5);
  FillGrain(grain, 7);
  source.SetGrainImage(&grain);
  PutCell(*source.GetPaintCellMap(), 10, 10, {0xFFFF0000u, 0, 0, 0});
  // The two cells lie in different tiles, (0, 0) and (2, 1), which is why the target must end up
  // with exactly two.
  PutCell(*source.GetPaintCellMap(), 290, 190, {0xFF00FF00u, 0, 0, 0});

  CLayer target;
  target.Resize(50, 50);
  EXPECT_EQ(source.MoveContentTo(target), 0);
  EXPECT_EQ(source.IsEmpty(), 1);
  // The source's tiles must be gone altogether; cleared tiles left in place would pass the check
  // for emptiness but fail here.
  EXPECT_EQ(CountTiles(*source.GetPaintCellMap()), 0);
  EXPECT_EQ(source.GetGrainImage(), nullptr);

  EXPECT_EQ(target.GetSize(), tCPoint(300, 200));
  EXPECT_EQ(CountTiles(*target.GetPaintCellMap()), 2);
  EXPECT_EQ(CellAt(*target.GetPaintCellMap(), 290, 190)->colour, 0xFF00FF00u);
  ASSERT_NE(target.GetGrainImage(), nullptr);
  EXPECT_EQ(GrainAt(target.GetGrainImage(), 4, 4), 15);
  // A move carries the name along, unlike CopyFrom.
  EXPECT_EQ(target.GetName().View(), u"Moved");
  EXPECT_EQ(target.GetOpacity(), 0.75f);
  EXPECT_EQ(target.IsVisible(), 0);
  EXPECT_EQ(target.GetBumpBlendMode(), 1);
  EXPECT_EQ(target.GetGrainScale(), 0.125f);
}

TEST(LayerTest, CanvasSettingsAreQueriedAsTheLayersAndSetWithARedraw) {
  CLayer layer;
  layer.Resize(20, 20);
  layer.SetGrainDepth(0.75f);
  CImage8 grain(2, 2);
  FillGrain(grain, 0);
  layer.SetGrainImage(&grain);

  CCanvasInfo info;
  // The payload is the address of the info as an integer, and the last argument picks the
  // direction: 0 fills the info from the layer, 1 applies it to the layer.
  EXPECT_EQ(layer.OnMessage(CLayer::kMessageCanvasInfo, nullptr, PayloadOf(&info), 0), 0);
  EXPECT_EQ(info.colour, 0u);
  EXPECT_EQ(info.opacity, 0);
  EXPECT_EQ(info.shine, 0.0f);
  EXPECT_EQ(info.reflect, 0.0f);
  EXPECT_EQ(info.grainDepth, 0.75f);
  EXPECT_EQ(info.grainScale, 0.5f);
  // A query lends out the layer's own grain pointer without copying, so it's good only until the
  // layer's grain is replaced or removed.
  EXPECT_EQ(info.grainImage, layer.GetGrainImage());

  RecordingBackbone backbone;
  CCanvasInfo paper;
  paper.grainScale = 0.25f;
  paper.grainDepth = 0.125f;
  CImage8 paperGrain(3, 1);
  FillGrain(paperGrain, 100);
  paper.grainImage = &paperGrain;
  EXPECT_EQ(layer.OnMessage(CLayer::kMessageCanvasInfo, nullptr, PayloadOf(&paper), 1), 0);
  EXPECT_EQ(layer.GetGrainScale(), 0.25f);
  EXPECT_EQ(layer.GetGrainDepth(), 0.125f);
  ASSERT_NE(layer.GetGrainImage(), nullptr);
  // Setting does copy the grain, so the caller keeps its own image.
  EXPECT_NE(layer.GetGrainImage(), &paperGrain);
  EXPECT_EQ(GrainAt(layer.GetGrainImage(), 2, 0), 102);
  using M = RecordingBackbone::Message;
  EXPECT_EQ(backbone.messages, (std::vector<M>{{0xFF001001u, 0, 1}}));

  // A null payload is accepted with 0 but changes nothing, so no second redraw message goes out.
  EXPECT_EQ(layer.OnMessage(CLayer::kMessageCanvasInfo, nullptr, 0, 1), 0);
  EXPECT_EQ(backbone.messages.size(), 1u);
  EXPECT_EQ(layer.OnMessage(0xFF001007u, nullptr, PayloadOf(&paper), 1), 0);
}

// Stands in for the backbone's transform overlay.
class RecordingLayerBackbone : public CLayerBackbone {
 public:
  RecordingLayerBackbone() { SetLayerBackbone(this); }
  ~RecordingLayerBackbone() override { SetLayerBackbone(nullptr); }

  tCCmdTarget* GetTransformTarget() override { return target; }
  void SetTransformShown(int shown, int present) override {
    calls.push_back("shown " + std::to_string(shown) + " " + std::to_string(present));
  }
  void EndTransform(tCCmdTarget* ended, int present) override {
    // The pointer is only compared and never followed, since the layer behind it is being
    // destroyed. The comparison must come before target is cleared below.
    calls.push_back(std::string(ended == target ? "end target " : "end other ") +
                    std::to_string(present));
    target = nullptr;
  }

  tCCmdTarget* target = nullptr;
  std::vector<std::string> calls;
};

TEST(LayerTest, DestroyingTheTransformTargetHidesAndEndsTheTransform) {
  RecordingLayerBackbone backbone;
  // Both layers live on the heap so that the test decides when each one dies while the backbone is
  // still registered.
  auto* other = new CLayer;
  auto* layer = new CLayer;
  backbone.target = layer;
  delete other;
  EXPECT_TRUE(backbone.calls.empty());
  delete layer;
  // The order matters: the overlay is hidden first and the transform ended after that, once each.
  EXPECT_EQ(backbone.calls, (std::vector<std::string>{"shown 0 1", "end target 1"}));
}

}  // namespace
