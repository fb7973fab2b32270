/*
 * Checks how the undo history is kept in its level files: when a level is opened, cut back or
 * deleted, what a record's header, body and trailer hold, and what happens when a file is damaged
 * or cannot be made. Tests write records through the manager, then read them back with Records or
 * straight from the file and compare bytes, positions and notifications. Streamed records go
 * through BeginRecord and EndRecord, while strokes gather blocks or entries between
 * BeginBufferedRecord and FlushBufferedRecord. Small level sizes set by a test force new levels
 * after a few 32-byte records.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "content/stickers/StickerLayer.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/StickerParams.h"
#include "paint/undo/PaintSource.h"
#include "platform/PrivateTemp.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/paint/undo/UndoTesting.h"

namespace {

namespace fs = std::filesystem;

// Gives the nine permission bits, or -1 when the path cannot be read, which no expected mode
// equals.
int ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

// A file that cannot be opened gives an empty string, so a missing file fails a comparison with
// expected text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "TNU_", six letters of the name alphabet, a number, ".tmp".
bool IsLevelFileName(const std::string& name) {
  // 32 characters: I, O, 0 and 1 are left out.
  const std::string alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  // The shortest name has 15 characters, such as TNU_BAAAAA0.tmp. Testing the length first keeps
  // the indexes below inside the string.
  if (name.size() < 4 + 6 + 1 + 4 || !name.starts_with("TNU_") || !name.ends_with(".tmp"))
    return false;
  for (size_t i = 4; i < 10; ++i)
    if (alphabet.find(name[i]) == std::string::npos) return false;
  // Runs from behind the six letters to the start of the suffix; the length test above has made
  // sure of at least one digit.
  for (size_t i = 10; i < name.size() - 4; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// A record without body, enough to move through the history.
void Step(CDWKUndoManager& undo) { undo.RecordLayerConversion(0, 0); }

// A fresh history has no file at all. The first record creates the folder and level 0, both open
// to their owner alone, and a record without body takes 32 bytes: 16 of header and 16 of trailer.
TEST_F(UndoTest, TheFirstRecordOpensLevelZeroInThePrivateFolder) {
  EXPECT_EQ(undo.CanUndo(), 0);
  EXPECT_EQ(undo.CanRedo(), 0);
  undo.RecordLayerConversion(3, 4);
  ASSERT_EQ(undo.GetLevelCount(), 1);
  const fs::path file = NarrowPath(undo.GetLevelName(0));
  EXPECT_EQ(file.parent_path(), fs::path(platform::PrivateTempFolder()));
  EXPECT_TRUE(IsLevelFileName(file.filename().string())) << file;
  EXPECT_EQ(ModeOf(file.parent_path()), 0700);
  EXPECT_EQ(ModeOf(file), 0600);
  EXPECT_EQ(fs::file_size(file), 32u);
  const std::vector<SStoredRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(SameHeader(records[0].header, {9, 3, 4, 0}));
  EXPECT_TRUE(SameHeader(records[0].trailer, records[0].header));
  EXPECT_EQ(Notifications(), 1);
  EXPECT_EQ(undo.CanUndo(), 1);
  EXPECT_EQ(undo.CanRedo(), 0);
  EXPECT_EQ(undo.GetLastKind(), 9);
}

TEST_F(UndoTest, ARecordBeginningPastTwentyMebibytesOpensTheNextLevel) {
  tCStream* stream = undo.BeginRecord(undo_kind::kLayerAdjusted, 0, 0);
  ASSERT_NE(stream, nullptr);
  // With the 32 bytes of header and trailer the record ends exactly at the limit of 20971520.
  const std::vector<uint8_t> filler(CDWKUndoManager::kDefaultLevelSize - 32);
  ASSERT_EQ(stream->Write(filler.data(), static_cast<int>(filler.size())), 0);
  undo.EndRecord();
  ASSERT_EQ(undo.GetPosition(), 20971520);

  // This record begins at the limit and not past it, so it still goes into level 0 and carries it
  // to 20971552. The one after begins beyond the limit and opens level 1.
  Step(undo);
  EXPECT_EQ(undo.GetLevelCount(), 1);
  EXPECT_EQ(undo.GetPosition(), 20971552);
  Step(undo);
  EXPECT_EQ(undo.GetLevelCount(), 2);
  EXPECT_EQ(undo.GetCurrentLevel(), 1);
  EXPECT_EQ(undo.GetPosition(), 32);
  // Opening level 1 leaves the end of level 0 known, which stepping back into it needs.
  EXPECT_EQ(undo.GetLevelEnd(0), 20971552);
}

TEST_F(UndoTest, AStrokeThatCapturedNothingLeavesNoRecordButASelectionStepDoes) {
  undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 0, 0);
  undo.FlushBufferedRecord();
  EXPECT_EQ(undo.GetLevelCount(), 0);
  EXPECT_EQ(Notifications(), 0);

  // No block is captured here, but the changed selection mode is itself something to undo. The 7
  // given at the start reaches the header, and the trailer takes the 1 from the canvas at the
  // flush.
  undo.BeginBufferedRecord(undo_kind::kSelectionBlocks, 7, 7);
  canvas.SetSelectionMode(1);
  undo.FlushBufferedRecord();
  const std::vector<SStoredRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Size(), 32u);
  // The header keeps the selection state before, the trailer the one after.
  EXPECT_TRUE(SameHeader(records[0].header, {25, 0, 7, 0}));
  EXPECT_TRUE(SameHeader(records[0].trailer, {25, 0, 1, 0}));
  EXPECT_EQ(Notifications(), 1);
}

TEST_F(UndoTest, BlocksAStrokeCouldNotKeepAreLeftForALaterCall) {
  SLayerSource painted(64, 64);
  undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 0, 0);
  // Without a source nothing can be captured, so the flush has nothing to write.
  undo.RecordTiles({0, 0, 20, 4}, nullptr);
  undo.FlushBufferedRecord();
  EXPECT_EQ(undo.GetLevelCount(), 0);

  undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 0, 0);
  undo.RecordTiles({0, 0, 20, 4}, nullptr);
  // The call before must not mark these blocks as done, or this one would skip them. Columns 0 to
  // 19 touch blocks 0 and 1, hence the count of 2.
  undo.RecordTiles({0, 0, 20, 4}, &painted.source);
  undo.FlushBufferedRecord();
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].header.n, 2);
}

TEST_F(UndoTest, EntriesOfAnotherSizeNeverEnterARecord) {
  SLayerSource painted(64, 64);
  // A sticker stroke's dabs leave its record alone.
  undo.BeginBufferedRecord(undo_kind::kStickersAdded, 1, 0);
  undo.RecordTiles({0, 0, 20, 4}, &painted.source);
  undo.AddBufferedEntry(0, SStickerParams());
  undo.FlushBufferedRecord();
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_TRUE(SameHeader(Records()[0].header, {27, 1, 0, 1}));
  // One sticker entry is 72 bytes, a 4-byte index and 68 bytes of parameters; a block entry would
  // have added 2056.
  EXPECT_EQ(undo.GetLevelEnd(0), 32 + 72);

  // A sticker entry cannot be kept in a record of blocks: the stroke could
  // not be undone, so the history ends.
  undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 0, 0);
  undo.RecordTiles({0, 0, 20, 4}, &painted.source);
  undo.AddBufferedEntry(0, SStickerParams());
  undo.FlushBufferedRecord();
  EXPECT_EQ(undo.GetLevelCount(), 0);
  EXPECT_EQ(undo.CanUndo(), 0);
}

class UndoTilesTest : public UndoTest {
 protected:
  // 40 x 20 cells make 3 x 2 blocks, with the last column 8 cells wide and the last row 4 high.
  UndoTilesTest() : UndoTest(40, 20) { layer.Resize(40, 20); }

  // Colour and depth are worked out from the coordinates, so a cell stored at the wrong place
  // shows up as a wrong value.
  CPaintCell Cell(int x, int y) { return {0xFF000000u | uint32_t(x * 256 + y), uint16_t(x), 3, 4}; }
  // An entry is 2056 bytes: two 4-byte block positions, then room for 256 cells of 8 bytes. The
  // index counts cells as packed inside the block, so in an edge block a row is shorter than 16.
  CPaintCell StoredCell(const SStoredRecord& record, int entry, int index) {
    CPaintCell cell;
    std::memcpy(&cell, record.body.data() + entry * 2056 + 8 + index * 8, 8);
    return cell;
  }

  CLayer layer;
};

TEST_F(UndoTilesTest, EveryTouchedBlockIsKeptOnceAsItWasBeforeTheChange) {
  PutCell(*layer.GetPaintCellMap(), 15, 3, Cell(15, 3));
  PutCell(*layer.GetPaintCellMap(), 33, 17, Cell(33, 17));
  CPaintCellNav nav(layer.GetPaintCellMap());
  PaintSource source;
  source.layer = &nav;

  undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 2, 0);
  // Columns 14 to 17 cross the border at 16, so blocks (0, 0) and (1, 0) are both captured.
  undo.RecordTiles({14, 2, 18, 5}, &source);
  // Changes a cell that is already captured. The second call over the same area has to leave the
  // stored block alone, or undo would bring back the middle of the stroke.
  PutCell(*layer.GetPaintCellMap(), 15, 3, Cell(1, 1));
  undo.RecordTiles({14, 2, 18, 5}, &source);
  undo.RecordTiles({33, 17, 40, 20}, &source);
  // Lies wholly outside the layer and adds no block, so the count stays at three.
  undo.RecordTiles({-50, -50, -40, -40}, &source);
  undo.FlushBufferedRecord();

  const std::vector<SStoredRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(SameHeader(records[0].header, {0, 2, 0, 3}));
  EXPECT_EQ(records[0].Size(), 32u + 3 * 2056);
  int32_t positions[6];
  for (int entry = 0; entry < 3; ++entry)
    std::memcpy(positions + entry * 2, records[0].body.data() + entry * 2056, 8);
  EXPECT_EQ(std::vector<int32_t>(positions, positions + 6), (std::vector<int32_t>{0, 0, 1, 0, 2, 1}));
  // Cell (15, 3) is index 3 * 16 + 15 = 63 of block 0 and still has its colour from before the
  // stroke.
  EXPECT_EQ(StoredCell(records[0], 0, 3 * 16 + 15).colour, Cell(15, 3).colour);
  EXPECT_EQ(StoredCell(records[0], 1, 0).colour, 0u);
  // The edge block is 8 x 4 cells, packed with its own width.
  EXPECT_EQ(StoredCell(records[0], 2, 1 * 8 + 1).colour, Cell(33, 17).colour);
  // Cell (33, 17) is (1, 1) within block (2, 1), so with rows of 8 cells its index is 9.
  EXPECT_EQ(StoredCell(records[0], 2, 1 * 8 + 1).depth, 33);

  // The next stroke captures the blocks again.
  undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 2, 0);
  // The marks for captured blocks last for one stroke. If they were kept, this record would lack
  // the blocks and undo could not return to the state between the two strokes.
  undo.RecordTiles({14, 2, 18, 5}, &source);
  undo.FlushBufferedRecord();
  ASSERT_EQ(Records().size(), 2u);
  EXPECT_EQ(StoredCell(Records()[1], 0, 3 * 16 + 15).colour, Cell(1, 1).colour);
}

TEST_F(UndoTilesTest, ASecondLayerIsBlendedInByTheWeightOfEveryCell) {
  CLayer second;
  second.Resize(40, 20);
  PutCell(*layer.GetPaintCellMap(), 0, 0, Cell(0, 0));
  PutCell(*second.GetPaintCellMap(), 0, 0, Cell(9, 9));
  PutCell(*second.GetPaintCellMap(), 1, 0, Cell(9, 9));
  CImage16 weight(40, 20);
  {
    CImNav16 nav(&weight);
    // Full weight takes the second layer's cell and zero keeps the first layer's, which at (1, 0)
    // is empty.
    nav.GetRow(0)[0] = 0xFF00;
    nav.GetRow(0)[1] = 0;
  }
  CPaintCellNav own(layer.GetPaintCellMap());
  CPaintCellNav other(second.GetPaintCellMap());
  PaintSource source{&own, &other, &weight};
  undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 0, 0);
  // The area is a single cell, yet the whole block is stored, which is why cell 1 can be checked
  // as well.
  undo.RecordTiles({0, 0, 1, 1}, &source);
  undo.FlushBufferedRecord();
  const SStoredRecord record = Records().at(0);
  EXPECT_EQ(StoredCell(record, 0, 0).colour, Cell(9, 9).colour);
  EXPECT_EQ(StoredCell(record, 0, 1).colour, 0u);
}

TEST_F(UndoTest, TheRecordBufferGrowsWithTheOpenRecordOnly) {
  ASSERT_EQ(undo.SizeForCanvas(8000, 8000), 0);
  // The capacity is an upper bound for a record that touches all 500 x 500 blocks, about 514
  // million bytes. Nothing is allocated for it until a record is open.
  EXPECT_EQ(undo.GetRecordCapacity(), 500LL * 500 * 2056 + 32);
  EXPECT_EQ(undo.GetRecordBufferSize(), 0);
  SLayerSource big(8000, 8000);
  undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 0, 0);
  undo.RecordTiles({0, 0, 160, 160}, &big.source);
  // 160 x 160 cells are 100 blocks, so at least 205632 bytes are needed. The upper bound of one
  // mebibyte shows that the buffer follows the captured blocks and not the canvas.
  EXPECT_GE(undo.GetRecordBufferSize(), 16 + 100 * 2056 + 16);
  EXPECT_LT(undo.GetRecordBufferSize(), 1 << 20);
  undo.FlushBufferedRecord();
  EXPECT_EQ(Records().at(0).header.n, 100);
}

TEST_F(UndoTest, AVisibilityToggledTwiceLeavesNoRecord) {
  for (int i = 0; i < 4; ++i) Stack().GetLayers().Add(new CLayer());
  CLayerArray& layers = Stack().GetLayers();

  // The request is just remembered: CanUndo already answers 1 although no level exists.
  undo.RequestLayerSnapshot(2, layers);
  EXPECT_EQ(undo.GetPendingLayerIndex(), 2);
  EXPECT_EQ(undo.CanUndo(), 1);
  EXPECT_EQ(undo.CanRedo(), 0);
  undo.RequestLayerSnapshot(2, layers);
  // -2 means that nothing is pending; -1 is taken, as it asks for a snapshot of all layers. The
  // second request for the same layer cancels the first, so no file is made.
  EXPECT_EQ(undo.GetPendingLayerIndex(), -2);
  EXPECT_EQ(undo.GetLevelCount(), 0);
  EXPECT_EQ(Notifications(), 1);
}

TEST_F(UndoTest, APendingSnapshotIsWrittenBeforeTheNextRecord) {
  for (int i = 0; i < 3; ++i) Stack().GetLayers().Add(new CLayer());
  Stack().GetLayers().Add(new CStickerLayer());
  Stack().GetLayers().Add(new CLayer());
  CLayerArray& layers = Stack().GetLayers();

  undo.RequestLayerSnapshot(2, layers);
  // A request for another layer writes the pending one for layer 2 first. The direct record below
  // does the same for layer 3, which gives three records in the order of the calls.
  undo.RequestLayerSnapshot(3, layers);
  undo.RecordLayerSnapshot(4, layers);
  const std::vector<SStoredRecord> records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].header.value2, 0);
  EXPECT_EQ(records[0].body, SBody().Int(5).Int(2).Properties(layers[2]).bytes);
  // A snapshot written from pending has 0 as its first header value and names the layer in the
  // body alone, while the direct one for layer 4 has the index in both.
  EXPECT_TRUE(SameHeader(records[1].header, {16, 0, 5, records[1].header.n}));
  EXPECT_EQ(records[1].body, SBody().Int(5).Int(3).Properties(layers[3]).bytes);
  EXPECT_TRUE(SameHeader(records[2].header, {16, 4, 0, records[2].header.n}));
  EXPECT_EQ(records[2].body, SBody().Int(5).Int(4).Properties(layers[4]).bytes);
  EXPECT_EQ(undo.GetPendingLayerIndex(), -2);
}

TEST_F(UndoTest, APendingSnapshotOfEveryLayerIsWrittenWhole) {
  for (int i = 0; i < 12; ++i) Stack().GetLayers().Add(new CLayer());
  CLayerArray& layers = Stack().GetLayers();
  SBody expected = SBody().Int(12).Int(-1);
  for (int i = 0; i < 12; ++i) expected.Properties(layers[i]);
  // Makes sure that the body is longer than 2048 bytes, so that a snapshot cut there would fail
  // the comparison below.
  ASSERT_GT(expected.bytes.size(), 2048u);
  undo.RequestLayerSnapshot(-1, layers);
  undo.FlushPendingLayerSnapshot();
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_TRUE(SameHeader(Records()[0].header, {16, 0, 0, static_cast<int32_t>(expected.bytes.size())}));
  EXPECT_EQ(Records()[0].body, expected.bytes);
}

TEST(UndoStickerTest, StickerRecordsAreSplitBeforeFewerThan204BytesRemain) {
  struct SCase {
    int side;
    std::vector<int> entries;
  };
  // 16 x 16: one block, 2088 bytes; 64 x 64: sixteen blocks.
  for (const SCase& c : {SCase{16, {26, 4}}, SCase{64, {30}}}) {
    // On the 16 x 16 canvas, 26 entries fill 16 + 26 * 72 = 1888 of 2088 bytes. The 200 left are
    // below 204, so the record is closed and the other 4 entries start a new one. On 64 x 64 the
    // buffer has 32928 bytes and all 30 fit.
    CCanvas canvas(c.side, c.side);
    CDWKUndoManager undo;
    undo.Reset(c.side, c.side, &canvas);
    undo.BeginBufferedRecord(undo_kind::kStickersAdded, 1, 0);
    SStickerParams params;
    for (int i = 0; i < 30; ++i) {
      params.x = static_cast<float>(i);
      undo.AddBufferedEntry(i, params);
    }
    undo.FlushBufferedRecord();
    const std::vector<uint8_t> bytes = FileBytes(NarrowPath(undo.GetLevelName(0)));
    std::vector<int> counts;
    // Walks the file by the lengths in the headers. A wrong count would put the next read off a
    // record's start, where the kind would hardly be 27.
    for (size_t at = 0; at < static_cast<size_t>(undo.GetLevelEnd(0));) {
      SUndoRecordHeader header;
      std::memcpy(&header, bytes.data() + at, 16);
      EXPECT_EQ(header.kind, 27);
      counts.push_back(header.n);
      at += 32 + static_cast<size_t>(header.n) * 72;
    }
    EXPECT_EQ(counts, c.entries) << c.side;
  }
}

TEST_F(UndoTest, ANewRecordAfterStepsBackDeletesTheLaterLevels) {
  // Records of 32 bytes begin at 0, 32 and 64. Only 64 is past 40, so two records share level 0
  // and the third opens level 1.
  undo.SetLevelSize(40);
  Step(undo);
  Step(undo);
  Step(undo);
  ASSERT_EQ(undo.GetLevelCount(), 2);
  const std::string later = NarrowPath(undo.GetLevelName(1));

  // Undo walks back into level 0 as the replay does.
  ASSERT_EQ(undo.OpenLevelFile(0), 0);
  // Opening an earlier level puts the position at its end, ready to step back over its last
  // record.
  EXPECT_EQ(undo.GetPosition(), 64);
  EXPECT_EQ(undo.CanRedo(), 1);
  EXPECT_TRUE(fs::exists(later));

  // Writing at 64 is past the limit again, so the steps ahead are dropped and a new level 1 is
  // opened. Its file gets a name of its own and does not reuse the deleted one.
  Step(undo);
  EXPECT_FALSE(fs::exists(later));
  ASSERT_EQ(undo.GetLevelCount(), 2);
  EXPECT_NE(NarrowPath(undo.GetLevelName(1)), later);
  EXPECT_EQ(undo.GetLevelEnd(0), 64);
  EXPECT_EQ(undo.CanRedo(), 0);
}

TEST_F(UndoTest, DroppingBackIntoAnEarlierLevelLeavesNothingToRedo) {
  undo.SetLevelSize(40);
  Step(undo);
  Step(undo);
  Step(undo);
  ASSERT_EQ(undo.GetLevelCount(), 2);
  const std::string later = NarrowPath(undo.GetLevelName(1));

  // Takes away the one record of level 1 but stays there at position 0, with the file still in
  // place.
  undo.DropLastRecord();
  EXPECT_EQ(undo.GetCurrentLevel(), 1);
  EXPECT_EQ(undo.GetPosition(), 0);
  EXPECT_EQ(undo.CanRedo(), 0);
  // With nothing left in level 1 the drop goes on into level 0, cuts its end from 64 to 32 and
  // deletes the later file. If the old end were kept, the dropped record could still be redone.
  undo.DropLastRecord();
  EXPECT_EQ(undo.GetCurrentLevel(), 0);
  EXPECT_EQ(undo.GetPosition(), 32);
  EXPECT_EQ(undo.GetLevelEnd(0), 32);
  EXPECT_EQ(undo.GetLevelCount(), 1);
  EXPECT_FALSE(fs::exists(later));
  EXPECT_EQ(undo.CanRedo(), 0);
  EXPECT_EQ(undo.CanUndo(), 1);
}

TEST_F(UndoTest, ClearDeletesEveryLevelFileAndTheFolder) {
  // With a limit of 0 the first record, which begins at 0, still fits, and every later one opens a
  // level.
  undo.SetLevelSize(0);
  Step(undo);
  Step(undo);
  ASSERT_EQ(undo.GetLevelCount(), 2);
  // The names are taken now because Clear forgets the levels.
  const fs::path first = NarrowPath(undo.GetLevelName(0));
  const fs::path second = NarrowPath(undo.GetLevelName(1));
  const int before = Notifications();
  undo.Clear();
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_FALSE(fs::exists(first.parent_path()));
  EXPECT_EQ(undo.GetLevelCount(), 0);
  EXPECT_EQ(undo.CanUndo(), 0);
  EXPECT_EQ(undo.CanRedo(), 0);
  EXPECT_EQ(undo.GetLastKind(), -1);
  EXPECT_EQ(Notifications(), before + 1);
}

TEST_F(UndoTest, AFilePlantedAtTheNextNameIsNeverOpened) {
  // A fixed seed makes the first name predictable, so that a file can be put in its way.
  undo.SetNameSeed(0);
  const std::string folder = platform::PrivateTempFolder();
  const std::string planted = folder + "/TNU_AAAAAA0.tmp";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the history looks for a free name.
  std::ofstream(planted) << "planted";
  Step(undo);
  // The taken name is passed over by moving its first letter on from A to B.
  EXPECT_EQ(NarrowPath(undo.GetLevelName(0)), folder + "/TNU_BAAAAA0.tmp");
  EXPECT_EQ(ReadText(planted), "planted");
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(UndoTest, DroppingTheNewestRecordHidesItFromRedo) {
  Step(undo);
  undo.RecordLayerClear(1, 0);
  const int before = Notifications();
  undo.DropLastRecord();
  EXPECT_EQ(undo.GetPosition(), 32);
  EXPECT_EQ(undo.CanRedo(), 0);
  // The record at 0 to 32 is still there to be undone, but after a drop the last kind is given as
  // -1 and not as that record's kind.
  EXPECT_EQ(undo.GetLastKind(), -1);
  EXPECT_EQ(Notifications(), before + 1);
  undo.DropLastRecord();
  EXPECT_EQ(undo.CanUndo(), 0);
  // A drop on an empty history changes nothing.
  undo.DropLastRecord();
  EXPECT_EQ(undo.GetPosition(), 0);
}

TEST_F(UndoTest, ADamagedLevelEndsTheHistory) {
  Step(undo);
  Step(undo);
  {
    std::fstream file(NarrowPath(undo.GetLevelName(0)),
                      std::ios::binary | std::ios::in | std::ios::out);
    // The second record ends at 64, so these are the last 4 bytes of its trailer, which hold n. A
    // body of 1 << 30 bytes would have to begin far before the start of the file.
    file.seekp(64 - 4);
    const int32_t huge = 1 << 30;
    file.write(reinterpret_cast<const char*>(&huge), 4);
  }
  const std::string path = NarrowPath(undo.GetLevelName(0));
  // Set up before the drop so that it is there to receive the message.
  const MessageLog backbone{MessageLog::Role::kBackbone};
  undo.DropLastRecord();
  EXPECT_EQ(undo.GetLevelCount(), 0);
  EXPECT_EQ(undo.CanUndo(), 0);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(backbone.Count(CDWKUndoManager::kMessageHistoryLost), 1);
}

TEST_F(UndoTest, ARecordThatCannotBeWrittenEndsTheHistory) {
  Step(undo);
  // Makes the next record need a new file. A level already open could still be written on POSIX
  // after its folder is removed, and the failure would not happen.
  undo.SetLevelSize(0);
  fs::remove_all(platform::PrivateTempFolder());
  Step(undo);
  EXPECT_EQ(undo.GetLevelCount(), 0);
  EXPECT_EQ(undo.CanUndo(), 0);
  // The next change starts a new history, and strokes are still kept.
  undo.SetLevelSize(CDWKUndoManager::kDefaultLevelSize);
  Step(undo);
  EXPECT_EQ(undo.GetLevelCount(), 1);
  EXPECT_EQ(undo.CanUndo(), 1);
  SLayerSource painted(64, 64);
  undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 0, 0);
  // The two blocks show that the end of the old history left no capture marks or refusals behind.
  undo.RecordTiles({0, 0, 20, 4}, &painted.source);
  undo.FlushBufferedRecord();
  ASSERT_EQ(Records().size(), 2u);
  EXPECT_EQ(Records()[1].header.n, 2);
}

TEST_F(UndoTest, TheBackboneIsToldOnceAPaintingWhenAFailureEndsItsHistory) {
  const MessageLog backbone{MessageLog::Role::kBackbone};
  const auto told = [&] { return backbone.Count(CDWKUndoManager::kMessageHistoryLost); };
  // Every record past the first opens a level, which fails once the folder
  // is gone.
  undo.SetLevelSize(0);
  // The first step has to succeed, so that there is a history to lose; it also makes the folder
  // again after an earlier failure. The assertions leave just this lambda and not the test.
  const auto failAStep = [&] {
    Step(undo);
    ASSERT_EQ(undo.CanUndo(), 1);
    fs::remove_all(platform::PrivateTempFolder());
    Step(undo);
    ASSERT_EQ(undo.CanUndo(), 0);
  };
  failAStep();
  EXPECT_EQ(told(), 1);
  // While the folder stays full, every change fails the same way.
  failAStep();
  EXPECT_EQ(told(), 1);
  // Clearing for a new painting is no failure; its first failure is told.
  undo.Reset(64, 64, &canvas);
  EXPECT_EQ(told(), 1);
  failAStep();
  EXPECT_EQ(told(), 2);
}

}  // namespace
