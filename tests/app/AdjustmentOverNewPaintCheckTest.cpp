// The program itself, run on the headless display: the colour adjustment
// dialog stays open beside the painting, so paint may change under it
// between its preview and OK. OK adjusts the paint as it is then: paint
// laid outside an inverted selection stays as laid, and with Flatten the
// new paint is adjusted, not replaced by the look of the opening.
#include <gtest/gtest.h>

#include <string>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/dialogs/ContrastDlg.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kShowColourAdjustment = 0xB2DFA0A2u;
constexpr uint32_t kMessageValueChosen = 0xFF001039u;
constexpr int kTickLimit = 400;
constexpr int kSettle = 3;
constexpr uint32_t kRed = 0xFFE01010u;
constexpr uint32_t kGreen = 0xFF10E010u;
// The selection's hole and, apart from it, a patch of new paint elsewhere.
constexpr tCRect kHole{300, 200, 340, 240};
constexpr tCRect kElsewhere{600, 400, 640, 440};

struct SCase {
  const char* name;
  bool invertedSelection;
  bool flatten;
};

class NewPaintApp : public CDWKApp {
 public:
  NewPaintApp(platform::headless::HeadlessPlatform& headless, const SCase& which)
      : m_headless(headless), m_case(which) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (++m_ticks % kSettle == 0) Step();
    if (m_ticks >= kTickLimit) Quit();
    return result;
  }

  int finished = 0;
  // The cells at the hole's and the other patch's middle after OK.
  CPaintCell inHole{}, elsewhere{};

 private:
  CCanvas* Canvas() { return GetBackbone()->GetCanvas(); }
  CLayer* Layer() {
    return dynamic_cast<CLayer*>(Canvas()->GetLayerManager()->GetCurrentLayer());
  }
  CContrastDlg* Dialog() {
    return dynamic_cast<CContrastDlg*>(
        GetUIManager()->FindPane(CContrastDlg::kPaneId, nullptr, 0, nullptr));
  }
  void Fill(const tCRect& rect, uint32_t colour) {
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        PutCell(*Layer()->GetPaintCellMap(), x, y, {colour, 0, 0, 0});
  }
  static tCPoint Middle(const tCRect& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  CPaintCell CellAtMiddle(const tCRect& rect) {
    const CPaintCell* cell =
        CellAt(*Layer()->GetPaintCellMap(), Middle(rect).x, Middle(rect).y);
    return cell ? *cell : CPaintCell{0, 0, 0, 0};
  }
  // Everything selected but the hole.
  void SelectAllButHole() {
    Canvas()->SetSelectionMode(1);
    CImNav16 mask(Canvas()->GetSelectionMask());
    for (int y = 0; y < mask.GetHeight(); ++y)
      for (int x = 0; x < mask.GetWidth(); ++x)
        mask.GetRow(y)[x] = x >= kHole.left && x < kHole.right && y >= kHole.top &&
                                    y < kHole.bottom
                                ? 0xFFFF
                                : 0;
  }
  void Choose(int control, float value) {
    CTN2Control* slider = Dialog()->FindControl(control);
    if (slider) Dialog()->OnUIMessage(kMessageValueChosen, slider, PayloadOf(&value), 1);
  }

  void Step() {
    switch (m_phase++) {
      case 0: {
        const int w = Canvas()->GetWidth();
        const int h = Canvas()->GetHeight();
        Fill({0, 0, w, h / 2}, kRed);
        if (m_case.invertedSelection) SelectAllButHole();
        GetUIManager()->ExecuteCommand(kShowColourAdjustment, {}, this);
        break;
      }
      case 1:
        if (!Dialog() || !Dialog()->IsShown()) return Quit();
        if (m_case.flatten) Choose(CContrastDlg::kFlattenToggle, 1.0f);
        Choose(CContrastDlg::kHueSlider, 0.75f);
        break;
      case 2:
        // The canvas preview runs to its end before the paint changes.
        if (Dialog()->GetPreviewState() != CAdjustmentDlgBase::kPreviewStopped) {
          --m_phase;
          break;
        }
        // As strokes made beside the open dialog leave them.
        Fill(kHole, kGreen);
        Fill(kElsewhere, kGreen);
        Dialog()->Close(1, 1, CAdjustmentDlgBase::kOkButton, 0);
        break;
      case 3:
        inHole = CellAtMiddle(kHole);
        elsewhere = CellAtMiddle(kElsewhere);
        finished = 1;
        Quit();
        break;
      default:
        break;
    }
  }

  void Quit() {
    if (!IsQuitting()) QuitWithoutSaving(*this);
  }

  platform::headless::HeadlessPlatform& m_headless;
  const SCase m_case;
  int m_ticks = 0;
  int m_phase = 0;
};

class AdjustmentOverNewPaintCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>,
      public ::testing::WithParamInterface<SCase> {};

uint32_t Red(uint32_t argb) { return (argb >> 16) & 0xFFu; }
uint32_t Green(uint32_t argb) { return (argb >> 8) & 0xFFu; }

TEST_P(AdjustmentOverNewPaintCheck, OkAdjustsThePaintAsItIsAtOk) {
  const SCase& which = GetParam();
  NewPaintApp app(headless, which);
  ASSERT_EQ(Run(app), 0);
  ASSERT_EQ(app.finished, 1) << "a step never came";
  if (which.invertedSelection) {
    EXPECT_EQ(app.inHole.colour, kGreen) << "the paint outside the selection went back";
  }
  // Half a turn of hue makes the green paint magenta.
  EXPECT_EQ(app.elsewhere.colour >> 24, 0xFFu) << "the new paint was lost";
  EXPECT_GT(Red(app.elsewhere.colour), Green(app.elsewhere.colour))
      << "the new paint was not adjusted";
}

INSTANTIATE_TEST_SUITE_P(Cases, AdjustmentOverNewPaintCheck,
                         ::testing::Values(SCase{"InvertedSelection", true, false},
                                           SCase{"Flatten", false, true},
                                           SCase{"FlattenInAnInvertedSelection", true, true}),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
