/*
 * Sends key presses to the shortcut handler and checks which run a command, which step the
 * selection and which are left for the widgets. Two fakes stand in the backbone and backdrop
 * places, so a test sets the program's state by writing plain fields that the handler's queries
 * read back. A press is judged by its return value, by the commands the interface manager recorded
 * and by the steps the fake backbone kept. SetUp gives B to the pencil command and the left arrow
 * to undo, so the arrow has a rival meaning under the selection tool.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "canvas/Canvas.h"
#include "framework/app/KeyCodes.h"
#include "framework/base/Result.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerMessages.h"
#include "settings/shortcuts/ShortcutHandler.h"
#include "tests/settings/shortcuts/ShortcutTesting.h"

namespace {

// Answers what the handler asks of the backbone and keeps the selection
// tool's steps.
class FakeBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    switch (code) {
      case CCanvas::kQueryCanvas:
        *PointerOf<CCanvas*>(payload) = canvas;
        return kResultHandled;
      case layer_message::kTextEditing:
        *PointerOf<int32_t>(payload) = textEditing;
        return kResultHandled;
      case CTN3UIManager::kMessageQueryCurrentTool:
        *PointerOf<int32_t>(payload) = tool;
        return kResultHandled;
      case CTN3ShortcutHandler::kMessageSelectionNudge: {
        // The payload points at two floats, x then y; they are copied so the test can compare them
        // after the call.
        const float* offset = PointerOf<const float>(payload);
        nudges.emplace_back(offset[0], offset[1]);
        return kResultHandled;
      }
      default:
        return 0;
    }
  }
  CCanvas* canvas = nullptr;
  int32_t textEditing = 0;
  int32_t tool = tool_id::kOilBrush;
  std::vector<std::pair<float, float>> nudges;
};

// The backdrop's answer for text edited under the transform overlay.
class FakeBackdrop : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code != CTN3ShortcutHandler::kQueryOverlayTextEditing) return 0;
    *PointerOf<int32_t>(payload) = overlayEditing;
    return kResultHandled;
  }
  int32_t overlayEditing = 0;
};

class ShortcutHandlerTest : public ShortcutTest {
 protected:
  void SetUp() override {
    ShortcutTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&backbone);
    tCCmdTarget::SetBackdropTarget(&backdrop);
    // The handler is fetched after the load. No shortcut file exists here, so the list stays empty
    // until SetShortcuts fills it below.
    manager->LoadShortcuts();
    handler = manager->GetHandler();
    ASSERT_NE(handler, nullptr);
    OwnedShortcuts keys;
    keys.list.Add(new CShortcutKeyData(MakeKey(kPencil, 'B')));
    keys.list.Add(new CShortcutKeyData(MakeKey(kUndo, kKeyCodeLeft)));
    ASSERT_EQ(manager->SetShortcuts(&keys.list), 0);
  }
  void TearDown() override {
    // The fakes are members of this fixture, so the static target pointers must be cleared before
    // they are destroyed.
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    ShortcutTest::TearDown();
  }

  FakeBackbone backbone;
  FakeBackdrop backdrop;
  CShortcutManagerBase* handler = nullptr;
};

TEST_F(ShortcutHandlerTest, AnAssignedKeyRunsItsCommandAndOthersGoOnToTheWidgets) {
  EXPECT_EQ(handler->HandleShortcut('B', 0, 0, 0), kResultHandled);
  EXPECT_EQ(handler->HandleShortcut('N', 0, 0, 0), 0);
  // The second argument is shift: the record for B has no modifier, so Shift+B is a different key.
  EXPECT_EQ(handler->HandleShortcut('B', 1, 0, 0), 0);
  EXPECT_EQ(ui.executed, std::vector<uint32_t>{kPencil});
}

// Keys that text editing, a stroke or a gesture wants are not shortcuts
// meanwhile.
TEST_F(ShortcutHandlerTest, EditedTextStrokesAndGesturesKeepTheirKeys) {
  CCanvas canvas;
  struct SCase {
    const char* name;
    int32_t textEditing;
    int32_t overlayEditing;
    int gesture;
    int stroke;
  };
  for (const SCase c : {SCase{"text layer edited", 1, 0, 0, 0},
                        SCase{"text edited under the overlay", 0, 1, 0, 0},
                        SCase{"touch gesture on the canvas", 0, 0, 1, 0},
                        SCase{"stroke painting on the canvas", 0, 0, 0, 1}}) {
    SCOPED_TRACE(c.name);
    // Both flags and both canvas states are set on each round, so a case cannot inherit the state
    // of the one before.
    backbone.textEditing = c.textEditing;
    backdrop.overlayEditing = c.overlayEditing;
    canvas.viewGestureBusy = c.gesture;
    canvas.SetStrokeActive(c.stroke);
    backbone.canvas = &canvas;
    EXPECT_EQ(handler->HandleShortcut('B', 0, 0, 0), 0);
    // Under the selection tool the left arrow would step the selection, and otherwise it would run
    // undo; neither may happen here. The tool is put back so the next case presses B with the
    // brush.
    backbone.tool = tool_id::kSelection;
    EXPECT_EQ(handler->HandleShortcut(kKeyCodeLeft, 0, 0, 0), 0);
    backbone.tool = tool_id::kOilBrush;
  }
  EXPECT_TRUE(ui.executed.empty());
  EXPECT_TRUE(backbone.nudges.empty());
}

TEST_F(ShortcutHandlerTest, ArrowKeysStepTheSelectionToolAndOtherwiseAreShortcuts) {
  backbone.tool = tool_id::kSelection;
  const struct {
    int keyCode;
    int shift;
    std::pair<float, float> step;
  } cases[] = {{kKeyCodeLeft, 0, {-1.0f, 0.0f}},  {kKeyCodeRight, 0, {1.0f, 0.0f}},
               {kKeyCodeUp, 0, {0.0f, -1.0f}},    {kKeyCodeDown, 0, {0.0f, 1.0f}},
               {kKeyCodeLeft, 1, {-10.0f, 0.0f}}, {kKeyCodeDown, 1, {0.0f, 10.0f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyCode);
    backbone.nudges.clear();
    // The other two modifiers are held down in each case and neither block nor change the step.
    // Shift alone makes it ten times longer: left gives -1, shift and left -10.
    EXPECT_EQ(handler->HandleShortcut(c.keyCode, c.shift, 1, 1), kResultHandled);
    ASSERT_EQ(backbone.nudges.size(), 1u);
    EXPECT_EQ(backbone.nudges[0], c.step);
  }
  EXPECT_TRUE(ui.executed.empty());
  // With the pencil the same left arrow is an ordinary shortcut again and runs undo.
  backbone.tool = tool_id::kPencil;
  backbone.nudges.clear();
  EXPECT_EQ(handler->HandleShortcut(kKeyCodeLeft, 0, 0, 0), kResultHandled);
  EXPECT_TRUE(backbone.nudges.empty());
  EXPECT_EQ(ui.executed, std::vector<uint32_t>{kUndo});
}

TEST_F(ShortcutHandlerTest, WithoutAManagerNoKeyIsTaken) {
  CTN3ShortcutHandler orphan;
  EXPECT_EQ(orphan.HandleShortcut('B', 0, 0, 0), 0);
  EXPECT_EQ(orphan.SetManager(nullptr), kResultBadParameter);
  EXPECT_TRUE(ui.executed.empty());
}

}  // namespace
