// The program asked to end while a view drag, the Shift drag that sizes
// the tool, a colour-sample drag (Alt or the sampler), the Control or Alt
// drag of a pane's grip or the transform overlay's drag of an imported
// picture runs, the button still down and the pointer still moving: by a
// close of the window or by the end of the session.
// The tick the drag's pump runs takes the request, which shuts the
// interface and closes the window; the drag must end there and then
// without touching what went, and the program ends as asked. The
// sanitizer build sees a touch of what was freed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/app/WindowProcedureDepth.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/Widget.h"
#include "paint/ToolIds.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "tests/app/PaneWindowPoints.h"
#include "tests/app/PlacedPictureCells.h"
#include "tests/app/ProgramRunTesting.h"
#include "tools/base/XFormOverlayManager.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/LayerPane.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kTickLimit = 400;

enum class Ending { kClose, kSessionEnd };

// Where the press lands: on the middle of the painting or of the layer
// pane's grip, or on an imported picture's transform overlay, inside the
// picture or on its bottom-right handle.
enum class Target { kPainting, kPaneGrip, kImportedPicture, kImportedHandle };

// Picks the tool, shows the layer pane when asked, presses the button on
// the target once it is in place with the key held (none when 0) and
// drags; on a tick while the drag runs the pointer moves on and the
// program is asked to end.
class QuitDuringDragApp : public CDWKApp {
 public:
  QuitDuringDragApp(platform::headless::HeadlessPlatform& headless, int tool, int button, int key,
                    Target target, Ending ending)
      : m_headless(headless),
        m_tool(tool),
        m_button(button),
        m_key(key),
        m_target(target),
        m_ending(ending) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (asked) {
      // A drag that holds the end (the selection's) ends first, and the
      // close then asks about the change it made: the run leaves unsaved.
      if (!IsQuitting() && GetWindowProcedureDepth() == 0 && SavePromptShown()) {
        promptShown = true;
        QuitWithoutSaving(*this);
      }
      return result;
    }
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    // The view drags run while no press is being handled; the others tick
    // inside the press's window procedure.
    const bool dragging =
        canvas->GetViewDragActive() || !canvas->GetPointerIdle() || GetWindowProcedureDepth() > 0;
    if (ticks == 1) {
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, m_tool);
      // A drag that an earlier run's end cut short left the button down;
      // held at the import, it would drag the picture at once.
      if (Imported() && IsLeftButtonDown())
        m_headless.GetBackend().InjectMouseButton(GetMainWindow()->GetHandle(), 0, false, 0, 0);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ticks == 2 && m_target == Target::kPaneGrip) {
      GetUIManager()->ShowPane(CTN3LayerPane::kPaneId, 0, nullptr, 0, 0, nullptr);
    } else if (ticks == 2 && Imported()) {
      AddPicture(*GetUIManager(), 200, 120);
    } else if (!pressed && ticks >= 3 && (m_target != Target::kPaneGrip || SettledPane()) &&
               (!Imported() || OverlayShown())) {
      m_window = GetMainWindow()->GetHandle();
      const tCRect frame = canvas->GetWidget()->GetFrame();
      m_at = {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
      if (m_target == Target::kPaneGrip) {
        const CTN3Pane* pane = SettledPane();
        m_at = ClientCentre(pane->GetGrip());
        if (CWindowBase* floating = pane->GetFloatingWindow()) m_window = HandleOf(floating);
      }
      if (Imported()) {
        // The handles lie where the view shows the picture's corners.
        const tCPointF* corners = GetBackbone()->GetTransformOverlay().GetHandlePoints();
        const tCPointF at = m_target == Target::kImportedHandle
                                ? corners[2]
                                : tCPointF((corners[0].x + corners[2].x) / 2.0f,
                                           (corners[0].y + corners[2].y) / 2.0f);
        m_at = frame.TopLeft() +
               tCPoint(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
      }
      std::vector<Step> steps{Step::Move(m_at.x, m_at.y)};
      if (m_key) steps.push_back(Step::Key(m_key, true));
      for (const Step step :
           {Step::Button(m_button, true, m_at.x, m_at.y), Step::Move(m_at.x + 20, m_at.y + 10),
            Step::Move(m_at.x + 40, m_at.y + 20)})
        steps.push_back(step);
      m_headless.GetBackend().ScriptInput(m_window, steps);
      pressed = true;
    } else if (pressed && dragging && m_headless.GetBackend().GetScriptedStepsLeft() == 0) {
      sawDrag = true;
      AskToEnd();
    } else if (ticks >= kTickLimit && !IsQuitting()) {
      QuitWithoutSaving(*this);
    }
    return result;
  }

  int ticks = 0;
  int picked = -1;
  bool pressed = false;
  bool sawDrag = false;
  bool asked = false;
  bool promptShown = false;

 private:
  bool SavePromptShown() const {
    const CTN3Pane* prompt =
        GetUIManager()->FindPane(CTN3UIManager::kSavePromptPane, nullptr, 0, nullptr);
    return prompt && (prompt->IsOpen() || prompt->IsShown());
  }

  void AskToEnd() {
    asked = true;
    const platform::WindowHandle window = GetMainWindow()->GetHandle();
    // The loop's next look at the pointer finds it moved.
    m_headless.GetBackend().InjectMouseMove(m_window, m_at.x + 60, m_at.y + 30);
    if (m_ending == Ending::kSessionEnd) {
      OnTerminate(0);
      return;
    }
    constexpr uint32_t kMessageModifiedFlag = 0xFF00000Eu;
    int32_t unchanged = 0;
    SendToBackbone(kMessageModifiedFlag, this, PayloadOf(&unchanged));
    platform::SendMessage(window, platform::kMessageClose, 0, 0);
  }

  bool Imported() const {
    return m_target == Target::kImportedPicture || m_target == Target::kImportedHandle;
  }
  bool OverlayShown() {
    const CXFormOverlayManager& overlay = GetBackbone()->GetTransformOverlay();
    return overlay.IsActive() && overlay.HandlesValid();
  }

  // The layer pane once it is shown with its grip and no transition runs;
  // null before.
  const CTN3Pane* SettledPane() const {
    const CTN3Pane* pane = GetUIManager()->FindPane(CTN3LayerPane::kPaneId, nullptr, 0, nullptr);
    if (!pane || !pane->IsShown() || !pane->GetGrip() || pane->GetTransition()) return nullptr;
    return pane;
  }

  platform::headless::HeadlessPlatform& m_headless;
  int m_tool;
  int m_button;
  int m_key;
  Target m_target;
  Ending m_ending;
  platform::WindowHandle m_window = 0;
  tCPoint m_at;
};

using PointerDragQuitRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

struct SDrag {
  int tool;
  int button;
  int key;
  Target target;
};

// Each drag with each ending, in one program run each; a close asks to
// save when the drag changed the painting.
void EndDuringEachDrag(platform::headless::HeadlessPlatform& headless,
                       const std::function<int(CDWKApp&)>& run, std::initializer_list<SDrag> drags,
                       bool changesThePainting) {
  for (const Ending ending : {Ending::kClose, Ending::kSessionEnd}) {
    for (const SDrag drag : drags) {
      SCOPED_TRACE(testing::Message() << "ending " << static_cast<int>(ending) << " tool "
                                      << drag.tool << " button " << drag.button << " key "
                                      << drag.key << " target " << static_cast<int>(drag.target));
      QuitDuringDragApp app(headless, drag.tool, drag.button, drag.key, drag.target, ending);
      ASSERT_EQ(run(app), 0);
      ASSERT_EQ(app.picked, 0);
      EXPECT_TRUE(app.sawDrag) << "the drag never ran";
      EXPECT_TRUE(app.asked) << "the program ended before it was asked to";
      EXPECT_EQ(app.promptShown, changesThePainting && ending == Ending::kClose);
    }
  }
}

TEST_F(PointerDragQuitRunTest, ADragEndsWhenTheProgramIsAskedToEndDuringIt) {
  EndDuringEachDrag(headless, [this](CDWKApp& app) { return Run(app); },
                    {SDrag{tool_id::kMove, 0, 0, Target::kPainting},
                     SDrag{tool_id::kRotate, 0, 0, Target::kPainting},
                     SDrag{tool_id::kScale, 0, 0, Target::kPainting},
                     SDrag{tool_id::kOilBrush, 1, 0, Target::kPainting},
                     SDrag{tool_id::kOilBrush, 0, platform::kKeyShift, Target::kPainting},
                     SDrag{tool_id::kOilBrush, 0, platform::kKeyMenu, Target::kPainting},
                     SDrag{tool_id::kSampler, 0, 0, Target::kPainting},
                     SDrag{tool_id::kOilBrush, 0, platform::kKeyControl, Target::kPaneGrip},
                     SDrag{tool_id::kOilBrush, 0, platform::kKeyMenu, Target::kPaneGrip}},
                    false);
}

// The selection tool's drag, whose shape is made after its loop ends, ends
// as a release would before the program does, and the close then asks
// about the new selection. A fixture of its own: a right-button drag ended
// by a quit leaves that button held, which cancels a selection.
TEST_F(PointerDragQuitRunTest, ASelectionDragEndsWhenTheProgramIsAskedToEndDuringIt) {
  EndDuringEachDrag(headless, [this](CDWKApp& app) { return Run(app); },
                    {SDrag{tool_id::kSelection, 0, 0, Target::kPainting}}, true);
}

// The transform overlay's drag of a picture just imported, inside it and
// on a handle: the drag ends as a release would, then the program. A
// fixture for each: a run after a session's end that such a drag held
// does not see its press.
TEST_F(PointerDragQuitRunTest, AnImportedPictureDragEndsWhenTheProgramIsAskedToEndDuringIt) {
  EndDuringEachDrag(headless, [this](CDWKApp& app) { return Run(app); },
                    {SDrag{tool_id::kOilBrush, 0, 0, Target::kImportedPicture}}, false);
}

TEST_F(PointerDragQuitRunTest, AnImportedPictureHandleDragEndsWhenTheProgramIsAskedToEndDuringIt) {
  EndDuringEachDrag(headless, [this](CDWKApp& app) { return Run(app); },
                    {SDrag{tool_id::kOilBrush, 0, 0, Target::kImportedHandle}}, false);
}

}  // namespace
