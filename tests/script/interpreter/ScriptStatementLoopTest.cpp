/*
 * Drives the manager's statement loop one call at a time and records what each call gives.
 * RunLines writes the lines as a script, starts playback and appends the result and wait delay of
 * every call to two vectors, which the tests compare with their tables. Error boxes are collected
 * by the headless platform, long-wait notices by the backdrop's answer. Results and waits add up
 * from run to run, so a test playing several scripts clears those it compares.
 */
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "script/interpreter/ScriptNesting.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

// The readers of recorded strokes and commands, noting the text they are
// handed: a stroke line is taken and reading goes on, a command ends the
// step.
class EventReadingManager : public CScriptManager {
 public:
  // The text is copied before the line is emptied. Emptying marks it as used up; without that
  // RunLines would hand the same text to the loop again instead of reading the next line.
  int ReadStrokeEvent() override {
    strokeLines.emplace_back(GetCurrentLine().View());
    GetCurrentLine().Empty();
    return kResultHandled;
  }
  int ReadCommandEvent() override {
    commandLines.emplace_back(GetCurrentLine().View());
    GetCurrentLine().Empty();
    return kResultSuccess;
  }
  std::vector<std::u16string> strokeLines;
  std::vector<std::u16string> commandLines;
};

// The real statement loop on a manager playing a script file of the test,
// with the error boxes recorded by the headless platform.
class ScriptStatementLoopTest : public ScriptManagerTest {
 protected:
  // Replaces the manager of the base fixture by one with the noting readers. `events` only borrows
  // that object, which the `manager` member owns, so it must not be used once the manager is
  // replaced.
  ScriptStatementLoopTest() {
    auto owned = std::make_unique<EventReadingManager>();
    events = owned.get();
    manager = std::move(owned);
    manager->SetHost(&host);
    backdrop.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      // The payload carries the address of a float, so the value is copied while the notice is
      // being handled.
      if (code == CScriptManager::kNoticeLongWait) notices.push_back(*PointerOf<float>(payload));
      return 0;
    };
  }

  // Plays the lines and calls the loop as the playback step does, reading
  // a line whenever the current one is used up, until the script ends, a
  // call fails or `calls` calls were made.
  void RunLines(const std::vector<std::u16string>& lines, int calls, int realTime = 0) {
    ASSERT_EQ(Play(Script("loop.txt", lines), realTime), kResultSuccess);
    backdrop.messages.clear();
    for (int i = 0; i < calls; ++i) {
      // A new line is read only when the old one is used up, so one line may take several calls:
      // `<Events>   Wait: 0.5` gives 2 for the tag and 0 for the wait.
      if (manager->GetCurrentLine().IsEmpty() && manager->ReadNextLine() != kResultSuccess) break;
      results.push_back(manager->RunStatements());
      waits.push_back(manager->GetWaitDelay());
      if (results.back() > kResultCancelled || results.back() == kResultFailure) break;
    }
  }

  // The last line of every box: the message the loop gave.
  std::vector<std::u16string> BoxMessages() {
    std::vector<std::u16string> messages;
    for (const auto& box : headless.GetMessageBoxes().GetAsked())
      messages.push_back(box.text.substr(box.text.rfind(u"\r\n") + 2));
    return messages;
  }

  platform::headless::HeadlessPlatform headless{platform::headless::HeadlessPlatform::kSystemClock};
  EventReadingManager* events = nullptr;
  std::vector<int> results;
  std::vector<uint32_t> waits;
  // The seconds of every long-wait notice.
  std::vector<float> notices;
};

// One script and what the loop must give for it. `results` and `waits` run in step, one entry per
// call: 0 ends the step, as a wait does, while after 2 reading goes on.
struct LoopCase {
  const char* what;
  std::vector<std::u16string> lines;
  std::vector<int> results;
  std::vector<uint32_t> waits;
  int blockId;
  std::vector<std::u16string> messages;
};

TEST_F(ScriptStatementLoopTest, RunsCommentsTagsAndWaitsLineByLine) {
  const LoopCase cases[] = {
      {"white space, line comments and a trailing comment",
       {u"  \t ", u"// a note", u"Wait: 2.5   // two and a half"},
       {2, 2, 0, 2},
       {0, 0, 2500, 0},
       0,
       {}},
      {"a comment ending lines later, the statement after it at the next call",
       {u"/* starts here", u"still inside", u"ends */   Wait: 1.0", u"Wait: 0:1.250"},
       {2, 0, 0},
       {0, 1000, 1250},
       0,
       {}},
      {"the Events tag at top level, the rest of its line at the next call",
       {u"<Events>   Wait: 0.5"},
       {2, 0},
       {0, 500},
       4,
       {}},
      {"a stroke header directly in the events",
       {u"<Events>", u"<StrokeHeader>"},
       {2, 4},
       {0, 0},
       4,
       {u"Block cant be nested here."}},
      {"a close tag of another block",
       {u"<Function>", u"</Events>"},
       {2, 4},
       {0, 0},
       6,
       {u"Wrong close block. Expected: </Function> but found: </Events>",
        u"at file end:  <Function> block not closed.  Was opened on line: 1"}},
      {"an unknown block: the rest of its tag's line run, the lines up to its close tag "
       "skipped, the text after that run",
       {u"<Notes> Wait: 9", u"Wait: 8", u"still </Notes>  Wait: 0.25"},
       {0, 2, 2, 0},
       {9000, 0, 0, 250},
       0,
       {}},
      {"an unknown tag alone on its line, then its close tag on the next",
       {u"<Notes>", u"</Notes> Wait: 1"},
       {2, 2, 0},
       {0, 0, 1000},
       0,
       {}},
      {"an unknown block closed on its own line",
       {u"<Notes> </Notes> Wait: 1"},
       {2, 2, 0},
       {0, 0, 1000},
       0,
       {}},
      {"comments after unknown tags",
       {u"<Notes> // a note", u"Wait: 8", u"</Notes> <More> /* one", u"two */", u"</More>",
        u"Wait: 1"},
       {2, 2, 2, 2, 2, 0},
       {0, 0, 0, 0, 0, 1000},
       0,
       {}},
      {"plain words after an unknown tag are no statement",
       {u"<Notes> plain words"}, {6}, {0}, -1, {}},
      {"an unknown close tag skipping to the end of the script",
       {u"</Nothing>", u"Wait: 1.0", u"</Nothing>"},
       {2, 2, 2},
       {0, 0, 0},
       0,
       {u"at file end:  </Nothing> block not closed.  Was opened on line: 1"}},
      {"a tag without its >, the line dropped after the report",
       {u"<Events Wait: 1", u"Wait: 2"}, {4, 0}, {0, 2000}, 0,
       {u"I have no idea what to do with this, sorry."}},
      {"block ends with no block open",
       {u"}", u"</Neutral>", u"</Events>"},
       {4, 4, 4},
       {0, 0, 0},
       0,
       {u"Unexpected block end. ", u"Unexpected block end. ",
        u"Wrong close block. Expected: </> but found: </Events>"}},
      {"braces open and close unnamed scopes; an empty statement",
       {u"<Events> { ; }", u"</Events>"},
       {2, 2, 2, 2, 2},
       {0, 0, 0, 0, 0},
       0,
       {}},
      {"words that name nothing in the events",
       {u"<Events>", u"plain words here"}, {2, 6}, {0, 0}, 4, {}},
      {"an event type other than a command left for the next call",
       {u"<Events>", u"EvType: Other"}, {2, 2, 6}, {0, 0, 0}, 4, {}},
      {"a variable named Wait takes a wait's line before the wait does",
       {u"real Wait = 1;", u"Wait: 2"},
       {0, 2, 6},
       {0, 0, 0},
       0,
       {u"ad parameter has been passed.\n : No such variable or function name."}},
      {"so does a function named Wait",
       {u"void Wait()", u"{", u"}", u"Wait: 2"}, {0, 6}, {0, 0}, 0, {}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.what);
    results.clear();
    waits.clear();
    // The platform keeps the boxes of all cases, so their number is noted before the run and that
    // many messages are dropped from the front afterwards.
    const size_t boxesBefore = headless.GetMessageBoxes().GetAsked().size();
    // One call more than expected is allowed, so a loop that goes on too long shows up as an extra
    // result.
    RunLines(c.lines, static_cast<int>(c.results.size()) + 1);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(waits, c.waits);
    // The block id is compared only while the script still plays; a case that has left that mode
    // is judged by its results, waits and messages.
    if (manager->GetMode() == kScriptPlaying) { EXPECT_EQ(manager->GetCurrentBlockId(), c.blockId); }
    std::vector<std::u16string> messages = BoxMessages();
    messages.erase(messages.begin(), messages.begin() + static_cast<long>(boxesBefore));
    EXPECT_EQ(messages, c.messages);
  }
}

TEST_F(ScriptStatementLoopTest, EveryWaitFormEndsTheStepAndOnlyLongTimedWaitsAreAnnounced) {
  const std::vector<std::u16string> lines = {
      u"Wait: 0:1.250", u"Wait: 2.5", u"Wait: 1:30",         u"Wait: (1.0 + 2.0)  Wait: 4",
      u"Wait: 5",       u"Wait: 4.0", u"Wait: 2.5 Wait: 0:3"};
  // A colon after the first word gives no minutes.
  const std::vector<uint32_t> expected = {1250, 2500, 90000, 3000, 4000, 5000, 4000, 2500, 3000};
  // Seven lines hold nine waits, as two lines carry two each. `1:30` is a minute and a half, 90000
  // ms, and the bracketed sum gives 3000 before the next call meets the `Wait: 4` behind it.
  RunLines(lines, 10, 0);
  EXPECT_EQ(results, std::vector<int>(9, 0));
  EXPECT_EQ(waits, expected);
  EXPECT_TRUE(notices.empty()) << "no notice without timed playback";

  results.clear();
  waits.clear();
  RunLines(lines, 10, 1);
  EXPECT_EQ(waits, expected);
  // 4 s is the threshold itself, which gives no notice.
  EXPECT_EQ(notices, (std::vector<float>{90.0f, 5.0f}));
}

TEST_F(ScriptStatementLoopTest, WaitsFromOutsideInputStayWithinTheUnsignedMilliseconds) {
  // The limit is 4294967295 ms. 99999999 minutes are about 6 million million ms and infinity lies
  // beyond too, so both are held at it; 4294967.2945 s is half a millisecond short and still gives
  // it. Negative values, nan and words give 0.
  RunLines({u"Wait: -3", u"Wait: nan", u"Wait: inf", u"Wait: 99999999:0", u"Wait: (0 - 2.0)",
            u"Wait: 4294967.2945", u"Wait: words"},
           8);
  EXPECT_EQ(results, std::vector<int>(7, 0));
  EXPECT_EQ(waits, (std::vector<uint32_t>{0, 0, UINT32_MAX, UINT32_MAX, 0, 4294967295u, 0}));
}

TEST_F(ScriptStatementLoopTest, EventLinesReachTheirReadersAndWaitsComeFirst) {
  RunLines({u"<Events>", u"Wait: 0:0.100\tEvType: Command\tCommandID: Undo", u"<StrokeEvent>",
            u"Wait: 0:0.250", u"\tLoc: (1, 2)"},
           8);
  // Call by call: the events tag, the wait of 100 ms, the command left on the same line, the
  // stroke tag, its wait of 250 ms and the point. Wait and command are thus separate steps
  // although they share a line.
  EXPECT_EQ(results, (std::vector<int>{2, 0, 0, 2, 0, 2}));
  EXPECT_EQ(waits, (std::vector<uint32_t>{0, 100, 0, 0, 250, 0}));
  EXPECT_EQ(events->commandLines, std::vector<std::u16string>{u"CommandID: Undo"});
  // The wait inside the stroke is the loop's; the stroke reader sees only
  // the point.
  EXPECT_EQ(events->strokeLines, std::vector<std::u16string>{u"Loc: (1, 2)"});
}

TEST_F(ScriptStatementLoopTest, TheStartupFeaturesBlockTakesOnlyItsBinaryBlock) {
  RunLines({u"<StartupFeatures>", u"something else"}, 3);
  EXPECT_EQ(results, (std::vector<int>{2, 6})) << "refused, so no step meets it again";
  results.clear();
  // Once the label is there, what follows it decides: a number gives 16, while an opening brace is
  // taken and opens a scope.
  RunLines({u"<StartupFeatures>", u"Script Startup Features: 12"}, 3);
  EXPECT_EQ(results, (std::vector<int>{2, 16}));
  results.clear();
  RunLines({u"<StartupFeatures>", u"Script Startup Features: {"}, 2);
  EXPECT_EQ(results, (std::vector<int>{2, 2}));
  EXPECT_EQ(manager->GetContext().frame.scopes.GetCount(), 2) << "an unnamed scope for the bytes";
}

TEST_F(ScriptStatementLoopTest, TheHeaderSetsThePlaybackScaleFromTheRecordedPainting) {
  const struct {
    const char* what;
    int fit;
    int recordedWidth, recordedHeight;
    uint32_t flags;
    float x, y;
  } cases[] = {
      {"fitted", 1, 800, 1200, 0x15, 2.0f, 0.25f},
      {"not fitted", 0, 800, 1200, 0x15, 1.0f, 1.0f},
      {"kept by the feature flags", 1, 800, 1200, 0xFFFF, 1.0f, 1.0f},
      {"a recorded size of 0 or beyond 32000", 1, 0, 32001, 0x15, 1.0f, 1.0f},
      {"a negative recorded size and the largest", 1, -800, 32000, 0x15, 1.0f, 300.0f / 32000},
  };
  // The scale is the host's size divided by the recorded one, each axis by itself: 1600 / 800 = 2
  // and 300 / 1200 = 0.25. A recorded size below 1 or above 32000 leaves its axis at 1, as the
  // last row shows with -800 beside 32000.
  host.width = 1600;
  host.height = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    results.clear();
    manager->SetFitToPainting(c.fit);
    manager->SetRecordedPainting(c.recordedWidth, c.recordedHeight, c.flags);
    // The sizes written in the header are not what counts here: it says 600 high, yet the expected
    // 0.25 follows from the 1200 given to SetRecordedPainting.
    RunLines({u"<Header>", u"    // === Project data", u"    Painting Width: 800",
              u"    Painting Height: 600", u"</Header>  Wait: 1"},
             6);
    EXPECT_EQ(results, (std::vector<int>{2, 2, 2, 2, 2, 0}));
    EXPECT_EQ(manager->GetCurrentBlockId(), 0);
    EXPECT_FLOAT_EQ(manager->GetPlaybackScale().x, c.x);
    EXPECT_FLOAT_EQ(manager->GetPlaybackScale().y, c.y);
  }
  // After the last case y is still 300 / 32000, so the checks below show that the reset itself
  // brings the scale back to 1.
  manager->ResetContextStack();
  EXPECT_EQ(manager->GetPlaybackScale().x, 1.0f);
  EXPECT_EQ(manager->GetPlaybackScale().y, 1.0f);
}

TEST_F(ScriptStatementLoopTest, NestedRunsShareTheReadersNestingLimit) {
  // Zero calls start the playback without running anything, so the line is read by hand below.
  RunLines({u"Wait: 1"}, 0);
  ASSERT_EQ(manager->ReadNextLine(), kResultSuccess);
  std::vector<std::unique_ptr<ScriptNestingLevel>> levels;
  // Each object counts as one level for as long as it lives. With one more than the limit held,
  // the loop refuses and leaves the line untouched; destroying one brings the count down to the
  // limit, and the same line runs.
  for (int i = 0; i < ScriptNestingLevel::kMaxNestedLevels + 1; ++i)
    levels.push_back(std::make_unique<ScriptNestingLevel>());
  EXPECT_EQ(manager->RunStatements(), kResultBadParameter);
  EXPECT_EQ(manager->GetCurrentLine().View(), u"Wait: 1");
  levels.pop_back();
  EXPECT_EQ(manager->RunStatements(), kResultSuccess);
}

}  // namespace
