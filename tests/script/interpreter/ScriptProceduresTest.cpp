// Built-in procedures as a script calls them, each program played through
// the real statement loop on the fake clock.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "script/interpreter/ScriptRandomSource.h"
#include "tests/script/interpreter/ScriptProgramTesting.h"

namespace {

namespace fs = std::filesystem;

struct ProcedureCase {
  const char* what;
  std::vector<std::u16string> lines;
  bool runsOn;  // the run reaches its last line
  std::vector<std::u16string> boxes;  // the texts of the boxes shown
};

class ScriptProceduresTest : public ScriptProgramTest {
 protected:
  // Plays every case as a separate program. PlayProgram clears the recorded boxes, so the texts
  // compared belong to that case alone, while an answer set in `boxes` before the call holds for
  // all of them.
  void Expect(const std::vector<ProcedureCase>& cases) {
    for (const ProcedureCase& c : cases) {
      SCOPED_TRACE(c.what);
      // Reset here so that no case depends on scales or colours set by an earlier one.
      manager->GetDrawState() = ScriptDrawState();
      PlayProgram(c.lines);
      EXPECT_EQ(Resting(), c.runsOn) << "mode " << manager->GetMode();
      std::vector<std::u16string> texts;
      for (const auto& box : boxes.boxes) texts.push_back(Shown(box));
      EXPECT_EQ(texts, c.boxes);
    }
  }

  // The script errors, unknown names and failed assertions by kind, other
  // boxes by their text.
  static std::u16string Shown(const RecordingMessageBox::Box& box) {
    // The caption is tested first, so a ScriptError box counts as a script error whatever its text
    // says, and only a box with another caption can count as an unknown name.
    if (box.caption == u"ScriptError") return u"<script error>";
    if (box.caption == u"Debug 'Assert' failed") return u"<assert>";
    if (box.text.find(u"No such variable") != std::u16string::npos) return u"<unknown name>";
    return box.text;
  }

  std::vector<int64_t> ColoursSent() const {
    std::vector<int64_t> colours;
    for (const auto& message : backbone.messages)
      if (message.code == CScriptManager::kNoticeColourChanged) colours.push_back(message.value);
    return colours;
  }
};

// A procedure is matched by its whole name in exact case: `MessageBoxes` and `messagebox` each end
// in a single script error, with no message shown.
TEST_F(ScriptProceduresTest, MessageBoxShowsAStringAndRefusesEverythingElse) {
  Expect({
      {"a literal", {u"MessageBox(\"hello\");"}, true, {u"hello"}},
      {"a joined string", {u"string s = \"wor\";", u"MessageBox(\"hello \" + s + \"ld\");"},
       true, {u"hello world"}},
      {"no brackets", {u"MessageBox \"hello\";"}, false, {u"<script error>"}},
      {"no string", {u"MessageBox(3);"}, false, {u"<script error>"}},
      {"lower case is no procedure", {u"messagebox(\"hello\");"}, false, {u"<script error>"}},
      {"the box is shown before the missing bracket fails", {u"MessageBox(\"hello\";"}, false,
       {u"hello", u"<script error>"}},
      {"a procedure name as a prefix", {u"MessageBoxes(\"hello\");"}, false,
       {u"<script error>"}},
  });
}

TEST_F(ScriptProceduresTest, AssertAsksOnlyWhenFalseAndTheAnswerDecides) {
  // Yes lets the run go on past a failed assertion, so both failing rows still reach their last
  // line.
  boxes.answer = platform::kMessageBoxAnswerYes;
  Expect({
      {"true", {u"Assert(1 == 1);"}, true, {}},
      {"false, answered Yes", {u"Assert(0);"}, true, {u"<assert>"}},
      {"a value a flag cannot take", {u"Assert(\"text\");"}, true, {u"<assert>"}},
  });
  // The boxes left are those of the last case played, so the first one is the assertion on "text";
  // it must name the line and quote the statement.
  EXPECT_NE(boxes.boxes[0].text.find(u"Line: 1  String: Assert(\"text\");"), std::u16string::npos);
  boxes.answer = platform::kMessageBoxAnswerNo;
  PlayProgram({u"Assert(0);", u"int global_after = 1;"});
  // No ends the run: the manager goes idle and the next line is not executed, so the global is
  // missing and Global gives -1.
  EXPECT_EQ(manager->GetMode(), kScriptIdle);
  EXPECT_EQ(Global(u"global_after"), -1);
  // An expression that does not evaluate is the line's error, not a false.
  boxes.answer = platform::kMessageBoxAnswerOk;
  // Two boxes are expected in this order, the unknown name from evaluating the expression and then
  // the error for the line; no assertion box may appear.
  Expect({{"no value", {u"Assert(nothing + 1);"}, false, {u"<unknown name>", u"<script error>"}}});
}

TEST_F(ScriptProceduresTest, RandomizeReseedsTheSourceFromTheClock) {
  ScriptRandomSource() = tCRandom(0, 0);
  PlayProgram({u"Randomize();"});
  EXPECT_TRUE(Resting());
  const tCRandom after = ScriptRandomSource();
  EXPECT_FALSE(after.s0 == 0 && after.s1 == 0);
  // The fake clock is moved on so that a second seed taken from it differs from the first. The
  // argument in the next call stops the run, yet the source must have been reseeded all the same.
  clock.AdvanceMicroseconds(1234);
  PlayProgram({u"Randomize(5);"});
  EXPECT_FALSE(Resting());
  EXPECT_FALSE(ScriptRandomSource().s0 == after.s0 && ScriptRandomSource().s1 == after.s1);
}

TEST_F(ScriptProceduresTest, DrawStateSettersClampAndSendTheirColour) {
  PlayProgram({u"SetTransScale(0, 5000);", u"SetTransRotation(7);", u"SetTransOffset(3, -4);",
               u"SetColourMetal(1.5);"});
  ASSERT_TRUE(Resting());
  const ScriptDrawState& state = manager->GetDrawState();
  // Scales are held between 0.001 and 1000, so 0 and 5000 land on the two ends, and the metal of
  // 1.5 is cut to 1.
  EXPECT_FLOAT_EQ(state.scaleX, 0.001f);
  EXPECT_FLOAT_EQ(state.scaleY, 1000.0f);
  EXPECT_FLOAT_EQ(state.rotation, 7.0f);
  EXPECT_EQ(tCPointF(state.offsetX, state.offsetY), tCPointF(3.0f, -4.0f));
  EXPECT_FLOAT_EQ(state.metal, 1.0f);
  EXPECT_EQ(ColoursSent(), std::vector<int64_t>{});

  // The same red through either form reaches the application alike.
  PlayProgram({u"SetColourHLS(1.0, 0.5, 1);", u"SetColourRGB(1, 0, 0);",
               u"SetColourHLS(0.3, 0.5, 0);", u"SetColourRGB(2, -1, 0.5);"});
  ASSERT_TRUE(Resting());
  // Each call sends one notice. Hue 0.3 without saturation at half lightness is grey, 0x80 in
  // every channel; the RGB arguments 2, -1 and 0.5 are held within 0 to 1 and give 0xFF, 0x00 and
  // 0x80.
  EXPECT_EQ(ColoursSent(), (std::vector<int64_t>{0xFFFF0000, 0xFFFF0000, 0xFF808080, 0xFFFF0080}));
  PlayProgram({u"SetColourHLS(-0.25, 0.5, 1);"});
  // A hue wraps round instead of being clamped: -0.25 becomes 0.75.
  EXPECT_FLOAT_EQ(manager->GetDrawState().hue, 0.75f);

  Expect({
      {"two arguments of three", {u"SetColourRGB(1, 0);"}, false, {u"<script error>"}},
      {"not a number", {u"SetTransRotation(\"a\");"}, false, {u"<script error>"}},
      {"a surplus argument", {u"SetTransCentre(1, 2, 3);"}, false, {u"<script error>"}},
  });
}

TEST_F(ScriptProceduresTest, PushAndPopStateKeepAtMost101StatesAndRestoreTheColour) {
  std::vector<std::u16string> pushes(101, u"PushState();");
  PlayProgram(pushes);
  EXPECT_TRUE(Resting());
  pushes.push_back(u"PushState();");
  PlayProgram(pushes);
  EXPECT_FALSE(Resting());
  // The programs before this one left states on the stack, so the pop fails only if a new run
  // starts with an empty one.
  Expect({{"a pop on a fresh run", {u"PopState();"}, false, {u"<script error>"}}});

  PlayProgram({u"SetColourRGB(0, 0, 1);", u"PushState();", u"SetColourRGB(1, 0, 0);",
               u"SetTransScale(2, 2);", u"PopState();"});
  ASSERT_TRUE(Resting());
  EXPECT_FLOAT_EQ(manager->GetDrawState().scaleX, 1.0f);
  EXPECT_EQ(manager->GetDrawState().GetColourPacked(), 0xFF0000FFu);
  // PopState announces the restored blue as well, which makes three notices for two SetColourRGB
  // calls.
  EXPECT_EQ(ColoursSent(), (std::vector<int64_t>{0xFF0000FF, 0xFFFF0000, 0xFF0000FF}));
}

TEST_F(ScriptProceduresTest, ScriptFileNestsElevenFilesAndRefusesTheTwelfth) {
  // Writes a chain from nest1.txt to nest12.txt in which each file stores its number and calls the
  // next; only the twelfth calls nothing and stores 100.
  for (int i = 1; i <= 12; ++i) {
    const std::u16string next = u"ScriptFile(\"nest" + std::u16string(Wide(std::to_string(i + 1)).View()) + u".txt\");";
    Script("nest" + std::to_string(i) + ".txt",
           {u"global_depth = " + std::u16string(Wide(std::to_string(i)).View()) + u";",
            i < 12 ? next : u"global_depth = 100;"});
  }
  // Eleven files wait on the stack when the eleventh asks for the twelfth.
  PlayProgram({u"int global_depth = 0;", u"ScriptFile(\"nest1.txt\"); global_depth = global_depth + 1000;"});
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Message", u"ScriptError"}));
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(boxes.boxes[0].text, u"File Stack overflow");
  EXPECT_FALSE(Resting());

  // A nested file returns to the rest of the calling line.
  PlayProgram({u"int global_depth = 0;", u"ScriptFile(\"nest12.txt\"); global_depth = global_depth + 1000;"});
  EXPECT_TRUE(Resting());
  // nest12.txt sets the caller's global to 100, then the rest of the calling line adds 1000.
  EXPECT_EQ(Global(u"global_depth"), 1100);
}

TEST_F(ScriptProceduresTest, ScriptFileOpensOnlyAllowedPathsAndTellsOnce) {
  // Beside the folder of the playing script, not beneath it.
  const std::string outside = scratch.Path("outside/");
  fs::create_directories(outside);
  fs::create_directories(scratch.Path("playing"));
  Script("outside/evil.txt", {u"global_depth = 666;"});
  // The link itself lies beneath the playing folder but its target does not, so only resolving the
  // link reveals that it leads out.
  fs::create_symlink(outside + "evil.txt", scratch.Path("playing/link-out.txt"));
  Script("playing/inside.txt", {u"global_depth = 1;"});
  const std::u16string absolute = fs::path(outside + "evil.txt").u16string();
  std::vector<std::u16string> calls;
  for (const std::u16string procedure : {u"ScriptFile", u"PlaySoundFile"})
    for (const std::u16string& path : {std::u16string(u"../outside/evil.txt"), absolute,
                                       std::u16string(u"link-out.txt"), std::u16string(u"none.txt")})
      calls.push_back(procedure + u"(\"" + path + u"\");");
  for (const std::u16string& call : calls) {
    SCOPED_TRACE(tCString(call.c_str()).ToNarrow());
    PlayProgram({u"int global_depth = 0;", call}, "playing/program.txt");
    EXPECT_FALSE(Resting());
    EXPECT_EQ(Captions().back(), u"ScriptError");
    // Counts the refusal boxes: one for a path that leads out, none for a file that is merely not
    // found. Either way the last box is the script error.
    int refusals = 0;
    for (const auto& box : boxes.boxes) refusals += box.text.find(u"Refused: ") != std::u16string::npos;
    // A sound is not looked for beside the script: the link is not found.
    const bool missing = call.find(u"none.txt") != std::u16string::npos ||
                         call == u"PlaySoundFile(\"link-out.txt\");";
    EXPECT_EQ(refusals, missing ? 0 : 1);
  }
  PlayProgram({u"int global_depth = 0;", u"ScriptFile(\"inside.txt\");"}, "playing/program.txt");
  EXPECT_TRUE(Resting());
  EXPECT_EQ(Global(u"global_depth"), 1);
}

TEST_F(ScriptProceduresTest, WaitsRestUntilTheCanvasDeliversAndAStoppedRunDropsThePress) {
  // PlayProgram returns as soon as the mode is no longer kScriptPlaying, so it stops here in the
  // wait, before the second line.
  PlayProgram({u"WaitResumeAtMouse();", u"int global_after = 1;"});
  ASSERT_EQ(manager->GetMode(), kScriptWaitingToBePlaced);
  for (int i = 0; i < 5; ++i) manager->Tick();
  EXPECT_EQ(Global(u"global_after"), -1);
  const SPenSample press(300.0f, 200.0f, 0.5f, 1.0f, 0.0f, 0, 0.0f, 1.0f);
  // Delivering the point puts the run back to playing and marks the placement as pending; the next
  // line runs in the ticks that follow.
  manager->DeliverPickedPoint(press, 0);
  EXPECT_EQ(manager->GetMode(), kScriptPlaying);
  EXPECT_EQ(manager->GetPlacementPoint(), tCPointF(300.0f, 200.0f));
  EXPECT_EQ(manager->IsPlacementPending(), 1);
  while (manager->GetMode() == kScriptPlaying && !Resting()) manager->Tick();
  EXPECT_EQ(Global(u"global_after"), 1);

  PlayProgram({u"WaitSampleMouse();", u"real global_x = MouseX();", u"int global_kind = MouseEventType();"});
  ASSERT_EQ(manager->GetMode(), kScriptWaitingForSample);
  manager->DeliverPickedSample(SPenSample(12.0f, 7.0f, 0.5f, 1.0f, 0.0f, 0, 0.0f, 1.0f), 0,
                               CCanvasPickWaiter::kSampleOfMove);
  while (manager->GetMode() == kScriptPlaying && !Resting()) manager->Tick();
  EXPECT_EQ(Global(u"global_kind"), 1);
  EXPECT_FLOAT_EQ(manager->GetRequestedPoint().x, 12.0f);

  // Without a canvas the sample has its start values and the button is up.
  PlayProgram({u"SampleMouse();", u"int global_kind = MouseEventType();"});
  EXPECT_EQ(Global(u"global_kind"), -1);

  PlayProgram({u"WaitResumeAtMouse();"});
  manager->StopAll();
  // Whatever mode StopAll leaves is kept for comparison: a press arriving late, as point or as
  // sample, must not start the run again.
  const int stopped = manager->GetMode();
  manager->DeliverPickedPoint(press, 0);
  manager->DeliverPickedSample(press, 0, CCanvasPickWaiter::kSampleOfPress);
  EXPECT_EQ(manager->GetMode(), stopped);
}

TEST_F(ScriptProceduresTest, EscapeDuringAWaitEndsTheRun) {
  PlayProgram({u"WaitSampleMouse();", u"int global_after = 1;"});
  ASSERT_EQ(manager->GetMode(), kScriptWaitingForSample);
  // The held key must be noticed while the run waits, so the ticks end it without any sample
  // having been delivered.
  host.escapeHeld = 1;
  for (int i = 0; i < 3; ++i) manager->Tick();
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
}

// In each row `$$` lacks the name of a known variable: nothing follows it, or an undeclared name,
// a comma, or blanks. The single box expected is the script error.
TEST_F(ScriptProceduresTest, InputBoxRefusesBadMarksBeforeOpeningAnything) {
  Expect({
      {"a mark at the end", {u"InputBox(\"Size $$\");"}, false, {u"<script error>"}},
      {"a mark of no variable", {u"InputBox(\"Size $$nothing\");"}, false, {u"<script error>"}},
      {"an empty name", {u"InputBox(\"Size $$ ,\");"}, false, {u"<script error>"}},
      {"blanks and no name", {u"InputBox(\"Size $$  \");"}, false, {u"<script error>"}},
  });
  EXPECT_NE(manager->GetMode(), kScriptWaitingForPane) << "a refused form is not waited for";
}

}  // namespace
