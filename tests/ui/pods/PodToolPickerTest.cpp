/*
 * Tests the tool picker pane: its highlighted button, its size label, the dragging and typing of a
 * size, its grip's menu and the stroke preview. The fixture puts tools into the backbone before
 * the pods start and the picker opens, then plays messages into the picker. A new size travels
 * from the picker to the backbone and from there back to the interface, where the tool pod shows
 * it too. The live preview tests also install a preview maker ahead of that opening, because the
 * preview is made during it.
 */
#include <memory>

#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "tests/ui/pods/PodTesting.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/PaneFrameMenuOpener.h"
#include "ui/pods/PodToolPicker.h"
#include "ui/pods/ToolPreview.h"

namespace {

constexpr uint32_t kPointer = 0xFF00103Bu;
// Widget ids of buttons. In these tests tool 4900 lights the first and 4901 the last, while the
// middle one belongs to a tool that the fixture does not supply.
constexpr int kOilButton = 109261;
constexpr int kKnifeButton = 109263;
constexpr int kPencilButton = 109266;

class PodToolPickerTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    // The tools the program's factory makes.
    for (int id : {4900, 4901, 4906, 4914, 4916, 4922}) {
      // made owns the tools and the backbone's list only points to them. They must be listed
      // before StartPods, and before the picker opens and finds out which buttons to grey.
      made.push_back(std::make_unique<StandInTool>(id));
      backbone.tools.Add(made.back().get());
    }
    StartPods();
    picker = dynamic_cast<CTN3PodToolPicker*>(
        manager.FindPane(CTN3PodToolPicker::kPaneId, pods.get(), 1, container));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->Open(0, 0, 0, 0, nullptr), 0);
  }
  void TearDown() override {
    // The tools are freed last, after the base has taken down the pods and the manager, which may
    // still refer to them until then.
    if (picker) picker->Close(0, 0, 0, 0);
    PodTest::TearDown();
    made.clear();
  }
  CTN2Control* ControlOf(int widgetId) {
    const CTN3ControlList& controls = picker->GetControls();
    for (int i = 0; i < controls.GetCount(); ++i)
      if (controls.GetAt(i)->GetWidget()->GetId() == widgetId) return controls.GetAt(i);
    return nullptr;
  }
  std::vector<int> Highlighted() {
    // Collects all highlighted buttons instead of stopping at the first, so a test also fails when
    // an old highlight was left on.
    std::vector<int> ids;
    for (int id = CTN3PodToolPicker::kFirstButtonId; id <= CTN3PodToolPicker::kLastButtonId; ++id)
      if (CTN2Control* button = ControlOf(id); button && button->GetHighlightState() == 1)
        ids.push_back(id);
    return ids;
  }
  int Pointer(int x, int phase) {
    // The record is x, y and phase, with y fixed at 10. Phase 0 presses, 1 moves and 2 releases,
    // so a gesture has to be played in that order.
    int32_t record[3] = {x, 10, phase};
    return picker->OnMessage(kPointer, ControlOf(CTN3PodToolPicker::kPreviewId), PayloadOf(record),
                             1);
  }
  int Reply(const char16_t* text) {
    // The payload is the address of a local string, so the picker has to read the reply before the
    // call returns.
    tCString reply(text);
    return picker->OnMessage(CTN3UIManager::kMessagePromptReply, nullptr, PayloadOf(&reply), 1);
  }

  CTN3PaneClassRegistration registration{CTN3PodToolPicker::kPaneId,
                                         ConstructPane<CTN3PodToolPicker>};
  std::vector<std::unique_ptr<StandInTool>> made;
  CTN3PodToolPicker* picker = nullptr;
};

TEST_F(PodToolPickerTest, TheHighlightedButtonFollowsTheCurrentTool) {
  // The fixture selects no tool itself: the oil button is lit because the backbone names 4900 as
  // the current tool when the picker opens. In the messages below, the payload is the tool's id
  // itself, not an address.
  EXPECT_EQ(Highlighted(), std::vector<int>{kOilButton});
  // The rotate tool has no button.
  picker->OnMessage(CTN3UIManager::kMessageToolSelected, nullptr, 4911, 1);
  EXPECT_TRUE(Highlighted().empty());
  picker->OnMessage(CTN3UIManager::kMessageToolSelected, nullptr, 4901, 1);
  EXPECT_EQ(Highlighted(), std::vector<int>{kPencilButton});
}

TEST_F(PodToolPickerTest, AToolTheProgramLacksIsGreyedAndItsClickRunsNothing) {
  EXPECT_EQ(ControlOf(kPencilButton)->IsEnabled(), 1);
  EXPECT_EQ(ControlOf(kKnifeButton)->IsEnabled(), 0);
  picker->OnMessage(CTN2Control::kMessageLeftClicked, ControlOf(kPencilButton), 0, 1);
  EXPECT_EQ(manager.ran, std::vector<uint32_t>{0xB2DFA06Au});
}

TEST_F(PodToolPickerTest, TheSizeLabelShowsThePercentageOrNothing) {
  EXPECT_EQ(picker->GetSizeLabel()->GetText(), tCString(u"50%"));
  // This message brings its size along: the label follows it although backbone.size is still 0.5.
  // The 0.4 percent is shown as 1%, not 0%.
  float size = 0.004f;
  picker->OnMessage(pod_message::kToolSize, nullptr, PayloadOf(&size), 1);
  EXPECT_EQ(picker->GetSizeLabel()->GetText(), tCString(u"1%"));
  // A size set elsewhere is announced as a changed setting.
  backbone.size = 1.17f;
  picker->OnMessage(0xFF001045u, nullptr, 0, 1);
  EXPECT_EQ(picker->GetSizeLabel()->GetText(), tCString(u"117%"));
  backbone.hasSize = 0;
  picker->OnMessage(0xFF0010F9u, nullptr, 0, 1);
  EXPECT_EQ(picker->GetSizeLabel()->IsVisible(), 0);
  // Without a size the preview neither drags nor asks.
  EXPECT_EQ(Pointer(50, 0), 2);
  EXPECT_EQ(Pointer(70, 1), 2);
  EXPECT_EQ(Pointer(70, 2), 2);
  EXPECT_TRUE(backbone.properties.empty());
  EXPECT_TRUE(manager.ran.empty());
}

TEST_F(PodToolPickerTest, ADragSetsTheSizeAndASmallOneAsks) {
  backbone.size = 0.5f;
  EXPECT_EQ(Pointer(50, 0), 2);
  EXPECT_EQ(Pointer(60, 1), 2);
  // 10 pixels to the right add 0.03 to the 0.5 the drag began with, or 0.003 a pixel. Releasing
  // after a real drag must not open the prompt.
  EXPECT_FLOAT_EQ(backbone.size, 0.53f);
  EXPECT_EQ(Pointer(60, 2), 2);
  EXPECT_TRUE(manager.ran.empty());
  // The tool pod shows the new size.
  auto* label = dynamic_cast<CTxWidget*>(
      PodWidget(CTN3PodManager::kToolPod)->FindChildById(CTN3ToolPod::kSizeLabelId));
  EXPECT_EQ(label->GetText(), tCString(u"53%"));
  // And so does the picker's own label, while the drag goes on.
  EXPECT_EQ(picker->GetSizeLabel()->GetText(), tCString(u"53%"));
  // 3 pixels right and back: no drag, and the prompt asks.
  backbone.properties.clear();
  // The size log is checked after the whole gesture, so even the move to 53 may not have set a
  // size. A 3 pixel move is thus still a click, whereas the 10 pixels above were a drag.
  Pointer(50, 0);
  Pointer(53, 1);
  Pointer(50, 1);
  Pointer(50, 2);
  EXPECT_TRUE(backbone.properties.empty());
  EXPECT_EQ(manager.ran, std::vector<uint32_t>{CTN3PodToolPicker::kShowStringPrompt});
}

TEST_F(PodToolPickerTest, TypedSizesAreReadAsNumbersAndKeptInTheToolsRange) {
  struct Case {
    const char16_t* text;
    bool sets;
    float size;
  };
  // The number is a percentage: "12.5" gives 0.125. Unlike the menu bar's zoom field, infinite and
  // overflowing input is accepted and held to the upper end, 5.0. nan, a comma and a trailing
  // percent sign are refused.
  const Case cases[] = {
      {u"250", true, 2.5f},    {u"600", true, 5.0f},   {u"-5", true, 0.0f},  {u" 37 ", true, 0.37f},
      {u"12.5", true, 0.125f}, {u"1e400", true, 5.0f}, {u"inf", true, 5.0f}, {u"text", false, 0.0f},
      {u"12,5", false, 0.0f},  {u"nan", false, 0.0f},  {u"", false, 0.0f},   {u"50%", false, 0.0f},
  };
  for (const Case& c : cases) {
    backbone.properties.clear();
    // The reply counts as handled (0) even when its text is refused, so whether a size was set
    // shows in properties alone.
    EXPECT_EQ(Reply(c.text), 0);
    if (!c.sets) {
      EXPECT_TRUE(backbone.properties.empty()) << tCString(c.text).ToNarrow();
      continue;
    }
    ASSERT_EQ(backbone.properties.size(), 1u) << tCString(c.text).ToNarrow();
    EXPECT_EQ(backbone.properties[0].id, pod_message::kSizeProperty);
    EXPECT_FLOAT_EQ(backbone.properties[0].value, c.size) << tCString(c.text).ToNarrow();
  }
}

TEST_F(PodToolPickerTest, ItsOpeningTakesTheToolPodsPlace) {
  EXPECT_EQ(PodWidget(CTN3PodManager::kToolPod)->IsVisible(), 0);
  const tCRect frame = picker->GetFrame()->GetFrame();
  // The picker sits in the lower left corner of the 800 x 600 window, one margin from both edges.
  EXPECT_EQ(frame.left, CTN3PodManager::kMargin);
  EXPECT_EQ(frame.bottom, kHeight - CTN3PodManager::kMargin);
}

}  // namespace

namespace {

// At namespace scope, so that the lambda below can fill it without a capture.
std::vector<int> gGripMenuDisabled;

TEST_F(PodToolPickerTest, TheGripsRightClickShowsTheFrameMenuOfTheDockedPane) {
  // The -1 is a mark the opener would clear. If the opener is not called, it stays and the
  // comparison fails.
  gGripMenuDisabled = {-1};
  SetPaneFrameMenuOpener([](CTN3Pane*, tCArray<int>& disabled) {
    gGripMenuDisabled.clear();
    for (int i = 0; i < disabled.GetCount(); ++i) gGripMenuDisabled.push_back(disabled[i]);
  });
  picker->OnMessage(CTN2Control::kMessageRightClicked, ControlOf(CTN3PodToolPicker::kGripId), 0, 1);
  // The opener is a global setting, so it is taken back before the test ends and later tests do
  // not call this lambda.
  SetPaneFrameMenuOpener(nullptr);
  EXPECT_EQ(gGripMenuDisabled,
            (std::vector<int>{CTN3Pane::kFrameMenuReset, CTN3Pane::kFrameMenuDock,
                              CTN3Pane::kFrameMenuRandomTilt}));
}

// The preview the application would paint: which widget it was bound to,
// how often it was asked for a stroke, and the screen's presents counted
// then, which show whether the window showed the preview after it.
struct SPreviewLog {
  // Noted for comparison only; the picker's widget is not owned here.
  CImWidget* widget = nullptr;
  int demos = 0;
  const CBackdrop* screen = nullptr;
  int presentsAtDemo = 0;
};
SPreviewLog g_previewLog;

class CLoggedPreview : public CToolPreview {
 public:
  int PaintDemo() override {
    // The count is taken at the moment of painting. A higher count afterwards means that the
    // window presented again once the stroke was there.
    if (g_previewLog.screen) g_previewLog.presentsAtDemo = g_previewLog.screen->GetPresentCount();
    // The comma counts the call and then returns 0, the success result.
    return ++g_previewLog.demos, 0;
  }
};

std::unique_ptr<CToolPreview> MakeLoggedPreview(CImWidget* widget) {
  // Called while the picker opens, and hands the new preview over to its caller. The log keeps
  // just the widget, which a test compares with the picker's own.
  g_previewLog.widget = widget;
  return std::make_unique<CLoggedPreview>();
}

class PodToolPickerLivePreviewTest : public PodToolPickerTest {
 protected:
  void SetUp() override {
    // The log is global and must be emptied before the base SetUp opens the picker, as that
    // opening already makes a preview and paints. The maker has to be installed by then too.
    g_previewLog = {};
    SetToolPreviewMaker(&MakeLoggedPreview);
    PodToolPickerTest::SetUp();
  }
  void TearDown() override {
    // The picker closes while the maker is still installed, and only then is the maker taken away
    // for later tests.
    PodToolPickerTest::TearDown();
    SetToolPreviewMaker(nullptr);
  }
};

TEST_F(PodToolPickerLivePreviewTest, TheStrokeIsPaintedAgainWhenTheToolOrItsSizeChanges) {
  ASSERT_NE(g_previewLog.widget, nullptr);
  EXPECT_EQ(g_previewLog.widget, picker->GetPreview());
  // How often opening paints is left open, as long as it is at least once. The later checks count
  // from here, and each message must add exactly one stroke.
  const int opened = g_previewLog.demos;
  EXPECT_GE(opened, 1) << "the opened picker shows the current tool";
  picker->OnMessage(CTN3UIManager::kMessageToolSelected, nullptr, 4901, 1);
  EXPECT_EQ(g_previewLog.demos, opened + 1);
  float size = 0.3f;
  picker->OnMessage(pod_message::kToolSize, nullptr, PayloadOf(&size), 1);
  EXPECT_EQ(g_previewLog.demos, opened + 2);
  picker->OnMessage(0xFF0010F9u, nullptr, 0, 1);
  EXPECT_EQ(g_previewLog.demos, opened + 3) << "a preset applied";
  picker->OnMessage(0xFF001045u, nullptr, 0, 1);
  EXPECT_EQ(g_previewLog.demos, opened + 4) << "the size dragged on the canvas";
  // After closing, a newly selected tool must leave the count alone. The fixture's TearDown closes
  // the picker once more.
  ASSERT_EQ(picker->Close(0, 0, 0, 0), 0);
  picker->OnMessage(CTN3UIManager::kMessageToolSelected, nullptr, 4900, 1);
  EXPECT_EQ(g_previewLog.demos, opened + 4) << "a closed picker paints no preview";
}

// A tool without a demonstration (move, text) leaves the preview cleared:
// the window must show it after that, not keep the last tool's stroke.
TEST_F(PodToolPickerLivePreviewTest, TheWindowShowsThePreviewOfTheNewToolAfterItWasPainted) {
  // Set after opening, so the log notes present counts just for the strokes painted from here on.
  g_previewLog.screen = backdrop;
  for (const int toolId : {4910, 4919, 4901}) {
    SCOPED_TRACE(toolId);
    const int demos = g_previewLog.demos;
    picker->OnMessage(CTN3UIManager::kMessageToolSelected, nullptr, toolId, 1);
    // The painter is asked for tools without a demonstration as well, since that call is what
    // clears the old stroke. The assert also makes sure that presentsAtDemo belongs to this tool.
    ASSERT_EQ(g_previewLog.demos, demos + 1);
    // Strictly greater: a present before or during the painting would not do, because it could
    // still show the previous tool.
    EXPECT_GT(backdrop->GetPresentCount(), g_previewLog.presentsAtDemo);
  }
}

}  // namespace
