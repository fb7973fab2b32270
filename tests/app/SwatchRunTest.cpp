// Swatches in the running program on the headless display: the current
// colour added by command as a local swatch is saved with the painting
// and back when the painting is opened from the command line, and a
// global swatch is there again at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "content/library/SwatchManager.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/TickDemand.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"

namespace {

// The two add codes go to the UI manager's ExecuteCommand, while the third is a message for the
// backbone that carries the colour as its payload.
constexpr uint32_t kAddGlobalSwatch = 0xB2DFA0C7u;
constexpr uint32_t kAddLocalSwatch = 0xB2DFA0C8u;
constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
// Both colours are opaque, with 0xFF in the top byte, and differ from each other so that a swapped
// order in a list shows up.
constexpr uint32_t kTeal = 0xFF208080u;
constexpr uint32_t kOchre = 0xFFCC7722u;

// On its second tick adds the swatches asked for and saves the painting
// when asked to, notes both lists, and quits.
class SwatchApp : public CDWKApp {
 public:
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    // The work happens once, on the second tick. The tick requested above keeps the loop going
    // until then, and the base class's result is passed on by each return.
    if (++ticks != 2) return result;
    CTN3UIManager* ui = GetUIManager();
    auto* swatches = dynamic_cast<CTN3SwatchManager*>(ui->GetManager(InterfaceManager::kSwatches));
    // Without the manager the run still ends, and commandResults stays empty, which fails the
    // test's check on it.
    if (!swatches) {
      RequestQuit();
      return result;
    }
    for (const auto& [command, colour] : add) {
      // The command gets an empty parameter, so the colour has to be made current before each
      // command, or the swatch would take whatever colour was set last.
      SendToBackbone(kNotifyPaintColour, this, colour);
      commandResults.push_back(ui->ExecuteCommand(command, CommandParameter(), nullptr));
    }
    // Saving comes after the adding, so that the new local swatches are in the painting that is
    // written.
    if (!saveTo.empty()) {
      CProjectInfo request;
      request.file = tCFRef(tCString(std::filesystem::path(saveTo).u16string().c_str()));
      saved = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
    }
    // The list constants also index the array of two below, so they have to be 0 and 1.
    for (int list : {CTN3SwatchManager::kListGlobal, CTN3SwatchManager::kListLocal}) {
      const CTN3SwatchManager::SwatchList& swatchList = *swatches->GetList(list);
      for (int i = 0; i < swatchList.GetCount(); ++i)
        colours[list].push_back(swatchList[i]->colour);
    }
    localCount = swatches->GetSwatchCount(CTN3SwatchManager::kListLocal);
    QuitWithoutSaving(*this);
    return result;
  }

  std::vector<std::pair<uint32_t, uint32_t>> add;
  std::string saveTo;
  int ticks = 0;
  // The -1 here and in localCount means the step was not reached, which differs from a result of 0
  // and from an empty list.
  int saved = -1;
  int localCount = -1;
  std::vector<int> commandResults;
  std::vector<uint32_t> colours[2];
};

class SwatchRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  // The program's own strings with the swatch files' texts: the settings
  // copy of the global list is a swatch file.
  void WriteSwatchStrings() {
    WriteProgramStrings();
    WriteStrings("Languages/ImmutableStrings.tsf", {{201, u"Languages"},
                                                    {203, u"Strings.tsf"},
                                                    {207, u"Strings.tsf"},
                                                    {208, u"system.trf"},
                                                    {235, u"Key="},
                                                    {236, u"Shift="},
                                                    {237, u"Ctrl="},
                                                    {238, u"Alt="},
                                                    {239, u"On"},
                                                    {240, u"Off"},
                                                    {247, u"DELETE"},
                                                    {227, u"Swatches"},
                                                    {266, u"SwatchSetVersion"},
                                                    {281, u"Swatch File"},
                                                    {220, u"Custom Colour Pickers"},
                                                    {221, u"Canvas Presets"},
                                                    {223, u"Paper Grains"}});
  }
  // Each start in a test uses the same fixture and so the same scratch folder; what one run leaves
  // there is what the next run finds.
  int Start(SwatchApp& app, const std::vector<std::string>& paintings = {}) {
    WriteSwatchStrings();
    return RunWithArguments(app, paintings);
  }
};

TEST_F(SwatchRunTest, ALocalSwatchAddedByCommandComesBackWithItsPainting) {
  const std::string painting = scratch.Path("teal.ptg");
  SwatchApp first;
  first.add = {{kAddLocalSwatch, kTeal}};
  first.saveTo = painting;
  ASSERT_EQ(Start(first), 0);
  ASSERT_EQ(first.commandResults, std::vector<int>{0});
  ASSERT_EQ(first.saved, 0);
  ASSERT_EQ(first.colours[CTN3SwatchManager::kListLocal], std::vector<uint32_t>{kTeal});

  // Nothing is added or saved in this run, so the lists it notes on its second tick come from
  // opening the painting.
  SwatchApp reopened;
  ASSERT_EQ(Start(reopened, {painting}), 0);
  EXPECT_EQ(reopened.localCount, 1);
  EXPECT_EQ(reopened.colours[CTN3SwatchManager::kListLocal], std::vector<uint32_t>{kTeal});
  EXPECT_TRUE(reopened.colours[CTN3SwatchManager::kListGlobal].empty())
      << "a local swatch is the painting's, not the user's";

  // A third start without the painting would show the swatch if it had also been kept with the
  // user's settings.
  SwatchApp fresh;
  ASSERT_EQ(Start(fresh), 0);
  EXPECT_EQ(fresh.localCount, 0) << "without the painting its swatches stay in its file";
}

TEST_F(SwatchRunTest, AGlobalSwatchIsThereAgainAtTheNextStart) {
  SwatchApp first;
  first.add = {{kAddGlobalSwatch, kOchre}, {kAddGlobalSwatch, kTeal}};
  ASSERT_EQ(Start(first), 0);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  ASSERT_EQ(first.commandResults, (std::vector<int>{0, 0}));

  SwatchApp second;
  ASSERT_EQ(Start(second), 0);
  // Ochre was added before teal, so this checks the order as well as the colours.
  EXPECT_EQ(second.colours[CTN3SwatchManager::kListGlobal], (std::vector<uint32_t>{kOchre, kTeal}));
  EXPECT_TRUE(second.colours[CTN3SwatchManager::kListLocal].empty());
}

}  // namespace
