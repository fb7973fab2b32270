/*
 * Checks what a replayed stroke does to the tool, the layer and the canvas. Strokes arrive either
 * as script text that the manager plays tick by tick, or as single points handed to ReplayStroke
 * with a begin, continue or end phase. A logging pencil keeps its operations in order, along with
 * the state it was started in, and most checks compare that log: S for the start, P for a point
 * and E for the end. Layers, warnings and the playback mode show how refused strokes are handled.
 */
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "script/recorder/ScriptTextFormats.h"
#include "tests/script/playback/ScriptStrokeReplayTesting.h"
#include "tests/tools/CellHash.h"
#include "tools/base/SelectionTool.h"

namespace {

using Replay = ScriptStrokeReplayTest;

SStylusPoint At(float x, float y, int inverted = 0) {
  SStylusPoint point = ScriptStrokeState::NoPoint();
  point.x = x;
  point.y = y;
  point.pressure = 0.5f;
  point.InvertedFlag() = inverted;
  return point;
}

constexpr int kBegin = CScriptManager::kReplayBegin;
constexpr int kContinue = CScriptManager::kReplayContinue;
constexpr int kEnd = CScriptManager::kReplayEnd;

TEST_F(Replay, TheHeaderIsTheToolsStartingState) {
  pencil.SetSize(0.2f);
  std::vector<std::u16string> header{EventPt(u"10, 10"),
                                     u"\t\t<RandSeed>\t0x12345678, 0x9ABCDEF0\t</RandSeed>",
                                     u"\t\t<Smooth>\tCount:\t5"};
  for (int i = 0; i < 5; ++i)
    header.push_back(u"\t\t\tLoc: (" + std::u16string(1, u'1' + i) + u", 3)\tPr: 0.5");
  // Each block has an x of its own, so the tool's starting values can be traced: PrevA's 8 becomes
  // the last point and NewHd's 6 the new head.
  header.insert(header.end(), {u"\t\t</Smooth>", u"\t\t<PrevA>\tLoc: (8, 9)\t</PrevA>",
                               u"\t\t<NewHd>\tLoc: (6, 7)\tDr: (1, 0)\t</NewHd>"});
  PlayEvents(StrokeEvent(header, {PointLine(u"20, 10"), PointLine(u"30, 10")}));
  EXPECT_EQ(pencil.Ops(), "SPPE");
  EXPECT_EQ(pencil.startRandom.s0, 0x12345678u) << "the first value seeds first";
  EXPECT_EQ(pencil.startRandom.s1, 0x9ABCDEF0u);
  EXPECT_EQ(pencil.startLast.x, 8.0f);
  EXPECT_EQ(pencil.startHistory.x, 1.0f) << "the first of the five";
  EXPECT_EQ(pencil.startNewHead.x, 6.0f);
  EXPECT_EQ(pencil.calls[1].live, 1) << "a recorded stroke is thinned like pen samples";
  EXPECT_EQ(manager->GetPlaybackCanvas(), nullptr) << "the end finished the stroke";
  // The canvas change is announced once for the whole stroke, not once for each point.
  EXPECT_EQ(backbone.Count(CScriptManager::kMessageCanvasChanged), 1);
}

TEST_F(Replay, WithoutRandSeedTheToolsGeneratorIsLeftAsItIs) {
  PlayEvents(StrokeEvent({EventPt(u"10, 10"), u"\t\t<Recorded>\tNO\t</Recorded>"},
                         {PointLine(u"20, 10")}));
  EXPECT_EQ(pencil.Ops(), "SPE");
  EXPECT_EQ(pencil.startRandom.s0, 0u);
  EXPECT_EQ(pencil.startRandom.s1, 0u);
  EXPECT_EQ(pencil.calls[1].live, 0) << "an unrecorded stroke's points are taken as given";
}

TEST_F(Replay, AnEndWithoutAnOpenStrokeBeginsOne) {
  // The first end finds no open stroke, so it only starts one and leaves it open with the canvas
  // held. It takes a second end to finish it.
  EXPECT_EQ(manager->ReplayStroke(At(5, 5), kEnd), kResultSuccess);
  EXPECT_EQ(pencil.Ops(), "S");
  EXPECT_EQ(manager->GetPlaybackCanvas(), &canvas);
  EXPECT_EQ(manager->ReplayStroke(At(6, 5), kEnd), kResultSuccess);
  EXPECT_EQ(pencil.Ops(), "SE");
  // Nothing without a tool or a position.
  const float none = CScriptManager::kNoPoint;
  // A missing position or tool still reports success, because such a point is passed over and is
  // not an error.
  EXPECT_EQ(manager->ReplayStroke(At(none, none), kBegin), kResultSuccess);
  tool = nullptr;
  EXPECT_EQ(manager->ReplayStroke(At(6, 5), kBegin), kResultSuccess);
  EXPECT_EQ(pencil.Ops(), "SE");
}

TEST_F(Replay, TheInvertedPenSubtractsWithTheSelectionToolAndErasesWithOthers) {
  CSelectionTool selection;
  // Starting from 1 lets both the change to 2 during the stroke and the return after it be seen.
  selection.SetCombineMode(1);
  tool = &selection;
  ASSERT_EQ(manager->ReplayStroke(At(5, 5, 1), kBegin), kResultSuccess);
  EXPECT_EQ(selection.GetCombineMode(), 2);
  ASSERT_EQ(manager->ReplayStroke(At(9, 5, 1), kContinue), kResultSuccess);
  ASSERT_EQ(manager->ReplayStroke(At(9, 5, 1), kEnd), kResultSuccess);
  EXPECT_EQ(selection.GetCombineMode(), 1) << "the user's mode is back";

  // The pencil is the current tool, but inverted points go to the eraser the canvas was given. The
  // pencil's empty log shows that the whole stroke moved over, not just part of it.
  ReplayLogTool eraser(CCanvas::kEraserToolId);
  canvas.SetEraserTool(&eraser);
  tool = &pencil;
  PlayEvents(StrokeEvent({EventPt(u"10, 10", u"\tIv: YES")},
                         {PointLine(u"20, 10", u"\tIv: YES")}));
  EXPECT_EQ(pencil.Ops(), "");
  EXPECT_EQ(eraser.Ops(), "SPE");
}

TEST_F(Replay, APencilOnATextLayerPaintsAPaintLayerAboveIt) {
  AddLayer(CLayerBase::kKindText);
  PlayEvents(StrokeEvent({EventPt(u"10, 10")}, {PointLine(u"20, 10")}));
  EXPECT_EQ(pencil.Ops(), "SPE");
  // The fixture's layer, the text layer and the new paint layer make three. The new one lies on
  // top at index 2 and has become current.
  ASSERT_EQ(Stack().GetLayerCount(), 3);
  EXPECT_EQ(Stack().GetCurrentLayer()->GetKind(), CLayerBase::kKindPaint);
  EXPECT_EQ(pencil.startTarget.layer, Stack().GetLayer(2));
  EXPECT_NE(pencil.startTarget.paintCells, nullptr);
}

// Each refused stroke shows its sign and paints nothing, and the script
// plays on: the stroke after it is painted.
TEST_F(Replay, ARefusedStrokePaintsNothingWhilePlaybackGoesOn) {
  ReplayLogTool knife(CToolBase::kPaletteKnifeId);
  const auto refused = StrokeEvent({EventPt(u"10, 10")}, {PointLine(u"20, 10")});
  const auto painted = StrokeEvent(
      {EventPt(u"10, 10"), u"\t\t<Recorded>\tNO\t</Recorded>"}, {PointLine(u"20, 10")});
  struct Case {
    const char* what;
    uint32_t warning;
    // Brings about the refusal. It runs inside the loop because the layers it adds stay on the
    // stack for the cases that follow.
    std::function<void()> arrange;
  } const cases[] = {
      {"palette knife on text", CScriptManager::kWarningLayerKind,
       [&] {
         AddLayer(CLayerBase::kKindText);
         tool = &knife;
       }},
      {"layer refuses paint", CScriptManager::kWarningCannotPaint,
       [&] { AddLayer(CLayerBase::kKindPaint)->SetCanPaint(0); }},
      {"empty selection", CScriptManager::kWarningEmptySelection,
       [&] { canvas.SetSelectionOutlineEmpty(1); }},
  };
  for (const Case& c : cases) {
    // The logs are shared by the cases; uncleared, the SPE of the previous case would still stand
    // when the refused stroke is checked.
    pencil.calls.clear();
    knife.calls.clear();
    backdrop.messages.clear();
    c.arrange();
    std::vector<std::u16string> lines = refused;
    // The second stroke is played after the cause is gone.
    lines.push_back(u"Wait: 0.000s");
    PlayEvents(lines, 3);
    EXPECT_EQ(Warnings(c.warning), 1) << c.what;
    EXPECT_EQ(pencil.Ops() + knife.Ops(), "") << c.what;
    EXPECT_TRUE(boxes.boxes.empty()) << c.what;
    EXPECT_EQ(manager->GetMode(), kScriptPlaying) << c.what << ": playback goes on";
    // Undoes all three causes, whichever was arranged. After the first case the text layer is
    // still current, and the pencil gets its SPE by way of a paint layer added above it.
    tool = &pencil;
    Stack().GetCurrentLayer()->SetCanPaint(1);
    canvas.SetSelectionOutlineEmpty(0);
    PlayEvents(painted);
    EXPECT_EQ(pencil.Ops(), "SPE") << c.what;
  }
}

// A layer that goes while its stroke plays refuses each later point, and
// the script still plays to its end.
TEST_F(Replay, PointsWithoutALayerAreRefusedAndPlaybackEnds) {
  // The test takes over the layers: RemoveAll only drops them from the stack, so the pointers are
  // kept here and deleted once playback is over.
  std::vector<CLayerBase*> gone;
  backdrop.answer = [&](uint32_t code, tCCmdTarget*, int64_t, int) {
    // The notice comes before the tool is started, so not even an S is logged. Should it come
    // again, the stack is empty and no layer is collected twice.
    if (code != CScriptManager::kNoticeStrokeStarting) return 0;
    for (int i = 0; i < Stack().GetLayerCount(); ++i) gone.push_back(Stack().GetLayer(i));
    Stack().GetLayers().RemoveAll();
    return 0;
  };
  PlayEvents(StrokeEvent({EventPt(u"10, 10")}, {PointLine(u"20, 10"), PointLine(u"30, 10")}));
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  EXPECT_EQ(pencil.Ops(), "");
  EXPECT_TRUE(boxes.boxes.empty());
  for (CLayerBase* layer : gone) delete layer;
}

TEST_F(Replay, TheGrainStepFollowsTheLayersGrainScale) {
  CImage8 grain(8, 8);
  auto* layer = static_cast<CLayer*>(Stack().GetCurrentLayer());
  layer->SetGrainImage(&grain);
  layer->SetGrainDepth(0.25f);
  struct Case {
    float scale;
    // Halving the scale from 1 to 0.5 makes the step four times as large, 16384 to 65536, and a
    // scale of 0 still gives a finite step. The strength stays at 128 throughout, since the depth
    // of 0.25 does not change.
    int step;
  } const cases[] = {{0.5f, 65536}, {1.0f, 16384}, {0.0f, 131072}};
  for (const Case& c : cases) {
    layer->SetGrainScale(c.scale);
    // No end is sent between the rounds. Every begin starts the tool afresh, so the logged target
    // belongs to the scale just set.
    ASSERT_EQ(manager->ReplayStroke(At(5, 5), kBegin), kResultSuccess);
    EXPECT_EQ(pencil.startTarget.grainStep, c.step) << c.scale;
    EXPECT_EQ(pencil.startTarget.grainStrength, 128);
    EXPECT_EQ(pencil.startGrain, layer->GetGrainImage());
    EXPECT_FALSE(pencil.startMasked) << "no selection in force";
  }
  // Without a grain of its own the layer takes the canvas's blank one,
  // which has no depth.
  layer->SetGrainImage(nullptr);
  // The stack's grain is cleared along with the layer's, so that neither can stand in for the
  // blank one.
  Stack().SetGrainImage(nullptr);
  ASSERT_EQ(manager->ReplayStroke(At(5, 5), kBegin), kResultSuccess);
  EXPECT_EQ(pencil.startGrain, canvas.GetBlankGrain());
  EXPECT_EQ(pencil.startTarget.grainStrength, 0);
}

// During a recorded pause inside a stroke a tool that flows at rest gets
// the last point on every tick; one that does not gets nothing.
TEST_F(Replay, AnAirbrushSpraysThroughARecordedPause) {
  for (const int flows : {1, 0}) {
    pencil.calls.clear();
    pencil.flows = flows;
    const auto event = StrokeEvent(
        {EventPt(u"10, 10")}, {PointLine(u"20, 10"), u"\tWait: 0.100s" + PointLine(u"30, 10")});
    std::vector<std::u16string> lines{u"<Events>"};
    lines.insert(lines.end(), event.begin(), event.end());
    lines.push_back(u"</Events>");
    ASSERT_EQ(Play(Script("pause.txt", lines), 1), kResultSuccess);
    manager->Tick();
    manager->Tick();
    ASSERT_EQ(pencil.Ops(), "SP") << "the wait has begun";
    // Nine steps of 10 ms reach 90 ms, short of the recorded 100 ms, so each tick falls inside the
    // pause and gives a flowing tool one more P.
    for (int tick = 0; tick < 9; ++tick) {
      clock.AdvanceMilliseconds(10);
      manager->Tick();
    }
    const std::string resting = flows ? std::string(9, 'P') : std::string();
    EXPECT_EQ(pencil.Ops(), "SP" + resting) << flows;
    if (flows) { EXPECT_EQ(pencil.calls.back().point.x, 20.0f) << "the last point again"; }
    // This brings the total to 110 ms, past the pause, so the waiting point line is painted and
    // the stroke ends, which adds PE to either log.
    clock.AdvanceMilliseconds(20);
    TickUntilStopped(10);
    EXPECT_EQ(pencil.Ops(), "SP" + resting + "PE") << flows;
  }
}

TEST_F(Replay, TheNibsMinimumScalesWithThePlaybackScaleDuringTheReplay) {
  const auto event = StrokeEvent({EventPt(u"10, 10")}, {PointLine(u"20, 10")});
  std::vector<std::u16string> lines{u"<Events>"};
  lines.insert(lines.end(), event.begin(), event.end());
  lines.push_back(u"</Events>");
  ASSERT_EQ(Play(Script("scaled.txt", lines)), kResultSuccess);
  // Set before the ticks that start the stroke, because the nib scale has to be in place at the
  // tool's start. It also moves that start from x 10 to x 20.
  manager->SetPlaybackScale({2.0f, 2.0f});
  TickUntilStopped(20);
  EXPECT_EQ(pencil.Ops(), "SPE");
  EXPECT_EQ(pencil.calls[0].point.x, 20.0f);
  EXPECT_EQ(pencil.nibScaleAtStart, 2.0f);
  EXPECT_EQ(pencil.GetNibMinimumScale(), 1.0f) << "live strokes keep the tool's own";
}

// Point lines in the recorder's form and in the forms a hand-written script
// may take (keys in any order, repeated or inside longer words, values as
// expressions, a close tag on the line), replayed; every operation and
// every byte of its point are hashed and held to what the reading gave
// before it was made faster.
TEST_F(Replay, ReplayedPointLinesKeepEveryValueToTheBit) {
  const std::u16string odd[] = {
      u"\tWait: 0.016s\tPr: 0.3\tLoc: (21.5, 40.25)\tIv: YES\tRo: 0.125",
      u"\tLoc: (30, 42)\tPr: 0.2\tPr: 0.9\tLoc: (1, 1)",
      u"\tLoc: (31, 43)\tXPr: 0.8\tTiTi: 0.5\tRv: true",
      u"\tLoc: (1 + 32, 44 * 1)\tPr: (0.25 * 2)\tTi: 0.75\tRv: no",
      u"\tLoc:(33,45)\tPr:0.4\tIv:false",
      u"\tLoc: ( 34.0625 , 46 )\tPr: 1.5\tTi: -0.5\tRo: 1.25",
      u"\tPr: 0.7",
      u"\tWait: 0:00.000\tLoc: (35, 47.5)\tRo: 0.5\tRv: YES\tIv: YES",
      u"Loc: (36.75, 48)\tPr: 0.55\tTi: 1\tRo: 0\tRv: NO\tIv: NO\t\t\t\t\t\t\t\t\t\t\t",
  };
  std::vector<std::u16string> points;
  // Each round adds one line in the recorder's form and one odd line. The last pressure is 0.5 +
  // 0.013 * 39 = 1.007, so the regular lines reach the clamp at 1 too.
  for (int i = 0; i < 40; ++i) {
    const float x = 40.0f + 1.37f * static_cast<float>(i);
    const float y = 50.0f + 0.01f * static_cast<float>(i * i);
    tCString line(u"\tWait: 0.016s\tLoc: (");
    line += FormatScriptReal(x);
    line += u", ";
    line += FormatScriptReal(y);
    line += u")\tPr: ";
    line += FormatScriptReal(0.5f + 0.013f * static_cast<float>(i));
    line += u"\tTi: 1\tRo: 0\tRv: NO\tIv: NO";
    points.emplace_back(line.View());
    // The nine odd lines are used in turn. The one with only a pressure comes up at i = 6, 15, 24
    // and 33, so 4 of the 80 lines paint nothing and 76 points remain.
    points.push_back(odd[i % std::size(odd)]);
  }
  // The close tag moves onto the last point line, so the separate closing line from StrokeEvent is
  // left out below by stopping at end() - 1.
  points.back() += u"\t</StrokeEvent>";
  std::vector<std::u16string> lines{u"<Events>"};
  const std::vector<std::u16string> event = StrokeEvent({EventPt(u"10, 10")}, points);
  lines.insert(lines.end(), event.begin(), event.end() - 1);
  lines.push_back(u"</Events>");
  ASSERT_EQ(Play(Script("points.txt", lines)), kResultSuccess);
  // The clock moves 20 ms a tick, longer than the 16 ms waits in the lines, and the limit of 1000
  // ends the loop should playback stall.
  for (int tick = 0; tick < 1000 && manager->GetMode() == kScriptPlaying; ++tick) {
    manager->Tick();
    clock.AdvanceMilliseconds(20);
  }
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  CFnv hash;
  for (const ReplayLogTool::Call& call : pencil.calls) {
    // Hashing the point as raw words instead of comparing floats makes a difference in the last
    // bit show, and even the sign of a zero. A field added to SStrokePoint or moved within it
    // changes the expected hash as well.
    uint32_t words[sizeof(SStrokePoint) / 4];
    std::memcpy(words, &call.point, sizeof(words));
    hash.Add(static_cast<uint64_t>(call.op) << 32 | static_cast<uint32_t>(call.live));
    for (const uint32_t word : words) hash.Add(word);
  }
  // A line without a position paints nothing.
  EXPECT_EQ(pencil.Ops(), "S" + std::string(76, 'P') + "E");
  EXPECT_EQ(hash.value, 16757513453309033204u);
}

}  // namespace
