/*
 * Compares the bytes of the undo records with bodies built by hand, for layers, stencils, canvas
 * resizes, stickers, selections and paint. Most checks are tables of SRecordCase: ExpectRecords
 * runs a case's write, reads the history again and compares the new last record with the expected
 * header and body. The cases of a table run in order on one fixture and one history, so what a
 * case sets on the canvas or stack is still set for those after it. Other tests cover calls that
 * must write nothing and the mask blocks of a resize.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "canvas/UndoRecordGuard.h"
#include "content/stickers/StickerLayer.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/StickerParams.h"
#include "paint/textlayer/TextLayer.h"
#include "paint/undo/PaintSource.h"
#include "paint/undo/UndoStencil.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/paint/undo/UndoTesting.h"

namespace {

// A stencil that writes a small chunk group of its own.
class FakeStencil : public CUndoStencil {
 public:
  explicit FakeStencil(uint32_t id) : m_id(id) {}
  uint32_t GetStencilId() const override { return m_id; }
  // Writes the flag it is given into the chunk, so a record's bytes show which flag the undo
  // manager passed. Block builds the same 20 bytes for comparison and has to change along with
  // this.
  int WriteStencil(tCStream* stream, int flag) override {
    int result = stream->WriteUInt32(0xFF003800u);
    if (!result) result = stream->WriteInt64(8);
    if (!result) result = stream->WriteUInt32(m_id);
    if (!result) result = stream->WriteInt32(flag);
    return result;
  }
  SBody Block(int flag) const {
    return SBody().UInt(0xFF003800u).Int64(8).UInt(m_id).Int(flag);
  }

 private:
  uint32_t m_id;
};

// [0 paint, 1 end, 2 paint, 3 open header, 4 text, 5 sticker], with two
// stencils on the backdrop of which it hands out the first.
class UndoRecordsTest : public UndoTest {
 protected:
  UndoRecordsTest() : UndoTest(32, 32) {
    // Both creators must be registered before the loop below asks for kinds 4 and 5.
    RegisterTextLayerCreator();
    RegisterStickerLayerCreator();
    for (int kind : {0, 3, 0, 1, 4, 5}) {
      CLayerBase* layer = CreateLayerObject(kind);
      layer->Resize(32, 32);
      Stack().GetLayers().Add(layer);
    }
    // Run after the last layer is in, so that it sees the complete group from header to end.
    Stack().RefreshLayerStates();
    PutCell(*static_cast<CLayer*>(L(2))->GetPaintCellMap(), 3, 4, {0xFF102030u, 9, 0, 0});
    // The bytes 1 to 32 all differ, so a block copied short or from the wrong offset cannot match.
    for (int i = 0; i < 32; ++i) parameters[i] = static_cast<uint8_t>(i + 1);
    backdrop.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      // Claims two stencils although index 1 gives null, so writers have to count what they really
      // received.
      if (code == kMessageStencilCount) return 2;
      if (code == kMessageStencilAt) {
        auto* query = PointerOf<SStencilQuery>(payload);
        query->stencil = query->index == 0 ? &stencil : nullptr;
      }
      return 0;
    };
  }

  CLayerBase* L(int index) { return Stack().GetLayer(index); }
  CLayerArray& Layers() { return Stack().GetLayers(); }
  // Both ends are included and the test comes after the append, so to must be reachable from from
  // by step; otherwise the loop runs on past the layers. From 3 to 1 by -1 gives 3, 2, 1.
  SBody AllChunks(int from, int to, int step) {
    SBody body;
    for (int i = from;; i += step) {
      body.Chunk(L(i));
      if (i == to) return body;
    }
  }

  uint8_t parameters[32];
  FakeStencil stencil{0x51};
  SStickerParams sticker;
};

// Write and body are functions so that they run in turn: the expected body is built after the
// record was written, from the layers as they are then.
struct SRecordCase {
  const char* name;
  std::function<void()> write;
  SUndoRecordHeader header;  // n filled from the body for streamed kinds
  std::function<SBody()> body;
};

void ExpectRecords(const std::vector<SRecordCase>& cases,
                   const std::function<std::vector<SStoredRecord>()>& records) {
  for (const SRecordCase& c : cases) {
    // Records pile up in one history, so a case is checked by the last record, and the count makes
    // sure that it wrote exactly one.
    const size_t before = records().size();
    c.write();
    const std::vector<SStoredRecord> after = records();
    ASSERT_EQ(after.size(), before + 1) << c.name;
    const SStoredRecord& record = after.back();
    const SBody body = c.body();
    SUndoRecordHeader expected = c.header;
    // In streamed kinds n is the length of the body in bytes. In buffered kinds it counts entries,
    // so the case has to state it.
    if (!IsBufferedUndoKind(expected.kind)) expected.n = static_cast<int32_t>(body.bytes.size());
    EXPECT_TRUE(SameHeader(record.header, expected))
        << c.name << ": " << record.header.kind << " " << record.header.value1 << " "
        << record.header.value2 << " " << record.header.n;
    EXPECT_TRUE(SameHeader(record.trailer, record.header)) << c.name;
    if (IsBufferedUndoKind(expected.kind)) {
      // For buffered kinds the expected bytes may be just the start of the body, as in the
      // selection case, which lists 32 of 256 mask bytes.
      ASSERT_GE(record.body.size(), body.bytes.size()) << c.name;
      EXPECT_TRUE(std::equal(body.bytes.begin(), body.bytes.end(), record.body.begin())) << c.name;
    } else {
      EXPECT_EQ(record.body, body.bytes) << c.name;
    }
  }
}

// Index 9 shows who clamps: called directly, the undo manager keeps 9 in header and body but
// stores layer 5, whereas the canvas clamps first and 5 is written throughout.
TEST_F(UndoRecordsTest, EveryLayerRecordHasItsHeaderAndBody) {
  int movePair[2] = {2, 0};
  int duplicatePair[2] = {2, 5};
  // Given in rising order; the call for the merged group swaps it in place, which is checked at
  // the end.
  int rangePair[2] = {2, 5};
  const std::vector<SRecordCase> cases = {
      {"added paint", [&] { undo.RecordLayerAdd(2, 0); }, {1, 2, 0, 0}, [] { return SBody(); }},
      {"added untyped", [&] { undo.RecordLayerAdd(2, -1); }, {1, 2, -1, 0}, [] { return SBody(); }},
      {"added header", [&] { undo.RecordLayerAdd(3, 1); }, {17, 3, 1},
       [] { return SBody().Int(3).Int(1); }},
      {"added chained", [&] { undo.RecordLayerAddChained(4, 4); }, {3, 4, 4, 0},
       [] { return SBody(); }},
      {"inserted", [&] { undo.RecordLayerInserted(L(2), 2); }, {2, 2, 0},
       [&] { return SBody().Chunk(L(2)); }},
      {"deleted", [&] { undo.RecordLayerDelete(4, L(4), nullptr); }, {4, 4, 4},
       [&] { return SBody().Chunk(L(4)); }},
      {"moved", [&] { undo.RecordLayerMove(movePair, L(2)); }, {5, 2, 0},
       [] { return SBody().Int(2).Int(0); }},
      {"merged", [&] { undo.RecordLayerMerge(movePair, L(0), L(2), nullptr); }, {6, 2, 0},
       [&] { return SBody().Int(2).Int(0).Chunk(L(0)).Chunk(L(2)); }},
      {"duplicated", [&] { undo.RecordLayerDuplicate(duplicatePair, L(2)); }, {7, 2, 0},
       [] { return SBody().Int(2).Int(5); }},
      {"sticker transform", [&] { undo.RecordLayerTransform(5, parameters, nullptr); }, {8, 5, 5},
       [&] { return SBody().Raw(parameters, 32).Chunk(L(5)); }},
      {"converted", [&] { undo.RecordLayerConversion(2, 5); }, {9, 2, 5}, [] { return SBody(); }},
      {"cleared", [&] { undo.RecordLayerClear(4, 4); }, {10, 4, 4}, [] { return SBody(); }},
      {"all merged", [&] { undo.RecordMergeAll(Layers(), nullptr); }, {11, 0, 0},
       [&] { return SBody().UInt(6).Append(AllChunks(0, 5, 1)); }},
      {"group merged", [&] { undo.RecordLayerRange(rangePair, Layers(), nullptr); }, {13, 5, 0},
       [&] {
         // The pair is stored with the higher index first, but the chunks run upwards: 2, 3, 4, 5,
         // hence the count of 4.
         SBody body = SBody().Int(5).Int(2).UInt(4);
         return body.Append(AllChunks(2, 5, 1));
       }},
      {"group transform", [&] { undo.RecordGroupTransform(Layers(), 3, parameters, nullptr); },
       {14, 3, 1},
       [&] {
         // Group chunks run downwards from the header at 3 to the end mark at 1. A replay that
         // reads them in the other order would put contents on the wrong layers.
         SBody body = SBody().Raw(parameters, 32).UInt(3);
         return body.Append(AllChunks(3, 1, -1));
       }},
      {"all transform", [&] { undo.RecordAllLayersTransform(Layers(), parameters, nullptr); },
       {15, 0, 0},
       [&] {
         SBody body = SBody().Raw(parameters, 32).UInt(6);
         return body.Append(AllChunks(0, 5, 1));
       }},
      {"one snapshot", [&] { undo.RecordLayerSnapshot(4, Layers()); }, {16, 4, 4},
       [&] { return SBody().Int(6).Int(4).Properties(L(4)); }},
      {"clamped snapshot", [&] { undo.RecordLayerSnapshot(9, Layers()); }, {16, 9, 5},
       [&] { return SBody().Int(6).Int(9).Properties(L(5)); }},
      {"snapshot clamped by the canvas", [&] { canvas.RecordLayerUndo(9); }, {16, 5, 5},
       [&] { return SBody().Int(6).Int(5).Properties(L(5)); }},
      {"all snapshot", [&] { undo.RecordLayerSnapshot(-1, Layers()); }, {16, 0, 0},
       [&] {
         // -1 stands for all layers. A snapshot stores their properties and not their chunks, so
         // it does not carry cell contents.
         SBody body = SBody().Int(6).Int(-1);
         for (int i = 0; i < 6; ++i) body.Properties(L(i));
         return body;
       }},
      {"group deleted", [&] { undo.RecordGroupDelete(1, 3, Layers(), nullptr); }, {18, 3, 1},
       [&] {
         // Like the group transform, the three chunks go from the header down to the end mark.
         SBody body = SBody().Int(1).Int(1).UInt(3);
         return body.Append(AllChunks(3, 1, -1));
       }},
      {"adjusted", [&] { undo.RecordLayerAdjustment(0, L(0), 0xFF0011AAu, "abc", 3); },
       {23, 0, 0}, [&] { return SBody().UInt(0xFF0011AAu).Int(3).Raw("abc", 3).Chunk(L(0)); }},
      {"rasterized", [&] { undo.RecordLayerRasterize(4); }, {24, 4, 4},
       [&] { return SBody().Chunk(L(4)); }},
  };
  ExpectRecords(cases, [this] { return Records(); });
  EXPECT_EQ(rangePair[0], 5);
  EXPECT_EQ(rangePair[1], 2);
}

TEST_F(UndoRecordsTest, WritersWithNothingToKeepWriteNoRecord) {
  // Layer 1 is the end mark of the group, kind 3, which gets no record of its own.
  undo.RecordLayerAdd(1, 3);
  undo.RecordLayerAddChained(3, 1);
  // Layer 0 is already paint and layer 3 is a group header, so neither can be rasterized.
  undo.RecordLayerRasterize(0);
  undo.RecordLayerRasterize(3);
  // Index 8 is past the six layers, and in the next call layer 2 is not a group header. Both must
  // return before a record is begun.
  undo.RecordLayerTransform(8, parameters, nullptr);
  undo.RecordGroupTransform(Layers(), 2, parameters, nullptr);
  undo.RecordStencilAdded(nullptr);
  undo.RecordStencilCreated(nullptr, 1);
  CLayerArray none;
  undo.RecordAllLayersTransform(none, parameters, nullptr);
  undo.RecordLayerSnapshot(0, none);
  // Stronger than an empty list of records: no level was opened, so no file was made either.
  EXPECT_EQ(undo.GetLevelCount(), 0);
  EXPECT_EQ(Notifications(), 0);
}

TEST_F(UndoRecordsTest, StencilAndCanvasRecordsCarryTheirBlocks) {
  uint8_t request[32] = {};
  // The new size takes the first 8 bytes of the 32-byte request and the rest stays zero. The
  // record stores the request as raw bytes.
  const int32_t size[2] = {48, 40};
  std::memcpy(request, size, sizeof size);
  const std::vector<SRecordCase> cases = {
      {"one stencil", [&] { undo.RecordStencils(&stencil, 0); }, {19, 0, 0},
       [&] {
         // A count, the id and the stencil's own chunk. The flag in the chunk is 0 when a state is
         // recorded and 1 when the stencil is removed or added.
         SBody body = SBody().Int(1).UInt(0x51);
         return body.Append(stencil.Block(0));
       }},
      {"all stencils removed", [&] { undo.RecordStencils(nullptr, 1); }, {20, 0, 0},
       [&] {
         // The backdrop holds two stencils but hands out one: the count
         // says what the record holds.
         SBody body = SBody().Int(1).UInt(0xFFFFFFFFu).UInt(0x51);
         // 0xFFFFFFFF in place of a single id marks a record of all stencils; the ids then stand
         // in front of their chunks.
         return body.Append(stencil.Block(1));
       }},
      {"stencil added", [&] { undo.RecordStencilAdded(&stencil); }, {21, 0, 0},
       [&] {
         SBody body = SBody().Int(1).UInt(0x51);
         return body.Append(stencil.Block(1));
       }},
      {"stencil created", [&] { undo.RecordStencilCreated(&stencil, 9); }, {22, 9, 0},
       [] { return SBody().UInt(0x51); }},
      {"canvas resized", [&] { undo.RecordCanvasResize(Layers(), request, nullptr); },
       {12, 0, 0},
       [&] {
         // The old size of 32 x 32 comes first, since undo has to return to it, and then the
         // request, which redo needs.
         SBody body = SBody().Int(32).Int(32).Raw(request, 32).UInt(6);
         for (int i = 0; i < 6; ++i) body.Chunk(L(i));
         body.Int(1).UInt(0x51);
         body.Append(stencil.Block(0));
         // Nothing is selected here, so the number of mask blocks is 0 and no block follows.
         return body.Int(0);
       }},
  };
  ExpectRecords(cases, [this] { return Records(); });
}

TEST_F(UndoRecordsTest, ACanvasResizeUnderASelectionKeepsEveryMaskBlock) {
  {
    CImNav16 mask(canvas.GetSelectionMask());
    mask.Fill(0xFF00);
    // Column 17, row 20 is cell (1, 4) of block (1, 1), the last of the four. A mix-up of rows and
    // columns would put the value elsewhere.
    mask.GetRow(20)[17] = 0x1200;
  }
  canvas.SetSelectionMode(1);
  uint8_t request[32] = {};
  undo.RecordCanvasResize(Layers(), request, nullptr);
  const SStoredRecord record = Records().at(0);
  // The body ends with the count and the four 264-byte blocks, rows first.
  const size_t blocks = record.body.size() - 4 * 264;
  int32_t count = 0;
  std::memcpy(&count, record.body.data() + blocks - 4, 4);
  EXPECT_EQ(count, 4);
  int32_t position[2];
  std::memcpy(position, record.body.data() + blocks + 3 * 264, 8);
  EXPECT_EQ(position[0], 1);
  EXPECT_EQ(position[1], 1);
  // One byte is kept per cell, the high one: 0x1200 is stored as 0x12 at 4 * 16 + 1, and its
  // neighbour 0xFF00 as 0xFF.
  EXPECT_EQ(record.body[blocks + 3 * 264 + 8 + 4 * 16 + 1], 0x12);
  EXPECT_EQ(record.body[blocks + 3 * 264 + 8 + 4 * 16 + 2], 0xFF);
}

TEST_F(UndoRecordsTest, StickerAndSelectionRecordsAreWrittenWhole) {
  // Values other than the defaults, so that the 68 raw bytes compared below are not just those of
  // a fresh struct.
  sticker.x = 4.5f;
  sticker.stickerIndex = 3;
  const std::vector<SRecordCase> cases = {
      {"sticker added", [&] { canvas.AddUndoEntry27(L(5), 2, sticker); }, {27, 5, 0, 1},
       [&] { return SBody().Int(2).Raw(&sticker, 68); }},
      {"sticker removed", [&] { canvas.AddStickerUndoEntry(L(5), 2, sticker); }, {28, 5, 0, 1},
       [&] { return SBody().Int(2).Raw(&sticker, 68); }},
      {"sticker changed", [&] { canvas.AddUndoEntry29(L(5), 0, sticker); }, {29, 5, 0, 1},
       [&] { return SBody().Int(0).Raw(&sticker, 68); }},
      {"sticker moved", [&] { canvas.AddUndoEntry30(L(5), 1, 3, sticker); }, {30, 5, 0, 1},
       [&] { return SBody().Int(1).Raw(&sticker, 68).Int(3); }},
      {"eraser stroke",
       [&] {
         // The header takes its layer from the current index. Without an open record the sticker
         // calls above write a record each; here two different calls land in the one opened as
         // kind 28, which gives n = 2.
         Stack().SetCurrentIndex(5);
         canvas.BeginUndoRecord(28);
         canvas.AddUndoEntry27(L(5), 0, sticker);
         canvas.AddUndoEntry29(L(5), 1, sticker);
         canvas.EndUndoRecord();
       },
       {28, 5, 0, 2}, [&] { return SBody().Int(0).Raw(&sticker, 68).Int(1).Raw(&sticker, 68); }},
      {"selection",
       [&] {
         {
           CImNav16 mask(canvas.GetSelectionMask());
           mask.Fill(0xFF00);
           mask.GetRow(1)[2] = 0x3400;
         }
         // Does not show in this header, whose first value is 0 for a selection, but the paint
         // case after it relies on layer 2 being current.
         Stack().SetCurrentIndex(2);
         canvas.BeginUndoRecord(25);
         canvas.RecordUndoArea(nullptr, {0, 0, 3, 3});
         canvas.EndUndoRecord();
       },
       {25, 0, 0, 1},
       [&] {
         SBody body = SBody().Int(0).Int(0);
         // Row 1, column 2 is byte 18, the high byte of 0x3400. Two rows are enough to tell rows
         // from columns.
         for (int i = 0; i < 32; ++i) body.bytes.push_back(i == 16 + 2 ? 0x34 : 0xFF);
         return body;
       }},
      {"paint, closed by its guard",
       [&] {
         CPaintCellNav nav(static_cast<CLayer*>(L(2))->GetPaintCellMap());
         PaintSource source;
         source.layer = &nav;
         // Declared after nav and source and so destroyed before them. The record is closed at the
         // end of the lambda, while the source it was captured from still exists.
         UndoRecordGuard guard;
         canvas.BeginUndoRecord(0);
         guard.Arm(&canvas);
         canvas.RecordUndoArea(&source, {3, 4, 4, 5});
       },
       {0, 2, 0, 1},
       [&] {
         SBody body = SBody().Int(0).Int(0);
         for (int i = 0; i < 256; ++i) {
           // Cell (3, 4), painted by the fixture, is index 67 of the block; the others are zero.
           // The area is a single cell, yet all 256 are stored.
           const CPaintCell cell = i == 4 * 16 + 3 ? CPaintCell{0xFF102030u, 9, 0, 0} : CPaintCell{};
           body.Raw(&cell, 8);
         }
         return body;
       }},
  };
  ExpectRecords(cases, [this] { return Records(); });
  // The comparison above accepts longer bodies, so the exact size of one block entry is checked
  // here.
  EXPECT_EQ(Records().back().Size(), 32u + 2056);
}

}  // namespace
