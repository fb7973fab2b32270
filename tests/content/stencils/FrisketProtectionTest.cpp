#include <gtest/gtest.h>

#include <cmath>

#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/PaintCellTileNav.h"
#include "paint/layers/LayerManager.h"
#include "tests/content/stencils/ManagerTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

using ProtectionTest = StencilManagerTest;

TEST_F(ProtectionTest, OnlyShownStencilsAndRulersProtectAndOnlyRulersAndGuidesMakeEdges) {
  const struct {
    const char* name;
    int mode;
    int shown;
    bool protects;
    bool edges;
  } cases[] = {
      {"stencil", CFrisketWidget::kModeStencil, 1, true, false},
      {"ruler", CFrisketWidget::kModeRuler, 1, true, true},
      {"guide", CFrisketWidget::kModeGuide, 1, false, true},
      {"hidden stencil", CFrisketWidget::kModeStencil, 0, false, false},
  };
  for (const auto& c : cases) {
    CFrisketWidget* stencil = Add(SolidMask(40, 40), 0, c.mode, {100.0f, 80.0f});
    ASSERT_NE(stencil, nullptr) << c.name;
    if (!c.shown) stencil->SetShown(0, 0, 0);
    EXPECT_EQ(Low(100, 80) == 255, c.protects) << c.name;
    EXPECT_EQ(canvas.GetStencilMaskActive() == 1, c.protects) << c.name;
    EXPECT_EQ(EdgeCount() > 0, c.edges) << c.name;
    EXPECT_EQ(canvas.GetStencilsActive() == 1, c.edges) << c.name;
    // The selection's byte is never touched.
    EXPECT_TRUE(HighBytesAre(canvas.GetSelectionMask(), 0)) << c.name;
    stencil->RemoveFromParent(0);
    EXPECT_EQ(Low(100, 80), 0) << c.name;
  }
}

TEST_F(ProtectionTest, RemovingTheLastProtectingStencilClearsTheFlag) {
  CFrisketWidget* first = Add(SolidMask(30, 30), 0, CFrisketWidget::kModeStencil, {50, 50});
  CFrisketWidget* second = Add(SolidMask(30, 30), 0, CFrisketWidget::kModeStencil, {150, 100});
  ASSERT_TRUE(first && second);
  first->RemoveFromParent(0);
  EXPECT_EQ(canvas.GetStencilMaskActive(), 1);
  EXPECT_EQ(Low(150, 100), 255);
  second->RemoveFromParent(0);
  EXPECT_EQ(canvas.GetStencilMaskActive(), 0);
  EXPECT_EQ(CoveredCount(canvas.GetSelectionMask()), 0);
  EXPECT_EQ(manager.GetCount(), 0);
}

// At zoom 1 the drawn picture is copied; turned, the stencil renders its
// coverage. Both give the same mask within one unit.
TEST_F(ProtectionTest, TheDirectAndTheTransformedRebuildAgreeWithinOneUnit) {
  CFrisketWidget* stencil =
      Add(MakeMask(60, 44, [](int x, int y) { return (x * 7 + y * 3) % 256; }), 0,
          CFrisketWidget::kModeStencil, {90.0f, 70.0f});
  ASSERT_NE(stencil, nullptr);
  CImNav16 direct(canvas.GetSelectionMask());
  std::vector<int> copied;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) copied.push_back(direct.GetRow(y)[x] & 0xFF);
  direct.Release();
  // A turn of the view by next to nothing takes the rendered way.
  ASSERT_EQ(canvas.SetRotation(1e-7f, 0), 0);
  ASSERT_EQ(manager.RebuildProtectionMask({0, 0, width, height}, {0, 0, width, height}), 0);
  int worst = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      worst = std::max(worst, std::abs(Low(x, y) - copied[y * width + x]));
  EXPECT_LE(worst, 1);
  EXPECT_GT(CoveredCount(canvas.GetSelectionMask()), 60 * 40);
}

// Paint laid on the current layer while a stencil covers it is taken back
// from the backup by the screened mask.
TEST_F(ProtectionTest, PaintIsPulledBackByTheScreenedProtection) {
  CLayerManager* layers = canvas.GetLayerManager();
  auto* layer = static_cast<CLayer*>(layers->GetCurrentLayer());
  ASSERT_NE(layer, nullptr);
  const struct {
    int low;
    int high;
    int red;
  } cases[] = {{255, 0, 0}, {0, 128, 127}, {128, 128, 63}, {0, 0, 255}};
  for (const auto& c : cases) {
    // The mask as the stencils and the selection would leave it.
    CImNav16 mask(canvas.GetSelectionMask());
    mask.Fill(c.high << 8 | c.low);
    mask.Release();
    canvas.SetStencilMaskActive(1);
    CPaintCellMap* cells = layer->GetPaintCellMap();
    auto paint = [&](PixelARGB colour) {
      CPaintCellMap::CPaintCellTileNav nav(cells->GetTile(0, 0));
      ASSERT_TRUE(nav.IsValid());
      nav.GetRow(3)[3].colour = colour;
    };
    // Blue before the change, red after it.
    paint(0xFF0000FFu);
    layers->SetProtectionBackupActive(1);
    ASSERT_EQ(layers->BackUpForProtection({0, 0, 8, 8}), 0);
    paint(0xFFFF0000u);
    ASSERT_EQ(manager.ApplyProtection(), 0);
    CPaintCellMap::CPaintCellTileNav nav(cells->GetTile(0, 1));
    const PixelARGB cell = nav.GetRow(3)[3].colour;
    EXPECT_NEAR(static_cast<int>(cell >> 16 & 255), c.red, 2) << c.low << " " << c.high;
    EXPECT_NEAR(static_cast<int>(cell & 255), 255 - c.red, 2) << c.low << " " << c.high;
    // The backup is emptied.
    EXPECT_EQ(layers->GetProtectionBackupLayer()->GetPaintCellMap()->GetTile(0, 1), nullptr);
  }
}

// Clearing a layer that is not the current one, or merging every layer into
// one, keeps what a solid stencil covers of the layer that takes the change
// and changes the rest; the current layer stays current.
TEST_F(ProtectionTest, WholeLayerOperationsKeepTheCoveredCellsOfTheLayerTheyChange) {
  constexpr PixelARGB kBelow = 0xFF0000FFu, kAbove = 0xFFFF0000u;
  const struct {
    const char* name;
    bool mergeAll;
    // The bottom layer's cell beside the stencil afterwards.
    PixelARGB beside;
  } cases[] = {{"clear below the current layer", false, 0u}, {"merge all", true, kAbove}};
  CLayerManager* layers = canvas.GetLayerManager();
  for (const auto& c : cases) {
    ASSERT_EQ(layers->ResetForNewPainting({width, height}), 0) << c.name;
    // The layer stack announces to the manager, as the program's backdrop
    // relays it.
    backdrop.answer = [this](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
      return code == 0xFF001099u ? manager.OnMessage(code, sender, payload, set) : 0;
    };
    ASSERT_EQ(layers->AddLayer(1, 0, CLayerBase::kKindPaint, 1, 0), 0) << c.name;
    auto paint = [&](int index, PixelARGB colour) {
      CPaintCellMap* cells = static_cast<CLayer*>(layers->GetLayer(index))->GetPaintCellMap();
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          CPaintCellMap::CPaintCellTileNav nav(cells->GetTile(cells->GetTileIndex(x, y), 0));
          nav.GetRow(y & 127)[x & 127].colour = colour;
        }
    };
    paint(0, kBelow);
    paint(1, kAbove);
    ASSERT_NE(Add(SolidMask(40, 40), 0, CFrisketWidget::kModeStencil, {60, 60}), nullptr);
    ASSERT_EQ(Low(60, 60), 255);
    if (c.mergeAll)
      layers->MergeAllLayers(0);
    else
      ASSERT_EQ(layers->ClearLayer(0), 0) << c.name;
    auto colourAt = [&](int index, int x, int y) -> PixelARGB {
      CPaintCellMap* cells = static_cast<CLayer*>(layers->GetLayer(index))->GetPaintCellMap();
      CPaintCellMap::CPaintCellTile* tile = cells->GetTile(cells->GetTileIndex(x, y), 1);
      if (!tile) return 0u;
      CPaintCellMap::CPaintCellTileNav nav(tile);
      return nav.GetRow(y & 127)[x & 127].colour;
    };
    EXPECT_EQ(colourAt(0, 60, 60), kBelow) << c.name << ": kept under the stencil";
    EXPECT_EQ(colourAt(0, 150, 120) & 0xFFFFFFu, c.beside & 0xFFFFFFu) << c.name;
    if (!c.mergeAll) {
      EXPECT_EQ(layers->GetCurrentIndex(), 1) << c.name;
      EXPECT_EQ(colourAt(1, 60, 60), kAbove) << c.name << ": the current layer is untouched";
    }
    CLayer* backup = layers->GetProtectionBackupLayer();
    EXPECT_TRUE(!backup || CountTiles(*backup->GetPaintCellMap()) == 0)
        << c.name << ": the backup is emptied";
    backdrop.answer = nullptr;
    manager.OnMessage(CTN3FrisketManager::kMessageRemoveQuietly, nullptr, 0, 1);
  }
}

}  // namespace
