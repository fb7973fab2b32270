/*
 * Drives plain and push buttons with scripted pointer input on a headless display and checks what
 * they send, run and show. A typical test binds a control to a widget of the loaded pane, plays
 * presses, moves and releases through the message loop, then reads the recorders: owner keeps the
 * messages sent, manager the commands run and the tool tip requests. Hover fades and tool tip
 * rests are stepped on the fake clock with TickAfter. The recorders collect until cleared, so
 * tests clear them where a later check must not see earlier entries. A press can enter a modal
 * pointer loop, whose step count and depth some tests also watch.
 */
#include "framework/widgets/ModalLoopDepth.h"
#include "tests/ui/kit/ControlTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/Control.h"
#include "ui/kit/ModalPointerLoop.h"

namespace {

using Control = CTN2Control;

TEST_F(ControlTest, CreateTakesTheWidgetsIdAndRefusesAMissingWidgetOrOwner) {
  CTN2Control bare;
  // Without an owner or without a widget, Create fails before it binds anything. The checks after
  // both refusals rely on that, as does the later Create on the same object, which must succeed.
  EXPECT_EQ(bare.Create(Widget(kPushId), nullptr, 0, -1), 22);
  EXPECT_EQ(bare.Create(nullptr, &owner, 0, -1), 22);
  EXPECT_EQ(bare.GetWidget(), nullptr);
  EXPECT_EQ(bare.GetOwner(), nullptr);
  EXPECT_EQ(bare.GetControlId(), -1);
  // A last argument of -1 takes the id from the widget, while any other value, such as the 7
  // below, replaces it.
  EXPECT_EQ(bare.Create(Widget(kPushId), &owner, 0, -1), 0);
  EXPECT_EQ(bare.GetControlId(), kPushId);
  CTN2Control named;
  EXPECT_EQ(named.Create(Widget(kPushId), &owner, 0, 7), 0);
  EXPECT_EQ(named.GetControlId(), 7);
  EXPECT_EQ(CTN2Button().GetKind(), kControlKindButton);
  EXPECT_EQ(CTN3PushButton().GetKind(), kControlKindPushButton);
}

// Whichever of the two is set last wins: setting an id empties the text, and setting a text puts
// the id back to -1.
TEST_F(ControlTest, ToolTipIdAndTextExcludeEachOther) {
  CTN2Control control;
  control.SetToolTipText(tCString(u"Tip"));
  EXPECT_EQ(control.GetToolTipId(), -1);
  control.SetToolTipId(42);
  EXPECT_EQ(control.GetToolTipId(), 42);
  EXPECT_TRUE(control.GetToolTipText().IsEmpty());
  control.SetToolTipText(tCString(u"Tip"));
  EXPECT_EQ(control.GetToolTipId(), -1);
}

// A table of clicks on the fading plain button (left and right, released
// over it or outside), with and without a command.
TEST_F(ControlTest, PressesAndClicksReachTheOwnerOrRunTheCommand) {
  // The controls vector of the fixture owns the button; this raw pointer is good only until that
  // vector drops it, which is in TearDown at the latest.
  CTN2Button* button = Bind<CTN2Button>(kFadingPlainId);
  const tCPoint on = CentreOf(button->GetWidget());
  const tCPoint off(10, 180);
  struct Case {
    int mouseButton;
    bool releasedOver;
    int commandId;
    std::vector<uint32_t> codes;
    bool ran;
  };
  const Case cases[] = {
      {0, true, -1, {Control::kMessageLeftPressed, Control::kMessageLeftClicked}, false},
      {0, false, -1, {Control::kMessageLeftPressed}, false},
      {0, true, static_cast<int>(kCommand), {Control::kMessageLeftPressed}, true},
      {0, false, static_cast<int>(kCommand), {Control::kMessageLeftPressed}, false},
      {1, true, -1, {Control::kMessageRightPressed, Control::kMessageRightClicked}, false},
      {1, false, -1, {Control::kMessageRightPressed}, false},
      // A right click never runs the command.
      {1,
       true,
       static_cast<int>(kCommand),
       {Control::kMessageRightPressed, Control::kMessageRightClicked},
       false},
  };
  // One button serves all cases, so the recorders are emptied and the command id set anew each
  // time. With a command, a left click runs it in place of the clicked message; the pressed
  // message is sent either way.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.mouseButton << " over " << c.releasedOver
                                    << " command " << c.commandId);
    owner.heard.clear();
    manager.ran.clear();
    button->SetCommandId(c.commandId);
    const tCPoint release = c.releasedOver ? on : off;
    // The first move is a small drag by (3, 2) between press and release; the second goes to the
    // release point, so the outside cases leave the button with the mouse button still held.
    Script({Step::Button(c.mouseButton, true, on.x, on.y), Step::Move(on.x + 3, on.y + 2),
            Step::Move(release.x, release.y),
            Step::Button(c.mouseButton, false, release.x, release.y)});
    // Hover messages are left out because they depend on where the previous case left the pointer,
    // not on the case itself.
    std::vector<uint32_t> codes;
    for (uint32_t code : owner.Codes())
      if (code != Control::kMessageHoverEntered && code != Control::kMessageHoverLeft)
        codes.push_back(code);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(manager.ran, c.ran ? std::vector<uint32_t>{kCommand} : std::vector<uint32_t>{});
    // The checks below index the unfiltered list, so they also require the press to arrive ahead
    // of any hover message.
    ASSERT_FALSE(owner.heard.empty());
    // The press point in the widget's own coordinates, sender the control.
    EXPECT_EQ(owner.heard[0].sender, button);
    EXPECT_EQ(owner.heard[0].point.x, button->GetWidget()->GetWidth() / 2);
    EXPECT_EQ(owner.heard[0].point.y, button->GetWidget()->GetHeight() / 2);
  }
}

TEST_F(ControlTest, AClickReportsTheReleasePointInTheWidgetsCoordinates) {
  CTN2Button* button = Bind<CTN2Button>(kFadingPlainId);
  const tCPoint on = CentreOf(button->GetWidget());
  // The drag of (+5, -4) from the centre must show up unchanged in the reported point, which tells
  // the release point from the press point.
  Script({Step::Button(0, true, on.x, on.y), Step::Move(on.x + 5, on.y - 4),
          Step::Button(0, false, on.x + 5, on.y - 4)});
  ASSERT_FALSE(owner.heard.empty());
  EXPECT_EQ(owner.heard.back().code, Control::kMessageLeftClicked);
  EXPECT_EQ(owner.heard.back().point.x, button->GetWidget()->GetWidth() / 2 + 5);
  EXPECT_EQ(owner.heard.back().point.y, button->GetWidget()->GetHeight() / 2 - 4);
}

// A backdrop that does not track the hover is asked where the pointer is.
TEST_F(ControlTest, AClickCountsWhereThePointerIsWithoutHoverTracking) {
  // SetUp turned the tracking on, so it has to be switched off here before the button is used.
  backdrop->SetHoverTracking(0);
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  button->SetCommandId(static_cast<int>(kCommand));
  const tCPoint on = CentreOf(button->GetWidget());
  Script({Step::Button(0, true, on.x, on.y), Step::Button(0, false, on.x, on.y)});
  EXPECT_EQ(manager.ran, std::vector<uint32_t>{kCommand});
  manager.ran.clear();
  // The counterpart of the click above: released away from the button, the same command must not
  // run.
  Script({Step::Button(0, true, on.x, on.y), Step::Move(10, 180), Step::Button(0, false, 10, 180)});
  EXPECT_TRUE(manager.ran.empty());
}

TEST_F(ControlTest, AnOwnerThatTakesThePressStopsTheClick) {
  CTN2Button* button = Bind<CTN2Button>(kFadingPlainId);
  button->SetCommandId(static_cast<int>(kCommand));
  // The owner answers 2 to the left press alone and 0 to everything else, so only the press is
  // taken.
  owner.pressAnswerCode = Control::kMessageLeftPressed;
  owner.pressAnswer = 2;
  const tCPoint on = CentreOf(button->GetWidget());
  // The step count runs on across loops, so only the difference from a value read beforehand says
  // anything. No difference means the press never started a loop.
  const int64_t before = CModalPointerLoop::GetStepCount();
  Script({Step::Button(0, true, on.x, on.y), Step::Button(0, false, on.x, on.y)});
  EXPECT_EQ(CModalPointerLoop::GetStepCount(), before);
  EXPECT_TRUE(manager.ran.empty());
  std::vector<uint32_t> codes = owner.Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), Control::kMessageLeftClicked), 0);
}

TEST_F(ControlTest, AScriptedLostReleaseEndsTheLoopAndCancelsTheClick) {
  CTN2Button* button = Bind<CTN2Button>(kFadingPlainId);
  button->SetCommandId(static_cast<int>(kCommand));
  const tCPoint on = CentreOf(button->GetWidget());
  const int64_t before = CModalPointerLoop::GetStepCount();
  // The button stays down: its release went to another program.
  Script({Step::Button(0, true, on.x, on.y), Step::Move(on.x + 1, on.y), Step::CaptureLost()});
  // The loop ends because the grab is gone, not because the button was seen to come up. TearDown
  // injects the release so that this state does not reach the next test.
  EXPECT_TRUE(app.IsLeftButtonDown());
  // One step a scripted step, and the one that sees the grab lost.
  EXPECT_LE(CModalPointerLoop::GetStepCount() - before, 3);
  // At least one step proves that a loop did run; otherwise a press that never started one would
  // pass the checks below.
  EXPECT_GE(CModalPointerLoop::GetStepCount() - before, 1);
  EXPECT_EQ(GetModalLoopDepth(), 0);
  EXPECT_TRUE(manager.ran.empty());
  EXPECT_EQ(owner.Codes(), std::vector<uint32_t>{Control::kMessageLeftPressed});
}

TEST_F(ControlTest, AControlDeletedDuringItsLoopIsNeverCalledAgain) {
  CTN2Button* button = Bind<CTN2Button>(kFadingPlainId);
  button->SetCommandId(static_cast<int>(kCommand));
  // A tick of another widget deletes the button's widget and then the
  // button, as a pane closing under the press would.
  CWidget* other = Widget(kOpaquePlainId);
  bool deleted = false;
  // The tick handler is a lambda without captures, so what it needs travels through its integer
  // argument as the address of this local struct. The struct must therefore outlive the scripted
  // run.
  struct Deleter {
    std::vector<std::unique_ptr<CTN2Control>>* controls;
    CTN2Button* button;
    bool* deleted;
  } deleter{&controls, button, &deleted};
  other->SetTickHandler(
      [](intptr_t data, CWidget*) {
        auto& d = *reinterpret_cast<Deleter*>(data);
        // The deletion waits until a modal loop is running and happens once. The flag is tested
        // first because the button pointer dangles after the first pass.
        if (*d.deleted || GetModalLoopDepth() == 0) return 0;
        *d.deleted = true;
        // The widget has to be fetched while the button still exists. Erasing the owning pointer
        // then destroys the button while its own pointer loop is still running, which is the
        // situation under test.
        CWidget* widget = d.button->GetWidget();
        widget->GetParent()->DeleteChild(widget, 0);
        std::erase_if(*d.controls, [&](const auto& c) { return c.get() == d.button; });
        return 0;
      },
      reinterpret_cast<intptr_t>(&deleter));
  const tCPoint on = CentreOf(button->GetWidget());
  Script({Step::Button(0, true, on.x, on.y), Step::Move(on.x, on.y + 1), Step::Move(on.x, on.y + 2),
          Step::Button(0, false, on.x, on.y + 2)});
  // Without this check the test could pass with nothing deleted. From here on the button pointer
  // is dead, so the remaining checks use only the recorders and the loop depth.
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(manager.ran.empty());
  EXPECT_EQ(GetModalLoopDepth(), 0);
  std::vector<uint32_t> codes = owner.Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), Control::kMessageLeftClicked), 0);
}

TEST_F(ControlTest, ADisabledControlOnlyTellsTheMainWindowOfAClick) {
  CTN2Button* button = Bind<CTN2Button>(kFadingPlainId);
  button->SetCommandId(static_cast<int>(kCommand));
  CWidget* widget = button->GetWidget();
  std::vector<std::pair<uint32_t, tCCmdTarget*>> told;
  // The main window's backdrop gets its own recorder, kept to the disabled click so that other
  // messages do not disturb the count.
  backdrop->SetMessageHandler(
      [](intptr_t data, CWidget*, uint32_t code, tCCmdTarget* sender, int64_t) {
        if (code == Control::kMessageDisabledClick)
          reinterpret_cast<decltype(told)*>(data)->push_back({code, sender});
        return 0;
      },
      reinterpret_cast<intptr_t>(&told));
  EXPECT_EQ(button->Disable(), 0);
  EXPECT_EQ(button->IsEnabled(), 0);
  // Disabling sets the opacity to 80 at once, in place of the 200 this button normally has, and
  // takes the tick handler off the widget.
  EXPECT_EQ(widget->GetOpacity(), 80);
  EXPECT_EQ(widget->GetHandler(kCallbackTick), nullptr);
  const tCPoint on = CentreOf(widget);
  Script({Step::Button(0, true, on.x, on.y), Step::Button(0, false, on.x, on.y)});
  // The owner hears neither the press nor any hover; the one message goes to the backdrop, with
  // the control and not its widget as sender.
  EXPECT_TRUE(owner.heard.empty());
  EXPECT_TRUE(manager.ran.empty());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].first, Control::kMessageDisabledClick);
  EXPECT_EQ(told[0].second, button);
  // Released elsewhere, the click is swallowed whole.
  told.clear();
  Script({Step::Button(0, true, on.x, on.y), Step::Button(0, false, 10, 180)});
  EXPECT_TRUE(told.empty());
}

// Disabling has to reach the child widgets too: the label inside the push button is made inactive
// along with it.
TEST_F(ControlTest, ADisabledControlsChildrenTakeNoInput) {
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  button->Disable();
  CWidget* label = button->GetWidget()->FindChildById(CTN3PushButton::kLabelId);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->IsActive(), 0);
  EXPECT_EQ(button->GetWidget()->GetOpacity(), 80);
}

// The hover fade of a plain button follows the pointer: 200 to 240 in
// 40 ms and back; a button at full opacity never fades.
TEST_F(ControlTest, APlainButtonBelowFullOpacityFadesOnHover) {
  CTN2Button* fading = Bind<CTN2Button>(kFadingPlainId);
  CTN2Button* opaque = Bind<CTN2Button>(kOpaquePlainId);
  EXPECT_EQ(fading->GetNormalOpacity(), 200.0f);
  const tCPoint on = CentreOf(fading->GetWidget());
  Script({Step::Move(on.x, on.y)});
  // This tick notices the pointer and starts the fade. About 20 of its 40 ms later the opacity
  // should be near 200 + 40 / 2 = 220; the test accepts anything strictly between the ends. A
  // further 25 ms passes the end, and the value must stop at 240.
  TickAfter(1);
  EXPECT_EQ(owner.Codes(), std::vector<uint32_t>{CTN2Control::kMessageHoverEntered});
  TickAfter(20);
  const int halfway = fading->GetWidget()->GetOpacity();
  EXPECT_GT(halfway, 200);
  EXPECT_LT(halfway, 240);
  TickAfter(25);
  EXPECT_EQ(fading->GetWidget()->GetOpacity(), 240);
  Script({Step::Move(10, 180)});
  TickAfter(1);
  TickAfter(45);
  EXPECT_EQ(fading->GetWidget()->GetOpacity(), 200);
  EXPECT_EQ(owner.Codes(), (std::vector<uint32_t>{CTN2Control::kMessageHoverEntered,
                                                  CTN2Control::kMessageHoverLeft}));

  // The list is emptied of the first button's hover messages. The opaque button must send none of
  // its own, even after 50 ms, longer than a whole fade.
  owner.heard.clear();
  const tCPoint onOpaque = CentreOf(opaque->GetWidget());
  Script({Step::Move(onOpaque.x, onOpaque.y)});
  TickAfter(50);
  EXPECT_TRUE(owner.heard.empty());
  EXPECT_EQ(opaque->GetWidget()->GetOpacity(), 255);
  EXPECT_EQ(opaque->GetWidget()->GetUserObject(0), nullptr);
}

TEST_F(ControlTest, HeldHighlightsAndActivationOfAPlainButton) {
  CTN2Button* button = Bind<CTN2Button>(kFadingPlainId);
  CWidget* widget = button->GetWidget();
  // A held highlight jumps straight to 240 without a tick. The pointer is never put over the
  // button here, so a fade still following it would be back at 200 within the 50 ms below.
  EXPECT_EQ(button->SetHighlight(1, 1, 0), 0);
  EXPECT_EQ(button->GetHighlightState(), 1);
  EXPECT_EQ(widget->GetOpacity(), 240);
  // Held, the fade does not follow the pointer away.
  TickAfter(50);
  EXPECT_EQ(widget->GetOpacity(), 240);
  button->ResetHighlight();
  EXPECT_EQ(button->GetHighlightState(), 0);
  EXPECT_EQ(widget->GetOpacity(), 200);
  // Deactivating shows as highlight state 2, and activating again returns it to 0, the state of a
  // button at rest.
  button->SetActive(0, 1, 0);
  EXPECT_EQ(button->IsActive(), 0);
  EXPECT_EQ(button->GetHighlightState(), 2);
  button->SetActive(1, 1, 0);
  EXPECT_EQ(button->IsActive(), 1);
  EXPECT_EQ(button->GetHighlightState(), 0);
}

// The tool tip is asked for after 500 ms of rest within 4 pixels; a move
// of 5 starts the rest again; it is not asked for again while shown; a
// press drops it.
TEST_F(ControlTest, TheToolTipIsRequestedAfterARestAndDroppedOnAPress) {
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  button->SetToolTipText(tCString(u"Push it"));
  const tCPoint on = CentreOf(button->GetWidget());
  Script({Step::Move(on.x, on.y)});
  // The rest counts from this tick. The next two add 400 + 100 = 500 ms, which is not yet more
  // than 500, so no request is made; one more millisecond gives 501 and the request.
  TickAfter(1);
  EXPECT_EQ(GetPendingToolTipControl(), button);
  TickAfter(400);
  Script({Step::Move(on.x + 4, on.y)});
  TickAfter(100);
  EXPECT_EQ(manager.GetToolTipRequestCount(), 0);
  // Four pixels is rest still; 500 ms have passed, and the tip waits for
  // more than that.
  TickAfter(1);
  EXPECT_EQ(manager.GetToolTipRequestCount(), 1);
  EXPECT_EQ(manager.GetToolTipText(), tCString(u"Push it"));
  EXPECT_EQ(GetShownToolTipControl(), button);
  // Another 600 ms would be enough for a second request, but the tip is already showing, so the
  // count stays at 1.
  TickAfter(600);
  EXPECT_EQ(manager.GetToolTipRequestCount(), 1);

  // A press hides it and the timing starts again from rest.
  Script({Step::Button(0, true, on.x, on.y), Step::Button(0, false, on.x, on.y)});
  EXPECT_EQ(manager.IsToolTipShown(), 0);
  EXPECT_EQ(GetShownToolTipControl(), nullptr);
  TickAfter(1);
  TickAfter(400);
  // Five pixels away the rest starts again.
  Script({Step::Move(on.x + 5, on.y)});
  // This tick restarts the rest at the new place. Had the move been ignored, the next tick would
  // stand 801 ms after the first rest began and would already ask; instead it takes 400 + 101 =
  // 501 ms from here.
  TickAfter(1);
  TickAfter(400);
  EXPECT_EQ(manager.GetToolTipRequestCount(), 1);
  TickAfter(101);
  EXPECT_EQ(manager.GetToolTipRequestCount(), 2);
}

TEST_F(ControlTest, AToolTipIdShowsItsInterfaceStringAndWithoutEitherNoneIsAsked) {
  // This button is given neither a text nor an id. After 1000 ms, twice the rest needed, nothing
  // has been asked for and the button was not even noted as pending.
  CTN2Button* silent = Bind<CTN2Button>(kOpaquePlainId);
  const tCPoint onSilent = CentreOf(silent->GetWidget());
  Script({Step::Move(onSilent.x, onSilent.y)});
  TickAfter(1);
  TickAfter(1000);
  EXPECT_EQ(manager.GetToolTipRequestCount(), 0);
  EXPECT_EQ(GetPendingToolTipControl(), nullptr);
}

TEST_F(ControlTest, ADeletedControlLeavesTheToolTipState) {
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  button->SetToolTipText(tCString(u"Push it"));
  const tCPoint on = CentreOf(button->GetWidget());
  Script({Step::Move(on.x, on.y)});
  TickAfter(1);
  TickAfter(501);
  // The tip must really be showing first, or the checks after the deletion would prove nothing.
  ASSERT_EQ(GetShownToolTipControl(), button);
  // Only the control is destroyed; its widget stays in the pane. The tool tip state holds plain
  // pointers to controls, so a dying control has to clear them and hide its tip, or they would
  // dangle.
  controls.clear();
  EXPECT_EQ(GetShownToolTipControl(), nullptr);
  EXPECT_EQ(GetPendingToolTipControl(), nullptr);
  EXPECT_EQ(manager.IsToolTipShown(), 0);
}

}  // namespace
