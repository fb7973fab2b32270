/*
 * Drives a script manager through playback, one tick or one line at a time, and checks its stack
 * of nested script files, its saved call frames and its drawing state. The tests write small
 * scripts to disk and start them with Play. They then let the loop's answer hook decide what each
 * delivered line does. One such hook pushes another file when a line asks for it, and tests that
 * need more copy it and wrap it, so it has to be installed before it is copied. Outcomes are read
 * from the delivered lines, the announced messages and the message boxes.
 */
#include <string>

#include "framework/base/File.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

class ScriptContextsTest : public ScriptManagerTest {
 protected:
  // Plays the file to its end, one tick after another.
  void PlayToEnd() {
    // The bound of 1000 ticks turns a script that never ends into failed expectations instead of a
    // hanging test.
    for (int tick = 0; tick < 1000 && manager->GetMode() == kScriptPlaying; ++tick) manager->Tick();
  }
  // A line "nest <path>" runs the nested file; the rest of the line, after
  // the path's word, stays for when it ends.
  void NestOnRequest() {
    // For "nest in.txt rest" the text after the first five characters is "in.txt rest". The first
    // space is at 6, so the path is "in.txt" and " rest" stays. A path containing a space would be
    // cut at that space.
    loop.answer = [](CScriptManager& m) {
      tCString& line = m.GetCurrentLine();
      if (line.View().substr(0, 5) == u"nest ") {
        const std::u16string rest(line.View().substr(5));
        const size_t space = rest.find(u' ');
        const tCString path(rest.substr(0, space).c_str());
        // The reference changes the manager's own line, and it is cut before the push, so the rest
        // is in place when the nested file takes over. The space in front of the rest is kept.
        line = space == std::u16string::npos ? u"" : tCString(rest.substr(space).c_str());
        return m.PushScriptFile(path);
      }
      // An emptied line leaves nothing to be delivered a second time.
      line.Empty();
      return kResultSuccess;
    };
  }
  std::u16string Path16(const std::string& path) { return std::u16string(Wide(path).View()); }
};

TEST_F(ScriptContextsTest, TheLastLineIsReadWithOrWithoutItsLineEnd) {
  for (const bool ended : {true, false}) {
    // Both rounds share one loop, so the lines of the first must go before the second is compared.
    loop.lines.clear();
    ASSERT_EQ(Play(Script("s.txt", {u"first", u"x"}, ended)), kResultSuccess);
    PlayToEnd();
    EXPECT_EQ(loop.lines, (std::vector<std::u16string>{u"first", u"x"})) << ended;
    EXPECT_EQ(manager->GetContext().frame.line, 0) << "the contexts were reset at the end";
  }
}

TEST_F(ScriptContextsTest, ANestedFileRunsAndThenTheRestOfTheCallingLineUnderItsNumber) {
  const std::string inner = Script("inner.txt", {u"in1", u"in2"});
  const std::u16string call = u"nest " + Path16(inner) + u" rest";
  ASSERT_EQ(Play(Script("outer.txt", {u"a", call, u"c"})), kResultSuccess);
  NestOnRequest();
  std::vector<int> lineNumbers;
  std::vector<int64_t> endsSeen;
  // The copy keeps the nesting hook usable after the wrapper replaces it. The wrapper notes the
  // line number and the count of announcements before it passes the line on, because handling the
  // line may switch files.
  auto nest = loop.answer;
  loop.answer = [&](CScriptManager& m) {
    lineNumbers.push_back(m.GetContext().frame.line);
    endsSeen.push_back(static_cast<int64_t>(Announced().size()));
    return nest(m);
  };
  // Drops what starting the playback announced, so that only messages of the run itself are
  // compared below.
  backdrop.messages.clear();
  PlayToEnd();
  EXPECT_EQ(loop.lines, (std::vector<std::u16string>{u"a", call, u"in1", u"in2", u" rest", u"c"}));
  EXPECT_EQ(lineNumbers, (std::vector<int>{1, 2, 1, 2, 2, 3}));
  // Only the end of the base file announces the end of the run.
  EXPECT_EQ(endsSeen.back(), 0);
  EXPECT_EQ(Announced(), (std::vector<int64_t>{kScriptPlaybackStopped, kScriptRunEnded}));
}

TEST_F(ScriptContextsTest, ElevenNestedFilesRunAndTheTwelfthIsRefused) {
  const std::string path = Script("s.txt", {u"line"});
  ASSERT_EQ(Play(path), kResultSuccess);
  ASSERT_EQ(manager->ReadNextLine(), kResultSuccess);
  for (int depth = 1; depth <= 11; ++depth)
    ASSERT_EQ(manager->PushScriptFile(Wide(path)), kResultSuccess) << depth;
  // The stack holds the callers only. The running file is kept in the context, so eleven entries
  // mean the base file and ten nested ones are waiting for the eleventh.
  EXPECT_EQ(manager->GetFileStack().GetCount(), 11);
  tCFile* const running = manager->GetContext().file;
  EXPECT_EQ(manager->PushScriptFile(Wide(path)), kResultReadWriteFailed);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, u"File Stack overflow");
  EXPECT_EQ(boxes.boxes[0].caption, u"Message");
  EXPECT_EQ(manager->GetContext().file, running) << "the calling file runs on";
  // Nothing of the running file had been read before the refusal, so its first line must still be
  // the next one.
  EXPECT_EQ(manager->ReadNextLine(), kResultSuccess);
  EXPECT_EQ(manager->GetCurrentLine(), u"line");
}

TEST_F(ScriptContextsTest, ANestedFileThatCannotBeOpenedLeavesTheCallerItsOwnFile) {
  ASSERT_EQ(Play(Script("s.txt", {u"one", u"two"})), kResultSuccess);
  ASSERT_EQ(manager->ReadNextLine(), kResultSuccess);
  tCFile* const base = manager->GetContext().file;
  EXPECT_NE(manager->PushScriptFile(Wide(scratch.Path("missing.txt"))), kResultSuccess);
  // A failed open has to leave no trace: no saved caller on the stack, the same file object, and
  // the line number still 1 after the one line read.
  EXPECT_EQ(manager->GetFileStack().GetCount(), 0);
  EXPECT_EQ(manager->GetContext().file, base);
  EXPECT_EQ(manager->GetContext().frame.line, 1);
  EXPECT_EQ(manager->ReadNextLine(), kResultSuccess);
  EXPECT_EQ(manager->GetCurrentLine(), u"two");
  EXPECT_EQ(manager->StopAll(), kResultSuccess);
}

TEST_F(ScriptContextsTest, StoppingInsideANestedFileLeavesTheBaseFileOpenAtItsStart) {
  const std::string inner = Script("inner.txt", {u"in1", u"in2"});
  ASSERT_EQ(Play(Script("outer.txt", {u"nest " + Path16(inner), u"after"})), kResultSuccess);
  NestOnRequest();
  manager->Tick();
  manager->Tick();
  // A stack of one after two ticks shows that the stop below really happens inside the inner file.
  ASSERT_EQ(manager->GetFileStack().GetCount(), 1);
  tCFile* const nested = manager->GetContext().file;
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(manager->StopAll(), kResultSuccess);
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  EXPECT_EQ(manager->GetFileStack().GetCount(), 0);
  tCFile* const base = manager->GetContext().file;
  ASSERT_NE(base, nullptr);
  // Stopping unwinds to the base file but does not close it. It is rewound to position 0 and its
  // own reference is back in the context.
  EXPECT_EQ(base->IsOpen(), 1);
  EXPECT_EQ(base->GetPosition(), 0);
  EXPECT_EQ(manager->GetContext().reference->GetPathCopy(), Wide(scratch.Path("outer.txt")));
  // Played again, the base file starts over.
  loop.lines.clear();
  manager->SetPaused(0);
  manager->Tick();
  EXPECT_EQ(loop.lines.front(), u"nest " + Path16(inner));
}

TEST_F(ScriptContextsTest, AResetDuringANestedFileReleasesEveryFile) {
  const std::string inner = Script("inner.txt", {u"in1", u"in2"});
  ASSERT_EQ(Play(Script("outer.txt", {u"nest " + Path16(inner)})), kResultSuccess);
  NestOnRequest();
  manager->Tick();
  ASSERT_EQ(manager->GetFileStack().GetCount(), 1);
  // Unlike StopAll, Reset does not keep even the base file, and the mode becomes idle, not
  // stopped.
  EXPECT_EQ(manager->Reset(), kResultSuccess);
  EXPECT_EQ(manager->GetFileStack().GetCount(), 0);
  EXPECT_EQ(manager->GetContext().file, nullptr);
  EXPECT_EQ(manager->GetContext().reference, nullptr);
  EXPECT_EQ(manager->GetMode(), kScriptIdle);
}

TEST_F(ScriptContextsTest, TwoHundredAndOneFramesAreSavedAndTheNextIsRefused) {
  for (int frame = 1; frame <= 201; ++frame) ASSERT_EQ(manager->PushCallFrame(), kResultSuccess);
  // The 202nd frame gets a different result code from the one a full file stack gives.
  EXPECT_EQ(manager->PushCallFrame(), kResultBadParameter);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, u"Stack overflow");
  manager->ResetContextStack();
  EXPECT_EQ(manager->GetContext().callStack.GetCount(), 0);
}

TEST_F(ScriptContextsTest, AResetCentresTheStateOnThePaintingInTheApplicationsColour) {
  host.width = 640;
  // The odd height shows that halves survive: 481 / 2 must give 240.5, where integer division
  // would give 240.
  host.height = 481;
  // The payload carries a pointer to where the answer goes, and only queries, with set at 0, are
  // answered.
  backbone.answer = [](uint32_t code, tCCmdTarget*, int64_t payload, int set) {
    if (!set && code == CScriptManager::kQueryCurrentColour) *PointerOf<uint32_t>(payload) = 0xFF336699u;
    if (!set && code == CScriptManager::kMessageMetallicValue) *PointerOf<float>(payload) = 0.25f;
    return 0;
  };
  // The state is disturbed first, so that the scale of 1 and the empty list afterwards are the
  // work of the reset.
  manager->GetDrawState().scaleX = 3.0f;
  manager->GetSavedDrawStates().Add(ScriptDrawState());
  manager->ResetContextStack();
  const ScriptDrawState& state = manager->GetDrawState();
  EXPECT_EQ(state.centreX, 320.0f);
  EXPECT_EQ(state.centreY, 240.5f);
  EXPECT_EQ(state.scaleX, 1.0f);
  EXPECT_EQ(state.GetColourPacked(), 0xFF336699u);
  EXPECT_EQ(state.metal, 0.25f);
  EXPECT_EQ(manager->GetSavedDrawStates().GetCount(), 0);

  host.width = 0;
  manager->ResetContextStack();
  EXPECT_EQ(manager->GetDrawState().centreX, 0.0f) << "no painting, no centre";
}

TEST_F(ScriptContextsTest, ABlockLeftOpenAtTheEndIsReportedAndStopsEveryFile) {
  const std::string inner = Script("inner.txt", {u"<StrokeEvent>"});
  ASSERT_EQ(Play(Script("outer.txt", {u"nest " + Path16(inner)})), kResultSuccess);
  NestOnRequest();
  auto nest = loop.answer;
  loop.answer = [nest](CScriptManager& m) {
    if (m.GetCurrentLine().View() == u"<StrokeEvent>") {
      // The hook opens the block by hand: it notes the current line as the opening line, which the
      // error text later names, and sets the block id. Nothing closes the block before the inner
      // file ends.
      m.GetContext().frame.current.openLine = m.GetContext().frame.line;
      m.SetCurrentBlockId(CScriptManager::kBlockStrokeEvent);
    }
    return nest(m);
  };
  PlayToEnd();
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  EXPECT_EQ(manager->GetFileStack().GetCount(), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, u"Script Error");
  EXPECT_EQ(boxes.boxes[0].text,
            Path16(inner) + u"\r\nat file end:  <StrokeEvent> block not closed.  Was opened on line: 1");
}

// Positions and lengths are 64-bit: a file whose length is 2 in its low 32
// bits still has its lines read.
TEST_F(ScriptContextsTest, TheEndOfAFileIsFoundPastFourGigabytes) {
  const std::string path = Script("big.txt", {u"ab"});
  {
    // The two bytes written at 4294967296 make the length 4294967298. The inner scope ends the
    // file object's life before playback opens the same path.
    tCFile file;
    const tCFRef reference(Wide(path));
    ASSERT_EQ(file.OpenExisting(&reference, kFileReadWrite), kResultSuccess);
    ASSERT_EQ(file.SetPosition(int64_t{1} << 32), kResultSuccess);
    const char16_t zero = 0;
    ASSERT_EQ(file.Write(&zero, 2), kResultSuccess);
  }
  ASSERT_EQ(Play(path), kResultSuccess);
  ASSERT_EQ(manager->ReadNextLine(), kResultSuccess);
  EXPECT_EQ(manager->GetCurrentLine(), u"ab");
}

}  // namespace
