/*
 * Drives the playback controls with scripts made of waits and checks what they show and do: glyph,
 * label, indicator, progress, countdown, and the stop and skip clicks. Play shows the pane before
 * it starts the run, so the pane follows the script from its first mode. TicksFor then advances
 * the clock, the script and both windows in step, and the tests read the widgets' texts and state.
 * Most lookups go through Pane(), which finds the pane anew and so needs it to be still there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/script/ScriptPaneTesting.h"
#include "ui/kit/PushButton.h"

namespace {

// The playback controls following a script manager that plays a script
// of waits.
class PlaybackControlsTest : public ScriptPaneTest {
 protected:
  // The waits in seconds, one event each, after the head of a recording.
  void Play(const std::vector<std::u16string>& waits, int realTime = 1) {
    const std::string path = WriteScript({u"Painting Width: 800", u"Painting Height: 600"}, waits);
    script.GetContext().Close();
    script.GetContext().reference = new tCFRef(Wide(path));
    // The layout, the pane and then the run: the controls have to be up when the playback starts
    // to see its first change of mode.
    KeepPlaybackLayout();
    manager.ShowPane(Controls::kPaneId, 0, nullptr, 0, 0, nullptr);
    ASSERT_NE(Pane(), nullptr);
    ASSERT_EQ(script.StartPlayback(realTime), 0);
  }
  // Null once the pane is gone. The helpers below use the result unchecked, so they are for a pane
  // that still exists.
  Controls* Pane() { return Find<Controls>(Controls::kPaneId); }
  CTxWidget* Text(int id) {
    return dynamic_cast<CTxWidget*>(Pane()->GetWidget()->FindChildById(id));
  }
  std::u16string TextOf(int id) { return std::u16string(Text(id)->GetText().View()); }
  CWidget* Widget(int id) { return Pane()->GetWidget()->FindChildById(id); }
  void Click(int id) { Pane()->OnButtonClicked(Pane()->FindControl(id)); }
  // The interface and the script tick every 20 ms until the time has passed.
  void TicksFor(int milliseconds) {
    // Steps of 20 ms, rounded up. The script ticks before the interface, so the widgets see the
    // state of the same step.
    for (int t = 0; t < milliseconds; t += 20) {
      headless.GetClock().AdvanceMilliseconds(20);
      script.Tick();
      backdrop->DispatchTick();
      // The pane floats in a window with its own backdrop, which the main backdrop's tick does not
      // reach. It is looked up in every step because the script's tick may have closed it.
      if (Controls* pane = Pane())
        if (CWindowBase* window = pane->GetFloatingWindow())
          dynamic_cast<CBackdrop*>(window->GetBackdrop())->DispatchTick();
    }
  }
};

// The mode is set on the script, not on the pane, so this also checks that the pane follows the
// script. A sample wait looks like idle, unlike the other two waiting modes. The stopped case
// comes right after the pulsing one, so the indicator must fall back to 0 when the pause ends.
TEST_F(PlaybackControlsTest, EachModeShowsItsGlyphLabelAndPulse) {
  struct SCase {
    int mode;
    int glyph;
    uint32_t label;
    bool pulse;
  };
  const SCase cases[] = {
      {kScriptPlaying, Controls::kPauseGlyph, Controls::kPlayingLabel, false},
      {kScriptPlaybackPaused, Controls::kResumeGlyph, Controls::kPausedLabel, true},
      {kScriptPlaybackStopped, Controls::kResumeGlyph, Controls::kIdleLabel, false},
      {kScriptWaitingForPane, Controls::kPauseGlyph, Controls::kWaitingLabel, false},
      {kScriptWaitingToBePlaced, Controls::kPauseGlyph, Controls::kWaitingLabel, false},
      {kScriptWaitingForSample, Controls::kResumeGlyph, Controls::kIdleLabel, false},
      {kScriptIdle, Controls::kResumeGlyph, Controls::kIdleLabel, false},
  };
  // Waits too short for the countdown, which hides the indicator.
  Play({u"0:3.000", u"0:3.000"});
  EXPECT_EQ(TextOf(Controls::kProgressId), u"0%");
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.mode);
    script.SetMode(c.mode);
    EXPECT_EQ(Pane()->GetGlyph(), c.glyph);
    EXPECT_EQ(TextOf(Controls::kLabelId), String(c.label));
    // Long enough for a pulse to show, and well within the 3 second wait, so the script does not
    // leave the playing mode on its own.
    TicksFor(500);
    if (c.pulse)
      EXPECT_GT(Widget(Controls::kIndicatorId)->GetOpacity(), 0);
    else
      EXPECT_EQ(Widget(Controls::kIndicatorId)->GetOpacity(), 0);
  }
}

// No tick runs between the clicks and the checks, so the glyph has to change with the click
// itself.
TEST_F(PlaybackControlsTest, PlayPausePausesAndResumesThePlayback) {
  Play({u"0:30.000"});
  Click(Controls::kPlayPauseId);
  EXPECT_EQ(script.GetMode(), kScriptPlaybackPaused);
  EXPECT_EQ(Pane()->GetGlyph(), Controls::kResumeGlyph);
  Click(Controls::kPlayPauseId);
  EXPECT_EQ(script.GetMode(), kScriptPlaying);
  EXPECT_EQ(Pane()->GetGlyph(), Controls::kPauseGlyph);
}

// Six steps from 14 end at 8, so the sixty wide letters stop there; the short label keeps the full
// size.
TEST_F(PlaybackControlsTest, ALabelTooWideShrinksFromFourteenPointsInAtMostSixSteps) {
  struct SCase {
    std::string text;
    float size;
  };
  const SCase cases[] = {{"Playing", 14.0f}, {std::string(60, 'W'), 8.0f}};
  Play({u"0:30.000"});
  for (const SCase& c : cases) {
    SetString(Controls::kPlayingLabel, c.text);
    // The string was replaced while the pane was already up, so the label is updated by hand to
    // take the new text.
    Pane()->UpdateForMode(kScriptPlaying, 0);
    EXPECT_EQ(Text(Controls::kLabelId)->GetPointSize(), c.size) << c.text;
  }
}

TEST_F(PlaybackControlsTest,
       TheProgressChangesAtMostEveryFourHundredMillisecondsAndNotWhilePaused) {
  // Forty waits of 100 ms make a run of 4 seconds. At 380 ms some have passed but the text still
  // says 0%; at 440 ms it has changed, and at 740 ms the next change is not yet due.
  std::vector<std::u16string> waits(40, u"0:0.100");
  Play(waits);
  TicksFor(380);
  EXPECT_EQ(TextOf(Controls::kProgressId), u"0%");
  TicksFor(60);
  const std::u16string shown = TextOf(Controls::kProgressId);
  EXPECT_NE(shown, u"0%");
  TicksFor(300);
  EXPECT_EQ(TextOf(Controls::kProgressId), shown) << "not before the next 400 ms";
  Click(Controls::kPlayPauseId);
  const std::u16string paused = TextOf(Controls::kProgressId);
  // Five times the update interval, so a text that still followed the clock would have had time to
  // change.
  TicksFor(2000);
  EXPECT_EQ(TextOf(Controls::kProgressId), paused);
}

// The countdown shows hours, minutes and seconds without leading zeros: 62 minutes and 5 seconds
// become 1:2:5.
TEST_F(PlaybackControlsTest, ALongWaitCountsDownAndTheWaitPanelSkipsIt) {
  struct SCase {
    std::u16string wait;
    std::u16string shown;
  };
  const SCase cases[] = {{u"1:15.000", u"0:1:15"}, {u"62:5.000", u"1:2:5"}};
  for (const SCase& c : cases) {
    // The empty wait in front is over at once, so the long one is the current event after 100 ms.
    Play({u"0:0.000", c.wait, u"0:30.000"});
    TicksFor(100);
    CWidget* panel = Widget(Controls::kWaitPanelId);
    ASSERT_TRUE(panel->IsVisible());
    EXPECT_EQ(TextOf(Controls::kCountdownId), c.shown);
    EXPECT_FALSE(Widget(Controls::kIndicatorId)->IsVisible());
    // Taken before the click. The click only brings the remaining wait to zero; the tick after it
    // moves the script on by one line.
    const int line = script.GetContext().frame.line;
    Click(Controls::kWaitPanelId);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(Widget(Controls::kIndicatorId)->IsVisible());
    EXPECT_EQ(script.GetRemainingWaitSeconds(), 0.0f);
    TicksFor(20);
    EXPECT_EQ(script.GetContext().frame.line, line + 1) << "the next event plays at once";
    Click(Controls::kStopId);
    // The stopped pane is deleted before the next case, so that Play does not find the old one.
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
  }
}

TEST_F(PlaybackControlsTest, StopStopsThePlaybackLoadsTheLayoutAndCloses) {
  Play({u"0:30.000"});
  // Forgets what was heard while the pane was opened, so that the layout message checked below
  // comes from the stop.
  backbone.codes.clear();
  Click(Controls::kStopId);
  EXPECT_NE(script.GetMode(), kScriptPlaying);
  // A closed pane may still be found until it is deleted, so either no pane or a hidden one will
  // do.
  EXPECT_FALSE(Pane() && Pane()->IsShown());
  EXPECT_TRUE(backbone.Heard(kLayoutLoaded));
}

TEST_F(PlaybackControlsTest, TheEndOfTheRunShowsAllPlayedAndCloses) {
  Play({u"0:0.100"});
  // Kept from before the end: the pane closes during the ticks, but closed panes are not deleted
  // in this test, so its last texts can still be read.
  Controls* pane = Pane();
  backbone.codes.clear();
  TicksFor(400);
  ASSERT_EQ(script.GetMode(), kScriptPlaybackStopped);
  EXPECT_EQ(std::u16string(
                dynamic_cast<CTxWidget*>(pane->GetWidget()->FindChildById(Controls::kProgressId))
                    ->GetText()
                    .View()),
            u"100%");
  // At the end there is nothing left to pause, and the stop button's label turns into the done
  // text.
  EXPECT_FALSE(pane->FindControl(Controls::kPlayPauseId)->IsActive());
  auto* stop =
      pane->FindControl(Controls::kStopId)->GetWidget()->FindChildById(CTN3PushButton::kLabelId);
  EXPECT_EQ(std::u16string(dynamic_cast<CTxWidget*>(stop)->GetText().View()),
            String(Controls::kDoneLabel));
  EXPECT_FALSE(pane->IsShown());
  EXPECT_TRUE(backbone.Heard(kLayoutLoaded));
}

// The first tint's channels lie 160 apart and it is shown as it is. The grey has no spread at all,
// and the dark red, with 24, also gives the neutral colour, so a tint need not be pure grey to be
// refused.
TEST_F(PlaybackControlsTest, AGreyTintLeavesTheIndicatorNeutral) {
  struct SCase {
    uint32_t tint;
    uint32_t shown;
  };
  const SCase cases[] = {{0xFFC03020u, 0xFFC03020u},
                         {0xFF808080u, Controls::kNeutralIndicator},
                         {0xFF200808u, Controls::kNeutralIndicator}};
  Play({u"0:30.000"});
  for (const SCase& c : cases) {
    Pane()->ApplyTint(c.tint, 0);
    EXPECT_EQ(dynamic_cast<CCoWidget*>(Widget(Controls::kIndicatorId))->GetColour(), c.shown)
        << std::hex << c.tint;
  }
}

}  // namespace
