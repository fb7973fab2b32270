// The tracing pane as the program ships it, over a backbone that plays the
// tracing manager: its preview, its buttons' states, the dial both ways
// and what its buttons send.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/DialControl.h"
#include "ui/manager/PaneFactory.h"
#include "ui/panes/CanvasMoverPane.h"
#include "ui/panes/ContentPanes.h"
#include "ui/panes/LayerPane.h"
#include "ui/panes/RefsPane.h"
#include "ui/panes/ToolSettingsPane.h"
#include "ui/panes/TracingPane.h"

namespace {

// Answers the pane's questions as the tracing manager would and keeps what
// is set.
class TracingBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (set) {
      // Logged whatever the code, and answered with 0; of the values sent, the opacity alone is
      // stored.
      heard.push_back(code);
      if (code == 0xFF00002Eu) opacity = *PointerOf<float>(payload);
      return 0;
    }
    switch (code) {
      // The code decides what the payload points to: an image pointer, an int32_t or a float. A
      // null picture is still a successful answer and means there is none.
      case 0xFF00002Bu: *PointerOf<CImage*>(payload) = picture; return 0;
      case 0xFF000029u: *PointerOf<int32_t>(payload) = shown; return 0;
      case 0xFF00002Du: *PointerOf<int32_t>(payload) = mode; return 0;
      case 0xFF00002Eu: *PointerOf<float>(payload) = opacity; return 0;
      // Non-zero, so a question not listed here does not pass for an answered one.
      default: return 10;
    }
  }
  // Not owned. Null by default, so the pane opens without a picture.
  CImage* picture = nullptr;
  int32_t shown = 1;
  int32_t mode = 1;
  float opacity = 0.4f;
  // Codes of the set messages in order of arrival; back() is the latest.
  std::vector<uint32_t> heard;
};

class TracingPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&backbone);
  }
  void TearDown() override {
    // Released while the backbone is still registered, as the pane may send messages on its way
    // out.
    if (pane) manager.ReleasePane(pane);
    pane = nullptr;
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  CTN3TracingPane& Open() {
    pane = new CTN3TracingPane();
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    EXPECT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
    return *pane;
  }
  CImage* Preview() {
    auto* widget =
        dynamic_cast<CImWidget*>(pane->GetBody()->FindChildById(CTN3TracingPane::kPreviewId));
    // The test keeps this pointer across messages, so it relies on the pane repainting the same
    // image and not replacing it.
    return widget ? widget->GetImage() : nullptr;
  }
  TracingBackbone backbone;
  CTN3TracingPane* pane = nullptr;
};

}  // namespace

TEST_F(TracingPaneTest, ThePreviewIsGreyWithoutAPictureAndShowsASmallOneCentredAtItsSize) {
  CTN3TracingPane& tracing = Open();
  CImage* preview = Preview();
  ASSERT_NE(preview, nullptr);
  CImNav face(preview);
  const int w = face.GetWidth();
  const int h = face.GetHeight();
  EXPECT_EQ(face.GetRow(h / 2)[w / 2], CTN3TracingPane::kNoPicture);

  auto picture = std::make_unique<CImage>(20, 10, 0);
  CImNav(picture.get()).Fill(0xFF2040A0u);
  // The backbone's own picture stays null, so what the preview shows can come from this payload
  // alone.
  tracing.OnMessage(0xFF000028u, nullptr, PayloadOf(picture.get()), 1);
  CImNav shown(preview);
  EXPECT_EQ(shown.GetRow(h / 2)[w / 2], 0xFF2040A0u);
  // The pixel just left of the centred picture: at a width of 100 it covers columns 40 to 59 and
  // this looks at 39. The next line does the same for the row above it.
  EXPECT_EQ(shown.GetRow(h / 2)[(w - 20) / 2 - 1], CTN3TracingPane::kNoPicture);
  EXPECT_EQ(shown.GetRow((h - 10) / 2 - 1)[w / 2], CTN3TracingPane::kNoPicture);

  // Takes the picture away again, which brings the grey back.
  tracing.OnMessage(0xFF00002Cu, nullptr, 0, 1);
  EXPECT_EQ(CImNav(preview).GetRow(h / 2)[w / 2], CTN3TracingPane::kNoPicture);
}

TEST_F(TracingPaneTest, TheMoveButtonServesOnlyThePlacementsThatFollowTheCanvas) {
  CTN3TracingPane& tracing = Open();
  CTN2Control* move = tracing.FindControl(CTN3TracingPane::kTransformButtonId);
  ASSERT_NE(move, nullptr);
  EXPECT_FALSE(move->IsActive()) << "the pane opens on the backbone's mode 1";
  // The first entry spells out std::pair to fix the list's element type; the bare braces after it
  // could not.
  for (const auto& [mode, active] : {std::pair{0, false}, {2, false}, {3, true}, {4, true}}) {
    int32_t m = mode;
    tracing.OnMessage(0xFF00002Du, nullptr, PayloadOf(&m), 1);
    EXPECT_EQ(move->IsActive() != 0, active) << mode;
  }
  // The loop ends on mode 4, so the button is active when it is clicked.
  tracing.OnMessage(CTN3ControlPane::kMessageControlClicked, move, 0, 1);
  EXPECT_EQ(backbone.heard.back(), 0xFF001121u);
}

TEST_F(TracingPaneTest, TheDialShowsTheOpacityAndATurnSetsIt) {
  CTN3TracingPane& tracing = Open();
  CTN3DialControl* dial = tracing.GetDial();
  ASSERT_NE(dial, nullptr);
  EXPECT_FLOAT_EQ(dial->GetSignedValue(), 0.4f);
  float set = 0.75f;
  // From the manager to the dial; the turn below goes the other way, from the dial through the
  // pane to the backbone.
  tracing.OnMessage(0xFF00002Eu, nullptr, PayloadOf(&set), 1);
  EXPECT_FLOAT_EQ(dial->GetSignedValue(), 0.75f);

  float turned = 0.2f;
  tracing.OnMessage(CTN3DialControl::kMessageValueChosen, dial, PayloadOf(&turned), 1);
  EXPECT_FLOAT_EQ(backbone.opacity, 0.2f);
}

TEST_F(TracingPaneTest, TheProgramsPanesGiveTheFactoryTheTracingPane) {
  RegisterContentPanes();
  PaneConstructor construct = FindPaneConstructor(CTN3TracingPane::kPaneId);
  ASSERT_NE(construct, nullptr);
  // The factory's caller owns the pane, which is deleted here without having been opened.
  std::unique_ptr<CTN3Pane> made(construct());
  EXPECT_NE(dynamic_cast<CTN3TracingPane*>(made.get()), nullptr);
  // The registry is global and outlives the test, so the pane classes are taken out again.
  for (const int id : {CTN3LayerPane::kPaneId, CTN3CanvasMoverPane::kPaneId,
                       CTN3ToolSettingsPane::kPaneId, CTN3TracingPane::kPaneId,
                       CTN3RefsPane::kPaneId})
    UnregisterPaneClass(id);
}
