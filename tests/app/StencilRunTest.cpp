// Stencils in the running program on the headless display: a ruler and a
// stencil made by the commands, shown and hidden by the commands, carried
// in the saved painting and back in place, still protecting, when the
// painting is opened from the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/TickDemand.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kLoadStencilFromStream = 0xB2DFA18Cu;
constexpr uint32_t kCreateRulerAtPoint = 0xB2DFA17Au;
constexpr uint32_t kHideAllStencils = 0xB2DFA0F3u;
constexpr uint32_t kShowAllStencils = 0xB2DFA0F4u;
// Leaves 17 ticks after Make, or after the start when a painting is opened, before the stencils
// are read.
constexpr int kSettledTick = 20;

// Holds copies of the values, since the stencils of the first run are gone by the time the second
// run is compared with them.
struct SPlaced {
  int shape = -1;
  int mode = -1;
  tCPointF position;
  float rotation = 0.0f;
};

// Serves both runs. With make and saveTo set it creates the stencils and saves the painting; with
// the defaults it only reports which stencils it finds at the settled tick.
class StencilApp : public CDWKApp {
 public:
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++ticks;
    CTN3FrisketManager* stencils = GetUIManager()->GetFrisketManager();
    if (ticks == 3 && make) Make();
    if (ticks == kSettledTick) {
      for (int i = 0; i < stencils->GetCount(); ++i) {
        const CFrisketWidget* s = stencils->GetAt(i);
        placed.push_back({s->shape, s->mode, s->GetCanvasPosition(), s->rotation});
      }
      CCanvas* canvas = GetBackbone()->GetCanvas();
      protecting = canvas->GetStencilMaskActive();
      guiding = canvas->GetStencilsActive();
      // The save has to come before the quit below, which keeps nothing. Without a path, saved
      // stays at -1.
      if (!saveTo.empty()) {
        CProjectInfo request;
        request.file = tCFRef(tCString(std::filesystem::path(saveTo).u16string().c_str()));
        saved = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
      }
      QuitWithoutSaving(*this);
    }
    return result;
  }

  void Make() {
    CTN3UIManager* ui = GetUIManager();
    // Two coordinates travel in one integer, 200 in the upper 32 bits and 300 in the lower. The
    // shift binds tighter than the or, and the 64-bit type is needed for the upper half to
    // survive.
    const int64_t point = int64_t{200} << 32 | 300;
    answers.push_back(ui->ExecuteCommand(kCreateRulerAtPoint, CommandParameter::Integer(point), nullptr));
    CImage8 square(64, 64);
    CImNav8(&square).Fill(255);
    tCMemFile png;
    SaveImageToStream(&png, &square, tCString(u"PNG"), ImageSaveOptions());
    // Writing leaves the stream at its end, so without this the command would find nothing to
    // read.
    png.SeekToStart();
    answers.push_back(
        ui->ExecuteCommand(kLoadStencilFromStream, CommandParameter::Record<tCStream>(&png), nullptr));
    CTN3FrisketManager* stencils = ui->GetFrisketManager();
    answers.push_back(ui->ExecuteCommand(kHideAllStencils, {}, nullptr));
    // Counted between the two commands, because the next one makes the stencils visible again.
    // Each hidden stencil adds one.
    for (int i = 0; i < stencils->GetCount(); ++i) hiddenAfterHide += !stencils->GetAt(i)->IsVisible();
    answers.push_back(ui->ExecuteCommand(kShowAllStencils, {}, nullptr));
  }

  bool make = false;
  std::string saveTo;
  int ticks = 0;
  int saved = -1;
  int hiddenAfterHide = 0;
  int protecting = 0;
  int guiding = 0;
  std::vector<int> answers;
  std::vector<SPlaced> placed;
};

using StencilRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

}  // namespace

// Runs the program twice on the same file and compares what the second run finds with what the
// first one placed.
TEST_F(StencilRunTest, CommandsPlaceStencilsThatComeBackWithThePainting) {
  WriteProgramStrings();
  const std::string painting = scratch.Path("with stencils.ptg");
  std::vector<SPlaced> before;
  {
    // The block destroys the first program before the second is built; only the copies in before
    // outlive it.
    StencilApp app;
    app.make = true;
    app.saveTo = painting;
    ASSERT_EQ(RunWithArguments(app, {}), 0);
    // In the order Make gives them: the ruler, the bitmap stencil, hide and show, with 0 for a
    // command that succeeded.
    EXPECT_EQ(app.answers, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(app.hiddenAfterHide, 2);
    ASSERT_EQ(app.saved, 0);
    EXPECT_EQ(app.protecting, 1);
    EXPECT_EQ(app.guiding, 1);
    before = app.placed;
  }
  // Both the checks below and the loop over the reopened stencils index this list, so the test
  // stops here if it is short.
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].shape, CFrisketWidget::kShapeRuler);
  EXPECT_EQ(before[0].mode, CFrisketWidget::kModeRuler);
  EXPECT_EQ(before[1].shape, CFrisketWidget::kShapeBitmap);

  // Neither make nor saveTo is set, so the stencils this run reports were not created by Make;
  // they come with the painting named on its command line.
  StencilApp reopened;
  ASSERT_EQ(RunWithArguments(reopened, {painting}), 0);
  ASSERT_EQ(reopened.placed.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reopened.placed[i].shape, before[i].shape);
    EXPECT_EQ(reopened.placed[i].mode, before[i].mode);
    // Compared exactly, with no tolerance: position and rotation must pass through the file
    // without rounding. The index also ties the pairs together, so the order of the stencils has
    // to survive too.
    EXPECT_EQ(reopened.placed[i].position, before[i].position);
    EXPECT_EQ(reopened.placed[i].rotation, before[i].rotation);
  }
  EXPECT_EQ(reopened.protecting, 1);
  EXPECT_EQ(reopened.guiding, 1);
}
