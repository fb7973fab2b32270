// A sticker layer's stickers inside its record: round trips, the field
// table's ranges and mends, stickers whose sheet is missing, and the copy
// under a selection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "content/stickers/StickerRecordTags.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "paint/LayerReadContext.h"
#include "paint/LayerRecordTags.h"
#include "tests/content/stickers/StickerLayerTesting.h"

namespace {

using namespace sticker_tags;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kOurSheet[16] = {7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// No sheet has this id at first; one test adds such a sheet after reading.
constexpr uint8_t kMissingId[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

// The value's bytes as they lie in memory, so the argument's type sets the field's length: that is
// why integers are spelled int32_t{3} in the cases. T must be trivially copyable.
template <class T>
Bytes Of(const T& value) {
  Bytes bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}
Bytes Id(const uint8_t (&id)[16]) { return Bytes(id, id + 16); }
// A chunk is a four-byte tag, an eight-byte payload length and the payload. The length leaves out
// the twelve bytes before the payload, so a float field is 16 bytes long with a stored length of
// 4.
Bytes Chunk(uint32_t tag, const Bytes& payload) {
  Bytes out = Of(tag);
  const Bytes size = Of(static_cast<int64_t>(payload.size()));
  out.insert(out.end(), size.begin(), size.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
// A layer record whose sticker list holds the given sticker records.
Bytes LayerRecord(std::initializer_list<Bytes> stickers) {
  Bytes list;
  for (const Bytes& fields : stickers) {
    const Bytes one = Chunk(kSticker, fields);
    list.insert(list.end(), one.begin(), one.end());
  }
  return Chunk(layer_tags::kStickerRecord, Chunk(kStickerList, list));
}

// Reads a square of size by size cells row by row, so cell (x, y) is at y * size + x. Where the
// map has no cell the entry stays 0, which makes an absent cell equal to a fully transparent black
// one in comparisons.
std::vector<PixelARGB> CellsOf(CLayer& layer, int size) {
  std::vector<PixelARGB> cells(size * size, 0);
  const tCRect all{0, 0, size, size};
  CPaintCellNav nav(layer.GetPaintCellMap(), &all);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      nav.Seek(x, y, 0);
      if (const CPaintCell* cell = nav.NextCell(0)) cells[y * size + x] = cell->colour;
    }
  return cells;
}

// Compares raw bytes, so floats must match bit for bit: 0.0 and -0.0 would differ.
bool SameParams(const SStickerParams& a, const SStickerParams& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Adds to the sticker layer fixture a sheet with a fixed id and a second layer to read into. A
// test builds bytes by hand or takes them from Written, passes them to Read and looks at the layer
// that results. The read context and the scale factor live outside the fixture, so they must be
// back at their defaults for the next test.
class StickerLayerRecordTest : public StickerLayerTest {
 protected:
  StickerLayerRecordTest() {
    sheet.SetId(kOurSheet);
    // Numbered again: the table now knows the sheet by its id.
    sheetNumber = table.Add(&sheet);
  }
  // Runs after a failed ASSERT too, which leaves the test body before its own reset of the
  // context.
  ~StickerLayerRecordTest() override {
    SetLayerReadContext({});
    ReadScaleFactor = 1.0f;
  }

  // Reads the bytes into the fresh layer `read` as the clipboard does.
  int Read(const Bytes& record) {
    tCMemFile file;
    file.Write(record.data(), static_cast<int>(record.size()));
    file.SetPosition(0);
    return read.ReadRecord(&file, file.GetLength(), nullptr);
  }
  // With a mask only the stickers inside the selection are written; null writes the whole list. A
  // failed write is reported, but the bytes written so far are still returned.
  Bytes Written(CStickerLayer& from, CImage16* mask = nullptr) {
    tCMemFile file;
    EXPECT_EQ(from.Write(&file, 0, 0, mask, nullptr), 0);
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
  }

  CStickerLayer read;
  void SetUp() override { read.Resize(kSize, kSize); }
};

TEST_F(StickerLayerRecordTest, ThreeStickersComeBackInOrderWithParametersAndCells) {
  // Values inside every range, so that they come back as they are.
  const auto P = [this](int sticker, float x, float y, float size) {
    SStickerParams p = Params(sticker, x, y, size);
    p.shadowBlur = 1.0f;
    return p;
  };
  Add(P(0, 20, 20, 16.0f));
  // The middle sticker departs from the plain ones in many fields, and its two shadow offsets
  // differ, so a dropped field or swapped axes would fail the comparison.
  SStickerParams turned = P(2, 30, 34, 20.0f);
  turned.rotation = 0.3f;
  turned.hueShift = 0.25f;
  turned.opacity = 0.6f;
  turned.flipHorizontal = 1;
  turned.scale = 1.5f;
  turned.shadowColour = 0x80102030u;
  turned.shadowBlur = 2.0f;
  turned.shadowOffsetX = -3;
  turned.shadowOffsetY = 4;
  Add(turned);
  Add(P(3, 40, 25, 16.0f));
  const Bytes record = Written(layer);

  // From the clipboard or undo the stickers are drawn at once.
  ASSERT_EQ(Read(record), 0);
  EXPECT_EQ(read.GetStickerListState(), CStickerLayerAccess::kStickerListRead);
  ASSERT_EQ(read.GetStickerCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(SameParams(*read.GetStickerParams(i), *layer.GetStickerParams(i))) << i;
  const std::vector<PixelARGB> cells = CellsOf(layer, kSize);
  EXPECT_TRUE(CellsOf(read, kSize) == cells);

  // From a painting file they wait for the painting's sheets.
  CStickerLayer later;
  later.Resize(kSize, kSize);
  // With this context set, ReadRecord only stores the stickers: their sheet number stays 0 until
  // ResolveStickerSheets looks the ids up. The context is cleared straight after the read, as
  // later reads would otherwise wait as well.
  SetLayerReadContext({0, SLayerReadContext::kCurrentFormat});
  tCMemFile file;
  file.Write(record.data(), static_cast<int>(record.size()));
  file.SetPosition(0);
  ASSERT_EQ(later.ReadRecord(&file, file.GetLength(), nullptr), 0);
  SetLayerReadContext({});
  ASSERT_EQ(later.GetStickerCount(), 3);
  EXPECT_EQ(later.GetStickerParams(0)->sheet, 0u);
  tCString skipped;
  ASSERT_EQ(later.ResolveStickerSheets(&skipped), 0);
  EXPECT_TRUE(skipped.IsEmpty());
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(SameParams(*later.GetStickerParams(i), *layer.GetStickerParams(i))) << i;
  EXPECT_TRUE(CellsOf(later, kSize) == cells);
}

TEST_F(StickerLayerRecordTest, FieldsAreReadWithinTheirRangesInAnyOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Bytes fields;
    std::function<bool(const SStickerParams&)> holds;
  };
  // Every record names the sheet, since the loop also checks that the sheet number is right
  // whatever the other fields hold. Numbers out of range are brought into it, NaN is refused, and
  // a field too short for its type is ignored.
  const Case cases[] = {
      {"opacity below 0 is 0", Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(kOpacity, Of(-0.5f))}),
       [](const SStickerParams& p) { return p.opacity == 0.0f; }},
      {"opacity above 1 is 1", Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(kOpacity, Of(3.0f))}),
       [](const SStickerParams& p) { return p.opacity == 1.0f; }},
      {"no number keeps the defaults",
       Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(kScale, Of(nan)), Chunk(kOpacity, Of(nan)),
             Chunk(kPosition, Join({Of(nan), Of(4.0f)}))}),
       [](const SStickerParams& p) {
         // The position is taken as a pair: with a NaN for x the valid 4 for y is dropped as well.
         return p.scale == 1.0f && p.opacity == 1.0f && p.x == 0.0f && p.y == 0.0f;
       }},
      {"large", Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(kScale, Of(-5.0f)),
                      Chunk(sticker_tags::kSize, Of(5000.0f))}),
       [](const SStickerParams& p) { return p.scale == 0.001f && p.size == 2000.0f; }},
      {"ranges", Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(kScale, Of(5000.0f)),
                       Chunk(kRotation, Of(-0.25f)), Chunk(sticker_tags::kSize, Of(0.01f)),
                       Chunk(kHueShift, Of(-4.0f)), Chunk(kFlipVertical, Of(int32_t{7})),
                       Chunk(kShadowBlur, Of(90.0f)),
                       Chunk(kShadowOffset, Join({Of(int32_t{30}), Of(int32_t{-30})}))}),
       [](const SStickerParams& p) {
         // Rotation wraps where the others clamp: -0.25 becomes 0.75, while a hue shift of -4
         // stops at -1 and offsets of 30 and -30 stop at 20 and -20. A flip of 7 is stored as 1.
         return p.scale == 1000.0f && p.rotation == 0.75f && p.size == 0.1f &&
                p.hueShift == -1.0f && p.flipVertical == 1 && p.shadowBlur == 50.0f &&
                p.shadowOffsetX == 20 && p.shadowOffsetY == -20;
       }},
      {"an index before the sheet id", Join({Chunk(kIndex, Of(int32_t{3})), Chunk(kSheetId, Id(kOurSheet))}),
       [](const SStickerParams& p) { return p.stickerIndex == 3; }},
      {"an unknown field is passed over by its length",
       Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(0xFF003C9Fu, Bytes(40, 0xAB)),
             Chunk(kIndex, Of(int32_t{2}))}),
       [](const SStickerParams& p) { return p.stickerIndex == 2; }},
      {"a longer field is read from its start",
       Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(kOpacity, Join({Of(0.5f), Of(9.0f)})),
             Chunk(kIndex, Of(int32_t{1}))}),
       [](const SStickerParams& p) { return p.opacity == 0.5f && p.stickerIndex == 1; }},
      {"a shorter field keeps the default",
       Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(kScale, Bytes(2, 0))}),
       [](const SStickerParams& p) { return p.scale == 1.0f; }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Read(LayerRecord({c.fields})), 0) << c.what;
    ASSERT_EQ(read.GetStickerCount(), 1) << c.what;
    const SStickerParams& p = *read.GetStickerParams(0);
    EXPECT_EQ(p.sheet, sheetNumber) << c.what;
    EXPECT_TRUE(c.holds(p)) << c.what;
  }
}

TEST_F(StickerLayerRecordTest, AnIndexOrGridCellOffTheSheetShowsItsFirstStickerAndIsNamed) {
  // Eight stickers, 0 to 7, now fill the grid of four columns and two rows.
  for (int i = 4; i < 8; ++i) ASSERT_EQ(sheet.SetStickerPlane(i, 0, MakeFilled(8, 8, 0xFF808080u)), 0);
  sheet.SetGridSize({4, 2});
  // A grid cell becomes an index as row * columns + column, so row 1, column 2 is 1 * 4 + 2 = 6.
  // Row 2 and column 4 are each one past the last.
  const auto Grid = [](int32_t row, int32_t column) {
    return Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(kGridRow, Of(row)),
                 Chunk(kGridColumn, Of(column))});
  };
  struct Case {
    const char* what;
    Bytes fields;
    int index;
    bool named;
  };
  const Case cases[] = {
      {"row 1 column 2 on 4 columns", Grid(1, 2), 6, false},
      {"a row beyond the grid", Grid(2, 0), 0, true},
      {"a column beyond the grid", Grid(0, 4), 0, true},
      {"an index beyond the sheet", Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(kIndex, Of(int32_t{8}))}), 0, true},
      {"a negative index", Join({Chunk(kIndex, Of(int32_t{-2})), Chunk(kSheetId, Id(kOurSheet))}), 0, true},
      {"an index wins over the grid",
       Join({Grid(1, 2), Chunk(kIndex, Of(int32_t{5}))}), 5, false},
  };
  for (const Case& c : cases) {
    // The painting's context puts the lookup off until ResolveStickerSheets, which is the call
    // that takes the text.
    SetLayerReadContext({0, SLayerReadContext::kCurrentFormat});
    // The same record twice makes the reported lines count stickers, not sheets: two bad indices
    // on one sheet give two lines.
    ASSERT_EQ(Read(LayerRecord({c.fields, c.fields})), 0) << c.what;
    SetLayerReadContext({});
    tCString skipped;
    ASSERT_EQ(read.ResolveStickerSheets(&skipped), 0) << c.what;
    ASSERT_EQ(read.GetStickerCount(), 2) << c.what;
    EXPECT_EQ(read.GetStickerParams(0)->stickerIndex, c.index) << c.what;
    // One line for each record mended.
    const std::u16string text(skipped.GetText() ? skipped.GetText() : u"");
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), u'\n'));
    EXPECT_EQ(lines, c.named ? 2u : 0u) << c.what;
  }
}

TEST_F(StickerLayerRecordTest, TheSizeFollowsTheReadersScale) {
  // A stored size of 100 is multiplied by the factor on reading: 100 * 0.5 = 50. The fixture's
  // destructor sets the factor back to 1.
  ReadScaleFactor = 0.5f;
  ASSERT_EQ(Read(LayerRecord({Join({Chunk(kSheetId, Id(kOurSheet)), Chunk(sticker_tags::kSize, Of(100.0f))})})), 0);
  EXPECT_EQ(read.GetStickerParams(0)->size, 50.0f);
}

TEST_F(StickerLayerRecordTest, AStickerOfAMissingSheetIsKeptDrawnAsNothingAndWrittenBack) {
  const Bytes fields = Join({Chunk(kSheetId, Id(kMissingId)), Chunk(kIndex, Of(int32_t{2})),
                             Chunk(kPosition, Join({Of(30.0f), Of(30.0f)}))});
  ASSERT_EQ(Read(LayerRecord({fields})), 0);
  ASSERT_EQ(read.GetStickerCount(), 1);
  EXPECT_EQ(table.Resolve(read.GetStickerParams(0)->sheet), nullptr);
  for (const PixelARGB cell : CellsOf(read, kSize)) ASSERT_EQ(cell, 0u);
  const Bytes again = Written(read);
  const Bytes id = Id(kMissingId);
  EXPECT_NE(std::search(again.begin(), again.end(), id.begin(), id.end()), again.end());
  // A copy keeps it as well, and a sheet of that id that comes later is
  // found by it.
  CStickerLayer copy;
  copy.Resize(kSize, kSize);
  ASSERT_EQ(copy.CopyFrom(read), 0);
  CStickerSheet late;
  late.SetId(kMissingId);
  // Three stickers are needed because the record asks for index 2; with fewer it would be off the
  // sheet and shown as index 0.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(late.SetStickerPlane(i, 0, MakeFilled(12, 12, 0xFF00FF00u)), 0);
  table.Add(&late);
  ASSERT_EQ(copy.ResolveStickerSheets(nullptr), 0);
  EXPECT_EQ(CellsOf(copy, kSize)[30 * kSize + 30], 0xFF00FF00u);
}

TEST_F(StickerLayerRecordTest, AListThatDoesNotReadIsReported) {
  // The first list holds a chunk that isn't a sticker. In the second an index field claims 40
  // bytes while only 4 follow, so it runs past the end of its sticker.
  const Bytes wrongChunk =
      Chunk(layer_tags::kStickerRecord, Chunk(kStickerList, Chunk(0xFF003C99u, Bytes(4, 0))));
  const Bytes overrun = Chunk(
      layer_tags::kStickerRecord,
      Chunk(kStickerList, Chunk(kSticker, Join({Of(kIndex), Of(int64_t{40}), Of(int32_t{1})}))));
  for (const Bytes& record : {wrongChunk, overrun}) {
    EXPECT_EQ(Read(record), 16);
    EXPECT_EQ(read.GetStickerListState(), CStickerLayerAccess::kStickerListUnreadable);
    // A painting file's reader is told by the state and keeps the paint.
    SetLayerReadContext({0, SLayerReadContext::kCurrentFormat});
    EXPECT_EQ(Read(record), 0);
    EXPECT_EQ(read.GetStickerListState(), CStickerLayerAccess::kStickerListUnreadable);
    SetLayerReadContext({});
  }
}

TEST_F(StickerLayerRecordTest, ACopyUnderASelectionHoldsTheStickersInsideIt) {
  // The stickers stand at x 8, 20, 32, 44 and 56; the selection runs from 14 up to 37, so only
  // those at 20 and 32 lie in it.
  for (int i = 0; i < 5; ++i) Add(Params(i % 4, 8.0f + 12.0f * i, 32.0f, 8.0f));
  CImage16 mask(kSize, kSize);
  {
    // In this mask 0x0000 means selected and 0xFF00 not selected. The block ends the nav before
    // the mask is used for writing.
    CImNav16 nav(&mask);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) nav.GetRow(y)[x] = x >= 14 && x < 38 ? 0x0000 : 0xFF00;
  }
  ASSERT_EQ(Read(Written(layer, &mask)), 0);
  ASSERT_EQ(read.GetStickerCount(), 2);
  EXPECT_EQ(read.GetStickerParams(0)->x, 20.0f);
  EXPECT_EQ(read.GetStickerParams(1)->x, 32.0f);
  ASSERT_EQ(Read(Written(layer)), 0);
  EXPECT_EQ(read.GetStickerCount(), 5);
}

}  // namespace

// A sheet never saved (an image dropped on the painting) has no id until
// its first save: a copy of its stickers made before that still names it.
TEST_F(StickerLayerTest, StickersOfASheetWithoutAnIdYetComeBackWithIt) {
  // Without this check the test would also pass for a sheet that had an id from the start.
  ASSERT_FALSE(sheet.HasId());
  SStickerParams p = Params(1, 30, 30);
  p.shadowBlur = 1.0f;
  Add(p);
  tCMemFile file;
  ASSERT_EQ(layer.Write(&file, 0, 0, nullptr, nullptr), 0);
  // Writing the layer gives the sheet its id, which the read below relies on to find the same
  // sheet.
  EXPECT_TRUE(sheet.HasId());
  CStickerLayer back;
  back.Resize(kSize, kSize);
  ASSERT_EQ(file.SetPosition(0), 0);
  ASSERT_EQ(back.ReadRecord(&file, file.GetLength(), nullptr), 0);
  ASSERT_EQ(back.GetStickerCount(), 1);
  EXPECT_EQ(table.Resolve(back.GetStickerParams(0)->sheet), &sheet);
  EXPECT_TRUE(CellsOf(back, kSize) == CellsOf(layer, kSize));
}
