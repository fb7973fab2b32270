// The paper beside what a stencil kept: a solid picture larger than the
// painting, added as a layer in the program on the headless display and
// cleared from the layer menu under a solid stencil while it is still
// being placed, leaves the paper around the kept cells just as the bare
// painting showed it, grain and all, in the tiles that keep cells as in
// the rest; the kept paint is lit over the grain, not flat.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImageExport.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/PictureImport.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/SolidStencil.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kClearLayerMenuCommand = 0xB2DFA053u;
constexpr int kTickLimit = 60;

// Tick 1 places the stencil; tick 2 draws the bare painting, adds the
// picture and clears its layer; tick 4 draws the painting again and quits.
class KeptTileApp : public CDWKApp {
 public:
  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    if (ticks == 1) {
      placed = PlaceSolidStencil(*GetUIManager());
    } else if (ticks == 2) {
      width = canvas->GetWidth();
      height = canvas->GetHeight();
      lows = StencilCoverage(*canvas, width, height);
      bare = Shown(*canvas);
      imported = AddPicture();
      cleared = GetUIManager()->ExecuteCommand(kClearLayerMenuCommand, {}, nullptr);
    } else if (ticks == 4 || ticks >= kTickLimit) {
      if (IsQuitting()) return result;
      shown = Shown(*canvas);
      CPaintCellMap& map = *static_cast<CLayer*>(Layers().GetCurrentLayer())->GetPaintCellMap();
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const CPaintCell* cell = CellAt(map, x, y);
          inKeptTile.push_back(map.GetTile(map.GetTileIndex(x, y), 1) != nullptr &&
                               (!cell || cell->IsEmpty()));
        }
      QuitWithoutSaving(*this);
    }
    return result;
  }

  int ticks = 0;
  int placed = -1;
  int imported = -1;
  int cleared = -1;
  int width = 0, height = 0;
  std::vector<int> lows;
  // Per cell: an empty cell in a tile the layer kept.
  std::vector<bool> inKeptTile;
  // The window's picture of the painting before any paint and after the clear.
  std::unique_ptr<CImage> bare, shown;

 private:
  CLayerManager& Layers() { return *GetBackbone()->GetCanvas()->GetLayerManager(); }

  std::unique_ptr<CImage> Shown(const CCanvas& canvas) const {
    auto copy = std::make_unique<CImage>(width, height, 0);
    if (CopyImage(copy.get(), canvas.GetCompositeImage())) return nullptr;
    return copy;
  }

  int AddPicture() {
    CImage picture(1500, 1100, 0);
    CImNav(&picture).Fill(0xFF3070A0u);
    return AddPictureLayer(*GetUIManager(), picture);
  }
};

using StencilKeptTilePaperRunTest =
    ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(StencilKeptTilePaperRunTest, ThePaperAroundTheKeptCellsShowsAsBeforeAnyPaint) {
  KeptTileApp app;
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit);
  ASSERT_EQ(app.placed, 0);
  ASSERT_EQ(app.imported, 0);
  ASSERT_EQ(app.cleared, 0);
  ASSERT_TRUE(app.bare && app.shown);
  CImNav bare(app.bare.get());
  CImNav shown(app.shown.get());
  ASSERT_TRUE(bare.IsValid() && shown.IsValid());
  int compared = 0, differing = 0;
  std::set<PixelARGB> kept;
  // A cell away from the stencil's edge, whose light reaches its neighbours.
  for (int y = 2; y < app.height - 2; ++y)
    for (int x = 2; x < app.width - 2; ++x) {
      const size_t at = static_cast<size_t>(y * app.width + x);
      if (app.lows[at] == 255) kept.insert(shown.GetRow(y)[x]);
      bool clear = app.inKeptTile[at];
      for (int dy = -2; dy <= 2 && clear; ++dy)
        for (int dx = -2; dx <= 2 && clear; ++dx) clear = app.lows[at + dy * app.width + dx] == 0;
      if (!clear) continue;
      ++compared;
      differing += bare.GetRow(y)[x] != shown.GetRow(y)[x];
    }
  EXPECT_GT(compared, 1000);
  EXPECT_EQ(differing, 0) << "of " << compared << " paper pixels in the kept tiles";
  EXPECT_GT(kept.size(), 1u) << "the kept paint shows the grain's light";
}

}  // namespace
