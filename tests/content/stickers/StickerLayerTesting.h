#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "content/stickers/StickerCellBlend.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBackbone.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerRecorder.h"
#include "tests/content/stickers/StickerTesting.h"
#include "tests/paint/MessageLog.h"

// The undo writers as a list of what they were handed.
class StickerRecorderLog : public CLayerRecorder {
 public:
  // For a removal, kind is whatever BeginLayerRecord was last given; additions, changes and
  // reorders carry the fixed numbers 27, 29 and 30.
  struct SEntry {
    int kind;
    int layer;
    int sticker;
    SStickerParams params;
  };
  void RecordLayerAdd(int, int) override {}
  void RecordLayerAddChained(int, int) override {}
  void RecordLayerInserted(CLayerBase*, int) override {}
  void RecordLayerConversion(int, int) override {}
  void RecordLayerRasterize(int) override {}
  void RecordLayerTransform(int, const uint8_t[32], tCProgress*) override {}
  void RecordGroupTransform(CLayerArray&, int, const uint8_t[32], tCProgress*) override {}
  void RecordAllLayersTransform(CLayerArray&, const uint8_t[32], tCProgress*) override {}
  void RecordLayerDelete(int, CLayerBase*, tCProgress*) override {}
  void RecordLayerMove(const int[2], CLayerBase*) override {}
  void RecordLayerMerge(const int[2], CLayerBase*, CLayerBase*, tCProgress*) override {}
  void RecordLayerDuplicate(const int[2], CLayerBase*) override {}
  void RecordLayerClear(int, int) override {}
  void RecordMergeAll(CLayerArray&, tCProgress*) override {}
  void RecordLayerRange(int[2], CLayerArray&, tCProgress*) override {}
  void RecordLayerSnapshot(int, CLayerArray&) override {}
  void RequestLayerSnapshot(int, CLayerArray&) override {}
  void RecordGroupDelete(int, int, CLayerArray&, tCProgress*) override {}
  void RecordLayerCells(int, CLayer*) override {}
  void RecordStickersRemoved(int, const CStickerLayerAccess&) override {}
  // RecordRemovedSticker is told neither kind nor layer, so both are kept here for it. Flushing
  // does not reset them: a removal logged after a flush still carries the last opened pair.
  void BeginLayerRecord(int kind, int index) override {
    openKind = kind;
    openLayer = index;
  }
  void RecordLayerArea(const tCRect&, CPaintCellNav*) override {}
  void RecordRemovedSticker(int stickerIndex, const SStickerParams& sticker) override {
    entries.push_back({openKind, openLayer, stickerIndex, sticker});
  }
  void FlushLayerRecord() override { ++flushes; }
  void DropLastRecord() override { ++drops; }
  void RecordStickerAdded(int layer, int sticker, const SStickerParams& params) override {
    entries.push_back({27, layer, sticker, params});
  }
  void RecordStickerChanged(int layer, int sticker, const SStickerParams& params) override {
    entries.push_back({29, layer, sticker, params});
  }
  // The unnamed third number is dropped, so the log shows that a reorder was recorded but not that
  // value.
  void RecordStickerReorder(int layer, int sticker, int, const SStickerParams& params) override {
    entries.push_back({30, layer, sticker, params});
  }

  std::vector<SEntry> entries;
  // Stays -1 until the first BeginLayerRecord, so a removal logged without an open record shows up
  // as kind -1.
  int openKind = -1;
  int openLayer = -1;
  int flushes = 0;
  int drops = 0;
};

// The canvas of one sticker layer at index 0, window and canvas alike.
class StickerTestCanvas : public CLayerCanvas {
 public:
  int GetWidth() const override { return width; }
  int GetHeight() const override { return height; }
  CImage16* GetSelectionMask() override { return nullptr; }
  int GetSelectionMode() const override { return 0; }
  CLayerManager* GetLayerManager() override { return nullptr; }
  CLayerRecorder* GetLayerRecorder() override { return &recorder; }
  CWidget* GetWidget() const override { return widget; }
  // Nothing is rendered; the rectangle is kept and success is reported.
  int RenderDirtyAndRedraw(const tCRect& rect) override {
    redrawn.push_back(rect);
    return 0;
  }

  int width = 64;
  int height = 64;
  CWidget* widget = nullptr;
  StickerRecorderLog recorder;
  std::vector<tCRect> redrawn;
};

class StickerTestBackbone : public CLayerBackbone {
 public:
  tCCmdTarget* GetTransformTarget() override { return target; }
  void SetTransformShown(int, int) override {}
  // Only the end of the transform that is still current clears the target; ending an older one
  // leaves a newer one in place.
  void EndTransform(tCCmdTarget* ended, int) override {
    if (ended == target) target = nullptr;
  }
  CLayerCanvas* GetLayerCanvas() override { return canvas; }
  CLayerScriptRecorder* GetLayerScriptRecorder() override { return script; }
  // Just the current layer is known, at index 0; another layer gives -1.
  int IndexOfLayer(const CLayerBase* layer) override { return layer == current ? 0 : -1; }
  tCCmdTarget* GetCurrentLayerTarget() override { return current; }
  int HasCanvasView() override { return 1; }
  // The record is copied, so a test can inspect it after the caller's own is gone. No transform
  // runs: a test that wants its outcome has to call the stored callback itself.
  int BeginTransform(const XFormRecord* record, XFormCallback callback, tCCmdTarget* begun,
                     uint32_t userLow, uint32_t) override {
    target = begun;
    opened.push_back(static_cast<int>(userLow));
    lastRecord = *record;
    this->callback = callback;
    return 0;
  }

  CLayerCanvas* canvas = nullptr;
  CLayerScriptRecorder* script = nullptr;
  CLayerBase* current = nullptr;
  tCCmdTarget* target = nullptr;
  XFormCallback callback = nullptr;
  XFormRecord lastRecord;
  std::vector<int> opened;
};

// A 64 x 64 sticker layer with a sheet of plain coloured square stickers,
// shadowless unless a test asks for one.
class StickerLayerTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  // Table and backbone go in before the layer is resized or given stickers. The four stickers are
  // squares with sides of 10, 12, 14 and 16 pixels, and the third has an alpha of 0x80, so
  // blending with what lies below it shows.
  StickerLayerTest() {
    CStickerSheetTable::Install(&table);
    SetLayerBackbone(&backbone);
    backbone.canvas = &canvas;
    backbone.current = &layer;
    layer.Resize(kSize, kSize);
    const PixelARGB colours[] = {0xFFC03020u, 0xFF2080D0u, 0x8040C040u, 0xFFF0E010u};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(sheet.SetStickerPlane(i, 0, MakeFilled(10 + 2 * i, 10 + 2 * i, colours[i])), 0);
    sheetNumber = table.Add(&sheet);
  }
  // This body runs before the members are destroyed, so the globals never point at a dead table or
  // backbone.
  ~StickerLayerTest() override {
    SetLayerBackbone(nullptr);
    CStickerSheetTable::Install(nullptr);
  }

  SStickerParams Params(int sticker, float x, float y, float size = 16.0f) const {
    SStickerParams p;
    p.sheet = sheetNumber;
    p.stickerIndex = sticker;
    p.x = x;
    p.y = y;
    p.size = size;
    p.shadowColour = 0;
    p.shadowBlur = 0.0f;
    p.shadowOffsetX = p.shadowOffsetY = 0;
    return p;
  }
  // A failed ASSERT leaves only this helper, not the calling test, which goes on with the sticker
  // missing.
  void Add(const SStickerParams& p) {
    tCRect dirty;
    ASSERT_EQ(layer.AddSticker(p, &dirty, 1), 0);
  }

  // The navigator is limited to a one-pixel rectangle, so its first cell is the one asked for.
  // Where it yields no cell, the result is 0, the same as a cleared cell.
  PixelARGB CellAt(int x, int y) {
    const tCRect one{x, y, x + 1, y + 1};
    CPaintCellNav nav(layer.GetPaintCellMap(), &one);
    nav.Seek(0, 0, 0);
    const CPaintCell* cell = nav.NextCell(0);
    return cell ? cell->colour : 0;
  }
  // Each cell as a fresh render of every sticker, blended bottom to top
  // over cleared cells, gives it.
  std::vector<PixelARGB> FromScratch() {
    std::vector<PixelARGB> cells(kSize * kSize, 0);
    for (int i = 0; i < layer.GetStickerCount(); ++i) {
      // A new instance renders from the parameters alone, so nothing the layer has cached can leak
      // into the expected picture.
      StickerInstance fresh;
      EXPECT_EQ(fresh.SetParams(*layer.GetStickerParams(i), 1, 0), 0);
      if (!fresh.image) continue;
      CImNav nav(fresh.image);
      // The loops are clipped to the layer while the image is indexed from its own corner: with
      // bounds.left at -3, x starts at 0 and reads image column 3.
      for (int y = std::max(0, fresh.bounds.top); y < std::min(kSize, fresh.bounds.bottom); ++y)
        for (int x = std::max(0, fresh.bounds.left); x < std::min(kSize, fresh.bounds.right); ++x)
          cells[y * kSize + x] = sticker_blend::Over(
              cells[y * kSize + x], nav.GetRow(y - fresh.bounds.top)[x - fresh.bounds.left]);
    }
    return cells;
  }
  // Uses the same row-by-row layout as FromScratch, so the two vectors can be compared directly.
  std::vector<PixelARGB> Cells() {
    std::vector<PixelARGB> cells(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) cells[y * kSize + x] = CellAt(x, y);
    return cells;
  }

  MessageLog backboneLog{MessageLog::Role::kBackbone};
  CStickerSheetTable table;
  CStickerSheet sheet;
  uint32_t sheetNumber = 0;
  StickerTestCanvas canvas;
  StickerTestBackbone backbone;
  CStickerLayer layer;
};
