/*
 * Drives the editor that places a spotlight on the painting during a recording. The ring and the
 * knob live in window pixels, the spotlight in canvas cells, and most checks follow a value from
 * one to the other. Drags and the colour menu change the spotlight at once; OK writes it to the
 * recording as one line, while Cancel puts back what was there before and writes nothing. The last
 * test leaves the editor out and checks when the overlay itself counts as shown.
 */
#include "tests/ui/script/SpotlightTesting.h"

namespace {

using SpotlightEditorTest = SpotlightTest;

TEST_F(SpotlightEditorTest, WithoutASpotlightItStartsBlackInTheMiddleAndCancelFadesItOut) {
  Editor* editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->GetRoot()->IsVisible());
  // The window's middle (400, 300) at zoom 2.
  EXPECT_FLOAT_EQ(spotlight.GetCentre().x, 200.0f);
  EXPECT_FLOAT_EQ(spotlight.GetCentre().y, 150.0f);
  EXPECT_FLOAT_EQ(spotlight.GetRadius(), 100.0f);
  EXPECT_EQ(spotlight.GetColour(), Editor::kBlack);
  EXPECT_TRUE(spotlight.IsShown());
  EXPECT_EQ(Middle(editor->GetRoot()->FindChildById(Editor::kCircleId)), (tCPoint{400, 300}));
  Click(editor, Editor::kCancelId);
  EXPECT_FALSE(spotlight.IsShown()) << "fading out";
  EXPECT_EQ(manager.GetSpotlightEditor(), nullptr);
  EXPECT_EQ(script.GetMode(), kScriptRecording) << "the recording goes on";
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(SpotlightEditorTest, CancelPutsTheSpotlightShownBeforeBackExactly) {
  // The fractions matter: at zoom 2 a centre of 80.25 falls on window pixel 160.5, so a centre
  // worked back from whole pixels would not be exact.
  spotlight.SetHighlight({120.5f, 80.25f}, 64.0f, Editor::kWhite, 0);
  // Until its first Tick a highlight does not count as shown, and the editor would start a new one
  // in the middle instead of taking this one over.
  spotlight.Tick();
  Editor* editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_FLOAT_EQ(editor->GetCentre().x, 120.5f);
  EXPECT_FLOAT_EQ(editor->GetRadius(), 64.0f);
  Drag({Middle(editor->GetRoot()->FindChildById(Editor::kCircleId)), {300, 300}, {320, 310}});
  Click(editor, Editor::kCancelId);
  EXPECT_FLOAT_EQ(spotlight.GetCentre().x, 120.5f);
  EXPECT_FLOAT_EQ(spotlight.GetCentre().y, 80.25f);
  EXPECT_FLOAT_EQ(spotlight.GetRadius(), 64.0f);
  EXPECT_EQ(spotlight.GetColour(), Editor::kWhite);
  EXPECT_TRUE(spotlight.IsShown());
}

TEST_F(SpotlightEditorTest, DraggingTheRingMovesTheCentreAndTheKnobSetsTheRadius) {
  Editor* editor = Open();
  ASSERT_NE(editor, nullptr);
  CWidget* circle = editor->GetRoot()->FindChildById(Editor::kCircleId);
  CWidget* handle = editor->GetRoot()->FindChildById(Editor::kHandleId);
  Drag({{400, 300}, {420, 305}, {440, 320}});
  EXPECT_EQ(Middle(circle), (tCPoint{440, 320}));
  // Window pixels are halved at zoom 2: 440 / 2 = 220 and 320 / 2 = 160.
  EXPECT_FLOAT_EQ(editor->GetCentre().x, 220.0f);
  EXPECT_FLOAT_EQ(editor->GetCentre().y, 160.0f);
  EXPECT_FLOAT_EQ(spotlight.GetCentre().x, 220.0f);
  // The knob travels with the ring, a radius of 100 cells to its right.
  EXPECT_EQ(Middle(handle), (tCPoint{640, 320}));
  // The radius is the knob's distance from the ring's centre: (700 - 440) / 2 = 130 cells.
  Drag({{640, 320}, {680, 320}, {700, 320}});
  EXPECT_FLOAT_EQ(editor->GetRadius(), 130.0f);
  EXPECT_FLOAT_EQ(spotlight.GetRadius(), 130.0f);
  // Below 50 cells (100 window pixels at zoom 2) the knob stays.
  Drag({{700, 320}, {520, 320}});
  // 520 is 80 pixels from the centre, or 40 cells. The radius keeps its last valid value and is
  // not set to the minimum of 50.
  EXPECT_FLOAT_EQ(editor->GetRadius(), 130.0f);
  EXPECT_EQ(Middle(handle), (tCPoint{700, 320}));
  // The ring's centre never leaves the window.
  Drag({{440, 320}, {900, 320}});
  // The middle at 400 makes the window 800 wide, so 900 lies outside. The refused step leaves the
  // ring where it was and does not move it to the edge.
  EXPECT_EQ(Middle(circle), (tCPoint{440, 320}));
}

TEST_F(SpotlightEditorTest, OkWritesOneSpotlightAndLeavesTheRecordingAsItWas) {
  struct Case {
    int mode;
    int modeAfter;
  };
  for (const Case& c : {Case{kScriptRecording, kScriptRecording},
                        Case{kScriptRecordingPaused, kScriptRecordingPaused}}) {
    SCOPED_TRACE(c.mode);
    // The spotlight that the round before left shown is faded out first, so each round starts from
    // the default one and the final check sees what this OK did.
    spotlight.FadeOut();
    script.SetMode(c.mode);
    Editor* editor = Open(c.mode);
    ASSERT_NE(editor, nullptr);
    Click(editor, Editor::kOkId);
    EXPECT_EQ(script.GetMode(), c.modeAfter);
    EXPECT_EQ(manager.GetSpotlightEditor(), nullptr);
    EXPECT_TRUE(spotlight.IsShown()) << "the spotlight stays";
  }
  const std::vector<std::u16string> lines = Recorded();
  // One line for each of the two rounds, with the same default centre, radius and black in both.
  ASSERT_EQ(lines.size(), 2u);
  for (const std::u16string& line : lines)
    EXPECT_NE(line.find(u"\tCanvasHighlight(200, 150, 100, 0x0FF000000)"), std::u16string::npos)
        << std::string(line.begin(), line.end());
}

TEST_F(SpotlightEditorTest, TheColourMenuSwitchesBlackAndWhiteAtOnce) {
  Editor* editor = Open();
  ASSERT_NE(editor, nullptr);
  headless.GetMenus().ScriptChoice({0});
  Click(editor, Editor::kColourMenuId);
  // The pick arrives as a queued message, so the colour changes only once the queue is drained.
  // Each message goes to both handlers, whichever of the two kinds it is.
  const auto pump = [&] {
    platform::Message message;
    while (platform::PeekMessage(
        message, {0, platform::kMessageMenuClosed, platform::kMessageMenuCommand}, true)) {
      menus->OnMenuCommand(&message);
      menus->OnMenuClosed(&message);
    }
  };
  pump();
  EXPECT_EQ(editor->GetColour(), Editor::kWhite);
  EXPECT_EQ(spotlight.GetColour(), Editor::kWhite);
  // Shown checked while white; picked again it is black.
  headless.GetMenus().ScriptChoice({0});
  Click(editor, Editor::kColourMenuId);
  const auto asked = headless.GetMenus().GetAsked();
  ASSERT_EQ(asked.size(), 2u);
  ASSERT_EQ(asked[1].items.size(), 1u);
  EXPECT_FALSE(asked[0].items[0].checked);
  EXPECT_TRUE(asked[1].items[0].checked);
  pump();
  EXPECT_EQ(spotlight.GetColour(), Editor::kBlack);
  // Another menu's pick changes nothing.
  editor->OnMenuPick(100001, Editor::kWhiteItem);
  EXPECT_EQ(editor->GetColour(), Editor::kBlack);
}

TEST_F(SpotlightEditorTest, ASpotlightTheViewCannotPlaceIsRefused) {
  // At zoom 0 window pixels cannot be turned into cells, so the spotlight has no place on the
  // canvas.
  canvas.zoom = 0.0f;
  Editor* editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->IsPlaceable());
  EXPECT_EQ(editor->FindControl(Editor::kOkId)->IsActive(), 0);
  CWidget* handled = nullptr;
  // Key 13 is Enter and must be refused just as the inactive OK button is; key 27, Esc, still
  // closes the editor further down.
  Editor::OnKeyDown(reinterpret_cast<intptr_t>(editor), editor->GetRoot(), &handled, 13);
  Click(editor, Editor::kOkId);
  EXPECT_EQ(manager.GetSpotlightEditor(), editor) << "Enter and OK do nothing";
  EXPECT_FALSE(spotlight.IsShown());
  Editor::OnKeyDown(reinterpret_cast<intptr_t>(editor), editor->GetRoot(), &handled, 27);
  EXPECT_EQ(manager.GetSpotlightEditor(), nullptr);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(SpotlightEditorTest, WithoutAPaintingTheEditorIsReportedAndTheRecordingStaysPaused) {
  spotlight.SetCanvas(nullptr);
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), 1u);
  // Opening failed, so there is no editor whose OK or Cancel could set the recording going again.
  EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
}

// Shown: enabled, the intensity above 0, a radius and a target above 0.
TEST_F(SpotlightEditorTest, TheShownTest) {
  struct Case {
    const char* name;
    int enabled;
    float radius;
    bool ticked;
    bool fading;
    bool shown;
  };
  const Case cases[] = {
      {"shown", 1, 40.0f, true, false, true},
      {"disabled", 0, 40.0f, true, false, false},
      {"not yet drawn", 1, 40.0f, false, false, false},
      {"no radius", 1, 0.0f, true, false, false},
      {"fading out", 1, 40.0f, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new overlay for each case, so that no intensity or fade carries over from the one before.
    CCanvasHighlightOverlayManager overlay;
    overlay.SetCanvas(&canvas);
    overlay.SetHighlight({10.0f, 10.0f}, c.radius, Editor::kBlack, 0);
    if (c.ticked) overlay.Tick();
    // No Tick follows the fade, so the overlay must stop counting as shown as soon as the fade
    // begins, not when it ends.
    if (c.fading) overlay.FadeOut();
    overlay.SetEnabled(c.enabled);
    EXPECT_EQ(overlay.IsShown() != 0, c.shown);
  }
}

}  // namespace
