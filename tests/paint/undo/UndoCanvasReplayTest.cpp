/*
 * Takes a canvas through resizes and stencil changes, then steps the undo manager back with
 * Replay(1) and forward with Replay(0), comparing size, cells, mask and stencils with copies taken
 * earlier. The fixture answers the messages sent to the backdrop from a StencilList, and those
 * sent to the backbone from a lambda that hands out the project description and makes requested
 * stencils. FakeStencil and StencilList refer to each other and share the fixture's canvas, whose
 * mask the stencils mark. Stencil states have to be recorded before a test changes them, because
 * the record is what a replay restores from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "document/project/ProjectInfo.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/ResizeRequest.h"
#include "paint/layers/LayerCreators.h"
#include "paint/undo/UndoStencil.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/paint/undo/UndoTesting.h"

namespace {

// Declared ahead because FakeStencil keeps a reference to its list. Remove and UpdateImaging use
// the list's members, so their bodies have to wait until StencilList is complete.
class StencilList;

// A stencil whose state is one number, kept in a list as the backdrop
// keeps its stencils. Restoring its state marks the mask's low byte of
// one cell with its number, as a stencil's imaging would.
class FakeStencil : public CUndoStencil {
 public:
  FakeStencil(StencilList& list, uint32_t id, int32_t state) : list(list), id(id), state(state) {}
  uint32_t GetStencilId() const override { return id; }
  // Writes the tag, a 64-bit length of 4 and then the 4 bytes of state. Each write runs only while
  // the result is still zero, so the first error is the one returned.
  int WriteStencil(tCStream* stream, int) override {
    int result = stream->WriteUInt32(kStencilRecordTag);
    if (!result) result = stream->WriteInt64(4);
    if (!result) result = stream->WriteInt32(state);
    return result;
  }
  // Tag and length are not read here: the caller passes the length in, and the stream has to stand
  // at the state. A length other than 4 gives 6 and leaves the stream where it was.
  int ReadStencil(tCStream* stream, int64_t length, int* storedShown) override {
    *storedShown = 1;
    return length == 4 ? stream->ReadExactValue(&state) : 6;
  }
  void SetStencilId(uint32_t value) override { id = value; }
  void Remove() override;
  void SetShown(int value) override { shown = value; }
  int IsShown() const override { return shown; }
  void UpdateImaging() override;
  void StartFade() override { ++fades; }

  StencilList& list;
  uint32_t id;
  int32_t state;
  int shown = 1;
  int fades = 0;
};

// The backdrop's stencils, in its order.
class StencilList {
 public:
  explicit StencilList(CCanvas& canvas) : canvas(canvas) {}
  // Two vectors share the work: owned keeps the object alive and shown gives the order. The
  // pointer returned stays valid when owned grows, since the vector moves unique_ptrs and not the
  // stencils.
  FakeStencil* Add(uint32_t id, int32_t state) {
    owned.push_back(std::make_unique<FakeStencil>(*this, id, state));
    shown.push_back(owned.back().get());
    return shown.back();
  }
  // Searches the shown stencils, so a removed one is not found although its object still exists.
  // With equal ids the first in order wins, which matters because new stencils start with id 0.
  FakeStencil* WithId(uint32_t id) {
    for (FakeStencil* stencil : shown)
      if (stencil->id == id) return stencil;
    return nullptr;
  }
  std::vector<std::pair<uint32_t, int32_t>> Look() const {
    std::vector<std::pair<uint32_t, int32_t>> look;
    for (const FakeStencil* stencil : shown) look.emplace_back(stencil->id, stencil->state);
    return look;
  }
  // The count is the return value, while the other answers are written through the struct that the
  // payload points to. An unhandled code gives 0.
  int Answer(uint32_t code, int64_t payload) {
    switch (code) {
      case kMessageStencilCount:
        return static_cast<int>(shown.size());
      case kMessageStencilAt: {
        auto* query = PointerOf<SStencilQuery>(payload);
        // An index outside the list answers null instead of reading past the end. With one of two
        // stencils removed, index 1 already gives null.
        const bool inside = query->index >= 0 && query->index < static_cast<int>(shown.size());
        query->stencil = inside ? shown[query->index] : nullptr;
        return 0;
      }
      case kMessageStencilWithId:
        PointerOf<SStencilIdQuery>(payload)->stencil =
            WithId(PointerOf<SStencilIdQuery>(payload)->id);
        return 0;
      case kMessageCreateStencil: {
        auto* creation = PointerOf<SStencilCreation>(payload);
        int shownFlag = 0;
        // The new stencil goes to the end of the list with id 0, and reading fills in its state
        // alone. Its old id has to be set afterwards through SetStencilId.
        Add(0, 0)->ReadStencil(creation->stream, creation->length, &shownFlag);
        return 0;
      }
      default:
        return 0;
    }
  }

  CCanvas& canvas;
  // Removed stencils stay in here until the fixture goes, so a pointer a test still holds, or one
  // the history was given, does not dangle after Remove.
  std::vector<std::unique_ptr<FakeStencil>> owned;
  std::vector<FakeStencil*> shown;
};

void FakeStencil::Remove() {
  // The stencil must be in the list when this runs, because erasing the end iterator is undefined.
  list.shown.erase(std::find(list.shown.begin(), list.shown.end(), this));
}

void FakeStencil::UpdateImaging() {
  CImNav16 mask(list.canvas.GetSelectionMask());
  // Row 0, column id modulo width: on the 40 wide mask stencil 7 marks column 7 and stencil 9
  // column 9. The high byte, which holds the selection, is left as it was.
  uint16_t& value = mask.GetRow(0)[static_cast<int>(id) % mask.GetWidth()];
  value = static_cast<uint16_t>((value & 0xFF00) | (state & 0xFF));
}

// A canvas of 40 x 36 with two painted layers, a selection, two stencils
// on its backdrop and a backbone that keeps the painting's description.
class UndoCanvasReplayTest : public UndoTest {
 protected:
  // At 40 x 36 neither side is a multiple of the 16-cell block, so the 3 x 3 blocks include edge
  // blocks 8 cells wide and 4 high, and the replays have to cope with cut blocks.
  UndoCanvasReplayTest() : UndoTest(40, 36) {
    for (int i = 0; i < 2; ++i) {
      CLayerBase* layer = CreateLayerObject(CLayerBase::kKindPaint);
      layer->Resize(40, 36);
      Stack().GetLayers().Add(layer);
      for (int y = 0; y < 36; y += 5)
        for (int x = i; x < 40; x += 3)
          PutCell(Map(i), x, y,
                  {0xFF000000u | uint32_t(x * 977 + y * 31 + i), uint16_t(x + y), 2, 1});
    }
    Stack().RefreshLayerStates();
    {
      CImNav16 mask(canvas.GetSelectionMask());
      // The low bytes start at zero, free for the stencils' marks. Large values wrap: the last
      // cell gives 39 * 7 + 35 = 308, which shifted and cut to 16 bits is 0x3400.
      for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 40; ++x) mask.GetRow(y)[x] = static_cast<uint16_t>((x * 7 + y) << 8);
    }
    canvas.SetSelectionMode(1);
    stencils.Add(7, 1);
    stencils.Add(9, 2);
    backdrop.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      return stencils.Answer(code, payload);
    };
    backbone.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      // The payload points to a pointer here, which receives the address of description. That lets
      // the tests read the width and height written into it by a replay.
      if (code == 0xFF000005u) *PointerOf<CProjectInfo*>(payload) = &description;
      if (code == kMessageRequestStencil)
        PointerOf<StencilFromLayerRequest>(payload)->madeStencil =
            stencils.Add(0, PointerOf<StencilFromLayerRequest>(payload)->layerIndex);
      return 0;
    };
    description.width = 40;
    description.height = 36;
  }

  CPaintCellMap& Map(int index) {
    return *static_cast<CLayer*>(Stack().GetLayer(index))->GetPaintCellMap();
  }
  // A cell the map does not have is listed as zero and so compares equal to a stored cell of zero
  // bytes. The bounds are read anew on every call, so the list's length follows a resize.
  std::vector<uint64_t> Cells(int index) {
    std::vector<uint64_t> cells;
    const tCRect bounds = Map(index).GetBounds();
    for (int y = 0; y < bounds.bottom; ++y)
      for (int x = 0; x < bounds.right; ++x) {
        uint64_t word = 0;
        if (const CPaintCell* cell = CellAt(Map(index), x, y)) std::memcpy(&word, cell, 8);
        cells.push_back(word);
      }
    return cells;
  }
  std::vector<uint16_t> Mask() {
    std::vector<uint16_t> values;
    CImNav16 mask(canvas.GetSelectionMask());
    for (int y = 0; y < mask.GetHeight(); ++y)
      values.insert(values.end(), mask.GetRow(y), mask.GetRow(y) + mask.GetWidth());
    return values;
  }
  std::vector<uint16_t> HighBytes() {
    std::vector<uint16_t> values = Mask();
    for (uint16_t& value : values) value &= 0xFF00;
    return values;
  }
  // The offsets are not zero, so layer content also moves and an undo that restored just the size
  // would be noticed.
  void ResizeTo(int width, int height) {
    SResizeRequest request;
    request.width = width;
    request.height = height;
    request.offsetX = 3;
    request.offsetY = -2;
    ASSERT_EQ(canvas.Resize(request, 1), 0);
  }

  MessageLog backbone{MessageLog::Role::kBackbone};
  CProjectInfo description;
  StencilList stencils{canvas};
};

TEST_F(UndoCanvasReplayTest, UndoOfAResizePutsBackSizeLayersStencilsAndMaskAndRedoResizesAgain) {
  // Copied before the resize; the copies in after, taken below, are what the redo is measured
  // against.
  const std::vector<uint64_t> before[2] = {Cells(0), Cells(1)};
  const std::vector<uint16_t> mask = Mask();
  ResizeTo(70, 20);
  const std::vector<uint64_t> after[2] = {Cells(0), Cells(1)};
  // Neither number is in the record, so the 1 and 2 expected after the undo can come from nowhere
  // but the stored states.
  stencils.WithId(7)->state = 11;
  stencils.WithId(9)->state = 12;
  // Forgets the messages of the resize, so that the count further down covers the undo alone.
  backdrop.messages.clear();

  undo.Replay(1);
  EXPECT_EQ(canvas.GetWidth(), 40);
  EXPECT_EQ(canvas.GetHeight(), 36);
  EXPECT_EQ(Cells(0), before[0]);
  EXPECT_EQ(Cells(1), before[1]);
  EXPECT_EQ(stencils.Look(), (std::vector<std::pair<uint32_t, int32_t>>{{7, 1}, {9, 2}}));
  EXPECT_EQ(stencils.WithId(7)->fades, 1);
  // The high bytes come back; the low bytes are the stencils' own.
  std::vector<uint16_t> expected = mask;
  for (uint16_t& value : expected) value &= 0xFF00;
  // Indexes 7 and 9 lie in row 0, where UpdateImaging puts the restored states 1 and 2.
  expected[7] |= 1;
  expected[9] |= 2;
  EXPECT_EQ(Mask(), expected);
  EXPECT_EQ(canvas.GetSelectionMode(), 1);
  EXPECT_EQ(description.width, 40);
  EXPECT_EQ(description.height, 36);
  // 40 x 36 cells need 3 x 3 blocks of 2056 bytes, plus 32 for header and trailer. After the redo,
  // 70 x 20 needs 5 x 2.
  EXPECT_EQ(undo.GetRecordCapacity(), 3 * 3 * 2056 + 32);
  EXPECT_EQ(backdrop.Count(kMessageStencilChanged), 4);

  undo.Replay(0);
  EXPECT_EQ(canvas.GetWidth(), 70);
  EXPECT_EQ(canvas.GetHeight(), 20);
  EXPECT_EQ(Cells(0), after[0]);
  EXPECT_EQ(Cells(1), after[1]);
  EXPECT_EQ(description.width, 70);
  EXPECT_EQ(undo.GetRecordCapacity(), 5 * 2 * 2056 + 32);
}

TEST_F(UndoCanvasReplayTest, PartsThatCannotBeAppliedArePassedByTheirOwnLength) {
  // Three layers and two stencils are kept; by the undo one layer and one
  // stencil are gone, behind the history's back.
  CLayerBase* third = CreateLayerObject(CLayerBase::kKindPaint);
  third->Resize(40, 36);
  Stack().GetLayers().Add(third);
  const std::vector<uint64_t> before[2] = {Cells(0), Cells(1)};
  const std::vector<uint16_t> high = HighBytes();
  ResizeTo(64, 50);
  // Detaching the history keeps the deletion from being recorded. Otherwise the replay would undo
  // the deletion first and not the resize.
  canvas.SetUndoManager(nullptr);
  Stack().DeleteLayer(2);
  canvas.SetUndoManager(&undo);
  // Stencil 9 moves from place 1 to place 0, so neither stored state finds its stencil at the
  // place it was recorded for.
  stencils.WithId(7)->Remove();

  undo.Replay(1);
  EXPECT_EQ(canvas.GetWidth(), 40);
  EXPECT_EQ(Cells(0), before[0]);
  EXPECT_EQ(Cells(1), before[1]);
  // 7 is not there to take its state, and 9 comes after the stencils of
  // today: both are passed over, and the mask after them is read.
  EXPECT_EQ(stencils.Look(), (std::vector<std::pair<uint32_t, int32_t>>{{9, 2}}));
  // Just the high bytes are compared, because the low bytes depend on which stencils were there to
  // mark them.
  EXPECT_EQ(HighBytes(), high);
  EXPECT_EQ(canvas.GetSelectionMode(), 1);
}

TEST_F(UndoCanvasReplayTest, TheBlockMapAndBufferFollowTheCanvasSize) {
  ASSERT_EQ(undo.SizeForCanvas(1000, 700), 0);
  // 1000 / 16 rounds up to 63 and 700 / 16 to 44, and 63 * 44 is 2772 blocks.
  EXPECT_EQ(undo.GetRecordCapacity(), 2772 * 2056 + 32);
}

TEST_F(UndoCanvasReplayTest, StencilStatesAreExchangedWithTheRecord) {
  undo.RecordStencils(nullptr, 0);
  const std::vector<uint8_t> written = Records().at(0).body;
  // The first record holds 1 and 2. The second, written after this change, holds 5 and 6, so moved
  // is what the first should contain once its states are swapped with the live ones.
  stencils.WithId(7)->state = 5;
  stencils.WithId(9)->state = 6;
  undo.RecordStencils(nullptr, 0);
  const std::vector<uint8_t> moved = Records().at(1).body;
  undo.Replay(0);  // nothing to redo
  undo.Replay(1);
  undo.Replay(1);
  EXPECT_EQ(stencils.Look(), (std::vector<std::pair<uint32_t, int32_t>>{{7, 1}, {9, 2}}));
  // The first record now holds the state it replaced.
  EXPECT_EQ(Records().at(0).body, moved);
  // Swapping again puts 5 and 6 on the stencils and 1 and 2 back into the record, which returns to
  // its first bytes.
  undo.Replay(0);
  EXPECT_EQ(stencils.Look(), (std::vector<std::pair<uint32_t, int32_t>>{{7, 5}, {9, 6}}));
  EXPECT_EQ(Records().at(0).body, written);

  // One stencil alone.
  undo.RecordStencils(stencils.WithId(9), 0);
  // The record was made while the state was 6, so undo and redo switch between 6 and 8.
  stencils.WithId(9)->state = 8;
  undo.Replay(1);
  EXPECT_EQ(stencils.WithId(9)->state, 6);
  undo.Replay(0);
  EXPECT_EQ(stencils.WithId(9)->state, 8);
}

TEST_F(UndoCanvasReplayTest, RemovedStencilsComeBackWithTheirIdsAndGoAgain) {
  using Look = std::vector<std::pair<uint32_t, int32_t>>;
  undo.RecordStencils(nullptr, 1);
  stencils.shown.clear();
  // Not while a stencil is there: the old order could not be kept.
  FakeStencil* other = stencils.Add(30, 3);
  undo.Replay(1);
  EXPECT_EQ(stencils.Look(), (Look{{30, 3}}));
  // Leaves the removal as the next step to undo again, which the Replay(1) after Remove relies on.
  undo.Replay(0);
  other->Remove();
  // Later counts are given relative to this one, so messages sent earlier do not matter.
  const int changed = backdrop.Count(kMessageStencilsChanged);
  undo.Replay(1);
  EXPECT_EQ(stencils.Look(), (Look{{7, 1}, {9, 2}}));
  EXPECT_EQ(backdrop.Count(kMessageStencilsChanged), changed + 1);
  undo.Replay(0);
  EXPECT_EQ(stencils.Look(), Look{});
  EXPECT_EQ(backdrop.Count(kMessageStencilsChanged), changed + 2);

  // One stencil comes back at the end, without the announcement.
  undo.Replay(1);
  undo.RecordStencils(stencils.WithId(7), 1);
  stencils.WithId(7)->Remove();
  undo.Replay(1);
  EXPECT_EQ(stencils.Look(), (Look{{9, 2}, {7, 1}}));
  // The third announcement belongs to the undo that brought both stencils back; the return of 7
  // alone added none.
  EXPECT_EQ(backdrop.Count(kMessageStencilsChanged), changed + 3);
  undo.Replay(0);
  EXPECT_EQ(stencils.Look(), (Look{{9, 2}}));
}

TEST_F(UndoCanvasReplayTest, AddedAndRequestedStencilsGoAndComeBackWithTheirIds) {
  using Look = std::vector<std::pair<uint32_t, int32_t>>;
  undo.RecordStencilAdded(stencils.Add(12, 4));
  undo.Replay(1);
  EXPECT_EQ(stencils.Look(), (Look{{7, 1}, {9, 2}}));
  undo.Replay(0);
  EXPECT_EQ(stencils.Look(), (Look{{7, 1}, {9, 2}, {12, 4}}));

  // 42 is both the stencil's state and the request's value. The fixture's backbone answers with id
  // 0 and the request's value as state, so {13, 42} after the redo shows that the manager set the
  // id itself.
  undo.RecordStencilCreated(stencils.Add(13, 42), 42);
  undo.Replay(1);
  EXPECT_EQ(stencils.Look(), (Look{{7, 1}, {9, 2}, {12, 4}}));
  // The backbone makes it again from the request's value.
  undo.Replay(0);
  EXPECT_EQ(stencils.Look(), (Look{{7, 1}, {9, 2}, {12, 4}, {13, 42}}));
}

}  // namespace
