// A stencil made from a painted layer by the layer menu's command, in the
// program on the headless display: the command's request and the redo's
// reach the stencil manager whole, the stencil comes with the layer's
// coverage, the undo takes it away and the redo brings it back with its id;
// so do they a stencil placed from a picture as the stencil pane places it.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/TickDemand.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/SolidStencil.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMakeStencilFromLayer = 0xB2DFA059u;
constexpr uint32_t kStencilFromSpecificLayer = 0xB2DFA146u;
constexpr uint32_t kLoadStencilFromStream = 0xB2DFA18Cu;
constexpr uint32_t kUndo = 0xB2DFA095u;
constexpr uint32_t kRedo = 0xB2DFA096u;

// Tick 2 paints a square on the bottom layer and makes the stencil by the
// command (or places a solid one by the picture's); tick 3 undoes, tick 4
// redoes; tick 5 notes and quits.
class StencilFromLayerApp : public CDWKApp {
 public:
  explicit StencilFromLayerApp(uint32_t command) : m_command(command) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    CTN3UIManager* ui = GetUIManager();
    CTN3FrisketManager* stencils = ui->GetFrisketManager();
    switch (++m_ticks) {
      case 2: {
        auto* layer = static_cast<CLayer*>(GetBackbone()->GetCanvas()->GetLayerManager()->GetLayer(0));
        for (int y = 20; y < 60; ++y)
          for (int x = 30; x < 90; ++x)
            PutCell(*layer->GetPaintCellMap(), x, y, CPaintCell{0xFF3060A0u, 40, 0, 0});
        if (m_command == kLoadStencilFromStream)
          made = PlaceSolidStencil(*ui);
        else if (m_command == kMakeStencilFromLayer)
          made = ui->ExecuteCommand(m_command, {}, nullptr);
        else
          made = ui->ExecuteCommand(m_command, CommandParameter::Integer(0), nullptr);
        madeCount = stencils->GetCount();
        if (madeCount == 1) {
          madeId = stencils->GetAt(0)->GetStencilId();
          madeMask = stencils->GetAt(0)->GetMaskImage() != nullptr;
        }
        break;
      }
      case 3:
        undone = ui->ExecuteCommand(kUndo, {}, nullptr);
        undoneCount = stencils->GetCount();
        break;
      case 4:
        redone = ui->ExecuteCommand(kRedo, {}, nullptr);
        redoneCount = stencils->GetCount();
        if (redoneCount == 1) redoneId = stencils->GetAt(0)->GetStencilId();
        break;
      case 5:
        QuitWithoutSaving(*this);
        break;
      default:
        if (m_ticks > 100 && !IsQuitting()) QuitWithoutSaving(*this);
    }
    return result;
  }

  int made = -1, undone = -1, redone = -1;
  int madeCount = -1, undoneCount = -1, redoneCount = -1;
  bool madeMask = false;
  uint32_t madeId = 0, redoneId = 0;

 private:
  uint32_t m_command;
  int m_ticks = 0;
};

class StencilFromLayerRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {};

TEST_F(StencilFromLayerRunTest, AMadeOrPlacedStencilIsUndoneAndRedoneWithItsId) {
  for (const uint32_t command :
       {kMakeStencilFromLayer, kStencilFromSpecificLayer, kLoadStencilFromStream}) {
    SCOPED_TRACE(command);
    StencilFromLayerApp app(command);
    ASSERT_EQ(Run(app), 0);
    EXPECT_EQ(app.made, 0);
    ASSERT_EQ(app.madeCount, 1);
    EXPECT_TRUE(app.madeMask);
    EXPECT_EQ(app.undone, 0);
    EXPECT_EQ(app.undoneCount, 0);
    EXPECT_EQ(app.redone, 0);
    ASSERT_EQ(app.redoneCount, 1);
    EXPECT_EQ(app.redoneId, app.madeId);
  }
}

}  // namespace
