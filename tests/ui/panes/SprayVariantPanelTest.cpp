// The spray variant panel over a backbone whose current tool is a sticker
// spray (or another tool): typed answers, the menus' disabled entries,
// batches that send only what changes, the gauges' sectors and the
// readout's side.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/widgets/TxWidget.h"
#include "tests/ui/kit/DialogTesting.h"
#include "tools/StickerGun.h"
#include "ui/kit/MenuManager.h"
#include "ui/panes/SprayVariantPanel.h"

namespace {

using Panel = CTN3SprayVariantPanel;
using Pip = Panel::CPipControl;

// Widens plain text into the program's string type for typed answers.
tCString Text(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

// Answers the current tool and hands the cells to the spray, keeping every
// cell set.
class SprayBackbone : public tCCmdTarget {
 public:
  // The two tool queries answer by writing through the pointer that the payload carries. A
  // variation message goes on to the gun whether it sets or reads, so the cells live in the gun
  // alone; only those with set nonzero are also recorded in the sets list.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    switch (code) {
      case Panel::kQueryToolId:
        *PointerOf<int32_t>(payload) = toolId;
        return 0;
      case Panel::kQueryTool:
        *PointerOf<CToolBase*>(payload) = &gun;
        return 0;
      case Panel::kMessageVariation:
        if (set) sets.push_back(*PointerOf<Panel::SVariation>(payload));
        return gun.OnMessage(code, sender, payload, set);
      default:
        return 0;
    }
  }
  CStickerGun gun;
  // Kept apart from the gun so that a test can report another tool while the pointer answer stays
  // the same.
  int32_t toolId = Panel::kStickerSprayId;
  // The cells as they were sent, in the order of arrival, so that the final entry can be checked
  // for its closing flag.
  std::vector<Panel::SVariation> sets;
};

// Each test prepares cells straight in the gun, calls Open, and then drives the panel by messages
// or its own methods. Cells are read back from the gun, not from the panel, so a value counts only
// once it has reached the tool.
class SprayVariantPanelTest : public DialogTest {
 protected:
  // The backbone and the menus are in place before a panel opens. The loop then zeroes the 10 by
  // 14 cells directly in the gun, which leaves the record of sent cells empty and makes each test
  // name its nonzero cells itself.
  void SetUp() override {
    DialogTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&backbone);
    manager.SetMenuManager(&menus);
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 14; ++c) backbone.gun.SetVariation(0.0f, r, c);
  }
  // The panel goes first, while the menus and the backbone still stand. Both are members of this
  // fixture and are destroyed after this call, so the pointers to them are withdrawn before the
  // base tears down.
  void TearDown() override {
    if (pane) manager.ReleasePane(pane);
    pane = nullptr;
    manager.SetMenuManager(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  // Whatever the opening itself sends is dropped from the record, so a test counts only what
  // follows. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  Panel& Open() {
    pane = new Panel();
    EXPECT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    EXPECT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
    backbone.sets.clear();
    return *pane;
  }
  // The control hangs on the gauge's widget as its user object 1. The right click message wants
  // the control as its sender, not the widget; a cell without a gauge gives null.
  CTN2Control* Gauge(int row, int column) {
    CWidget* gauge = pane->FindGauge(row, column);
    return gauge ? dynamic_cast<CTN2Control*>(gauge->GetUserObject(1)) : nullptr;
  }
  // A menu's answer carries the menu's id in place of a sender and the chosen entry as the
  // payload.
  void Choose(int menu, int item) {
    pane->OnMessage(CTN3MenuManager::kMessageMenuChoice, CTN3MenuManager::MenuIdAsSender(menu),
                    item, 1);
  }
  // The id must exist in the panel's content, as the found child is used without a check.
  int Shown(int id) { return pane->GetContent()->FindChildById(id)->IsVisible(); }
  float Cell(int row, int column) { return backbone.gun.GetVariation(row, column); }

  SprayBackbone backbone;
  CTN3MenuManager menus;
  Panel* pane = nullptr;
};

// The number read is cut to a whole percent and then divided by 100, so 12.7 gives 0.12. Text that
// is no number reads as 0, while infinity, not-a-number and a value beyond the range of a double
// give no answer at all. PromptValue does not clamp: 150 gives 1.5 here, and the cell below ends
// at 1.0.
TEST_F(SprayVariantPanelTest, TypedAnswersAreReadAsWholePercentInTheCLocale) {
  const struct {
    const char* typed;
    std::optional<float> value;
  } cases[] = {{"150", 1.5f},  {"-25", -0.25f}, {"abc", 0.0f},   {"", 0.0f},
               {"12.7", 0.12f}, {" +40", 0.4f},  {"inf", std::nullopt}, {"nan", std::nullopt},
               {"1e400", std::nullopt}};
  for (const auto& c : cases) {
    // Presence is asserted before the value is looked at, so an empty optional is never
    // dereferenced.
    const std::optional<float> value = Panel::PromptValue(Text(c.typed));
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.typed;
    if (value) { EXPECT_FLOAT_EQ(*value, *c.value) << c.typed; }
  }

  // Through the gauge menu's prompt: the answer lands on its cell,
  // clamped; a number that is none leaves it.
  Open();
  // The rows run in order on one cell and build on each other: nan expects the -0.25 that the row
  // before it left, whereas words reads as 0 and overwrites it.
  const struct {
    const char* typed;
    float cell;
  } answers[] = {{"150", 1.0f}, {"-25", -0.25f}, {"nan", -0.25f}, {"words", 0.0f}};
  for (const auto& answer : answers) {
    // The right click chooses the cell, the menu entry asks for the number, and the reply carries
    // a pointer to the typed string. The string is a named local so that it outlives the call.
    pane->OnMessage(Panel::kMessageRightClicked, Gauge(2, 1), 0, 1);
    Choose(Panel::kGaugeMenu, Panel::kTypeGaugeEntry);
    const tCString typed = Text(answer.typed);
    pane->OnMessage(Panel::kMessagePromptReply, nullptr, PayloadOf(&typed), 1);
    EXPECT_FLOAT_EQ(Cell(2, 1), answer.cell) << answer.typed;
  }
}

TEST_F(SprayVariantPanelTest, ZeroAndInvertAreDisabledOnAZeroGauge) {
  // One cell holds a value and its right neighbour keeps the zero from SetUp, which gives both
  // states of the menu in one opening.
  backbone.gun.SetVariation(0.5f, 3, 4);
  Open();
  for (const auto& [row, column, disabled] : {std::tuple{3, 4, false}, std::tuple{3, 5, true}}) {
    pane->OnMessage(Panel::kMessageRightClicked, Gauge(row, column), 0, 1);
    const auto asked = headless.GetMenus().GetAsked();
    ASSERT_FALSE(asked.empty());
    ASSERT_EQ(asked.back().items.size(), 3u);
    // The first entry stays enabled on a zero gauge too, since a number can still be typed into
    // it.
    EXPECT_FALSE(asked.back().items[0].disabled);
    EXPECT_EQ(asked.back().items[1].disabled, disabled) << column;
    EXPECT_EQ(asked.back().items[2].disabled, disabled) << column;
  }
}

// Only cells that change are sent, and only the message for the
// selection's final cell closes the batch.
TEST_F(SprayVariantPanelTest, BatchesSendOnlyWhatChanges) {
  backbone.gun.SetVariation(0.5f, 0, 0);
  backbone.gun.SetVariation(-0.3f, 9, 2);
  Open();
  Choose(Panel::kMatrixMenu, Panel::kInvertEntry);
  ASSERT_EQ(backbone.sets.size(), 2u);
  // Of the 140 cells only two are nonzero, and inverting a zero changes nothing. The selection's
  // final cell is one of those zeros and is not sent, so neither message carries the closing flag.
  EXPECT_EQ(backbone.sets[0].last + backbone.sets[1].last, 0);
  EXPECT_FLOAT_EQ(Cell(0, 0), -0.5f);
  EXPECT_FLOAT_EQ(Cell(9, 2), 0.3f);

  backbone.sets.clear();
  // The arguments are value, column, row, the other way round from FindGauge. Cell (9, 2) already
  // holds 0.3 from the inversion above, so nothing goes out.
  pane->SetValues(0.3f, 2, 9);
  EXPECT_TRUE(backbone.sets.empty());
  // Row -1 stands for the whole column. None of its ten cells holds 0.7, so all are sent, and the
  // one in row 9 closes the batch.
  pane->SetValues(0.7f, 2, -1);
  ASSERT_EQ(backbone.sets.size(), 10u);
  EXPECT_EQ(backbone.sets.back().row, 9);
  EXPECT_EQ(backbone.sets.back().last, 1);
  for (size_t i = 0; i + 1 < backbone.sets.size(); ++i) EXPECT_EQ(backbone.sets[i].last, 0);

  backbone.sets.clear();
  // Here the row comes before the column. Rows end at 9 and columns at 13; a cell outside is
  // dropped without an error code.
  EXPECT_EQ(pane->SendValue(10, 0, 0.5f, 1), 0);
  EXPECT_EQ(pane->SendValue(0, 14, 0.5f, 1), 0);
  EXPECT_EQ(pane->SendValue(-1, 0, 0.5f, 1), 0);
  EXPECT_TRUE(backbone.sets.empty());
}

// A 20 x 20 face: the top middle is 12 o'clock, the right middle 3.
TEST_F(SprayVariantPanelTest, TheSectorRunsClockwiseFromTwelveInTheColourOfTheSign) {
  // The sector's angle is the size of the value times a full turn; the sign picks only the
  // colours. With 0.5 it covers 180 degrees: (12, 17) lies at about 164 and is filled, (8, 17) at
  // about 196 and is not. With 0.25 it ends at 90, so (15, 4) at about 40 is filled and (15, 16)
  // at about 140 is rest. Zero takes the negative rest colour.
  const struct {
    float value;
    int x;
    int y;
    uint32_t colour;
  } cases[] = {
      {1.0f, 2, 10, Panel::kPositiveFilled},  {-1.0f, 17, 10, Panel::kNegativeFilled},
      {0.5f, 17, 10, Panel::kPositiveFilled}, {0.5f, 2, 10, Panel::kPositiveRest},
      {0.5f, 12, 17, Panel::kPositiveFilled}, {0.5f, 8, 17, Panel::kPositiveRest},
      {-0.5f, 17, 10, Panel::kNegativeFilled}, {-0.5f, 3, 10, Panel::kNegativeRest},
      {0.25f, 15, 4, Panel::kPositiveFilled}, {0.25f, 15, 16, Panel::kPositiveRest},
      {0.0f, 17, 10, Panel::kNegativeRest},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Pip::SectorColour(c.value, c.x, c.y, 20, 20), c.colour)
        << c.value << " at " << c.x << "," << c.y;

  // These two values stand on either side of the limit at which a gauge shows its face: 0.004 is
  // treated like zero, 0.005 is shown.
  backbone.gun.SetVariation(0.004f, 0, 0);
  backbone.gun.SetVariation(0.005f, 0, 1);
  Open();
  EXPECT_FALSE(pane->FindGauge(0, 0)->FindChildById(Panel::kFaceId)->IsVisible());
  EXPECT_TRUE(pane->FindGauge(0, 1)->FindChildById(Panel::kFaceId)->IsVisible());
  EXPECT_FALSE(pane->FindGauge(0, 2)->FindChildById(Panel::kFaceId)->IsVisible());
}

// An announcement shows the readout on its gauge with the value; the
// labels go right for gauges near the left edge and left near the right.
TEST_F(SprayVariantPanelTest, TheReadoutFollowsTheChangedGauge) {
  Open();
  Panel::SVariation cell{4, 0, 0.5f, 1};
  // The gun and the announcement carry the same value, so the check holds whichever of them the
  // panel reads.
  backbone.gun.SetVariation(0.5f, 4, 0);
  pane->OnMessage(Panel::kMessageVariation, &backbone, PayloadOf(&cell), 1);
  CWidget* readout = pane->GetReadout();
  ASSERT_NE(readout, nullptr);
  EXPECT_TRUE(readout->IsVisible());
  EXPECT_EQ(pane->AreLabelsLeft(), 0);
  // The text sits in the first child of the widget with this id, not in that widget itself.
  auto* value = dynamic_cast<CTxWidget*>(readout->FindChildById(0x7256616C)->GetChildAt(0));
  EXPECT_EQ(value->GetText().ToNarrow(), "50%");
  const auto text = [&](int id) {
    return dynamic_cast<CTxWidget*>(readout->FindChildById(id)->GetChildAt(0))->GetText().ToNarrow();
  };
  EXPECT_EQ(text(0x72426173), "Hue");
  EXPECT_EQ(text(0x72547374), "Constant");
  // Kept to show that the readout moves down when the change passes from row 4 to row 7.
  const int leftTop = readout->GetTopLeft().y;

  cell = {7, 13, -0.2f, 1};
  backbone.gun.SetVariation(-0.2f, 7, 13);
  pane->OnMessage(Panel::kMessageVariation, &backbone, PayloadOf(&cell), 1);
  EXPECT_EQ(pane->AreLabelsLeft(), 1);
  EXPECT_EQ(value->GetText().ToNarrow(), "-20%");
  EXPECT_GT(readout->GetTopLeft().y, leftTop);
  // The panel's own announcements are not shown twice.
  cell = {0, 0, 1.0f, 1};
  // With the panel as sender the 1.0 is ignored; the readout still shows the -20% of the cell
  // before.
  pane->OnMessage(Panel::kMessageVariation, pane, PayloadOf(&cell), 1);
  EXPECT_EQ(value->GetText().ToNarrow(), "-20%");
}

// Resting the pointer on a gauge shows its cell without any change or
// drag; the readout fades out once the pointer has left the gauges.
TEST_F(SprayVariantPanelTest, TheReadoutShowsTheGaugeUnderTheRestingPointer) {
  Open();
  // Changed straight in the gun after opening and without an announcement, so a readout of 75% can
  // only come from reading the cell when the pointer rests on it.
  backbone.gun.SetVariation(0.75f, 2, 3);
  CWindowBase* window = pane->GetFloatingWindow();
  ASSERT_NE(window, nullptr);
  auto* floating = dynamic_cast<CBackdrop*>(window->GetBackdrop());
  ASSERT_NE(floating, nullptr);
  floating->SetHoverTracking(1);
  CWidget* readout = pane->GetReadout();
  ASSERT_NE(readout, nullptr);
  ASSERT_FALSE(readout->IsVisible());
  const auto handle = dynamic_cast<CWinWindow*>(window)->GetHandle();
  // The injected move has to be delivered by the message loop before the hover is updated, and the
  // panel needs its ticks after that to bring up the readout.
  const auto restOn = [&](tCPoint point) {
    headless.GetBackend().InjectMouseMove(handle, point.x, point.y);
    platform::headless::RunUntilIdle(100);
    floating->UpdateHover();
    TicksFor(40, *pane);
  };
  // The window's pixels as it last presented them, and the dark ones of
  // them where the readout lies.
  using Shown = platform::headless::HeadlessBackend::WindowImage;
  const auto presented = [&] {
    Shown shown;
    headless.GetBackend().GetWindowImage(handle, shown);
    return shown;
  };
  // Counts within the readout's present rectangle, clipped to the image so that a readout reaching
  // over the edge reads no pixel outside it. Comparing two images after the same move therefore
  // compares the same area.
  const auto darkUnderReadout = [&](const Shown& shown) {
    tCPoint corner(0, 0);
    readout->LocalToWindowPoint(corner);
    int dark = 0;
    for (int y = std::max(0, corner.y); y < std::min(shown.height, corner.y + readout->GetHeight()); ++y)
      for (int x = std::max(0, corner.x); x < std::min(shown.width, corner.x + readout->GetWidth()); ++x) {
        // Pixels lie row by row: in an image 200 wide, (3, 2) is at index 403.
        const uint32_t pixel = shown.pixels[static_cast<size_t>(y) * shown.width + x];
        // All three colour bytes must be below 96; the top byte is left out of the test.
        if ((pixel & 0xFFu) < 0x60 && (pixel >> 8 & 0xFFu) < 0x60 && (pixel >> 16 & 0xFFu) < 0x60)
          ++dark;
      }
    return dark;
  };
  // As the program has shown the pane before the pointer comes to it.
  pane->GetFrame()->Present();
  const Shown before = presented();
  CWidget* gauge = pane->FindGauge(2, 3);
  tCPoint centre(gauge->GetWidth() / 2, gauge->GetHeight() / 2);
  gauge->LocalToWindowPoint(centre);
  restOn(centre);
  ASSERT_TRUE(readout->IsVisible());
  const auto text = [&](int id) {
    return dynamic_cast<CTxWidget*>(readout->FindChildById(id)->GetChildAt(0))->GetText().ToNarrow();
  };
  EXPECT_EQ(text(0x7256616C), "75%");
  EXPECT_EQ(text(0x72426173), "Size");
  EXPECT_EQ(text(0x72547374), "Hue");
  EXPECT_TRUE(backbone.sets.empty()) << "hovering changes nothing";
  // The margin of 100 pixels keeps a few stray dark ones from passing for the readout.
  EXPECT_GT(darkUnderReadout(presented()), darkUnderReadout(before) + 100)
      << "the window shows the readout";

  // This corner lies off the gauges. The longer run of ticks that follows gives the fade time to
  // finish.
  restOn({1, 1});
  TicksFor(900, *pane);
  EXPECT_FALSE(readout->IsVisible());
  EXPECT_EQ(darkUnderReadout(presented()), darkUnderReadout(before))
      << "the window no longer shows it";
}

TEST_F(SprayVariantPanelTest, AnotherToolHidesTheGridAndShowsTheNotice) {
  // Any id other than the sticker spray's will do; the gun stays reachable behind it.
  backbone.toolId = 4900;
  Open();
  EXPECT_FALSE(pane->GetGrid()->IsVisible());
  EXPECT_FALSE(Shown(Panel::kGridFrameId));
  EXPECT_TRUE(Shown(Panel::kNoticeId));
  backbone.toolId = Panel::kStickerSprayId;
  // The backbone's answer is switched back before the message goes out, so both name the same
  // tool.
  pane->OnMessage(Panel::kMessageToolChanged, nullptr, Panel::kStickerSprayId, 1);
  EXPECT_TRUE(pane->GetGrid()->IsVisible());
  EXPECT_FALSE(Shown(Panel::kNoticeId));
}

}  // namespace
