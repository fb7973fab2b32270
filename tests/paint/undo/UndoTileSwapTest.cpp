#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "framework/base/Progress.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCreators.h"
#include "paint/undo/PaintSource.h"
#include "paint/undo/UndoManager.h"
#include "tests/framework/base/RecordingAppServices.h"
#include "tests/paint/MessageLog.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/paint/undo/UndoTesting.h"

namespace {

namespace fs = std::filesystem;

// Every cell of a map in row order, and which of its tiles exist.
struct SCells {
  std::vector<uint64_t> words;
  std::vector<bool> tiles;
  bool operator==(const SCells&) const = default;
};

SCells CellsOf(CPaintCellMap& map) {
  SCells cells;
  const tCRect bounds = map.GetBounds();
  for (int y = bounds.top; y < bounds.bottom; ++y)
    for (int x = bounds.left; x < bounds.right; ++x) {
      uint64_t word = 0;
      if (const CPaintCell* cell = CellAt(map, x, y)) std::memcpy(&word, cell, sizeof word);
      cells.words.push_back(word);
    }
  for (int i = 0; i < map.GetTileCount(); ++i) cells.tiles.push_back(map.GetTile(i, 1) != nullptr);
  return cells;
}

// Thick wet paint that varies from cell to cell, with depth, wetness and
// shine, as a loaded brush leaves it.
CPaintCell ThickCell(uint32_t seed, int x, int y) {
  const uint32_t v = seed * 2654435761u ^ static_cast<uint32_t>(x * 7919 + y * 104729);
  return {0x80000000u | (v & 0x7FFFFFFFu), static_cast<uint16_t>(v >> 7),
          static_cast<uint8_t>(v >> 3), static_cast<uint8_t>(v >> 11)};
}

// A canvas of a size with its history and a stack of paint layers, the
// backbone and backdrop hearing what the replay sends.
struct SSwapRig {
  SSwapRig(int width, int height, int layers) : canvas(width, height) {
    canvas.Init();
    canvas.SetUndoManager(&undo);
    undo.Reset(width, height, &canvas);
    for (int i = 0; i < layers; ++i) {
      CLayerBase* layer = CreateLayerObject(CLayerBase::kKindPaint);
      layer->Resize(width, height);
      canvas.GetLayerManager()->GetLayers().Add(layer);
    }
  }
  CPaintCellMap& Map(int index) {
    return *dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetLayer(index))->GetPaintCellMap();
  }
  // A stroke as the tools make one: the blocks kept before the cells of
  // the area change.
  void Stroke(int index, const tCRect& area, uint32_t seed) {
    CPaintCellNav nav(&Map(index));
    PaintSource source;
    source.layer = &nav;
    undo.BeginBufferedRecord(undo_kind::kPaintBlocks, index, 0);
    undo.RecordTiles(area, &source);
    nav.ReleaseTiles();
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) PutCell(Map(index), x, y, ThickCell(seed, x, y));
    undo.FlushBufferedRecord();
  }

  MessageLog backbone{MessageLog::Role::kBackbone};
  MessageLog backdrop{MessageLog::Role::kBackdrop};
  CCanvas canvas;
  CDWKUndoManager undo;
};

// Counts the progress bars begun while it lives.
class ProgressBars : public RecordingAppServices {
 public:
  int DispatchNotification(uint32_t code, tCCmdTarget* sender, int64_t) override {
    const auto* progress = dynamic_cast<tCProgress*>(sender);
    if (code == kNotifyProgressBegin && progress && progress->GetMode() == kProgressBar) ++begun;
    return 0;
  }
  int begun = 0;
};

TEST(UndoTileSwapTest, UndoAndRedoOfAStrokeExchangeTheCellsBitForBit) {
  SSwapRig rig(300, 300, 1);
  // Paint under the stroke, and a stroke crossing the tile edges at 128
  // and 256 and ending inside a block.
  rig.Stroke(0, {10, 10, 140, 60}, 1);
  const SCells unpainted = CellsOf(rig.Map(0));
  rig.Stroke(0, {120, 40, 270, 299}, 2);
  const SCells painted = CellsOf(rig.Map(0));
  const std::vector<uint8_t> written = StoredRecords(rig.undo, 0)[1].body;

  rig.undo.Replay(1);
  EXPECT_EQ(CellsOf(rig.Map(0)).words, unpainted.words);
  rig.undo.Replay(0);
  EXPECT_EQ(CellsOf(rig.Map(0)), painted);
  // The record holds the unpainted cells again, exactly as first written.
  const std::vector<SStoredRecord> records = StoredRecords(rig.undo, 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].body, written);
  EXPECT_EQ(rig.undo.GetPosition(), rig.undo.GetLevelEnd(0));
  EXPECT_EQ(rig.backbone.Count(CDWKUndoManager::kMessageLayerPaintReplayed), 2);
}

TEST(UndoTileSwapTest, RedoCreatesOnlyTheTilesThatReceivePaint) {
  SSwapRig rig(300, 300, 1);
  // Paint only left of 128 and above 128, in a record whose blocks reach
  // into three more tiles.
  CPaintCellNav nav(&rig.Map(0));
  PaintSource source;
  source.layer = &nav;
  rig.undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 0, 0);
  rig.undo.RecordTiles({100, 100, 200, 200}, &source);
  nav.ReleaseTiles();
  for (int y = 100; y < 120; ++y)
    for (int x = 100; x < 127; ++x) PutCell(rig.Map(0), x, y, ThickCell(3, x, y));
  rig.undo.FlushBufferedRecord();
  const SCells painted = CellsOf(rig.Map(0));
  ASSERT_EQ(CountTiles(rig.Map(0)), 1);

  rig.undo.Replay(1);
  rig.Map(0).FreeEmptyTiles();
  ASSERT_EQ(CountTiles(rig.Map(0)), 0);
  rig.undo.Replay(0);
  EXPECT_EQ(CellsOf(rig.Map(0)), painted);
}

TEST(UndoTileSwapTest, OnlyBoundsOfMoreThan360000CellsShowProgress) {
  struct SCase {
    int width;
    int height;
    int bars;
  };
  for (const SCase& c : {SCase{600, 600, 0}, SCase{601, 600, 1}}) {
    SCOPED_TRACE(c.width);
    SSwapRig rig(c.width, c.height, 1);
    rig.Stroke(0, {0, 0, c.width, c.height}, 4);
    ProgressBars bars;
    rig.undo.Replay(1);
    EXPECT_EQ(bars.begun, c.bars);
    EXPECT_EQ(CountTiles(rig.Map(0)), 25);
    EXPECT_EQ(CellAt(rig.Map(0), c.width - 1, c.height - 1)->colour, 0u);
  }
}

TEST(UndoTileSwapTest, ARecordForALayerNoLongerPaintIsPassedOverBothWays) {
  SSwapRig rig(300, 300, 2);
  rig.Stroke(1, {0, 0, 40, 40}, 5);
  rig.Stroke(0, {0, 0, 40, 40}, 6);
  const SCells painted = CellsOf(rig.Map(0));
  rig.undo.Replay(1);
  rig.undo.Replay(1);
  ASSERT_EQ(rig.undo.CanUndo(), 0);

  // Layer 1 becomes a group header behind the history's back.
  CLayerManager& stack = *rig.canvas.GetLayerManager();
  rig.canvas.SetUndoManager(nullptr);
  stack.DeleteLayer(1);
  ASSERT_EQ(stack.AddLayer(0, 0, CLayerBase::kKindGroupOpen, 1, 0), 0);
  rig.canvas.SetUndoManager(&rig.undo);

  rig.undo.Replay(0);
  EXPECT_EQ(rig.undo.CanRedo(), 1);
  rig.undo.Replay(0);
  EXPECT_EQ(CellsOf(rig.Map(0)), painted);
  EXPECT_EQ(rig.undo.CanRedo(), 0);
  rig.undo.Replay(1);
  rig.undo.Replay(1);
  EXPECT_EQ(rig.undo.CanUndo(), 0);
  EXPECT_EQ(rig.undo.CanRedo(), 1);
}

// From now on the level file's descriptor only reads: every write fails.
void MakeLevelReadOnly(const CDWKUndoManager& undo) {
  const std::string level = fs::canonical(NarrowPath(undo.GetLevelName(0))).string();
  int levelFd = -1;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == level)
      levelFd = std::stoi(entry.path().filename().string());
  }
  ASSERT_GE(levelFd, 0);
  const int readOnly = open(level.c_str(), O_RDONLY);
  ASSERT_GE(readOnly, 0);
  ASSERT_EQ(dup2(readOnly, levelFd), levelFd);
  close(readOnly);
}

TEST(UndoTileSwapTest, AFailedWriteBackLeavesTheCellsAndEndsTheHistory) {
  SSwapRig rig(300, 300, 1);
  rig.Stroke(0, {100, 100, 180, 180}, 7);
  const SCells painted = CellsOf(rig.Map(0));
  MakeLevelReadOnly(rig.undo);

  rig.undo.Replay(1);
  EXPECT_EQ(CellsOf(rig.Map(0)), painted);
  EXPECT_EQ(rig.undo.CanUndo(), 0);
  EXPECT_EQ(rig.undo.CanRedo(), 0);
  EXPECT_EQ(rig.undo.GetLevelCount(), 0);
}

TEST(UndoTileSwapTest, AFailedWriteBackOfSelectionBlocksLeavesTheMask) {
  SSwapRig rig(40, 40, 1);
  const auto fill = [&](uint16_t value) {
    CImNav16 mask(rig.canvas.GetSelectionMask());
    mask.Fill(value);
  };
  fill(0x1234);
  rig.undo.BeginBufferedRecord(undo_kind::kSelectionBlocks, 0, 0);
  rig.undo.RecordTiles({0, 0, 40, 40}, nullptr);
  fill(0x5634);
  rig.undo.FlushBufferedRecord();
  MakeLevelReadOnly(rig.undo);

  rig.undo.Replay(1);
  CImNav16 mask(rig.canvas.GetSelectionMask());
  EXPECT_EQ(mask.GetRow(0)[0], 0x5634);
  EXPECT_EQ(mask.GetRow(39)[39], 0x5634);
  EXPECT_EQ(rig.undo.CanUndo(), 0);
}

}  // namespace
