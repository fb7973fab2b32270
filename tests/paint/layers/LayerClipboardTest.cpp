// Copying layers to the clipboard and pasting them back, from this program
// and from others, with the paste offered for moving and kept for undo.
#include <png.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "paint/LayerRecordTags.h"
#include "paint/layers/LayerClipboard.h"
#include "plugins/FilterRunRecord.h"
#include "tests/paint/layers/LayerClipboardFixture.h"
#include "tests/paint/undo/StackLook.h"
#include "tests/platform/codecs/TiffFixture.h"

namespace {

using namespace layer_message;

// Counted on the backdrop when a copy finds an empty layer or a paste finds no usable format.
// Copying a group entry does not raise it.
constexpr uint32_t kNothingTransferred = 0xFF0010B4u;
// The one command a pending paste runs through the backbone, with the index of the pasted layer as
// its parameter.
constexpr uint32_t kTransformSpecificLayer = 0xB2DFA13Eu;

// A picture of 6 x 4 pixels, each its own opaque colour.
uint32_t PictureColour(int x, int y) { return 0xFF000000u | (40u * x) << 16 | (60u * y) << 8 | 7u; }
// The sides keep PictureColour within its bytes: the largest steps are 40 * 5 = 200 and 60 * 3 =
// 180. From a width of 8 on, 40 * 7 = 280 would carry into the alpha byte and colours would no
// longer match.
constexpr int kPictureWidth = 6;
constexpr int kPictureHeight = 4;

// Encodes the picture with libpng's simplified API, so the paste is tested on a file libpng wrote.
// A failure gives an empty vector, which callers have to check for before they read a paste result
// as meaningful.
std::vector<uint8_t> PngFromLibpng() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      const uint32_t c = PictureColour(x, y);
      // Takes the 0xAARRGGBB word apart into the byte order PNG_FORMAT_RGBA expects. Pixel (1, 2)
      // is 0xFF287807 and becomes 28 78 07 FF.
      rgba.insert(rgba.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                               static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)});
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kPictureWidth;
  image.height = kPictureHeight;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first pass only measures the encoded size, so that the buffer exists before the real
  // write. The row stride of 0 tells libpng that the rows are packed without padding.
  if (!png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr)) return {};
  std::vector<uint8_t> file(size);
  if (!png_image_write_to_memory(&image, file.data(), &size, 0, rgba.data(), 0, nullptr))
    return {};
  // The write puts the number of bytes it really used into size, so the buffer is cut to that
  // length.
  file.resize(size);
  return file;
}

// Same picture as the PNG, handed to the writer one sample at a time, so both formats can be
// checked against PictureColour.
std::vector<uint8_t> TiffFromLibtiff() {
  platform::TiffFixtureLayout layout;
  layout.width = kPictureWidth;
  layout.height = kPictureHeight;
  return platform::TiffFixtureWriter::Write(layout, [](int x, int y, int s) -> uint16_t {
    const uint32_t c = PictureColour(x, y);
    // Sample s picks its shift from the 0xAARRGGBB word: 0 is red, 1 green, 2 blue and 3 alpha,
    // which sits in the top byte.
    const int shift[] = {16, 8, 0, 24};
    return static_cast<uint16_t>((c >> shift[s]) & 0xFF);
  });
}

// A paint record written chunk by chunk: the settings, one colour channel
// of the sides, and in it one run per row that claims the whole row (or,
// without runs, no values at all).
std::vector<uint8_t> RunClaimingRecord(int width, int height, bool runs = true) {
  tCMemFile file;
  int64_t header = 0;
  // BeginChunk fills in header and EndChunk needs it again, so the chunks written between the two
  // calls become the content of the paint record.
  BeginChunk(&file, static_cast<int>(layer_tags::kPaintRecord), &header);
  const uint8_t settings[48] = {};
  WriteChunkData(&file, static_cast<int>(layer_tags::kSettings), settings, sizeof settings);
  WriteChunkInt32(&file, static_cast<int>(layer_tags::kChannelCount), 1);
  // The channel starts with four words: width, height, 0 and whether runs follow. With runs off
  // these 16 bytes are the whole channel.
  std::vector<uint32_t> channel = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0,
                                   runs ? 1u : 0u};
  // Each run is a length and a value, 8 bytes that stand for a full row. For 8192 x 256 that makes
  // 16 + 256 * 8 = 2064 bytes claiming 2,097,152 cells.
  for (int y = 0; runs && y < height; ++y)
    channel.insert(channel.end(), {uint32_t(width), 0xFF112233u});
  WriteChunkData(&file, static_cast<int>(layer_tags::kChannel), channel.data(),
                 static_cast<int>(channel.size() * 4));
  EndChunk(&file, header);
  // The bytes are copied out because the memory file ends with this function.
  return {file.GetData(), file.GetData() + file.GetDataSize()};
}

// Gives the layer's record as Write lays it out, starting with its four-byte tag. Tests overwrite
// that tag to turn the record into one of another kind.
std::vector<uint8_t> RecordOf(CLayer& layer) {
  tCMemFile file;
  EXPECT_EQ(layer.Write(&file, 0, 0, nullptr, nullptr), 0);
  return {file.GetData(), file.GetData() + file.GetDataSize()};
}

// Pastes run in two steps here: kPaste adds the layer and leaves it pending in the renderer's live
// transform, and kEndTransform settles it with 1 or drops it with 0. Undo records for a pending
// layer appear only once it is settled.
class LayerPasteTest : public LayerClipboardTest {
 protected:
  std::vector<uint8_t> ClipboardBytes(const char* format) {
    const auto formats = clipboard.GetFormats();
    const auto found = formats.find(format);
    return found == formats.end() ? std::vector<uint8_t>{} : found->second;
  }
  // Applies the transform the paste left pending, as a tool change does.
  void Commit() { EXPECT_EQ(Send(kEndTransform, 1), 0); }
  // The pending placement; targetLayer is the index of the layer being placed, or kNoLayer when
  // nothing is pending.
  SLayerXFormState& Live() { return showing.renderer.GetLayerXFormState(); }
  // Build adds to the layers already there, so table rows sharing one fixture call this first. The
  // layer object is deleted before its entry is removed, because afterwards At(0) is already the
  // next layer. Callers reset the undo history themselves.
  void Empty() {
    while (Count() > 0) {
      delete At(0);
      Stack().GetLayers().RemoveAt(0, 1);
    }
  }
};

TEST_F(LayerPasteTest, CopiedLayersComeBackAsNewLayersAboveTheCurrentOne) {
  struct SRow {
    const char* name;
    std::vector<int> kinds;
    int copied;
    bool selection;
    // The head of the group the pasted layer joins, -1 for none.
    int groupHead;
  };
  // In the group row the copied layer is 2 and its head 3. The paste lands at 3, inside the group,
  // and pushes the head to 4.
  const std::vector<SRow> rows = {
      {"paint with depth", {kPaint}, 0, false, -1},
      {"group member", {kPaint, kEnd, kPaint, kOpen}, 2, false, 4},
      {"selected part", {kPaint}, 0, true, -1},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    Empty();
    undo.Reset(kSize, kSize, &canvas);
    canvas.SetSelectionMode(0);
    Build(row.kinds);
    // Gives each cell its own colour and varies the other channels by position, so a shifted or
    // swapped cell shows up. Cell (3, 5) gets colour 0xFF000035, depth 303 and the bytes 10 and 3.
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        PutCell(*Paint(row.copied)->GetPaintCellMap(), x, y,
                {0xFF000000u | static_cast<uint32_t>(x * 16 + y), static_cast<uint16_t>(300 + x),
                 static_cast<uint8_t>(2 * y), static_cast<uint8_t>(x)});
    const auto inside = [](int x, int y) { return x >= 3 && x < 11 && y >= 5 && y < 9; };
    if (row.selection) Select([&](int x, int y) { return inside(x, y) ? 0 : 255; });
    Stack().SetCurrentIndex(row.copied);
    ASSERT_EQ(Send(kCopy, row.copied), 0);
    EXPECT_TRUE(Records().empty());
    // With the selection off before the paste, cells missing from the pasted layer can only have
    // been left out by the copy.
    canvas.SetSelectionMode(0);
    // Emptied so that the comparison below sees the paste's own command and nothing older.
    showing.commands.clear();

    ASSERT_EQ(Send(kPaste, 0), 0);
    const int pasted = row.copied + 1;
    ASSERT_EQ(Count(), static_cast<int>(row.kinds.size()) + 1);
    EXPECT_EQ(Stack().GetCurrentIndex(), pasted);
    EXPECT_EQ(At(pasted)->GetKind(), kPaint);
    EXPECT_EQ(At(pasted)->GetGroupHeaderIndex(), row.groupHead);
    EXPECT_NE(At(pasted)->GetName().ToNarrow(), At(row.copied)->GetName().ToNarrow());
    EXPECT_EQ(Live().targetLayer, pasted);
    EXPECT_EQ(Live().relative, 1);
    EXPECT_EQ(showing.commands,
              (std::vector<std::pair<uint32_t, int64_t>>{{kTransformSpecificLayer, pasted}}));
    // Still nothing to undo: the layer is in the stack but its placement has not been settled.
    EXPECT_TRUE(Records().empty());

    Commit();
    // The settled layer has the canvas size whatever size was pasted, which is what lets the loop
    // below index it by canvas position.
    ASSERT_EQ(At(pasted)->GetWidth(), kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const CPaintCell got = Cell(pasted, x, y);
        // Outside the selection nothing is seen: no alpha and no paint.
        if (row.selection && !inside(x, y)) {
          ASSERT_TRUE(got.IsEmpty()) << x << "," << y;
          continue;
        }
        const CPaintCell want = Cell(row.copied, x, y);
        ASSERT_TRUE(Same(got, want)) << x << "," << y << " " << std::hex << got.colour << " "
                                     << want.colour << std::dec << " " << got.depth;
      }
    // Adding and placing the layer make a single record of kind 2, so one undo step takes the
    // whole paste back.
    EXPECT_EQ(RecordKinds(), std::vector<int>{2});
    undo.Replay(1);
    EXPECT_EQ(Count(), static_cast<int>(row.kinds.size()));
  }
}

TEST_F(LayerPasteTest, CancellingThePendingPasteTakesTheLayerAway) {
  Build({kPaint});
  PaintAll(0);
  ASSERT_EQ(Send(kCopy, 0), 0);
  ASSERT_EQ(Send(kPaste, 0), 0);
  ASSERT_EQ(Count(), 2);
  // A payload of 0 abandons the transform, where Commit sends 1. The pasted layer goes with it,
  // and since it was never recorded there is nothing to undo.
  EXPECT_EQ(Send(kEndTransform, 0), 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(Records().empty());
}

TEST_F(LayerPasteTest, ATextLayerRecordPastesAsATextLayerKeptForUndoAtOnce) {
  Build({kPaint});
  PaintAll(0);
  // A text layer's record with cells, as a later program may write it.
  std::vector<uint8_t> record = RecordOf(*Paint(0));
  const uint32_t tag = layer_tags::kTextRecord;
  // The record's first four bytes are its tag. Replacing it changes the kind that is read while
  // the paint chunks behind it stay as they were.
  std::memcpy(record.data(), &tag, 4);
  Offer(kLayerClipboardFormat, record);
  ASSERT_EQ(Send(kPaste, 0), 0);
  ASSERT_EQ(Kinds(), "0 4");
  EXPECT_EQ(At(1)->GetWidth(), kSize);
  // Unlike a paint paste, this one needs no Commit: the record exists at once and no live
  // transform is left open.
  EXPECT_EQ(RecordKinds(), std::vector<int>{2});
  EXPECT_EQ(Live().targetLayer, SLayerXFormState::kNoLayer);
  undo.Replay(1);
  EXPECT_EQ(Kinds(), "0");

  // A text layer whose record keeps no cells comes back by its picture.
  Build({kText});
  // The undo left one paint layer, so the text layer just built is number 1.
  PaintCell(1, 7, 7);
  ASSERT_EQ(Send(kCopy, 1), 0);
  Stack().SetCurrentIndex(1);
  ASSERT_EQ(Send(kPaste, 0), 0);
  // The copy arrives as paint (0) above the text layer (4), and as a picture it stays pending
  // until Commit.
  ASSERT_EQ(Kinds(), "0 4 0");
  Commit();
  EXPECT_EQ(Cell(2, 7, 7).colour, 0xFF336699u);
}

TEST_F(LayerPasteTest, PicturesFromOtherProgramsPasteCentredAsPaint) {
  struct SRow {
    const char* format;
    std::vector<uint8_t> bytes;
  };
  for (const SRow& row : {SRow{platform::kClipboardPng, PngFromLibpng()},
                          SRow{platform::kClipboardTiff, TiffFromLibtiff()}}) {
    SCOPED_TRACE(row.format);
    Empty();
    undo.Reset(kSize, kSize, &canvas);
    Build({kPaint});
    ASSERT_FALSE(row.bytes.empty());
    Offer(row.format, row.bytes);
    // Asked while the clipboard holds just the one picture format, so each row shows that its
    // format alone is enough.
    EXPECT_EQ(Stack().CanPaste(), 1);
    ASSERT_EQ(Send(kPaste, 0), 0);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Live().targetLayer, 1);
    Commit();
    // On the 16 x 16 canvas left is (16 - 6) / 2 = 5 and top is (16 - 4) / 2 = 6, so the picture
    // covers columns 5 to 10 and rows 6 to 9.
    const int left = (kSize - kPictureWidth) / 2;
    const int top = (kSize - kPictureHeight) / 2;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const bool on = x >= left && x < left + kPictureWidth && y >= top && y < top + kPictureHeight;
        if (on)
          ASSERT_EQ(Cell(1, x, y).colour, PictureColour(x - left, y - top)) << x << "," << y;
        else
          ASSERT_TRUE(Cell(1, x, y).IsEmpty()) << x << "," << y;
      }
    EXPECT_EQ(RecordKinds(), std::vector<int>{2});
  }
}

// Every operation that works on the stack finds a pasted picture placed
// where it was shown: the placement is kept for undo (an added layer)
// before the operation's own record.
TEST_F(LayerPasteTest, OperationsPlaceAPictureStillBeingPlacedFirst) {
  struct SRow {
    const char* name;
    // Receives the index of the pending layer and must itself cause the placement; no Commit is
    // sent in this test.
    std::function<void(int pasted)> run;
    // The layer that holds the placed picture afterwards, -1 for none.
    int holder;
  };
  const std::vector<SRow> rows = {
      {"delete",
       [this](int pasted) { EXPECT_EQ(Send(kDeleteLayer, pasted), 0); }, -1},
      {"duplicate",
       [this](int pasted) {
         // The pair names the source and the place of the copy. The row's holder is 3, so it is
         // the copy that must show the placed cells.
         SLayerIndexPair pair{pasted, pasted + 1};
         EXPECT_EQ(Send(kDuplicateLayer, PayloadOf(&pair)), 0);
       },
       3},
      {"filter",
       [this](int pasted) {
         SFilterRunRecord record;
         record.layerIndex = pasted;
         EXPECT_EQ(Send(kPrepareFilter, PayloadOf(&record)), 0);
       },
       2},
      {"move tool press",
       [this](int) { Stack().PickLayerAt({1.0f, 1.0f}, 1); }, 2},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    Empty();
    undo.Reset(kSize, kSize, &canvas);
    Build({kPaint, kPaint});
    Stack().SetCurrentIndex(1);
    Offer(platform::kClipboardPng, PngFromLibpng());
    ASSERT_EQ(Send(kPaste, 0), 0);
    // Guards the point of the test: the picture has to be still pending when the operation starts.
    ASSERT_EQ(Live().targetLayer, 2);
    row.run(2);
    EXPECT_EQ(Live().targetLayer, SLayerXFormState::kNoLayer);
    const std::vector<int> kinds = RecordKinds();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), 2) << "the placed picture is kept as an added layer first";
    // Deleting takes the placed layer away again, so there are no cells left to look at.
    if (row.holder < 0) continue;
    ASSERT_EQ(At(row.holder)->GetWidth(), kSize);
    const int left = (kSize - kPictureWidth) / 2;
    const int top = (kSize - kPictureHeight) / 2;
    // Opposite corners, cells (5, 6) and (10, 9), are enough to show both the position and the
    // unscaled size.
    EXPECT_EQ(Cell(row.holder, left, top).colour, PictureColour(0, 0));
    EXPECT_EQ(Cell(row.holder, left + kPictureWidth - 1, top + kPictureHeight - 1).colour,
              PictureColour(kPictureWidth - 1, kPictureHeight - 1));
  }
}

TEST_F(LayerPasteTest, ADamagedPictureGivesItsCodeAndNoLayer) {
  Build({kPaint});
  std::vector<uint8_t> png = PngFromLibpng();
  // Half the file keeps the PNG's beginning and loses its end, so the failure comes while reading
  // the picture and not from a missing format.
  png.resize(png.size() / 2);
  Offer(platform::kClipboardPng, png);
  EXPECT_NE(Send(kPaste, 0), 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(Records().empty());
}

TEST_F(LayerPasteTest, AHostileLayerRecordIsPassedOverForThePicture) {
  Build({kPaint});
  CLayer wide;
  // Twice the canvas width, with paint at column 20, which the 16 columns of the canvas do not
  // have.
  wide.Resize(kSize * 2, kSize);
  PutCell(*wide.GetPaintCellMap(), 20, 3, kPainted);
  const std::vector<uint8_t> png = PngFromLibpng();
  // Both formats go on under one opening. Calling Offer twice would not do, as it empties the
  // clipboard each time.
  ASSERT_TRUE(platform::OpenClipboard(0));
  platform::EmptyClipboard();
  const std::vector<uint8_t> record = RecordOf(wide);
  platform::SetClipboardData(kLayerClipboardFormat, record.data(), record.size());
  platform::SetClipboardData(platform::kClipboardPng, png.data(), png.size());
  platform::CloseClipboard();
  ASSERT_EQ(Send(kPaste, 0), 0);
  ASSERT_EQ(Count(), 2);
  // The still pending layer has the picture's width of 6; had the record been used, it would be
  // 32.
  EXPECT_EQ(At(1)->GetWidth(), kPictureWidth);
}

TEST_F(LayerPasteTest, NothingToCopyOrPasteIsSaidAndChangesNothing) {
  Build({kPaint, kEnd, kPaint, kOpen});
  // The text serves as a marker: it is still there after both copies, which shows that a copy with
  // nothing to give does not empty the clipboard.
  Offer(platform::kClipboardUtf8Text, {'x'});
  // A group entry has nothing to copy; an empty layer says so.
  EXPECT_EQ(Send(kCopy, 3), 0);
  EXPECT_EQ(backdrop.Count(kNothingTransferred), 0);
  EXPECT_EQ(Send(kCopy, 0), 0);
  EXPECT_EQ(backdrop.Count(kNothingTransferred), 1);
  EXPECT_EQ(clipboard.GetFormats().count(platform::kClipboardUtf8Text), 1u);

  // Neither a record nor a picture: nothing pasted, and that is said.
  Offer("application/octet-stream", {1, 2, 3});
  EXPECT_EQ(Stack().CanPaste(), 0);
  EXPECT_EQ(Stack().PasteFromClipboard(), 0);
  EXPECT_EQ(backdrop.Count(kNothingTransferred), 2);
  EXPECT_EQ(Count(), 4);
  clipboard.SetRefusesOpen(true);
  // A clipboard that cannot be opened gives an error code, whereas one with nothing usable gives 0
  // and the message.
  EXPECT_EQ(Stack().PasteFromClipboard(), kResultCreateFailed);
  clipboard.SetRefusesOpen(false);
}

// The reader of the clipboard's own format, over records of every kind of
// damage, for a canvas of 8192 x 256 cells.
TEST(ClipboardLayerReader, ReadsSoundRecordsAndRefusesHostileOnes) {
  CLayer small;
  small.Resize(16, 16);
  PutCell(*small.GetPaintCellMap(), 4, 4, {0xFF102030u, 5, 0, 0});
  const std::vector<uint8_t> sound = RecordOf(small);
  CLayer large;
  // 9000 columns exceed the 8192 of the canvas passed below, and the painted cell lies in the part
  // beyond it.
  large.Resize(9000, 8);
  PutCell(*large.GetPaintCellMap(), 8999, 0, {0xFF102030u, 5, 0, 0});
  std::vector<uint8_t> truncated = sound;
  truncated.resize(sound.size() / 2);
  std::vector<uint8_t> group = sound;
  const uint32_t groupTag = layer_tags::kGroupProperties;
  std::memcpy(group.data(), &groupTag, 4);
  struct SRow {
    const char* name;
    std::vector<uint8_t> bytes;
    bool reads;
  };
  // The 8192 x 256 claim fits the canvas exactly, so its refusal rests on the claim against the
  // bytes and not on the sides. The 16 x 16 one is built the same way and has to be read.
  const std::vector<SRow> rows = {
      {"sound", sound, true},
      {"sides beyond the canvas", RecordOf(large), false},
      {"cells claimed beyond the bytes", RunClaimingRecord(8192, 256), false},
      {"a few cells claimed", RunClaimingRecord(16, 16), true},
      // Rows of no width: nothing to read, and nothing read out of place.
      {"no width", RunClaimingRecord(0, 4, false), true},
      {"truncated", truncated, false},
      {"a group's record", group, false},
      {"empty", {}, false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts as a non-null value that is no layer, so the check below fails unless the reader sets
    // the pointer to null when it refuses.
    CLayerBase* layer = reinterpret_cast<CLayerBase*>(1);
    const int result =
        ReadClipboardLayer(row.bytes.data(), row.bytes.size(), tCPoint(8192, 256), &layer);
    EXPECT_EQ(result == 0, row.reads) << result;
    EXPECT_EQ(layer != nullptr, row.reads);
    // A layer that was read belongs to the caller; after a refusal the pointer is null and the
    // delete does nothing.
    delete layer;
  }
}

}  // namespace
