/*
 * Plays NoteBox, MessageTip and DismissNoteBox events from a written script and checks the bubbles
 * that come up: their size, place and tail, and what closing them does to the script's mode. Play
 * writes and starts a script, Tick moves the headless clock and the script together, and Bubbles
 * then reads the result from the manager's open panes. Two tests skip playback and hand a note
 * straight to the manager, to check the live marker and the dismissal line that a click writes to
 * the recording. The tests share the fixture's script, manager and clock, so a loop that plays
 * several scripts has to close its bubbles and stop the run before the next round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/DesktopServices.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/XFormWidget.h"
#include "tests/ui/script/SpotlightTesting.h"
#include "ui/script/BubbleAnnotation.h"

namespace {

using Bubble = CTN3BubbleAnnotationPane;

// Notes played from a script over the zoomed view (a cell is two window
// pixels), with the bubble's class registered as the program does.
class BubbleAnnotationTest : public SpotlightTest {
 protected:
  // Tests start from the idle mode; one that needs a recording sets that mode itself.
  void SetUp() override {
    SpotlightTest::SetUp();
    script.SetMode(kScriptIdle);
  }
  void TearDown() override {
    // The id -1 stands for all notes. Bubbles a test left open are closed here while the base
    // fixture is still set up.
    manager.CloseBubbleAnnotations(-1);
    SpotlightTest::TearDown();
  }
  // Plays the events after a head recorded on a painting of 800 x 600.
  void Play(const std::vector<std::u16string>& events, int realTime = 0) {
    const std::string path = WriteScript({u"Painting Width: 800", u"Painting Height: 600"}, events);
    // The context of an earlier run is closed before its reference is replaced, since one test may
    // play several scripts. A failed ASSERT below leaves only this helper, and the test itself
    // goes on.
    script.GetContext().Close();
    script.GetContext().reference = new tCFRef(Wide(path));
    ASSERT_EQ(script.OpenScriptForPlayback(script.GetContext().reference), 0);
    ASSERT_EQ(script.StartPlayback(realTime), 0);
  }
  // The clock moves before the script looks at it, 20 ms a round, so the default is 100 ms of
  // script time.
  void Tick(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
      headless.GetClock().AdvanceMilliseconds(20);
      script.Tick();
    }
  }
  // Lists the bubbles in the manager's pane order, which the tests rely on when they index the
  // result. The IsOpen check drops panes that are still listed but no longer open. The pointers
  // are borrowed, so the list is fetched again after anything that may close a bubble.
  std::vector<Bubble*> Bubbles() {
    std::vector<Bubble*> bubbles;
    for (int i = 0; i < manager.GetOpenPaneCount(); ++i)
      if (auto* bubble = dynamic_cast<Bubble*>(manager.GetOpenPaneAt(i)))
        if (bubble->IsOpen()) bubbles.push_back(bubble);
    return bubbles;
  }
  CWidget* Widget(Bubble* bubble, int id) { return bubble->GetWidget()->FindChildById(id); }
  // Where the tail's tip lies on the screen for the bubble's window.
  tCPoint WindowCorner(Bubble* bubble) {
    // The top left corner of the floating window on the screen, or (-1, -1) when the bubble has no
    // such window, which then fails the comparison instead of crashing.
    auto* window = dynamic_cast<CWinWindow*>(bubble->GetFloatingWindow());
    return window ? window->GetScreenRect().TopLeft() : tCPoint(-1, -1);
  }
  // Sends the click message straight to the pane, without window input. It needs a bubble with a
  // body control, which a played note with an id does not have.
  void Click(Bubble* bubble) {
    bubble->OnMessage(CTN3Pane::kMessageControlClick, bubble->FindControl(Bubble::kBodyId), 0, 1);
  }

  // As a member it is constructed before SetUp and outlives TearDown, so the class is registered
  // for the whole test.
  CTN3PaneClassRegistration bubblePane{Bubble::kPaneId, ConstructPane<Bubble>};
};

// Both notes are due at 0.000s, so nothing but the wait on the first one, with the id -1, keeps
// the second from showing.
TEST_F(BubbleAnnotationTest, APausingNoteHoldsPlaybackUntilItIsClosed) {
  for (const char* way : {"click", "enter", "escape"}) {
    SCOPED_TRACE(way);
    Play({u"0.000s\tNoteBox(\"Look here\", 200, 100, 100, 50, 2, 0.75, -1)",
          u"0.000s\tNoteBox(\"after\", 200, 100, 10, 10, 1, 0, 7)"});
    Tick();
    ASSERT_EQ(script.GetMode(), kScriptWaitingForPane);
    ASSERT_EQ(Bubbles().size(), 1u);
    Bubble* bubble = Bubbles()[0];
    EXPECT_TRUE(bubble->IsModal());
    EXPECT_TRUE(Widget(bubble, Bubble::kPauseLabelId)->IsVisible());
    if (std::string(way) == "click")
      Click(bubble);
    else
      Bubble::OnFrameKey(reinterpret_cast<intptr_t>(bubble), nullptr, nullptr,
                         std::string(way) == "enter" ? 13 : 27);
    // Checked before the next Tick: closing the note resumes the playback by itself.
    EXPECT_EQ(script.GetMode(), kScriptPlaying);
    Tick();
    // The next note came up once the first had gone.
    ASSERT_EQ(Bubbles().size(), 1u);
    EXPECT_EQ(Bubbles()[0]->GetNote().id, 7);
    manager.CloseBubbleAnnotations(-1);
    script.StopAll();
  }
}

// Each time counts from the event before it. After 60 ms both notes are up and the dismissal of 4
// has matched none; 1200 ms later only note 5 is gone, and the last event needs another second
// after that.
TEST_F(BubbleAnnotationTest, ANoteWithAnIdStaysUntilItIsDismissedByItsIdOrAll) {
  Play({u"0.000s\tNoteBox(\"five\", 200, 100, 10, 10, 1, 0, 5)",
        u"0.000s\tNoteBox(\"six\", 200, 100, 10, 10, 1, 0, 6)",
        u"0.000s\tDismissNoteBox(4)", u"1.000s\tDismissNoteBox(5)",
        u"1.000s\tDismissNoteBox(-1)"},
       1);
  Tick(3);
  ASSERT_EQ(Bubbles().size(), 2u);
  Bubble* five = Bubbles()[0];
  // Without a body control there is nothing to click, so a note with an id cannot be dismissed by
  // the mouse during playback.
  EXPECT_EQ(five->FindControl(Bubble::kBodyId), nullptr);
  EXPECT_FALSE(five->IsModal());
  Bubble::OnFrameKey(reinterpret_cast<intptr_t>(five), nullptr, nullptr, 27);
  EXPECT_EQ(Bubbles().size(), 2u) << "Escape closes only a pausing note";
  EXPECT_EQ(script.GetMode(), kScriptPlaying);
  Tick(60);
  ASSERT_EQ(Bubbles().size(), 1u);
  EXPECT_EQ(Bubbles()[0]->GetNote().id, 6);
  Tick(60);
  EXPECT_TRUE(Bubbles().empty());
}

// A tip is a readable bubble that holds nothing up, and DismissNoteBox(-1)
// takes it away with the notes.
TEST_F(BubbleAnnotationTest, AMessageTipShowsWithoutPausingUntilAllNotesAreDismissed) {
  Play({u"0.000s\tMessageTip(\"Press \" + \"here\")",
        u"1.000s\tDismissNoteBox(-1)"},
       1);
  Tick(3);
  ASSERT_EQ(Bubbles().size(), 1u);
  Bubble* tip = Bubbles()[0];
  EXPECT_EQ(tip->GetNote().text, u"Press here");
  // The same id as a pausing note has, yet the tip is not modal: the id alone does not tell
  // whether a bubble holds the run.
  EXPECT_EQ(tip->GetNote().id, -1);
  EXPECT_FALSE(tip->IsModal());
  EXPECT_GT(tip->GetWidget()->GetWidth(), 100) << "a tip has the notes' size";
  EXPECT_EQ(script.GetMode(), kScriptPlaying) << "the run goes on";
  Tick(60);
  EXPECT_TRUE(Bubbles().empty());
}

TEST_F(BubbleAnnotationTest, TheTailPointsAtTheRecordedSpotPlayedToThePaintingsSize) {
  host.width = 1600;
  host.height = 1200;
  // Set before Play, so that the note is already scaled when it is first shown.
  script.SetFitToPainting(1);
  Play({u"0.000s\tNoteBox(\"Look here\", 200, 100, 100, 50, 0, 0.25, 3)"});
  Tick();
  ASSERT_EQ(Bubbles().size(), 1u);
  Bubble* bubble = Bubbles()[0];
  // Played at twice the recorded size, the spot (100, 50) is the cell
  // (200, 100), and the view shows it at (400, 200) of the main window.
  EXPECT_EQ(bubble->GetNote().anchor.x, 200.0f);
  EXPECT_EQ(bubble->GetNote().anchor.y, 100.0f);
  EXPECT_EQ(bubble->GetWidget()->GetWidth(), 250) << "the width of the note and 50";
  const tCPoint origin = GetMainWindow()->GetScreenOrigin();
  // The bubble's frame is inset in its window, so the window's corner lies this much further up
  // and left than the bubble's own.
  const tCPoint frameOffset(bubble->GetFrame()->GetFrame().left, bubble->GetFrame()->GetFrame().top);
  // On the top edge a quarter along: the corner lies 200 * 0.25 + 25 to the left.
  EXPECT_EQ(WindowCorner(bubble), origin + tCPoint(400 - 75, 200) - frameOffset);
}

// The position runs along the body's edge, and exactly 0.5 belongs to the far half. There the tail
// is set back by its own 25: on the top edge 0.5 gives 25 + 100 - 25 = 100, while 0.25 gives 25 +
// 50 = 75. On the right edge 0.2 gives 25 + 12 = 37.
TEST_F(BubbleAnnotationTest, TheTailTakesTheFrameOfItsSideAndHalf) {
  struct SCase {
    int side;
    float position;
    int frame;
    tCPoint corner;
  };
  // A body at (25, 25) of 200 x 60 in a main widget of 250 x 110, a tail of 25 x 25.
  const SCase cases[] = {
      {0, 0.5f, 3, {100, 0}},   {0, 0.25f, 2, {75, 0}},  {1, 0.0f, 1, {0, 25}},
      {1, 1.0f, 0, {0, 60}},    {2, 0.75f, 7, {150, 85}}, {2, 0.0f, 6, {25, 85}},
      {3, 0.5f, 4, {225, 30}},  {3, 0.2f, 5, {225, 37}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.position);
    EXPECT_EQ(Bubble::TailFrame(c.side, c.position), c.frame);
    EXPECT_EQ(Bubble::TailPlacement(c.side, c.position, {25, 25, 225, 85}, {250, 110}, {25, 25}),
              c.corner);
  }
}

// The first note's spot is far off to the right and above; the second has a negative width and no
// height.
TEST_F(BubbleAnnotationTest, ANoteOutsideTheWindowIsPushedIntoTheWorkArea) {
  Play({u"0.000s\tNoteBox(\"far\", 200, 100, 5000, -5000, 2, 0.5, 1)",
        u"0.000s\tNoteBox(\"no size\", -1, 0, 0, 1, 2, 0.5, 2)"});
  Tick();
  ASSERT_EQ(Bubbles().size(), 2u);
  tCRect area;
  GetWorkArea(area, GetMainWindow());
  for (Bubble* bubble : Bubbles()) {
    const tCRect rect = dynamic_cast<CWinWindow*>(bubble->GetFloatingWindow())->GetScreenRect();
    EXPECT_GE(rect.left, area.left);
    EXPECT_GE(rect.top, area.top);
    EXPECT_LE(rect.right, area.right);
    EXPECT_LE(rect.bottom, area.bottom);
  }
  // A size of no use takes the default width.
  EXPECT_EQ(Bubbles()[1]->GetWidget()->GetWidth(), 250);
}

// Two notes are clicked away, one while recording and one while the recording is paused, and both
// close, but a single dismissal line is expected in the file.
TEST_F(BubbleAnnotationTest, ClickingALiveNoteWhileRecordingWritesItsDismissal) {
  script.SetMode(kScriptRecording);
  for (const int mode : {kScriptRecording, kScriptRecordingPaused}) {
    CTN3BubbleAnnotationData note(mode, 0, tCString(u"live"));
    note.recordsDismissal = 1;
    note.size = {200, 100};
    ASSERT_EQ(manager.ShowBubbleAnnotation(&note), 0);
    ASSERT_EQ(Bubbles().size(), 1u);
    EXPECT_TRUE(Widget(Bubbles()[0], Bubble::kLiveMarkerId)->IsVisible());
    // Set after the note is shown, so it is the mode at the click that is tested.
    script.SetMode(mode);
    Click(Bubbles()[0]);
    EXPECT_TRUE(Bubbles().empty());
  }
  std::vector<std::u16string> dismissals;
  for (const std::u16string& line : ReadScriptLines(recordingPath))
    if (line.find(u"NoteBox") != std::u16string::npos) dismissals.push_back(line);
  EXPECT_EQ(dismissals, std::vector<std::u16string>{u"Wait: 0.000s\tDismissNoteBox(1)"});
}

TEST_F(BubbleAnnotationTest, ALiveNotesMarkerLiesInTheBodyBesideItsText) {
  CTN3BubbleAnnotationData note(kScriptRecording, 0, tCString(u"Hello from the note"));
  note.recordsDismissal = 1;
  note.size = {200, 100};
  ASSERT_EQ(manager.ShowBubbleAnnotation(&note), 0);
  ASSERT_EQ(Bubbles().size(), 1u);
  CWidget* body = Widget(Bubbles()[0], Bubble::kBodyId);
  CWidget* marker = Widget(Bubbles()[0], Bubble::kLiveMarkerId);
  CWidget* text = Widget(Bubbles()[0], Bubble::kTextId);
  ASSERT_NE(marker, nullptr);
  ASSERT_NE(text, nullptr);
  // The marker's frame is compared directly with the text's frame and the body's height, which
  // takes all of them to be in the body's coordinates.
  const tCRect mark = marker->GetFrame();
  EXPECT_LE(mark.right, text->GetFrame().left) << "over the text's first letters";
  EXPECT_GE(mark.left, 0);
  EXPECT_LE(mark.bottom, body->GetHeight());
}

TEST_F(BubbleAnnotationTest, APausingNoteClosedAfterTheRunStoppedResumesNothing) {
  Play({u"0.000s\tNoteBox(\"Look\", 200, 100, 100, 50, 2, 0.75, -1)"});
  Tick();
  ASSERT_EQ(Bubbles().size(), 1u);
  script.StopAll();
  // Read after StopAll and before the close, so a close that resumed the playback would show as a
  // changed mode.
  const int stopped = script.GetMode();
  manager.CloseBubbleAnnotations(-1);
  EXPECT_EQ(script.GetMode(), stopped);
}

}  // namespace
