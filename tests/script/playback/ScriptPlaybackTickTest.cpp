#include "framework/base/File.h"
#include "script/values/ScriptIntVariable.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/base/ToolBase.h"

namespace {

// A tool that may paint while the pen rests.
class RestingTool : public CToolBase {
 public:
  RestingTool(int still, int suppressed) : CToolBase(1), m_still(still), m_suppressed(suppressed) {}
  int FlowsAtRest() const override {
    ++asked;
    return m_still;
  }
  int FlowBlocked() const override { return m_suppressed; }
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 10.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float*, float, int) override { return 0; }
  mutable int asked = 0;

 private:
  int m_still;
  int m_suppressed;
};

class ScriptPlaybackTickTest : public ScriptManagerTest {
 protected:
  // Each line begins a wait of the given milliseconds.
  void WaitOnEveryLine(uint32_t milliseconds) {
    loop.answer = [milliseconds](CScriptManager& m) {
      m.GetCurrentLine().Empty();
      m.SetWaitDelay(milliseconds);
      return kResultSuccess;
    };
  }
  void AnswerCurrentTool(CToolBase* tool) {
    backbone.answer = [tool](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      if (code == CScriptManager::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = tool;
      return 0;
    };
  }
};

TEST_F(ScriptPlaybackTickTest, OnlyRealTimePlaybackHonoursTheWaitsAcrossTheClockWrap) {
  const std::string path = Script("s.txt", {u"one", u"two", u"three"});
  WaitOnEveryLine(100);
  ASSERT_EQ(Play(path, 0), kResultSuccess);
  EXPECT_EQ(manager->GetMode(), kScriptPlaying);
  EXPECT_EQ(manager->Tick(), kResultSuccess);
  EXPECT_EQ(manager->Tick(), kResultSuccess);
  EXPECT_EQ(loop.lines, (std::vector<std::u16string>{u"one", u"two"}));
  EXPECT_EQ(manager->GetRemainingWaitSeconds(), 0.0f) << "no wait without the real-time flag";

  loop.lines.clear();
  ASSERT_EQ(Play(path, 1), kResultSuccess);
  manager->Tick();
  ASSERT_EQ(loop.lines.size(), 1u);
  clock.AdvanceMilliseconds(60);
  manager->Tick();
  EXPECT_EQ(loop.lines.size(), 1u) << "still waiting";
  EXPECT_FLOAT_EQ(manager->GetRemainingWaitSeconds(), 0.04f);
  // The clock wraps past 2^32 milliseconds during this wait.
  clock.AdvanceMilliseconds(5000);
  manager->Tick();
  EXPECT_EQ(loop.lines, (std::vector<std::u16string>{u"one", u"two"}));
}

TEST_F(ScriptPlaybackTickTest, AnErrorIsShownAndPausesPlaybackAtItsLine) {
  const std::string path = Script("s.txt", {u"fine", u"broken line"});
  loop.answer = [](CScriptManager& m) {
    const bool broken = m.GetCurrentLine().View() == u"broken line";
    m.GetCurrentLine().Empty();
    return broken ? kResultBadParameter : kResultSuccess;
  };
  ASSERT_EQ(Play(path), kResultSuccess);
  manager->Tick();
  backdrop.messages.clear();
  EXPECT_EQ(manager->Tick(), kResultSuccess);
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackPaused);
  EXPECT_EQ(Announced(), std::vector<int64_t>{kScriptPlaybackPaused});
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, u"ScriptError");
  EXPECT_EQ(boxes.boxes[0].text, std::u16string(Wide(path).View()) + u"\r\nLine: 2  String: broken line");
  // The contexts were reset: the script plays again from its first line.
  manager->SetPaused(0);
  loop.lines.clear();
  manager->Tick();
  EXPECT_EQ(loop.lines, std::vector<std::u16string>{u"fine"});
}

TEST_F(ScriptPlaybackTickTest, TheEndOfTheScriptStopsPlaybackAndAnnouncesTheEndOnce) {
  const std::string path = Script("s.txt", {u"only"});
  ASSERT_EQ(Play(path), kResultSuccess);
  manager->Tick();
  backdrop.messages.clear();
  EXPECT_EQ(manager->Tick(), kResultSuccess);
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  EXPECT_EQ(Announced(), (std::vector<int64_t>{kScriptPlaybackStopped, kScriptRunEnded}));
  EXPECT_EQ(manager->Tick(), kResultSuccess);
  EXPECT_EQ(Announced().size(), 2u);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ScriptPlaybackTickTest, HeldEscapeEndsTheStepForThisTick) {
  const std::string path = Script("s.txt", {u"line"});
  loop.answer = [](CScriptManager&) { return kResultCancelled; };
  host.escapeHeld = 1;
  ASSERT_EQ(Play(path), kResultSuccess);
  EXPECT_EQ(manager->Tick(), kResultSuccess);
  EXPECT_EQ(manager->Tick(), kResultSuccess);
  EXPECT_EQ(loop.lines.size(), 2u) << "one round per tick";
  EXPECT_EQ(manager->GetMode(), kScriptPlaying);

  // Released, the 4 means go on: the loop runs on and reaches the end.
  host.escapeHeld = 0;
  loop.answer = [](CScriptManager& m) {
    m.GetCurrentLine().Empty();
    return kResultCancelled;
  };
  manager->Tick();
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
}

TEST_F(ScriptPlaybackTickTest, AToolThatPaintsWhileThePenRestsRepeatsInsideAStrokeBlock) {
  const std::string path = Script("s.txt", {u"<StrokeEvent>", u"point", u"point"});
  loop.answer = [](CScriptManager& m) {
    m.GetCurrentLine().Empty();
    m.SetCurrentBlockId(CScriptManager::kBlockStrokeEvent);
    m.SetWaitDelay(500);
    return kResultSuccess;
  };
  ASSERT_EQ(Play(path, 0), kResultSuccess);
  manager->Tick();
  ASSERT_EQ(loop.lines.size(), 1u);

  // Within the pen's pause an airbrush sprays instead of the next step, even
  // without the real-time flag.
  RestingTool airbrush(1, 0);
  AnswerCurrentTool(&airbrush);
  EXPECT_EQ(manager->Tick(), kResultSuccess);
  EXPECT_EQ(loop.lines.size(), 1u);
  EXPECT_EQ(airbrush.asked, 1);

  // A tool that holds its still painting back, or one that never paints
  // still, lets the next step run.
  RestingTool holding(1, 1);
  AnswerCurrentTool(&holding);
  manager->Tick();
  EXPECT_EQ(loop.lines.size(), 2u);
  RestingTool pencil(0, 0);
  AnswerCurrentTool(&pencil);
  manager->Tick();
  EXPECT_EQ(loop.lines.size(), 3u);

  // Past the pause the airbrush does not hold the script up.
  AnswerCurrentTool(&airbrush);
  clock.AdvanceMilliseconds(500);
  manager->Tick();
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
}

// A stand-in return: the frame of the call goes, with a value or none.
TEST_F(ScriptPlaybackTickTest, RunToEndRunsTheCallsStatementsUntilItsFrameIsGone) {
  const std::string path = Script("s.txt", {u"body", u"return"});
  CScriptVarDef::CVariable* returned = nullptr;
  CScriptVarDef::CVariable* value = nullptr;
  loop.answer = [&returned, &value](CScriptManager& m) {
    const bool isReturn = m.GetCurrentLine().View() == u"return";
    m.GetCurrentLine().Empty();
    if (isReturn) {
      returned = value;
      ScriptCallStack::Pop(m.GetContext());
    }
    return kResultHandled;
  };
  const auto call = [&] {
    returned = nullptr;
    EXPECT_EQ(Play(path), kResultSuccess);
    EXPECT_EQ(manager->PushCallFrame(), kResultSuccess);
    return manager->RunToEnd(&returned);
  };
  value = new CScriptVarDef::CIntVariable(7);
  EXPECT_EQ(call(), kResultSuccess);
  EXPECT_EQ(returned, value);
  delete value;
  EXPECT_EQ(loop.lines, (std::vector<std::u16string>{u"body", u"return"}));
  EXPECT_EQ(manager->GetContext().callStack.GetCount(), 0);

  value = nullptr;
  EXPECT_EQ(call(), kResultBadParameter) << "a return without a value";

  // The failure of a statement comes back as it is, for the playback step
  // to report against the line inside the function.
  loop.answer = [](CScriptManager&) { return kResultReadWriteFailed; };
  EXPECT_EQ(call(), kResultReadWriteFailed);
  EXPECT_EQ(manager->GetMode(), kScriptPlaying);
  EXPECT_EQ(manager->GetContext().callStack.GetCount(), 1);
}

}  // namespace
