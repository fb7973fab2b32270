/*
 * Checks the records in which a layer is stored: chunks of a tag, a length and a payload, written
 * by Write in the open form or by WriteRecord in the fixed form, and read back through ReadRecord.
 * Round trips compare a written layer with a fresh one, while hand-built chunk streams drive the
 * reader through clamping, short blocks and damage, where the returned code is compared. Small
 * backbones stand in for the application to keep grain images and to answer the paper query. The
 * backbones and the read context are global, so each test that sets one also clears it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/CanvasInfo.h"
#include "paint/GrainPool.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerReadContext.h"
#include "paint/ResizeRequest.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

constexpr uint32_t kPaintRecord = 0xFF003086u;
constexpr uint32_t kGroupProperties = 0xFF003301u;
constexpr uint32_t kPaintProperties = 0xFF003302u;
constexpr uint32_t kSettings = 0xFF003087u;
// The count comes directly before its run of channel chunks, and the reader accepts no other tag
// inside that run.
constexpr uint32_t kChannelCount = 0xFF003089u;
constexpr uint32_t kChannel = 0xFF00308Au;

tCString Text(const std::u16string& text) { return tCString(text.data(), int(text.size())); }

// A small grey grain, 4 x 3.
struct Grain : CImage8 {
  // The width of 4 is what the tests look for to know this grain again after reading.
  Grain() : CImage8(4, 3) { CImNav8(this).Fill(0x5A); }
};

void Paint(CLayer& layer) {
  CPaintCellMap& map = *layer.GetPaintCellMap();
  for (int y = 0; y < 140; y += 2) {
    // Cells are set in every third column of every second row, the start shifting with y, so the
    // map holds gaps as well as paint and both have to survive the trip.
    for (int x = y % 3; x < 150; x += 3) {
      // x * 131 + y stays under 24 bits, so alpha remains 0xFF, and y stays below 140, so it fits
      // the byte.
      CPaintCell cell{0xFF000000u | uint32_t(x * 131 + y), uint16_t(x), 0, uint8_t(y)};
      cell.SetWet(x & 1);
      cell.SetShine(x);
      PutCell(map, x, y, cell);
    }
  }
}

// Grain images travel as PNG.
class LayerRecordsTest : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test writes or reads a grain
  // without the codec tables.
  void SetUp() override { ASSERT_EQ(BuildCodecTables(), 0); }
  void TearDown() override { FreeCodecTables(); }
};

int Read(CLayerBase& layer, tCMemFile& file) {
  tCProgress progress(100, tCString(), 0);
  // Writing leaves the position at the end, so the file is rewound. This also lets one file be
  // read several times.
  file.SetPosition(0);
  return layer.ReadRecord(&file, file.GetLength(), &progress);
}

TEST_F(LayerRecordsTest, PaintLayerRoundTrips) {
  CLayer layer;
  layer.Resize(150, 140);
  Paint(layer);
  layer.SetName(Text(u"Wash"));
  layer.SetBlendMode(12);
  layer.SetBumpBlendMode(2);
  layer.SetOpacity(0.25f);
  layer.SetVisible(0);
  layer.SetTransparencyLock(1);
  layer.SetSecondFlag(1);
  layer.SetGrainDepth(-0.4f);
  layer.SetGrainScale(0.7f);
  Grain grain;
  layer.SetGrainImage(&grain);

  tCMemFile file;
  tCProgress progress(100, tCString(), 0);
  ASSERT_EQ(layer.Write(&file, 1, 0, nullptr, &progress), 0);
  CLayer back;
  ASSERT_EQ(Read(back, file), 0);

  EXPECT_EQ(back.GetSize(), (tCPoint{150, 140}));
  EXPECT_EQ(back.GetName().View(), u"Wash");
  EXPECT_EQ(back.GetBlendMode(), 12);
  EXPECT_EQ(back.GetBumpBlendMode(), 2);
  EXPECT_EQ(back.GetOpacity(), 0.25f);
  EXPECT_EQ(back.IsVisible(), 0);
  EXPECT_EQ(back.GetTransparencyLock(), 1);
  EXPECT_EQ(back.GetSecondFlag(), 1);
  EXPECT_EQ(back.GetGrainDepth(), -0.4f);
  EXPECT_EQ(back.GetGrainScale(), 0.7f);
  EXPECT_EQ(back.GetKind(), CLayerBase::kKindPaint);
  // Without a selection mask the whole layer is stored, and its centre does not move.
  EXPECT_EQ(back.GetContentOffset(), tCPointF());
  ASSERT_NE(back.GetGrainImage(), nullptr);
  EXPECT_EQ(back.GetGrainImage()->GetWidth(), 4);
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 150; ++x) {
      const CPaintCell* a = CellAt(*layer.GetPaintCellMap(), x, y);
      const CPaintCell* b = CellAt(*back.GetPaintCellMap(), x, y);
      // A missing cell compares as 0, so it may come back either missing or as an empty cell.
      ASSERT_EQ(a ? a->colour : 0u, b ? b->colour : 0u) << x << "," << y;
      ASSERT_EQ(a ? a->GetSecondWord() : 0u, b ? b->GetSecondWord() : 0u) << x << "," << y;
    }
  }
}

TEST_F(LayerRecordsTest, GroupEntriesWriteOnlyTheirProperties) {
  CLayerBase header;
  header.SetKind(CLayerBase::kKindGroupClosed);
  header.SetName(Text(u"Group"));
  header.SetBlendMode(26);
  tCMemFile file;
  // The progress pointer may be null when writing; Read always passes a real one.
  ASSERT_EQ(header.Write(&file, 1, 0, nullptr, nullptr), 0);
  CLayerBase back;
  ASSERT_EQ(Read(back, file), 0);
  EXPECT_EQ(back.GetKind(), CLayerBase::kKindGroupClosed);
  EXPECT_EQ(back.GetBlendMode(), 26);
  EXPECT_EQ(back.GetName().View(), u"Group");
}

TEST_F(LayerRecordsTest, SelectionLimitsTheStoredCells) {
  CLayer layer;
  layer.Resize(64, 64);
  PutCell(*layer.GetPaintCellMap(), 20, 30, CPaintCell{0xFF102030u, 0, 0, 0});
  CImage16 mask(64, 64);
  // In this mask 0xFF00 shuts a cell out and 0 lets it in, so the layer is shut out first and the
  // 10 x 10 selection then opened.
  CImNav16(&mask).Fill(0xFF00);
  const tCRect selected{16, 24, 26, 34};
  CImNav16(&mask, &selected).Fill(0);
  tCMemFile file;
  ASSERT_EQ(layer.Write(&file, 1, 0, &mask, nullptr), 0);
  CLayer back;
  ASSERT_EQ(Read(back, file), 0);
  EXPECT_EQ(back.GetSize(), (tCPoint{10, 10}));
  // Centre (21, 29) of the selection minus the layer's (32, 32).
  EXPECT_EQ(back.GetContentOffset(), (tCPointF{-11.0f, -3.0f}));
  // Cell (20, 30) minus the selection's corner (16, 24) is (4, 6).
  EXPECT_EQ(CellAt(*back.GetPaintCellMap(), 4, 6)->colour, 0xFF102030u);
}

TEST_F(LayerRecordsTest, FixedFormHasOneLengthAndCutsLongNames) {
  std::vector<int64_t> lengths;
  for (const int length : {1, 250, 300}) {
    CLayer layer;
    layer.SetName(Text(std::u16string(length, u'n')));
    tCMemFile file;
    ASSERT_EQ(layer.WriteRecord(&file), 0);
    lengths.push_back(file.GetLength());
    // Writing cuts the name in the layer itself, not just in the file: 300 characters become 250
    // on both sides, while 1 and 250 stay as they are.
    EXPECT_EQ(layer.GetName().GetLength(), std::min(length, 250));
    CLayer back;
    ASSERT_EQ(Read(back, file), 0);
    EXPECT_EQ(back.GetName().GetLength(), std::min(length, 250));
  }
  EXPECT_EQ(lengths[0], lengths[1]);
  EXPECT_EQ(lengths[1], lengths[2]);

  CLayer open;
  open.SetName(Text(std::u16string(300, u'o')));
  tCMemFile file;
  ASSERT_EQ(open.Write(&file, 1, 0, nullptr, nullptr), 0);
  // The open form cuts the name at the same length, though its records need not be of equal size.
  EXPECT_EQ(open.GetName().GetLength(), 250);
}

// Chunks written one after another into a record.
struct Chunks {
  tCMemFile file;
  // Each builder returns the object, so a case can chain its chunks in file order.
  Chunks& Int(uint32_t tag, int value) {
    WriteChunkInt32(&file, int(tag), value);
    return *this;
  }
  Chunks& Float(uint32_t tag, float value) {
    WriteChunkFloat(&file, int(tag), value);
    return *this;
  }
  // A claimed length of 0 or more goes into the header in place of the true one, which lets a case
  // announce more bytes than follow; -1 means the real size.
  Chunks& Data(uint32_t tag, const std::vector<uint8_t>& bytes, int64_t claimed = -1) {
    tCChunkHeader{int32_t(tag), claimed < 0 ? int64_t(bytes.size()) : claimed}.Write(&file);
    file.Write(bytes.data(), int(bytes.size()));
    return *this;
  }
  Chunks& Channel(int channel, int width, int height) {
    CPaintCellMap map(width, height);
    tCMemFile record;
    // The final 1 asks for the raw form rather than run-length, and the null mask takes the whole
    // map.
    map.WriteChannel(&record, nullptr, channel, 1);
    return Data(kChannel, Bytes(record));
  }
  static std::vector<uint8_t> Bytes(tCMemFile& source) {
    std::vector<uint8_t> bytes(size_t(source.GetLength()));
    // Reading starts at 0 wherever the writer stopped, and leaves the source at its end.
    source.SetPosition(0);
    source.ReadExact(bytes.data(), int64_t(bytes.size()));
    return bytes;
  }
};

TEST_F(LayerRecordsTest, PropertiesAreClampedAndKindsFiltered) {
  struct Case {
    const char* what;
    std::function<void(Chunks&)> build;
    std::function<void(CLayerBase&)> check;
  };
  // Out-of-range numbers are pulled to the nearest limit (40 becomes 27, -3 becomes 0), whereas a
  // kind that is not allowed is dropped and the old one kept.
  const Case cases[] = {
      {"blend 40", [](Chunks& c) { c.Int(0xFF003201u, 40); },
       [](CLayerBase& l) { EXPECT_EQ(l.GetBlendMode(), 27); }},
      {"blend -3", [](Chunks& c) { c.Int(0xFF003201u, -3); },
       [](CLayerBase& l) { EXPECT_EQ(l.GetBlendMode(), 0); }},
      {"bump 9", [](Chunks& c) { c.Int(0xFF003304u, 9); },
       [](CLayerBase& l) { EXPECT_EQ(l.GetBumpBlendMode(), 2); }},
      {"opacity 1.5", [](Chunks& c) { c.Float(0xFF003308u, 1.5f); },
       [](CLayerBase& l) { EXPECT_EQ(l.GetOpacity(), 1.0f); }},
      {"visible 7", [](Chunks& c) { c.Int(0xFF003307u, 7); },
       [](CLayerBase& l) { EXPECT_EQ(l.IsVisible(), 1); }},
      {"kind 4 ignored", [](Chunks& c) { c.Int(0xFF003303u, 4); },
       [](CLayerBase& l) { EXPECT_EQ(l.GetKind(), CLayerBase::kKindGroupOpen); }},
      {"kind 2 taken", [](Chunks& c) { c.Int(0xFF003303u, 2); },
       [](CLayerBase& l) { EXPECT_EQ(l.GetKind(), CLayerBase::kKindGroupClosed); }},
  };
  for (const Case& c : cases) {
    Chunks chunks;
    c.build(chunks);
    CLayerBase entry;
    entry.SetKind(CLayerBase::kKindGroupOpen);
    // Starting hidden makes the "visible 7" case prove something: the flag has to turn to exactly
    // 1.
    entry.SetVisible(0);
    ASSERT_EQ(Read(entry, chunks.file), 0) << c.what;
    c.check(entry);
  }

  // A paint layer never turns into a group entry.
  Chunks kind;
  kind.Int(0xFF003303u, 2);
  CLayer layer;
  ASSERT_EQ(Read(layer, kind.file), 0);
  EXPECT_EQ(layer.GetKind(), CLayerBase::kKindPaint);
}

TEST_F(LayerRecordsTest, ShortSettingsBlockKeepsTheGrain) {
  // The full block is 48 bytes and holds the grain depth at offset 40. A block of 40 bytes ends
  // just before it, so depth and scale must keep the values set below, while the opacity at offset
  // 24 is taken.
  std::vector<uint8_t> block(40, 0);
  const float opacity = 0.5f;
  std::memcpy(&block[24], &opacity, 4);
  Chunks chunks;
  chunks.Data(kSettings, block);
  CLayer layer;
  layer.SetGrainDepth(0.3f);
  layer.SetGrainScale(0.6f);
  ASSERT_EQ(Read(layer, chunks.file), 0);
  EXPECT_EQ(layer.GetGrainDepth(), 0.3f);
  EXPECT_EQ(layer.GetGrainScale(), 0.6f);
  EXPECT_EQ(layer.GetOpacity(), 0.5f);
}

TEST_F(LayerRecordsTest, DamagedRecordsStopWithTheirCode) {
  struct Case {
    const char* what;
    std::function<void(Chunks&)> build;
    int expected;
  };
  // A length that cannot fit gives 17, and a channel run that does not add up gives 16. The last
  // case is sound and shows that two channels are enough, so the failures above it come from the
  // damage alone.
  const Case cases[] = {
      {"chunk larger than the stream", [](Chunks& c) { c.Data(0xFF003201u, {1, 0, 0, 0}, 400); },
       17},
      {"no channels", [](Chunks& c) { c.Int(kChannelCount, 0); }, 16},
      {"six channels", [](Chunks& c) { c.Int(kChannelCount, 6); }, 16},
      {"another tag in the run",
       [](Chunks& c) { c.Int(kChannelCount, 2).Channel(0, 9, 9).Int(0xFF003201u, 1); }, 16},
      {"channels of two sizes",
       [](Chunks& c) { c.Int(kChannelCount, 2).Channel(0, 9, 9).Channel(1, 10, 9); }, 16},
      {"channel run cut short", [](Chunks& c) { c.Int(kChannelCount, 2).Channel(0, 9, 9); }, 16},
      {"channel chunk longer than its record",
       [](Chunks& c) {
         CPaintCellMap map(9, 9);
         tCMemFile record;
         map.WriteChannel(&record, nullptr, 0, 1);
         std::vector<uint8_t> bytes = Chunks::Bytes(record);
         // Four bytes are left over after the record, so chunk and record disagree on the length.
         bytes.resize(bytes.size() + 4);
         c.Int(kChannelCount, 1).Data(kChannel, bytes);
       },
       16},
      // Read in step, each record ends with its chunk, not where the next
      // chunk's bytes would let it go on.
      {"channel record passing its chunk",
       [](Chunks& c) {
         CPaintCellMap map(9, 9);
         tCMemFile record;
         map.WriteChannel(&record, nullptr, 1, 1);
         std::vector<uint8_t> bytes = Chunks::Bytes(record);
         // The record now lacks its last four bytes. The chunk added after it would supply them to
         // a reader that ran on, so the reader has to stop at the chunk's end.
         bytes.resize(bytes.size() - 4);
         c.Int(kChannelCount, 2).Channel(0, 9, 9).Data(kChannel, bytes).Int(0xFF003201u, 1);
       },
       16},
      {"sound channels", [](Chunks& c) { c.Int(kChannelCount, 2).Channel(0, 9, 9).Channel(1, 9, 9); },
       0},
  };
  for (const Case& c : cases) {
    Chunks chunks;
    c.build(chunks);
    CLayer layer;
    EXPECT_EQ(Read(layer, chunks.file), c.expected) << c.what;
  }
}

TEST_F(LayerRecordsTest, ChunkPassingItsContainerIsBad) {
  Chunks inner;
  // The inner chunk claims 40 bytes but brings 4, inside a container of 16. The 52 bytes that
  // follow the container make the claim fit the stream, so only a check against the container
  // finds it.
  inner.Data(0xFF003201u, {1, 0, 0, 0}, 40);
  std::vector<uint8_t> payload = Chunks::Bytes(inner.file);
  Chunks chunks;
  chunks.Data(kPaintProperties, payload).Data(0xFF003300u, std::vector<uint8_t>(40, 0));
  CLayer layer;
  EXPECT_EQ(Read(layer, chunks.file), 17);
}

// Keeps grain images in a pool, as the application's backbone does.
class GrainBackbone : public CLayerBackbone {
 public:
  // The object is the global backbone for as long as it lives. Tests declare it before their
  // layers, so it is destroyed after them.
  GrainBackbone() { SetLayerBackbone(this); }
  ~GrainBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  const CImage8* FindGrainImage(uint64_t identity) override { return pool.Find(identity); }
  uint64_t KeepGrainImage(const CImage8& image, uint64_t identity) override {
    // The identity returned here is what a fixed record carries in place of the picture, and
    // FindGrainImage has to resolve it later.
    return pool.Keep(image, identity);
  }
  void ReleaseGrainImages() override { pool.Clear(); }
  CGrainPool pool;
};

TEST_F(LayerRecordsTest, GrainIdentityNamesOnlyImagesTheBackboneKeeps) {
  GrainBackbone backbone;
  tCMemFile file;
  {
    CLayer source;
    Grain grain;
    source.SetGrainImage(&grain);
    ASSERT_EQ(source.WriteRecord(&file), 0);
  }
  // The writer and its grain are gone; the kept copy answers.
  CLayer known;
  ASSERT_EQ(Read(known, file), 0);
  ASSERT_NE(known.GetGrainImage(), nullptr);
  EXPECT_EQ(known.GetGrainImage()->GetWidth(), 4);

  // With the pool empty the identity leads nowhere. The record still reads without an error, and
  // the layer just has no grain.
  backbone.ReleaseGrainImages();
  CLayer unknown;
  ASSERT_EQ(Read(unknown, file), 0);
  EXPECT_EQ(unknown.GetGrainImage(), nullptr);
}

TEST_F(LayerRecordsTest, AGrainChangeGivesTheRecordANewIdentity) {
  GrainBackbone backbone;
  CLayer layer;
  Grain first;
  layer.SetGrainImage(&first);
  tCMemFile before;
  ASSERT_EQ(layer.WriteRecord(&before), 0);
  tCMemFile again;
  // Written before the change, this second record must go on naming the first grain, although the
  // layer holds another by the time it is read.
  ASSERT_EQ(layer.WriteRecord(&again), 0);
  CImage8 second(6, 2);
  second.Clear();
  layer.SetGrainImage(&second);
  tCMemFile after;
  ASSERT_EQ(layer.WriteRecord(&after), 0);

  CLayer reader;
  // One reader takes the three records in turn, so each read has to replace the grain left by the
  // one before: widths 4, 6, then 4 again.
  ASSERT_EQ(Read(reader, before), 0);
  EXPECT_EQ(reader.GetGrainImage()->GetWidth(), 4);
  ASSERT_EQ(Read(reader, after), 0);
  EXPECT_EQ(reader.GetGrainImage()->GetWidth(), 6);
  ASSERT_EQ(Read(reader, again), 0);
  EXPECT_EQ(reader.GetGrainImage()->GetWidth(), 4);
}

// Answers the paper query as the layer stack reads it: the record in the
// sender's place, the paper's index as the payload.
class PaperBackbone : public tCCmdTarget {
 public:
  PaperBackbone() { SetBackboneTarget(this); }
  ~PaperBackbone() override { SetBackboneTarget(nullptr); }
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    // Only a query (set is 0) with payload -1 is answered; other messages leave the sender
    // untouched. This test matters before the cast below, as the sender is a CCanvasInfo only for
    // this message.
    if (code != 0xFF001006u || set || payload != -1 || !sender) return 0;
    auto* paper = reinterpret_cast<CCanvasInfo*>(sender);
    paper->colour = 0xFF112233u;
    paper->grainScale = 1.5f;
    // The pointer goes to the backbone's own member, so the backbone has to outlive the write that
    // uses it.
    paper->grainImage = &grain;
    return 0;
  }
  Grain grain;
};

TEST_F(LayerRecordsTest, TheFirstLayerCarriesTheCanvasPaper) {
  PaperBackbone backbone;
  CLayer layer;
  tCMemFile file;
  // The third argument, 1 here and 0 in the other tests, makes the layer carry the canvas's paper.
  ASSERT_EQ(layer.Write(&file, 1, 1, nullptr, nullptr), 0);
  const std::vector<uint8_t> bytes = Chunks::Bytes(file);
  const auto Find = [&bytes](const std::vector<uint8_t>& what) {
    return std::search(bytes.begin(), bytes.end(), what.begin(), what.end()) != bytes.end();
  };
  // The settings chunk begins with the paper colour.
  EXPECT_TRUE(Find({0x87, 0x30, 0x00, 0xFF, 48, 0, 0, 0, 0, 0, 0, 0, 0x33, 0x22, 0x11, 0xFF}));
  // The layer has no grain of its own: the one image is the canvas's.
  EXPECT_TRUE(Find({0x89, 'P', 'N', 'G'}));
}

TEST_F(LayerRecordsTest, BottomLayerGrainChunkIsTheCanvasGrainInCurrentFiles) {
  CLayer layer;
  Grain grain;
  layer.SetGrainImage(&grain);
  tCMemFile file;
  ASSERT_EQ(layer.Write(&file, 1, 0, nullptr, nullptr), 0);
  for (const int index : {0, 1}) {
    // The index tells the reader which layer of the stack it reads. At 0 the grain chunk belongs
    // to the canvas and the layer stays without one; at 1 the same bytes give the layer its grain.
    SetLayerReadContext({index, SLayerReadContext::kCurrentFormat});
    CLayer back;
    ASSERT_EQ(Read(back, file), 0);
    EXPECT_EQ(back.GetGrainImage() != nullptr, index != 0) << index;
  }
  // The context is global and would otherwise change how later tests read.
  SetLayerReadContext({});
}

}  // namespace

namespace {

TEST(LayerResizePointTest, PaintLayersMoveTheirCellsAndEntriesTakeTheSize) {
  CLayer layer;
  layer.Resize(100, 100);
  PutCell(*layer.GetPaintCellMap(), 0, 0, CPaintCell{0xFF000001u, 0, 0, 0});
  SResizeRequest request;
  request.width = 300;
  request.height = 200;
  request.offsetX = 100;
  request.offsetY = 50;
  ASSERT_EQ(layer.ResizePoint(request), 0);
  EXPECT_EQ(layer.GetSize(), (tCPoint{300, 200}));
  // The bounds name the last cell inclusively, so the single cell moved from (0, 0) to (100, 50)
  // has equal corners.
  EXPECT_EQ(layer.GetContentBounds(nullptr), tCRect(100, 50, 100, 50));
  EXPECT_EQ(layer.GetDirtyRect(), tCRect(0, 0, 300, 200));
  CImage16 mask(300, 200);
  CImNav16(&mask).Fill(0xFF00);
  // A mask that shuts out every cell leaves nothing to bound, which is reported as -1 on all
  // sides.
  EXPECT_EQ(layer.GetContentBounds(&mask), tCRect(-1, -1, -1, -1));
}

}  // namespace

namespace {

TEST_F(LayerRecordsTest, NegativeGrainDepthTravelsAsItsSizeAndAMarker) {
  CLayer layer;
  layer.Resize(16, 16);
  layer.SetGrainDepth(-0.4f);
  tCMemFile file;
  ASSERT_EQ(layer.Write(&file, 1, 0, nullptr, nullptr), 0);
  // The paint record's header, the settings chunk's, then items 1 to 10.
  float depth = 0.0f;
  // Two headers of 12 bytes and ten items of 4 come first, so the depth is the eleventh item.
  file.SetPosition(12 + 12 + 40);
  file.ReadExactValue(&depth);
  EXPECT_EQ(depth, 0.4f);
  // The third item, at offset 8 of the block, repeats the size of the depth without its sign.
  file.SetPosition(12 + 12 + 8);
  file.ReadExactValue(&depth);
  EXPECT_EQ(depth, 0.4f);
  const std::vector<uint8_t> bytes = Chunks::Bytes(file);
  // Tag 0xFF003200, length 4, value 1: this chunk carries the sign that both stored depths have
  // lost.
  const uint8_t marker[] = {0x00, 0x32, 0x00, 0xFF, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(marker), std::end(marker)),
            bytes.end());
}

}  // namespace

namespace {

// The record's channel chunks as they follow its channel count.
std::string ChannelChunks(tCMemFile& file) {
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SetPosition(0);
  file.ReadExact(bytes.data(), file.GetLength());
  const uint32_t tag = kChannelCount;
  const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&tag), 4));
  // The count chunk's header and its 4-byte value are skipped. What follows the channels in the
  // record stays in the string, so callers compare only its beginning.
  return at == std::string::npos ? std::string() : bytes.substr(at + kChunkHeaderSize + 4);
}

TEST_F(LayerRecordsTest, OneWalkWritesTheChannelsAsMeasuredOneByOne) {
  // Colour runs of three, then rows of X Y Y that make run-length lose, so
  // that it gives up late, after a large part went out, and raw replaces it.
  CLayer layer;
  layer.Resize(1024, 900);
  CPaintCellMap& map = *layer.GetPaintCellMap();
  for (int y = 0; y < 900; ++y) {
    for (int x = 0; x < 1024; ++x) {
      // Above row 400, x = 0 to 5 gives 0 0 0 1 1 1; below it gives 0 1 1 2 3 3, where every third
      // cell is a run of its own.
      const uint32_t run = y < 400 ? uint32_t(x / 3) : uint32_t(x / 3 * 2 + (x % 3 != 0));
      // The run number is at most 683, and 683 * 7919 + 899 stays under 24 bits, so alpha remains
      // 0xFF.
      const uint32_t colour = 0xFF000000u | (run * 7919u + uint32_t(y));
      PutCell(map, x, y, CPaintCell{colour, uint16_t(x / 100), 0, 0});
    }
  }
  tCMemFile file;
  ASSERT_EQ(layer.Write(&file, 1, 0, nullptr, nullptr), 0);
  std::string expected;
  for (int channel = 0; channel < 5; ++channel) {
    int runLength = 0;
    // The measured size goes into the chunk header before any data is written, so it has to equal
    // the bytes WriteChannel then produces. Measuring also picks the form: raw for channel 0,
    // run-length for the other four.
    const uint64_t size = map.MeasureChannel(nullptr, channel, &runLength);
    EXPECT_EQ(runLength, channel == 0 ? 0 : 1) << channel;
    tCMemFile one;
    const tCChunkHeader header{static_cast<int>(kChannel), static_cast<int64_t>(size)};
    ASSERT_EQ(header.Write(&one), 0);
    ASSERT_EQ(map.WriteChannel(&one, nullptr, channel, !runLength), 0);
    std::string bytes(static_cast<size_t>(one.GetLength()), '\0');
    one.SetPosition(0);
    one.ReadExact(bytes.data(), one.GetLength());
    expected += bytes;
  }
  const std::string written = ChannelChunks(file);
  ASSERT_GE(written.size(), expected.size());
  // The comparison sits inside EXPECT_TRUE, so a mismatch does not print megabytes of channel
  // data.
  EXPECT_TRUE(written.compare(0, expected.size(), expected) == 0);
}

}  // namespace
