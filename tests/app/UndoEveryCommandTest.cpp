// Every command that changes the painting, given as the program gives it
// to the backbone, is undone to exactly the stack it found and redone to
// exactly the stack it made, twice over; then seeded runs of commands,
// undos and redos interleaved meet every state again that they recorded.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "tests/app/BackbonePainterTesting.h"
#include "tests/app/PaintingResize.h"
#include "tests/paint/undo/StackLook.h"
#include "tests/platform/ScratchFolder.h"
#include "tools/PaletteKnifeNew.h"

namespace {

using namespace layer_message;

constexpr int32_t kMultiplyId = static_cast<int32_t>(3000000176u);

// Resampled or locked paint keeps colour in cells without cover, which
// shows nothing and is not stored: a cell's colour counts only with cover,
// and a cell with nothing else left counts as empty.
uint64_t HashShownCells(CLayerBase* base) {
  auto* layer = dynamic_cast<CLayer*>(base);
  if (!layer) return 0;
  uint64_t hash = 1469598103934665603u;
  auto mix = [&](uint64_t value) { hash = (hash ^ value) * 1099511628211u; };
  for (int y = 0; y < layer->GetHeight(); ++y)
    for (int x = 0; x < layer->GetWidth(); ++x) {
      const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
      if (!cell) continue;
      const PixelARGB colour = cell->colour >> 24 ? cell->colour : 0;
      const uint64_t rest =
          static_cast<uint64_t>(cell->depth) << 16 | cell->wetShine << 8 | cell->metallic;
      if (colour == 0 && rest == 0) continue;
      mix(static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(y));
      mix(colour);
      mix(rest);
    }
  return hash;
}

std::string Trail(const std::vector<std::string>& steps) {
  std::string trail;
  for (const std::string& step : steps) trail += (trail.empty() ? "" : ", ") + step;
  return trail;
}

struct SCommand {
  const char* name;
  std::function<void()> run;
};

class UndoEveryCommandTest : public BackbonePainterTest {
 protected:
  // Three painted layers over a painting past one tile across and down.
  void SetUp() override {
    BackbonePainterTest::SetUp();
    NewPainting(150, 140);
    ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindPaint), 0);
    ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindPaint), 0);
    for (int i = 0; i < 3; ++i) {
      auto* paint = static_cast<CLayer*>(Stack().GetLayer(i));
      for (int k = 0; k < 40; ++k)
        PutCell(*paint->GetPaintCellMap(), (k * 23 + i * 7) % 150, (k * 13 + i * 31) % 140,
                {0xFF000000u | (0x2B4F71u * static_cast<uint32_t>(k + 3 * i + 1)), 40, 3, 7});
    }
    // As after a first stroke: the first layer's kind is taken, so that
    // no step has a kind still to give it back.
    Stack().GetLayer(0)->SetFresh(0);
    ASSERT_EQ(backbone.GetUndoManager().Reset(150, 140, canvas), 0);
  }

  CLayerManager& Stack() { return *canvas->GetLayerManager(); }
  int Send(uint32_t code, int64_t payload = 0) {
    return backbone.SendToBackbone(code, nullptr, payload);
  }
  int SendArg(uint32_t code, SLayerValueArg arg) { return Send(code, PayloadOf(&arg)); }
  void SetValue(uint32_t code, int index, float number, int32_t integer = 0) {
    SLayerValueArg arg;
    arg.index = index;
    arg.number = number;
    arg.integer = integer;
    ASSERT_EQ(SendArg(code, arg), 0);
  }
  void Pair(uint32_t code, int first, int second) {
    SLayerIndexPair pair{first, second};
    ASSERT_EQ(Send(code, PayloadOf(&pair)), 0);
  }
  void Rename(int index, const char16_t* text) {
    tCString name(text);
    SLayerValueArg arg;
    arg.index = index;
    arg.pointer = &name;
    ASSERT_EQ(SendArg(kLayerName, arg), 0);
  }
  void Resize(int width, int height, int resample, int offsetX, int offsetY) {
    ASSERT_EQ(ResizePainting(backbone, width, height, resample, offsetX, offsetY), 0);
  }
  // Confirmed as the overlay confirms it.
  void Transform(int index, float angle, float scale, int flipX) {
    ASSERT_EQ(Send(kBeginTransform, index), 0);
    SLayerXFormState* live = GetLayerBackbone()->GetLiveLayerXForm();
    live->Reset();
    live->targetLayer = index;
    live->angle = angle;
    live->scaleX = live->scaleY = scale;
    live->offsetX = 11.0f;
    live->offsetY = -7.0f;
    live->flipX = flipX;
    ASSERT_EQ(Send(kEndTransform, 1), 0);
  }
  // The knife in the mode given; other tools take no mode.
  void Stroke(int tool, float top, int knifeMode = 0) {
    ASSERT_EQ(Send(CDWKBackbone::kMessagePickTool, tool), 0);
    if (tool == tool_id::kPaletteKnife)
      backbone.GetTool(tool, 1)->SetProperty(CPaletteKnifeNew::kModeId,
                                             static_cast<float>(knifeMode));
    std::vector<tCPointF> cells;
    for (float t = 0.0f; t <= 1.0f; t += 0.02f)
      cells.push_back({10.0f + 120.0f * t, top + 50.0f * t});
    DragThrough(cells, 0.5f, 0.9f);
  }
  void Undo() { ASSERT_EQ(Send(CDWKBackbone::kMessageUndo), 0); }
  void Redo() { ASSERT_EQ(Send(CDWKBackbone::kMessageRedo), 0); }
  // Two steps undone one by one to the looks before them, and redone.
  void ExpectTwoStepsEachUndoneAndRedone(const std::vector<std::string>& before,
                                         const std::vector<std::string>& first,
                                         const std::vector<std::string>& second) {
    Undo();
    EXPECT_EQ(Look(), first) << "undo of the second step";
    Undo();
    EXPECT_EQ(Look(), before) << "undo of the first step";
    Redo();
    EXPECT_EQ(Look(), first) << "redo of the first step";
    Redo();
    EXPECT_EQ(Look(), second) << "redo of the second step";
  }

  // The stack with every layer's size and shown cells, the canvas size
  // last. The pending-kind mark goes too whenever a layer's preview is
  // drawn, which no step records: long runs leave it out.
  std::vector<std::string> Look(bool withKindMark = true) {
    std::vector<std::string> look = LookOfStack(Stack());
    for (int i = 0; i < Stack().GetLayerCount(); ++i) {
      CLayerBase* layer = Stack().GetLayer(i);
      look[i].erase(look[i].rfind(" #"));
      if (!withKindMark) look[i].erase(look[i].rfind(" f"), 3);
      look[i] += " " + std::to_string(layer->GetWidth()) + "x" +
                 std::to_string(layer->GetHeight()) + " shown #" +
                 std::to_string(HashShownCells(layer));
    }
    look.push_back(std::to_string(canvas->GetWidth()) + "x" + std::to_string(canvas->GetHeight()));
    return look;
  }

  std::vector<SCommand> Commands() {
    return {
        {"opacity", [&] { SetValue(kOpacity, 1, 0.35f); }},
        {"hide", [&] { SetValue(kVisibility, 1, 0.0f); }},
        {"solo", [&] { SetValue(kVisibility, 0, -1.0f); }},
        {"lock", [&] { SetValue(kTransparencyLock, 2, 1.0f); }},
        {"blend mode", [&] { SetValue(kBlendMode, 1, 0.0f, kMultiplyId); }},
        {"rename", [&] { Rename(0, u"Sky"); }},
        {"new layer", [&] { ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindPaint), 0); }},
        {"new group", [&] { ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindGroupOpen), 0); }},
        {"delete", [&] { ASSERT_EQ(Send(kDeleteLayer, 1), 0); }},
        {"duplicate", [&] { Pair(kDuplicateLayer, 1, 2); }},
        {"merge down", [&] { Pair(kMergePair, 2, 1); }},
        {"merge visible", [&] { ASSERT_EQ(Send(kMergeAll), 0); }},
        {"move up", [&] { Pair(kMoveLayer, 0, 1); }},
        {"move down", [&] { Pair(kMoveLayer, 2, 0); }},
        // Refused, and so not recorded, on a layer without paint.
        {"clear", [&] { Send(kClearLayer, 1); }},
        {"move layer", [&] { Transform(1, 0.0f, 1.0f, 0); }},
        {"rotate layer", [&] { Transform(2, 0.125f, 1.0f, 0); }},
        {"scale layer", [&] { Transform(0, 0.0f, 1.5f, 0); }},
        {"flip layer", [&] { Transform(1, 0.0f, 1.0f, 1); }},
        {"transform painting", [&] { Transform(-1, 0.05f, 0.8f, 1); }},
        {"resize", [&] { Resize(97, 181, 1, 0, 0); }},
        {"crop", [&] { Resize(70, 60, 0, -33, -21); }},
        {"grow canvas", [&] { Resize(170, 150, 0, 9, 4); }},
        {"paste",
         [&] {
           ASSERT_EQ(Send(kCopy, 1), 0);
           ASSERT_EQ(Send(kPaste), 0);
           SLayerXFormState* live = GetLayerBackbone()->GetLiveLayerXForm();
           live->offsetX += 20.0f;
           // Placed as Enter places it, its frame ending with it.
           ASSERT_EQ(Stack().CommitPendingTransform(), 0);
         }},
        {"oil", [&] { Stroke(tool_id::kOilBrush, 30.0f); }},
        {"pencil", [&] { Stroke(tool_id::kPencil, 40.0f); }},
        {"airbrush", [&] { Stroke(tool_id::kAirbrush, 50.0f); }},
        {"eraser", [&] { Stroke(tool_id::kEraser, 20.0f); }},
        {"knife", [&] { Stroke(tool_id::kPaletteKnife, 25.0f); }},
        {"knife from an edge", [&] { Stroke(tool_id::kPaletteKnife, 28.0f, 1); }},
        {"knife drag", [&] { Stroke(tool_id::kPaletteKnife, 31.0f, 2); }},
        {"knife blur", [&] { Stroke(tool_id::kPaletteKnife, 34.0f, 3); }},
        {"knife scatter", [&] { Stroke(tool_id::kPaletteKnife, 37.0f, 4); }},
        {"glitter", [&] { Stroke(tool_id::kGlitter, 60.0f); }},
        {"watercolour", [&] { Stroke(tool_id::kWaterColour, 35.0f); }},
        {"ink", [&] { Stroke(tool_id::kInkPen, 45.0f); }},
        {"gloop", [&] { Stroke(tool_id::kGloopPen, 15.0f); }},
        {"roller", [&] { Stroke(tool_id::kRoller, 55.0f); }},
        {"crayon", [&] { Stroke(tool_id::kCrayon, 65.0f); }},
        {"chalk", [&] { Stroke(tool_id::kChalk, 70.0f); }},
        {"fill", [&] { Stroke(tool_id::kFill, 70.0f); }},
    };
  }
};

TEST_F(UndoEveryCommandTest, EachCommandIsUndoneAndRedoneToItsStates) {
  for (const SCommand& command : Commands()) {
    SCOPED_TRACE(command.name);
    const std::vector<std::string> before = Look();
    command.run();
    const std::vector<std::string> after = Look();
    EXPECT_NE(after, before) << "changed nothing";
    Undo();
    EXPECT_EQ(Look(), before) << "undo";
    Redo();
    EXPECT_EQ(Look(), after) << "redo";
    Undo();
    EXPECT_EQ(Look(), before) << "second undo";
    Redo();
    EXPECT_EQ(Look(), after) << "second redo";
    // The next command starts from the same stack.
    Undo();
  }
}

// Each seed its own run from the fixture's stack: a failure names its seed.
class UndoSeededRunTest : public UndoEveryCommandTest,
                          public ::testing::WithParamInterface<unsigned> {};

TEST_P(UndoSeededRunTest, MeetsEveryRecordedStateAgain) {
  const std::vector<SCommand> commands = Commands();
  std::mt19937 random(GetParam());
  // The states of the history, and where the painting stands in it.
  std::vector<std::vector<std::string>> states{Look(false)};
  std::vector<std::string> madeBy{"the start"};
  size_t at = 0;
  std::vector<std::string> trail;
  for (int step = 0; step < 60; ++step) {
    const unsigned pick = random() % 10;
    if (pick < 2 && at > 0) {
      Undo();
      --at;
      trail.push_back("undo");
    } else if (pick < 4 && at + 1 < states.size()) {
      Redo();
      ++at;
      trail.push_back("redo");
    } else {
      const SCommand& command = commands[random() % commands.size()];
      CDWKUndoManager& history = backbone.GetUndoManager();
      const int64_t position = history.GetPosition();
      const int level = history.GetCurrentLevel();
      // A layer's property is a step waiting for the next one to write it.
      constexpr int kNoneWaiting = -2;
      const bool waiting = history.GetPendingLayerIndex() != kNoneWaiting;
      command.run();
      trail.push_back(command.name);
      // A command with nothing to change may record no step.
      if ((!waiting && history.GetPendingLayerIndex() != kNoneWaiting) ||
          history.GetPosition() != position || history.GetCurrentLevel() != level) {
        states.resize(at + 1);
        states.push_back(Look(false));
        madeBy.resize(at + 1);
        madeBy.push_back(command.name + (" at " + std::to_string(trail.size())));
        ++at;
      }
    }
    ASSERT_EQ(Look(false), states[at]) << Trail(trail);
  }
  while (at > 0) {
    Undo();
    --at;
    ASSERT_EQ(Look(false), states[at]) << "back to after " << madeBy[at] << ": " << Trail(trail);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoSeededRunTest, ::testing::Range(1u, 31u));

// The visibility's step is written only by the next one, which may first
// have put a layer of another kind where the hidden one was: the step must
// still know the hidden layer's kind, or its undo takes that layer for a
// new one of the wrong kind and its content is gone.
TEST_F(UndoEveryCommandTest, AHiddenLayerKeepsItsKindWhenTheNextStepAddsALayerInItsPlace) {
  const struct {
    const char* name;
    int kind;
  } hidden[] = {{"text", CLayerBase::kKindText}, {"group", CLayerBase::kKindGroupOpen}};
  for (const auto& c : hidden) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Send(kAddLayer, c.kind), 0);
    const int top = Stack().GetLayerCount() - 1;
    ASSERT_EQ(Stack().GetLayer(top)->GetKind(), c.kind);
    const std::vector<std::string> shown = Look();
    SetValue(kVisibility, top, 0.0f);
    const std::vector<std::string> hiddenLook = Look();
    // A new paint layer above the one below it, where the hidden one was.
    Stack().SetCurrentLayer(top - 1);
    ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindPaint), 0);
    ASSERT_EQ(Stack().GetLayer(top + 1)->GetKind(), c.kind);
    ExpectTwoStepsEachUndoneAndRedone(shown, hiddenLook, Look());
    Undo();
    Undo();
    Undo();
  }
}

// A stroke begun on a group gets a new paint layer first, a step tied to
// the stroke's own; a stroke that paints nothing (here, all of it off the
// painting) must still end that step, or the next command's undo takes the
// new layer with it and its redo brings the command back with the layer.
TEST_F(UndoEveryCommandTest, AStrokeThatPaintsNothingOnAGroupLeavesTheNextStepItsOwn) {
  ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindGroupOpen), 0);
  const std::vector<std::string> grouped = Look();
  Stack().SetCurrentLayer(Stack().GetLayerCount() - 1);
  ASSERT_EQ(Send(CDWKBackbone::kMessagePickTool, tool_id::kFill), 0);
  DragThrough({{60.0f, 145.0f}, {70.0f, 150.0f}, {80.0f, 155.0f}}, 0.5f, 0.9f);
  const std::vector<std::string> stroked = Look();
  ASSERT_EQ(stroked.size(), grouped.size() + 1) << "no layer was made for the stroke";
  Transform(-1, 0.05f, 0.8f, 1);
  ExpectTwoStepsEachUndoneAndRedone(grouped, stroked, Look());
}

// A layer whose transform frame is still open (begun only, or its
// transform applied by message as a replay applies it) ends that frame as
// it goes, and the frame's end calls back into the stack: the stack must
// hold only live layers by then, and the step is undone and redone whole.
TEST_F(UndoEveryCommandTest, ALayerThatGoesWithItsTransformFrameOpenLeavesAWholeStack) {
  const struct {
    const char* name;
    int framed;
    std::function<void()> removal;
  } removals[] = {
      {"merge visible", 1, [&] { ASSERT_EQ(Send(kMergeAll), 0); }},
      {"merge down", 2, [&] { Pair(kMergePair, 2, 1); }},
      {"delete", 1, [&] { ASSERT_EQ(Send(kDeleteLayer, 1), 0); }},
  };
  for (const auto& c : removals) {
    for (const bool applied : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (applied ? ", transform applied" : ", frame begun"));
      if (applied) {
        Transform(c.framed, 0.0f, 1.0f, 1);
      } else {
        ASSERT_EQ(Send(kBeginTransform, c.framed), 0);
      }
      ASSERT_EQ(GetLayerBackbone()->GetTransformTarget(), Stack().GetLayer(c.framed));
      const std::vector<std::string> framed = Look();
      c.removal();
      EXPECT_EQ(GetLayerBackbone()->GetTransformTarget(), nullptr);
      const std::vector<std::string> removed = Look();
      EXPECT_NE(removed, framed);
      Undo();
      EXPECT_EQ(Look(), framed) << "undo";
      Redo();
      EXPECT_EQ(Look(), removed) << "redo";
      Undo();
      if (applied) Undo();
    }
  }
}

// A transform ended for a layer that is not there is spent: a layer that
// comes to that index later does not take it with its next step.
TEST_F(UndoEveryCommandTest, ATransformEndedForAMissingLayerIsNotLeftForTheNextLayerThere) {
  Transform(3, 0.0f, 1.0f, 1);
  EXPECT_EQ(GetLayerBackbone()->GetLiveLayerXForm()->targetLayer, SLayerXFormState::kNoLayer);
  Pair(kDuplicateLayer, 2, 3);
  const std::vector<std::string> copied = Look();
  Stroke(tool_id::kPencil, 40.0f);
  const std::vector<std::string> stroked = Look();
  Undo();
  EXPECT_EQ(Look(), copied) << "undo of the stroke";
  Redo();
  EXPECT_EQ(Look(), stroked) << "redo of the stroke";
}

// Hiding a hidden layer changes nothing, and must not take the waiting
// step of the first hide for a change put back.
TEST_F(UndoEveryCommandTest, HidingAHiddenLayerKeepsTheFirstHideUndoable) {
  const std::vector<std::string> shown = Look();
  SetValue(kVisibility, 1, 0.0f);
  const std::vector<std::string> hidden = Look();
  SetValue(kVisibility, 1, 0.0f);
  EXPECT_EQ(Look(), hidden);
  SetValue(kOpacity, 1, 0.35f);
  ExpectTwoStepsEachUndoneAndRedone(shown, hidden, Look());
}

// A paste still being placed is merged where it is shown, as the pair
// merge merges it, and the merge is undone to the placed paste.
TEST_F(UndoEveryCommandTest, MergingVisibleLayersPlacesAPasteStillBeingPlacedFirst) {
  auto pasteMovedRight = [&] {
    Stack().SetCurrentLayer(2);
    ASSERT_EQ(Send(kCopy, 1), 0);
    ASSERT_EQ(Send(kPaste), 0);
    GetLayerBackbone()->GetLiveLayerXForm()->offsetX += 20.0f;
  };
  pasteMovedRight();
  ASSERT_EQ(Stack().CommitPendingTransform(), 0);
  const std::vector<std::string> placed = Look();
  ASSERT_EQ(Send(kMergeAll), 0);
  const std::vector<std::string> mergedPlaced = Look();
  Undo();
  Undo();
  pasteMovedRight();
  ASSERT_EQ(Send(kMergeAll), 0);
  EXPECT_EQ(Look(), mergedPlaced);
  Undo();
  EXPECT_EQ(Look(), placed);
}

// Opening a painting starts its history afresh: nothing done to the
// painting before, undone, waiting or still being placed, comes undone or
// redone onto the opened one, and its own steps undo back to it as opened.
TEST_F(UndoEveryCommandTest, AnOpenedPaintingHasNoneOfTheHistoryBeforeIt) {
  ScratchFolder scratch;
  ASSERT_TRUE(scratch.IsReady());
  tCString path;
  ASSERT_EQ(path.AssignNarrow(scratch.Path("kept.ptg").c_str()), 0);
  CProjectInfo file;
  file.name = u"Kept";
  file.file = tCFRef(path);
  Stroke(tool_id::kOilBrush, 30.0f);
  Transform(1, 0.125f, 1.0f, 0);
  ASSERT_EQ(Send(CDWKBackbone::kMessageSavePainting, PayloadOf(&file)), 0);
  const std::vector<std::string> saved = Look(false);
  Stroke(tool_id::kPencil, 40.0f);
  SetValue(kOpacity, 2, 0.35f);
  Undo();
  SetValue(kVisibility, 0, 0.0f);
  ASSERT_EQ(Send(kCopy, 1), 0);
  ASSERT_EQ(Send(kPaste), 0);
  GetLayerBackbone()->GetLiveLayerXForm()->offsetX += 20.0f;
  ASSERT_EQ(Send(CDWKBackbone::kMessageOpenPainting, PayloadOf(&file)), 0);
  EXPECT_EQ(Look(false), saved);
  auto asked = [&](uint32_t code) {
    int32_t answer = -1;
    backbone.QueryBackbone(code, nullptr, PayloadOf(&answer));
    return answer;
  };
  EXPECT_EQ(asked(CDWKBackbone::kMessageCanUndo), 0);
  EXPECT_EQ(asked(CDWKBackbone::kMessageCanRedo), 0);
  Undo();
  EXPECT_EQ(Look(false), saved) << "undo";
  Redo();
  EXPECT_EQ(Look(false), saved) << "redo";
  Stroke(tool_id::kChalk, 70.0f);
  const std::vector<std::string> stroked = Look(false);
  Undo();
  EXPECT_EQ(Look(false), saved) << "undo of the stroke after the open";
  Undo();
  EXPECT_EQ(Look(false), saved) << "a second undo";
  Redo();
  EXPECT_EQ(Look(false), stroked) << "redo of the stroke";
  Redo();
  EXPECT_EQ(Look(false), stroked) << "a second redo";
}

}  // namespace
