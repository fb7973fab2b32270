// Whole-layer operations under a stencil in the program on the headless
// display: a solid bitmap stencil is placed by its command over a layer
// painted with a gradient; clearing the layer, moving it, or the whole
// stack, by message and the layer with keys on the transform overlay, and
// merging a layer down onto it each leave the cells the stencil fully
// covers as they were and change the rest as without the stencil; one undo
// brings everything back and the redo what the operation left.
#include <gtest/gtest.h>

#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "platform/VirtualKeys.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

// Each case runs one whole-layer operation on a painted bottom layer under a solid stencil and
// compares the result with two references: the colours before, and the colours the operation would
// leave with no stencil. TickHook follows a fixed tick schedule shared by all cases, taking a
// snapshot of the bottom layer before each next step. Start launches the operation and works out
// the expected colours, except for the overlay's move, where they wait until the keys have set the
// offset. The test then picks the reference for each cell by the low byte of the mask, and
// compares the undo and redo snapshots as a whole.
constexpr uint32_t kLoadStencilFromStream = 0xB2DFA18Cu;
constexpr uint32_t kClearLayerCommand = 0xB2DFA143u;
constexpr uint32_t kMergeDownCommand = 0xB2DFA147u;
constexpr uint32_t kUndo = 0xB2DFA095u;
constexpr uint32_t kRedo = 0xB2DFA096u;
constexpr PixelARGB kBlue = 0xFF2040C0u;
constexpr int kTickLimit = 60;

enum class Operation { kClear, kMoveByMessage, kMoveAllByMessage, kMoveOnOverlay, kMergeDown };

// Every cell of the gradient differs from its neighbours across and down.
PixelARGB Gradient(int x, int y) {
  // The channels wrap at 256: x = 36 gives 252 and x = 37 gives 3. As 7 and 5 are odd, a channel
  // repeats only after 256 cells, so a shift of 60 or 30 cells changes the red everywhere. Alpha
  // is always 255, so no painted cell looks like an empty one.
  return 0xFF000000u | static_cast<PixelARGB>((x * 7) & 0xFF) << 16 |
         static_cast<PixelARGB>((y * 5) & 0xFF) << 8 | 0x40u;
}

std::vector<PixelARGB> Colours(CPaintCellMap& map, int width, int height) {
  std::vector<PixelARGB> colours;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const CPaintCell* cell = CellAt(map, x, y);
      // A cell missing from the map counts as 0, the same value the clear case expects.
      colours.push_back(cell ? cell->colour : 0u);
    }
  return colours;
}

// Tick 1 places the stencil; tick 2 paints and starts the operation; the
// overlay's move is typed on tick 3 and confirmed with Enter on tick 5; tick 7 notes the cells
// and undoes; tick 9 notes them and redoes; tick 11 notes them and quits.
class StencilLayerApp : public CDWKApp {
 public:
  StencilLayerApp(platform::headless::HeadlessPlatform& headless, Operation operation)
      : m_headless(headless), m_operation(operation) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    const platform::WindowHandle window = GetMainWindow()->GetHandle();
    if (ticks == 1) {
      placed = PlaceSolidStencil();
    } else if (ticks == 2) {
      width = canvas->GetWidth();
      height = canvas->GetHeight();
      protecting = canvas->GetStencilMaskActive();
      // Needs width and height from the lines above, as do Paint and the snapshots; with both at 0
      // they would all come out empty.
      lows = MaskLows(canvas);
      Paint(Bottom(), Gradient);
      // Taken after the painting and before the operation starts, so it is the state one undo must
      // bring back.
      before = Colours(*Bottom().GetPaintCellMap(), width, height);
      Start();
    } else if (ticks == 3 && m_operation == Operation::kMoveOnOverlay) {
      overlayOpen = GetBackbone()->GetTransformOverlay().IsActive();
      // Each held key is let go a tick after the keys it modifies.
      backend.InjectKey(window, platform::kKeyShift, true);
      // Shift stays down over all three presses. The test expects an offset of -30 in the end, so
      // each press moves the layer by 10 to the left.
      for (int i = 0; i < 3; ++i) {
        backend.InjectKey(window, platform::kKeyLeft, true);
        backend.InjectKey(window, platform::kKeyLeft, false);
      }
    } else if (ticks == 4 && m_operation == Operation::kMoveOnOverlay) {
      backend.InjectKey(window, platform::kKeyShift, false);
    } else if (ticks == 5 && m_operation == Operation::kMoveOnOverlay) {
      moved = GetBackbone()->GetRenderer()->GetLayerXFormState().offsetX;
      // Read from the live state while the move is still open, before the Enter below confirms it.
      expected = Baked(GetBackbone()->GetRenderer()->GetLayerXFormState());
      backend.InjectKey(window, platform::kKeyReturn, true);
      backend.InjectChar(window, u'\r');
      backend.InjectKey(window, platform::kKeyReturn, false);
    } else if (ticks == 7) {
      // The colours are noted before the undo is run, in the same tick. The overlay's Enter was
      // injected on tick 5, so it has tick 6 to take effect.
      after = Colours(*Bottom().GetPaintCellMap(), width, height);
      undone = GetUIManager()->ExecuteCommand(kUndo, {}, nullptr);
    } else if (ticks == 9) {
      // Counted before the redo, which would merge the two layers again in the merge case.
      layersAfterUndo = Layers().GetLayerCount();
      restored = Colours(*Bottom().GetPaintCellMap(), width, height);
      redone = GetUIManager()->ExecuteCommand(kRedo, {}, nullptr);
    } else if (ticks == 11 || ticks >= kTickLimit) {
      // Keeps a tick that comes after quitting from overwriting the last snapshot.
      if (IsQuitting()) return result;
      again = Colours(*Bottom().GetPaintCellMap(), width, height);
      QuitWithoutSaving(*this);
    }
    return result;
  }

  int ticks = 0;
  int placed = -1;
  int started = -1;
  int undone = -1;
  int redone = -1;
  int protecting = 0;
  int overlayOpen = 0;
  float moved = 0.0f;
  int layersAfterUndo = 0;
  int width = 0, height = 0;
  std::vector<int> lows;
  // The bottom layer's colours before, as the operation would leave them
  // without a stencil, after it, after the undo and after the redo.
  std::vector<PixelARGB> before, expected, after, restored, again;

 private:
  CLayerManager& Layers() { return *GetBackbone()->GetCanvas()->GetLayerManager(); }
  // The cast is unchecked: it holds as long as layer 0 is a paint layer.
  CLayer& Bottom() { return *static_cast<CLayer*>(Layers().GetLayer(0)); }

  // Puts the cells directly into the map, so the stencil does not hold back the paint and the
  // covered cells start out painted too.
  void Paint(CLayer& layer, PixelARGB (*colour)(int, int)) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        PutCell(*layer.GetPaintCellMap(), x, y, CPaintCell{colour(x, y), 0, 0, 0});
  }

  // Works out a move without the stencil: a scratch map gets the same gradient and goes through
  // TransformInto with the same state, so cells shifted in from outside the painting come out as
  // that transform leaves them. It is only right for a layer that holds the gradient.
  std::vector<PixelARGB> Baked(const SLayerXFormState& state) {
    CPaintCellMap baked(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) PutCell(baked, x, y, CPaintCell{Gradient(x, y), 0, 0, 0});
    baked.TransformInto(state, width, height, nullptr);
    return Colours(baked, width, height);
  }

  void Start() {
    CTN3UIManager* ui = GetUIManager();
    switch (m_operation) {
      case Operation::kClear:
        // A clear with no stencil would leave each cell at 0.
        expected.assign(before.size(), 0u);
        started = ui->ExecuteCommand(kClearLayerCommand, CommandParameter::Integer(0), nullptr);
        break;
      case Operation::kMoveByMessage:
      case Operation::kMoveAllByMessage: {
        SLayerXFormState* live = GetLayerBackbone()->GetLiveLayerXForm();
        // Clears whatever the shared live state held, so that only the two offsets and the target
        // set below take part in the move.
        live->Reset();
        live->offsetX = 60.0f;
        live->offsetY = 25.0f;
        // Layer 0 alone, or -1 for the whole stack. The stack has one layer here, so both cases
        // expect the same colours.
        live->targetLayer = m_operation == Operation::kMoveByMessage ? 0 : -1;
        // Has to come before the message, while the live state is sure to hold these offsets.
        expected = Baked(*live);
        started = SendToBackbone(layer_message::kEndTransform, this, 1);
        break;
      }
      case Operation::kMoveOnOverlay:
        // Only opens the overlay. The expected colours stay empty until tick 5, and the test's
        // size check fails if that tick never fills them.
        started = SendToBackbone(layer_message::kBeginTransform, this, 0);
        break;
      case Operation::kMergeDown:
        SendToBackbone(layer_message::kAddLayer, this, CLayerBase::kKindPaint);
        // The new layer is expected at index 1, directly above the gradient. It is opaque blue in
        // every cell, so a merge without a stencil would turn the whole bottom layer blue.
        Paint(*static_cast<CLayer*>(Layers().GetLayer(1)), [](int, int) { return kBlue; });
        expected.assign(before.size(), kBlue);
        started = ui->ExecuteCommand(kMergeDownCommand, CommandParameter::Integer(1), nullptr);
        break;
    }
  }

  // Saving leaves the stream at its end, so it is rewound before the command reads the picture
  // from it.
  int PlaceSolidStencil() {
    CImage8 square(96, 96);
    CImNav8(&square).Fill(255);
    tCMemFile png;
    SaveImageToStream(&png, &square, tCString(u"PNG"), ImageSaveOptions());
    png.SeekToStart();
    return GetUIManager()->ExecuteCommand(kLoadStencilFromStream,
                                          CommandParameter::Record<tCStream>(&png), nullptr);
  }

  // Gives one entry per cell of the painting even if the mask is smaller or not there, so the
  // indices match those of the colours; the -1 entries are then skipped by the test.
  std::vector<int> MaskLows(CCanvas* canvas) const {
    CImNav16 mask(canvas->GetSelectionMask());
    std::vector<int> out;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out.push_back(mask.IsValid() && x < mask.GetWidth() && y < mask.GetHeight()
                          ? mask.GetRow(y)[x] & 0xFF
                          : -1);
    return out;
  }

  platform::headless::HeadlessPlatform& m_headless;
  Operation m_operation;
};

// The name becomes the ending of the test's name, so it may hold only letters, digits and
// underscores.
struct SOperationCase {
  const char* name;
  Operation operation;
};

class StencilLayerOperationsRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>,
      public ::testing::WithParamInterface<SOperationCase> {};

TEST_P(StencilLayerOperationsRunTest, TheCellsUnderASolidStencilStayAndOneUndoBringsAllBack) {
  WriteProgramStrings();
  StencilLayerApp app(headless, GetParam().operation);
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit);
  ASSERT_EQ(app.placed, 0);
  ASSERT_EQ(app.protecting, 1);
  ASSERT_EQ(app.started, 0);
  if (GetParam().operation == Operation::kMoveOnOverlay) {
    ASSERT_EQ(app.overlayOpen, 1);
    ASSERT_FLOAT_EQ(app.moved, -30.0f);
  }
  ASSERT_EQ(app.after.size(), app.before.size());
  // Guards the indexing below and also catches a case whose expected colours were never worked
  // out.
  ASSERT_EQ(app.expected.size(), app.before.size());

  int covered = 0, kept = 0, changed = 0;
  for (int y = 0; y < app.height; ++y)
    for (int x = 0; x < app.width; ++x) {
      const size_t at = static_cast<size_t>(y * app.width + x);
      if (app.lows[at] == 255) {
        ++covered;
        // Counts the covered cells that the operation would have changed. Where expected and
        // before are equal, an unchanged cell proves nothing about the stencil.
        kept += app.expected[at] != app.before[at];
        ASSERT_EQ(app.after[at], app.before[at]) << "kept under the stencil: " << x << "," << y;
      } else if (app.lows[at] == 0) {
        changed += app.expected[at] != app.before[at];
        // Free cells must match exactly, so the stencil may not disturb the operation beside it.
        // Partly covered cells, with a low byte from 1 to 254, are not checked.
        ASSERT_EQ(app.after[at], app.expected[at]) << "beside the stencil: " << x << "," << y;
      }
    }
  EXPECT_GE(covered, 90 * 90);
  EXPECT_GT(kept, covered / 2) << "the operation would have changed what the stencil covers";
  // Makes sure the operation did real work outside the stencil, on more cells than the stencil
  // covers.
  EXPECT_GT(changed, covered);

  EXPECT_EQ(app.undone, 0);
  // In the merge case the upper layer was added by a step of its own, so one undo takes back the
  // merge alone and leaves two layers.
  EXPECT_EQ(app.layersAfterUndo, GetParam().operation == Operation::kMergeDown ? 2 : 1);
  EXPECT_TRUE(app.restored == app.before) << "one undo brings the whole layer back";
  EXPECT_EQ(app.redone, 0);
  // Compares with what the operation really left, not with the expected colours, so the partly
  // covered edge cells are included.
  EXPECT_TRUE(app.again == app.after) << "the redo gives what the operation gave";
}

INSTANTIATE_TEST_SUITE_P(
    WholeLayer, StencilLayerOperationsRunTest,
    ::testing::Values(SOperationCase{"ClearLayer", Operation::kClear},
                      SOperationCase{"MoveByMessage", Operation::kMoveByMessage},
                      SOperationCase{"MoveAllByMessage", Operation::kMoveAllByMessage},
                      SOperationCase{"MoveOnOverlay", Operation::kMoveOnOverlay},
                      SOperationCase{"MergeDown", Operation::kMergeDown}),
    [](const ::testing::TestParamInfo<SOperationCase>& info) { return info.param.name; });

}  // namespace
