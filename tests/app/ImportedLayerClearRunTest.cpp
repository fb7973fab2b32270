// A picture added as a layer in the program on the headless display, by
// the stream command the layer menu's import issues with the chosen file,
// then Layer > Clear Layer: one undo brings every cell of the picture
// back, and the redo empties the layer again. The layer comes in at the
// picture's size, smaller or larger than the painting, and is still being
// placed on the canvas when the clear comes; under a stencil the clear
// keeps what the stencil fully covers, in the canvas's cells it covers.
// A second picture, or a merge down, finds the first one placed where it
// was shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/PictureImport.h"
#include "tests/app/PlacedPictureCells.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/SolidStencil.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMergeDownCommand = 0xB2DFA147u;
constexpr uint32_t kClearLayerMenuCommand = 0xB2DFA053u;
constexpr uint32_t kUndo = 0xB2DFA095u;
constexpr uint32_t kRedo = 0xB2DFA096u;
constexpr int kTickLimit = 60;

// Tick 1 adds the picture; tick 3 notes the layer and clears it from the
// menu; tick 6 notes it and undoes; tick 8 notes it and redoes; tick 10
// notes it and quits.
class ImportClearApp : public CDWKApp {
 public:
  ImportClearApp(int pictureWidth, int pictureHeight, bool stencil)
      : m_pictureWidth(pictureWidth), m_pictureHeight(pictureHeight), m_stencil(stencil) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    if (ticks == 1) {
      width = canvas->GetWidth();
      height = canvas->GetHeight();
      layersBefore = Layers().GetLayerCount();
      if (m_stencil) placed = PlaceSolidStencil(*GetUIManager());
      imported = AddPicture(*GetUIManager(), m_pictureWidth, m_pictureHeight);
    } else if (ticks == 3) {
      layersImported = Layers().GetLayerCount();
      lows = StencilCoverage(*canvas, width, height);
      before = Placed(*Current().GetPaintCellMap(), *GetLayerBackbone()->GetLiveLayerXForm(), width,
                      height);
      cleared = GetUIManager()->ExecuteCommand(kClearLayerMenuCommand, {}, nullptr);
    } else if (ticks == 6) {
      after = Cells(*Current().GetPaintCellMap(), width, height);
      undone = GetUIManager()->ExecuteCommand(kUndo, {}, nullptr);
    } else if (ticks == 8) {
      restored = Cells(*Current().GetPaintCellMap(), width, height);
      redone = GetUIManager()->ExecuteCommand(kRedo, {}, nullptr);
    } else if (ticks == 10 || ticks >= kTickLimit) {
      if (IsQuitting()) return result;
      again = Cells(*Current().GetPaintCellMap(), width, height);
      layersAtEnd = Layers().GetLayerCount();
      QuitWithoutSaving(*this);
    }
    return result;
  }

  int ticks = 0;
  int placed = -1;
  // The stencils' coverage of each cell, -1 where the mask has none.
  std::vector<int> lows;
  int imported = -1, cleared = -1, undone = -1, redone = -1;
  int width = 0, height = 0;
  int layersBefore = 0, layersImported = 0, layersAtEnd = 0;
  // The picture as placed, the layer after the clear, the undo and the redo.
  std::vector<SCell> before, after, restored, again;

 private:
  CLayerManager& Layers() { return *GetBackbone()->GetCanvas()->GetLayerManager(); }
  CLayer& Current() { return *static_cast<CLayer*>(Layers().GetCurrentLayer()); }

  int m_pictureWidth;
  int m_pictureHeight;
  bool m_stencil;
};

struct SImportCase {
  const char* name;
  int width, height;
  bool stencil;
};

class ImportedLayerClearRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>,
      public ::testing::WithParamInterface<SImportCase> {};

TEST_P(ImportedLayerClearRunTest, OneUndoBringsEveryCellOfThePictureBackAndTheRedoClearsAgain) {
  WriteProgramStrings();
  ImportClearApp app(GetParam().width, GetParam().height, GetParam().stencil);
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit);
  ASSERT_EQ(app.imported, 0);
  ASSERT_EQ(app.layersImported, app.layersBefore + 1);
  // The placed picture covers the painting or lies whole within it.
  ASSERT_EQ(PaintedCells(app.before),
            std::min(GetParam().width, app.width) * std::min(GetParam().height, app.height));
  EXPECT_EQ(app.cleared, 0);
  ASSERT_EQ(app.after.size(), app.before.size());
  if (GetParam().stencil) {
    // What the stencil fully covers stays, in the place it covers.
    ASSERT_EQ(app.placed, 0);
    int covered = 0;
    for (size_t at = 0; at < app.after.size(); ++at) {
      const int x = static_cast<int>(at) % app.width, y = static_cast<int>(at) / app.width;
      if (app.lows[at] == 255) {
        ++covered;
        ASSERT_TRUE(app.after[at] == app.before[at]) << "kept under the stencil: " << x << "," << y;
      } else if (app.lows[at] == 0) {
        ASSERT_EQ(PaintedCells({app.after[at]}), 0)
            << "cleared beside the stencil: " << x << "," << y;
      }
    }
    EXPECT_GE(covered, 90 * 90);
  } else {
    EXPECT_EQ(PaintedCells(app.after), 0) << "the clear empties the layer";
  }
  EXPECT_EQ(app.undone, 0);
  EXPECT_TRUE(app.restored == app.before) << "the undo brings the picture back";
  EXPECT_EQ(app.redone, 0);
  EXPECT_TRUE(app.again == app.after) << "the redo clears it again";
  EXPECT_EQ(app.layersAtEnd, app.layersImported);
}

enum class NextStep { kAnotherPicture, kMergeDown };

// Tick 1 adds a picture and tick 2 takes the next step while it is still
// being placed; tick 4 notes the layer that holds the picture and quits.
class PlacedPictureApp : public CDWKApp {
 public:
  explicit PlacedPictureApp(NextStep step) : m_step(step) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    CLayerManager& layers = *canvas->GetLayerManager();
    if (ticks == 1) {
      width = canvas->GetWidth();
      height = canvas->GetHeight();
      first = AddPicture(*GetUIManager(), 200, 120);
      expected = Placed(*static_cast<CLayer*>(layers.GetCurrentLayer())->GetPaintCellMap(),
                        *GetLayerBackbone()->GetLiveLayerXForm(), width, height);
    } else if (ticks == 2) {
      second = m_step == NextStep::kAnotherPicture
                   ? AddPicture(*GetUIManager(), 200, 120)
                   : GetUIManager()->ExecuteCommand(kMergeDownCommand, CommandParameter::Integer(1),
                                                    nullptr);
    } else if (ticks == 4 || ticks >= kTickLimit) {
      if (IsQuitting()) return result;
      layerCount = layers.GetLayerCount();
      auto* layer = static_cast<CLayer*>(layers.GetLayer(m_step == NextStep::kMergeDown ? 0 : 1));
      firstSize = layer->GetSize();
      firstCells = Cells(*layer->GetPaintCellMap(), width, height);
      QuitWithoutSaving(*this);
    }
    return result;
  }

  int ticks = 0;
  int first = -1, second = -1;
  int width = 0, height = 0;
  int layerCount = 0;
  tCPoint firstSize;
  // The picture as placed, and the cells of the layer that holds it.
  std::vector<SCell> expected, firstCells;

 private:
  NextStep m_step;
};

using PlacedPictureRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(PlacedPictureRunTest, ASecondPictureOrAMergeDownFindsTheFirstPlacedWhereItWasShown) {
  for (const NextStep step : {NextStep::kAnotherPicture, NextStep::kMergeDown}) {
    SCOPED_TRACE(step == NextStep::kMergeDown ? "merge down" : "another picture");
    PlacedPictureApp app(step);
    ASSERT_EQ(Run(app), 0);
    ASSERT_LT(app.ticks, kTickLimit);
    ASSERT_EQ(app.first, 0);
    ASSERT_EQ(app.second, 0);
    ASSERT_EQ(app.layerCount, step == NextStep::kMergeDown ? 1 : 3);
    EXPECT_EQ(app.firstSize, tCPoint(app.width, app.height));
    EXPECT_EQ(PaintedCells(app.expected), 200 * 120);
    EXPECT_TRUE(app.firstCells == app.expected) << "the picture lies where it was shown";
  }
}

INSTANTIATE_TEST_SUITE_P(Picture, ImportedLayerClearRunTest,
                         ::testing::Values(SImportCase{"SmallerThanThePainting", 240, 180, false},
                                           SImportCase{"LargerThanThePainting", 1500, 1100, false},
                                           SImportCase{"LargerUnderAStencil", 1500, 1100, true}),
                         [](const ::testing::TestParamInfo<SImportCase>& info) {
                           return info.param.name;
                         });

}  // namespace
