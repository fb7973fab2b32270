#include "framework/widgets/TxWidget.h"
#include "tests/ui/pods/PodTesting.h"
#include "ui/kit/MenuManager.h"

namespace {

constexpr uint32_t kToggleLayerPanel = 0xB2DFA0A7u;

class PodClickTest : public PodTest {
 protected:
  using Step = platform::headless::HeadlessBackend::InputStep;
  // Presses the pod at its centre, holds the button while the pointer
  // wanders along the offsets (one move a step), and releases it where the
  // last one left it: the milliseconds of the fake clock the press took.
  int Press(int podId, const std::vector<int>& xOffsets) {
    const tCPoint at = CentreOf(podId);
    std::vector<Step> steps{Step::Button(0, true, at.x, at.y)};
    int x = at.x;
    for (int dx : xOffsets) {
      x = at.x + dx;
      steps.push_back(Step::Move(x, at.y));
    }
    steps.push_back(Step::Button(0, false, x, at.y));
    const uint32_t start = headless.GetClock().Milliseconds();
    backend().ScriptInput(handle, steps);
    platform::headless::RunUntilIdle(1000);
    return static_cast<int>(headless.GetClock().Milliseconds() - start);
  }
  // Steps that hold the pointer still, as many as take about the time.
  std::vector<int> Still(int milliseconds) {
    return std::vector<int>(static_cast<size_t>(milliseconds * kCalibrationSteps / calibration), 0);
  }
  // The press loop takes in several steps a pass: how long one step holds
  // the button is found by a click on the samples pod.
  void MeasureStep() {
    calibration = Press(CTN3PodManager::kSwatchPod, std::vector<int>(kCalibrationSteps, 0));
    manager.ran.clear();
  }
  static constexpr int kCalibrationSteps = 100;
  // The milliseconds the calibration's steps took.
  int calibration = 300;
};

TEST_F(PodClickTest, AShortPressOnTheLayersPodTogglesItsPanelALongOneNot) {
  StartPods();
  MeasureStep();
  const int shortPress = Press(CTN3PodManager::kLayerPod, Still(200));
  EXPECT_GE(shortPress, 180);
  EXPECT_LT(shortPress, 251);
  EXPECT_EQ(manager.ran, std::vector<uint32_t>{kToggleLayerPanel});
  manager.ran.clear();
  EXPECT_GE(Press(CTN3PodManager::kLayerPod, Still(300)), 251);
  EXPECT_TRUE(manager.ran.empty());
}

// A menu's choice is broadcast with the menu's id in the sender's place: a
// number the pods never take for an object.
TEST_F(PodClickTest, AMenuChoiceBroadcastWithItsMenusIdIsNoPodsReport) {
  StartPods();
  constexpr uint32_t kMenuChoice = 0xFF00110Du;
  constexpr intptr_t kLayerMenu = 100001;
  EXPECT_EQ(pods->OnMessage(kMenuChoice, reinterpret_cast<tCCmdTarget*>(kLayerMenu), 0, 1), 0);
  EXPECT_TRUE(manager.ran.empty());
}

TEST_F(PodClickTest, ALostReleaseEndsThePressWithoutClick) {
  StartPods();
  const tCPoint at = CentreOf(CTN3PodManager::kLayerPod);
  backend().ScriptInput(handle, {Step::Button(0, true, at.x, at.y), Step::CaptureLost()});
  platform::headless::RunUntilIdle(1000);
  EXPECT_TRUE(manager.ran.empty());
}

TEST_F(PodClickTest, TheToolPodOpensThePickerForAJitteryClickAndDragsTheSize) {
  CTN3PaneClassRegistration picker(CTN3PodManager::kToolPickerPane,
                                   ConstructPane<ToolPickerStandIn>);
  StartPods();
  // 4 pixels of jitter for 100 ms is a click.
  std::vector<int> jitter;
  MeasureStep();
  for (int i = 0; i < 100 * kCalibrationSteps / calibration; ++i)
    jitter.push_back(i % 16 < 8 ? 4 : -4);
  Press(CTN3PodManager::kToolPod, jitter);
  EXPECT_EQ(pods->IsPaneShown(CTN3PodManager::kToolPickerPane), 1);
  EXPECT_TRUE(backbone.properties.empty());
  ASSERT_EQ(pods->TogglePane(CTN3PodManager::kToolPickerPane, 0), 0);
  // 30 pixels right once the drag started: +0.30, and no click.
  struct Case {
    float start;
    float end;
  };
  for (const Case c : {Case{0.5f, 0.8f}, Case{0.9f, 1.0f}}) {
    backbone.size = c.start;
    backbone.properties.clear();
    // Each position held for a few steps, so that the loop sees it.
    std::vector<int> drag;
    for (int dx : {3, 6, 16, 26, 36}) drag.insert(drag.end(), 8, dx);
    Press(CTN3PodManager::kToolPod, drag);
    EXPECT_NEAR(backbone.size, c.end, 1e-5f) << c.start;
    EXPECT_FALSE(backbone.properties.empty());
    EXPECT_EQ(pods->IsPaneShown(CTN3PodManager::kToolPickerPane), 0);
  }
  auto* label = dynamic_cast<CTxWidget*>(
      PodWidget(CTN3PodManager::kToolPod)->FindChildById(CTN3ToolPod::kSizeLabelId));
  EXPECT_EQ(label->GetText(), tCString(u"100%"));
}

}  // namespace

namespace {

// The pods' context menus through the interface's menu manager.
class PodMenuTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    manager.SetMenuManager(&menus);
    StartPods();
  }
  void TearDown() override {
    manager.SetMenuManager(nullptr);
    PodTest::TearDown();
  }
  // The menu the pod's right click showed; an empty one when none.
  platform::headless::ScriptedMenus::Asked RightClick(int podId) {
    const size_t before = headless.GetMenus().GetAsked().size();
    pods->OnMessage(CTN2Control::kMessageRightClicked, pods->FindPod(podId), 0, 1);
    const auto asked = headless.GetMenus().GetAsked();
    return asked.size() > before ? asked.back() : platform::headless::ScriptedMenus::Asked();
  }
  static std::u16string FirstLabel(const platform::headless::ScriptedMenus::Asked& asked) {
    return asked.items.empty() ? std::u16string() : asked.items[0].label;
  }

  CTN3MenuManager menus;
};

TEST_F(PodMenuTest, EachPodShowsItsMenuAtItsCorner) {
  const struct {
    int podId;
    const char16_t* first;
  } cases[] = {
      {CTN3PodManager::kSettingsPod, u"Toggle Settings Panel"},
      {CTN3PodManager::kToolPod, u"Oil Brush"},
      {CTN3PodManager::kTracePod, u"Load Tracing Image"},
      {CTN3PodManager::kRefsPod, u"Load Reference Image"},
      {CTN3PodManager::kSwatchPod, u"Add Current Colour As Global Swatch"},
  };
  for (const auto& c : cases) {
    const auto asked = RightClick(c.podId);
    EXPECT_EQ(FirstLabel(asked), c.first) << c.podId;
    // The pod's bottom-left corner on the screen.
    CWidget* widget = PodWidget(c.podId);
    tCPoint corner(0, widget->GetHeight());
    widget->LocalToRootPoint(corner);
    EXPECT_EQ(asked.x, corner.x) << c.podId;
    EXPECT_EQ(asked.y, corner.y) << c.podId;
  }
  // The glass has no menu.
  EXPECT_TRUE(RightClick(CTN3PodManager::kGlassPod).items.empty());
}

TEST_F(PodMenuTest, TheLayerPodsMenuIsAboutTheCurrentLayer) {
  const auto asked = RightClick(CTN3PodManager::kLayerPod);
  EXPECT_EQ(FirstLabel(asked), u"Add New Layer");
  const CTN3MenuCustomData* layer = menus.FindCustomData(CTN3MenuManager::kLayerMenuKey);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->value, 0);
}

// A backbone with a tracing image whose colours auto trace takes.
class TracingBackbone : public PodBackbone {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (!set && (code == pod_message::kAutoTrace || code == pod_message::kHasTracingImage)) {
      *PointerOf<int32_t>(payload) = 1;
      return 0;
    }
    return PodBackbone::OnMessage(code, sender, payload, set);
  }
};

TEST_F(PodMenuTest, TheColourPodShowsItsMenuOnlyWhileAutoTraceTakesTheColours) {
  EXPECT_TRUE(RightClick(CTN3PodManager::kColourPod).items.empty());
  EXPECT_EQ(manager.ran, std::vector<uint32_t>{0xB2DFA171u});
  TracingBackbone tracing;
  tCCmdTarget::SetBackboneTarget(&tracing);
  EXPECT_EQ(FirstLabel(RightClick(CTN3PodManager::kColourPod)), u"Toggle Auto Trace");
  tCCmdTarget::SetBackboneTarget(&backbone);
  EXPECT_EQ(manager.ran.size(), 1u);
}

}  // namespace
