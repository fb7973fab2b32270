#include "framework/widgets/XFormWidget.h"
#include "tests/ui/pods/PodTesting.h"

namespace {

constexpr int kMargin = CTN3PodManager::kMargin;

class PodLayoutTest : public PodTest {
 protected:
  // The distance of the pod's bottom edge above the window's.
  int Rise(int podId) { return kHeight - Frame(podId).bottom; }
  // The distance of the pod's right edge from the window's.
  int Inset(int podId) { return kWidth - Frame(podId).right; }
  void Announce(CTN3Pane* pane, int closing) {
    pods->OnMessage(CTN3Pane::kMessagePaneOpening, pane, closing, 1);
  }
};

TEST_F(PodLayoutTest, TheCornersStandAsTheirTablesSay) {
  StartPods();
  const int podWidth = PodWidget(CTN3PodManager::kToolPod)->GetWidth();
  const int podHeight = PodWidget(CTN3PodManager::kToolPod)->GetHeight();
  // The bottom-left column from the bottom up, the presets pod beyond the
  // tool pod.
  const int column[] = {CTN3PodManager::kToolPod, CTN3PodManager::kSettingsPod,
                        CTN3PodManager::kStencilPod, CTN3PodManager::kStickerPod};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Frame(column[i]).left, kMargin) << column[i];
    EXPECT_EQ(Rise(column[i]), kMargin + i * (podHeight + kMargin)) << column[i];
  }
  EXPECT_EQ(Frame(CTN3PodManager::kPresetsPod).left, podWidth + 2 * kMargin);
  EXPECT_EQ(Rise(CTN3PodManager::kPresetsPod), kMargin);
  // The bottom-right column up the right edge; the glass starts hidden, so
  // the samples pod leads the row.
  const int right[] = {CTN3PodManager::kColourPod, CTN3PodManager::kRefsPod,
                       CTN3PodManager::kTracePod, CTN3PodManager::kLayerPod};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Inset(right[i]), kMargin) << right[i];
    EXPECT_EQ(Rise(right[i]), kMargin + i * (podHeight + kMargin)) << right[i];
  }
  EXPECT_EQ(PodWidget(CTN3PodManager::kGlassPod)->IsVisible(), 0);
  EXPECT_EQ(Inset(CTN3PodManager::kSwatchPod), podWidth + 2 * kMargin);
  // The menu pod in the top-left corner.
  EXPECT_EQ(Frame(CTN3PodManager::kMenuPod).TopLeft(), tCPoint(kMargin, kMargin));
}

TEST_F(PodLayoutTest, ARemovedToolPodMovesTheColumnDownAndTogglingTwiceRestores) {
  StartPods();
  const tCRect settingsBefore = Frame(CTN3PodManager::kSettingsPod);
  const int podWidth = PodWidget(CTN3PodManager::kSettingsPod)->GetWidth();
  EXPECT_EQ(pods->TogglePodRemoved(CTN3PodManager::kToolPod, 0), 0);
  EXPECT_EQ(PodWidget(CTN3PodManager::kToolPod)->IsVisible(), 0);
  EXPECT_EQ(Rise(CTN3PodManager::kSettingsPod), kMargin);
  EXPECT_EQ(Frame(CTN3PodManager::kPresetsPod).left, podWidth + 2 * kMargin);
  EXPECT_EQ(pods->GetRemovedPods(), std::vector<int32_t>{CTN3PodManager::kToolPod});
  EXPECT_EQ(pods->TogglePodRemoved(CTN3PodManager::kToolPod, 0), 0);
  EXPECT_TRUE(pods->GetRemovedPods().empty());
  EXPECT_EQ(PodWidget(CTN3PodManager::kToolPod)->IsVisible(), 1);
  EXPECT_EQ(Frame(CTN3PodManager::kSettingsPod), settingsBefore);
}

TEST_F(PodLayoutTest, TheOpenToolPickerTakesTheToolPodsPlace) {
  CTN3PaneClassRegistration picker(CTN3PodManager::kToolPickerPane,
                                   ConstructPane<ToolPickerStandIn>);
  StartPods();
  ASSERT_EQ(pods->TogglePane(CTN3PodManager::kToolPickerPane, 0), 0);
  CTN3Pane* pane = manager.FindPane(CTN3PodManager::kToolPickerPane, nullptr, 0, nullptr);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->IsShown(), 1);
  const tCRect frame = pane->GetFrame()->GetFrame();
  EXPECT_EQ(frame.left, kMargin);
  EXPECT_EQ(frame.bottom, kHeight - kMargin);
  EXPECT_EQ(PodWidget(CTN3PodManager::kToolPod)->IsVisible(), 0);
  // The column starts above the pane, the row beyond it.
  EXPECT_EQ(Rise(CTN3PodManager::kSettingsPod), kMargin + frame.bottom - frame.top + kMargin);
  EXPECT_EQ(Frame(CTN3PodManager::kPresetsPod).left, frame.right - frame.left + 2 * kMargin);
  // Closed again, the tool pod is back where it was.
  ASSERT_EQ(pods->TogglePane(CTN3PodManager::kToolPickerPane, 0), 0);
  EXPECT_EQ(PodWidget(CTN3PodManager::kToolPod)->IsVisible(), 1);
  EXPECT_EQ(Rise(CTN3PodManager::kToolPod), kMargin);
  EXPECT_EQ(Rise(CTN3PodManager::kSettingsPod),
            2 * kMargin + PodWidget(CTN3PodManager::kToolPod)->GetHeight());
}

// The pods beside the colour picker move by what its opening measured and
// come back by the same, even when the pane's size changed meanwhile (a
// panel scale set while it was open).
TEST_F(PodLayoutTest, TheColourPickerMovesItsNeighboursAndBackByTheStoredAmounts) {
  CTN3PaneClassRegistration picker(CTN3PodManager::kColourPickerPane,
                                   ConstructPane<ColourPickerStandIn>);
  for (const bool colourPodRemoved : {false, true}) {
    SCOPED_TRACE(colourPodRemoved ? "colour pod removed" : "colour pod present");
    StartPods();
    if (colourPodRemoved) pods->SetPodRemoved(CTN3PodManager::kColourPod, 1, 0);
    // A tool that carries paint shows the glass.
    backbone.canClean = 1;
    pods->OnMessage(0xFF001061u, nullptr, 0, 1);
    ASSERT_EQ(PodWidget(CTN3PodManager::kGlassPod)->IsVisible(), 1);
    const int layerRise = Rise(CTN3PodManager::kLayerPod);
    const int glassInset = Inset(CTN3PodManager::kGlassPod);
    CTN3Pane* pane = manager.FindPane(CTN3PodManager::kColourPickerPane, pods.get(), 1, container);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->Open(0, 0, 0, 0, nullptr), 0);
    const int paneWidth = pane->GetFrame()->GetWidth();
    const int paneHeight = pane->GetFrame()->GetHeight();
    const int rise = colourPodRemoved ? paneHeight + kMargin : paneHeight - 60;
    EXPECT_EQ(Rise(CTN3PodManager::kLayerPod), layerRise + rise);
    EXPECT_EQ(Inset(CTN3PodManager::kGlassPod), glassInset + paneWidth - 60);
    EXPECT_EQ(PodWidget(CTN3PodManager::kColourPod)->IsVisible(), 0);
    // Told twice, the opening moves them once.
    Announce(pane, 0);
    EXPECT_EQ(Rise(CTN3PodManager::kLayerPod), layerRise + rise);
    pane->GetFrame()->SetSize(90, 80, 0);
    ASSERT_EQ(pane->Close(0, 0, 0, 0), 0);
    EXPECT_EQ(Rise(CTN3PodManager::kLayerPod), layerRise);
    EXPECT_EQ(Inset(CTN3PodManager::kGlassPod), glassInset);
    EXPECT_EQ(PodWidget(CTN3PodManager::kColourPod)->IsVisible(), colourPodRemoved ? 0 : 1);
    pods.reset();
    manager.DeleteClosedPanes();
  }
}

TEST_F(PodLayoutTest, AStrokeHidesThePodsItCrossesUntilItEnds) {
  StartPods();
  pods->SetPodRemoved(CTN3PodManager::kStickerPod, 1, 0);
  pods->OnMessage(0xFF000010u, nullptr, 0, 1);
  // Over nothing: nothing goes.
  float nowhere[2] = {400.0f, 300.0f};
  pods->OnMessage(CTN3UIManager::kMessageStrokePoint, nullptr, PayloadOf(nowhere), 1);
  for (int podId : {CTN3PodManager::kToolPod, CTN3PodManager::kSettingsPod})
    EXPECT_EQ(PodWidget(podId)->IsVisible(), 1);
  for (int podId : {CTN3PodManager::kToolPod, CTN3PodManager::kSettingsPod}) {
    const tCRect frame = Frame(podId);
    float point[2] = {static_cast<float>(frame.left + 5), static_cast<float>(frame.top + 5)};
    pods->OnMessage(CTN3UIManager::kMessageStrokePoint, nullptr, PayloadOf(point), 1);
    EXPECT_EQ(PodWidget(podId)->IsVisible(), 0);
  }
  pods->OnMessage(CTN3UIManager::kMessageStrokeEnded, nullptr, -1, 1);
  for (int podId : {CTN3PodManager::kToolPod, CTN3PodManager::kSettingsPod})
    EXPECT_EQ(PodWidget(podId)->IsVisible(), 1);
  // The pod hidden before the stroke stays hidden.
  EXPECT_EQ(PodWidget(CTN3PodManager::kStickerPod)->IsVisible(), 0);
}

TEST_F(PodLayoutTest, OnlyARedrawWithHighWordZeroRefreshesTheLayerThumbnail) {
  StartPods();
  backbone.sent.clear();
  pods->OnMessage(0xFF001001u, nullptr, (int64_t{1} << 32) | 1, 1);
  EXPECT_EQ(backbone.CountSent(0xFF001041u), 0);
  pods->OnMessage(0xFF001001u, nullptr, 1, 1);
  EXPECT_EQ(backbone.CountSent(0xFF001041u), 1);
}

}  // namespace
