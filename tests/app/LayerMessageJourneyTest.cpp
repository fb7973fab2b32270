// A painting of three painted layers edited only by the layer messages
// sent to the backbone, as the layer pane and the commands send them, and
// then undone step by step back to its first composite.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/App.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/LayerSizeHint.h"
#include "paint/layers/LayerMessages.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/paint/MessageLog.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/paint/undo/StackLook.h"

namespace {

using namespace layer_message;

constexpr int kSide = 50;
constexpr int32_t kMultiplyId = static_cast<int32_t>(3000000176u);

class LayerMessageJourneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layer preview size is process-wide, and a program run before this
    // one (its layer pod) may have set it: these steps are about the stack
    // without previews.
    SetLayerSizeHint(tCPoint());
    ASSERT_EQ(backbone.Init(), kResultSuccess);
    CProjectInfo request;
    request.width = kSide;
    request.height = kSide;
    // The canvas sets itself up for a new painting only when it is shown.
    canvas = backbone.GetCanvas();
    canvas->SetWidget(&canvasWidget);
    ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageNewPainting, nullptr,
                                      PayloadOf(&request)),
              0);
  }

  CLayerManager& Stack() { return *canvas->GetLayerManager(); }
  int Send(uint32_t code, int64_t value) { return backbone.SendToBackbone(code, nullptr, value); }
  int SendArg(uint32_t code, SLayerValueArg arg) { return Send(code, PayloadOf(&arg)); }
  std::string Kinds() {
    std::string kinds;
    for (int i = 0; i < Stack().GetLayerCount(); ++i)
      kinds += (i ? " " : "") + std::to_string(Stack().GetLayer(i)->GetKind());
    return kinds;
  }
  // A square of one colour on layer index.
  void PaintSquare(int index, int x0, PixelARGB colour) {
    auto* paint = dynamic_cast<CLayer*>(Stack().GetLayer(index));
    for (int y = 4; y < 12; ++y)
      for (int x = x0; x < x0 + 8; ++x) PutCell(*paint->GetPaintCellMap(), x, y, {colour, 40, 0, 0});
  }
  std::vector<PixelARGB> Composite() {
    EXPECT_EQ(canvas->RenderLayers(-1), 0);
    CImNav nav(canvas->GetCompositeImage());
    std::vector<PixelARGB> pixels;
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x) pixels.push_back(nav.GetRow(y)[x]);
    return pixels;
  }
  static PixelARGB At(const std::vector<PixelARGB>& pixels, int x, int y) {
    return pixels[static_cast<size_t>(y * kSide + x)];
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CWidget canvasWidget;
  MessageLog backdrop{MessageLog::Role::kBackdrop};
  CDWKBackbone backbone;
  CCanvas* canvas = nullptr;
};

TEST_F(LayerMessageJourneyTest, AGroupedEditedStackShowsEachStepAndUndoesToItsPaint) {
  // Three painted layers: the first one the painting has and two added
  // through the backbone, each square half over the one below.
  ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindPaint), 0);
  ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindPaint), 0);
  ASSERT_EQ(Kinds(), "0 0 0");
  PaintSquare(0, 2, 0xFFC02020u);
  PaintSquare(1, 6, 0xFF20C020u);
  PaintSquare(2, 10, 0xFF2020C0u);
  backbone.GetUndoManager().Reset(kSide, kSide, canvas);
  const std::vector<PixelARGB> first = Composite();
  ASSERT_NE(At(first, 3, 6), At(first, 20, 20)) << "paint shows over the paper";
  uint64_t cells[3];
  for (int i = 0; i < 3; ++i) cells[i] = HashLayerCells(Stack().GetLayer(i));
  const std::vector<std::string> firstLook = LookOfStack(Stack());

  // A group above the top layer, and the top layer moved into it.
  ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindGroupOpen), 0);
  EXPECT_EQ(Kinds(), "0 0 0 3 1");
  SLayerIndexPair move{2, 3};
  ASSERT_EQ(Send(kMoveLayer, PayloadOf(&move)), 0);
  EXPECT_EQ(Kinds(), "0 0 3 0 1");
  EXPECT_EQ(Stack().GetLayer(3)->GetGroupHeaderIndex(), 4);
  EXPECT_EQ(Composite(), first) << "a group of one normal layer changes nothing";

  // Closed, then revealed from its member.
  SLayerValueArg close;
  close.index = 4;
  close.integer = 2;
  ASSERT_EQ(SendArg(kGroupState, close), 0);
  EXPECT_EQ(Kinds(), "0 0 3 0 2");
  ASSERT_EQ(Send(kRevealLayer, 3), 0);
  EXPECT_EQ(Kinds(), "0 0 3 0 1");

  // Half opacity and multiply on the middle layer darken its square's part
  // over the layer below.
  SLayerValueArg opacity;
  opacity.index = 1;
  opacity.number = 0.5f;
  ASSERT_EQ(SendArg(kOpacity, opacity), 0);
  SLayerValueArg multiply;
  multiply.index = 1;
  multiply.integer = kMultiplyId;
  ASSERT_EQ(SendArg(kBlendMode, multiply), 0);
  EXPECT_EQ(Stack().GetLayer(1)->GetOpacity(), 0.5f);
  EXPECT_EQ(Stack().GetLayer(1)->GetBlendMode(), 7);
  const std::vector<PixelARGB> blended = Composite();
  EXPECT_NE(At(blended, 7, 6), At(first, 7, 6));
  EXPECT_EQ(At(blended, 3, 6), At(first, 3, 6)) << "the bottom square alone stays";

  // Solo on the bottom layer hides the other paint.
  SLayerValueArg solo;
  solo.index = 0;
  solo.number = -1.0f;
  ASSERT_EQ(SendArg(kVisibility, solo), 0);
  EXPECT_EQ(Stack().GetLayer(1)->IsVisible(), 0);
  EXPECT_EQ(Stack().GetLayer(3)->IsVisible(), 0);
  const std::vector<PixelARGB> alone = Composite();
  EXPECT_EQ(At(alone, 16, 6), At(alone, 20, 20)) << "the top square is gone";
  EXPECT_EQ(At(alone, 3, 6), At(first, 3, 6));

  // Renamed, then the middle layer merged down into the bottom one.
  tCString name(u"Sky");
  SLayerValueArg rename;
  rename.index = 1;
  rename.pointer = &name;
  ASSERT_EQ(SendArg(kLayerName, rename), 0);
  EXPECT_EQ(Stack().GetLayer(1)->GetName().ToNarrow(), "Sky");
  SLayerIndexPair merge{1, 0};
  ASSERT_EQ(Send(kMergePair, PayloadOf(&merge)), 0);
  EXPECT_EQ(Kinds(), "0 3 0 1");

  // Locked, and its paper made coarser and deeper.
  SLayerValueArg lock;
  lock.index = 0;
  lock.number = 1.0f;
  ASSERT_EQ(SendArg(kTransparencyLock, lock), 0);
  EXPECT_EQ(Stack().GetLayer(0)->GetTransparencyLock(), 1);
  auto* bottom = dynamic_cast<CLayer*>(Stack().GetLayer(0));
  CCanvasInfo paper;
  ASSERT_EQ(Stack().OnMessage(kPaperSettings, reinterpret_cast<tCCmdTarget*>(&paper), 0, 0), 0);
  paper.grainScale = 2.5f;
  paper.grainDepth = 0.9f;
  ASSERT_EQ(backbone.SendToBackbone(kPaperSettings, reinterpret_cast<tCCmdTarget*>(&paper), 0), 0);
  EXPECT_EQ(bottom->GetGrainScale(), 2.5f);
  const std::vector<PixelARGB> last = Composite();
  const std::vector<std::string> lastLook = LookOfStack(Stack());

  // Every step undone: the stack, its paint and what it shows are as they
  // were, byte for byte; every step redone gives the last look again.
  CDWKUndoManager& undo = backbone.GetUndoManager();
  int steps = 0;
  for (; undo.CanUndo() && steps < 30; ++steps)
    ASSERT_EQ(backbone.QueryBackbone(CDWKBackbone::kMessageUndo, nullptr, 0), 0);
  EXPECT_EQ(Kinds(), "0 0 0");
  EXPECT_EQ(LookOfStack(Stack()), firstLook);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(HashLayerCells(Stack().GetLayer(i)), cells[i]) << i;
  EXPECT_EQ(Composite(), first);
  for (int step = 0; undo.CanRedo() && step < steps; ++step)
    ASSERT_EQ(backbone.QueryBackbone(CDWKBackbone::kMessageRedo, nullptr, 0), 0);
  EXPECT_EQ(LookOfStack(Stack()), lastLook);
  EXPECT_EQ(Composite(), last);
}

TEST_F(LayerMessageJourneyTest, StructuralStepsUndoToTheFirstCompositeByteForByte) {
  ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindPaint), 0);
  ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindPaint), 0);
  PaintSquare(0, 2, 0xFFC02020u);
  PaintSquare(1, 6, 0xFF20C020u);
  PaintSquare(2, 10, 0xFF2020C0u);
  Stack().GetLayer(1)->SetBlendMode(7);
  backbone.GetUndoManager().Reset(kSide, kSide, canvas);
  const std::vector<PixelARGB> first = Composite();

  ASSERT_EQ(Send(kAddLayer, CLayerBase::kKindGroupClosed), 0);
  SLayerIndexPair move{2, 3};
  ASSERT_EQ(Send(kMoveLayer, PayloadOf(&move)), 0);
  ASSERT_EQ(Send(kRevealLayer, 3), 0);
  EXPECT_EQ(Kinds(), "0 0 3 0 1");
  const uint64_t merged = HashLayerCells(Stack().GetLayer(0));
  SLayerIndexPair merge{1, 0};
  ASSERT_EQ(Send(kMergePair, PayloadOf(&merge)), 0);
  EXPECT_EQ(Kinds(), "0 3 0 1");
  EXPECT_EQ(Composite(), first) << "the merged layer looks as the two did";
  EXPECT_NE(HashLayerCells(Stack().GetLayer(0)), merged) << "it holds the upper layer's paint";
  SLayerIndexPair duplicate{0, 1};
  ASSERT_EQ(Send(kDuplicateLayer, PayloadOf(&duplicate)), 0);
  EXPECT_EQ(Kinds(), "0 0 3 0 1");

  CDWKUndoManager& undo = backbone.GetUndoManager();
  for (int guard = 0; undo.CanUndo() && guard < 20; ++guard)
    ASSERT_EQ(backbone.QueryBackbone(CDWKBackbone::kMessageUndo, nullptr, 0), 0);
  EXPECT_EQ(Kinds(), "0 0 0");
  EXPECT_EQ(Composite(), first);
}

}  // namespace
