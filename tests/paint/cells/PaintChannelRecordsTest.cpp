#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/JobGroup.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/PaintCellTileArena.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/platform/ScratchFolder.h"

namespace {

CPaintCell Cell(uint32_t colour, uint16_t depth = 0, int wet = 0, int shine = 0, int metal = 0) {
  CPaintCell cell{colour, depth, 0, static_cast<uint8_t>(metal)};
  cell.SetWet(wet);
  cell.SetShine(shine);
  return cell;
}

std::vector<uint8_t> Bytes(tCMemFile& file) {
  std::vector<uint8_t> bytes(static_cast<size_t>(file.GetLength()));
  file.SetPosition(0);
  file.ReadExact(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

uint32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
         uint32_t{bytes[offset + 3]} << 24;
}

void AppendInt(tCMemFile& file, uint32_t value) { file.WriteUInt32(value); }

// A map with a scatter of every kind of field, across tile borders.
void Paint(CPaintCellMap& map) {
  const tCRect b = map.GetBounds();
  for (int y = 0; y < b.bottom; y += 3) {
    for (int x = (y * 7) % 5; x < b.right; x += 5) {
      PutCell(map, x, y, Cell(0xFF000000u | (x * 977u + y), uint16_t(x + y), (x + y) & 1,
                              (x * 2) & 0xFE, y & 0xFF));
    }
  }
}

void ExpectSameCells(CPaintCellMap& a, CPaintCellMap& b) {
  ASSERT_EQ(a.GetBounds(), b.GetBounds());
  for (int y = 0; y < a.GetBounds().bottom; ++y) {
    for (int x = 0; x < a.GetBounds().right; ++x) {
      const CPaintCell* ca = CellAt(a, x, y);
      const CPaintCell* cb = CellAt(b, x, y);
      const CPaintCell empty{};
      const CPaintCell& pa = ca ? *ca : empty;
      const CPaintCell& pb = cb ? *cb : empty;
      ASSERT_EQ(pa.colour, pb.colour) << x << "," << y;
      ASSERT_EQ(pa.GetSecondWord(), pb.GetSecondWord()) << x << "," << y;
    }
  }
}

// Writes the channels as the layer writer does: measured, then in the form
// the measure chose.
void WriteAll(CPaintCellMap& map, tCMemFile& file, CImNav16* mask = nullptr) {
  for (int channel = 0; channel < 5; ++channel) {
    int runLength = -1;
    const uint64_t size = map.MeasureChannel(mask, channel, &runLength);
    const int64_t start = file.GetPosition();
    ASSERT_EQ(map.WriteChannel(&file, mask, channel, !runLength), 0);
    EXPECT_EQ(uint64_t(file.GetPosition() - start), size) << "channel " << channel;
  }
}

TEST(PaintChannelRecordsTest, RoundTripsEveryChannelInTheMeasuredForm) {
  for (const auto& size : {tCPoint{300, 200}, tCPoint{6, 100}, tCPoint{9, 9}, tCPoint{1, 1}}) {
    CPaintCellMap map(size.x, size.y);
    Paint(map);
    tCMemFile file;
    WriteAll(map, file);
    file.SetPosition(0);
    CPaintCellMap back;
    for (int channel = 0; channel < 5; ++channel) ASSERT_EQ(back.ReadChannel(&file, channel, 1), 0);
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    ExpectSameCells(map, back);
  }
}

TEST(PaintChannelRecordsTest, RoundTripsThroughAFileInBlocks) {
  // Raw records of several read-ahead blocks each, from a disk file.
  CPaintCellMap map(700, 300);
  Paint(map);
  ScratchFolder folder;
  tCString path;
  path.AssignNarrow(folder.Path("channels.bin").c_str());
  const tCFRef ref(path);
  tCFile file;
  ASSERT_EQ(file.Open(&ref, kFileReadWrite), 0);
  for (int channel = 0; channel < 5; ++channel)
    ASSERT_EQ(map.WriteChannel(&file, nullptr, channel, 1), 0);
  file.SeekToStart();
  CPaintCellMap back;
  for (int channel = 0; channel < 5; ++channel) ASSERT_EQ(back.ReadChannel(&file, channel, 1), 0);
  EXPECT_EQ(file.GetPosition(), file.GetLength());
  ExpectSameCells(map, back);
}

TEST(PaintChannelRecordsTest, EmptyLayerIsOneRepeatRunPerRow) {
  CPaintCellMap map(512, 512);
  for (int channel = 0; channel < 5; ++channel) {
    int runLength = 0;
    EXPECT_EQ(map.MeasureChannel(nullptr, channel, &runLength),
              16u + 512u * (4u + (channel == 0 ? 4u : channel <= 2 ? 2u : 1u)));
    EXPECT_EQ(runLength, 1);
  }
  tCMemFile file;
  map.WriteChannel(&file, nullptr, 0, 0);
  const std::vector<uint8_t> bytes = Bytes(file);
  ASSERT_EQ(bytes.size(), 16u + 512u * 8u);
  EXPECT_EQ(IntAt(bytes, 12), 1u);
  EXPECT_EQ(IntAt(bytes, 16), 512u);
  EXPECT_EQ(IntAt(bytes, 20), 0u);
}

TEST(PaintChannelRecordsTest, RowsSplitIntoRunsAsEncoded) {
  struct Case {
    std::vector<uint32_t> row;
    std::vector<uint32_t> encoded;  // headers and values of the first row
  };
  const uint32_t A = 0xFF0000A0, B = 0xFF0000B0, C = 0xFF0000C0, D = 0xFF0000D0;
  const Case cases[] = {
      // A B C C D: a literal run of A B C, then one of C D.
      {{A, B, C, C, D}, {0x80000003u, A, B, C, 0x80000002u, C, D}},
      // Transparent cells of any RGB are one run of the first word.
      {{0x00123456, 0x00FFFFFF, 0x00000001, A, A}, {3u, 0x00123456, 2u, A}},
  };
  for (const Case& c : cases) {
    CPaintCellMap map(int(c.row.size()), 9);
    for (int x = 0; x < int(c.row.size()); ++x) PutCell(map, x, 0, Cell(c.row[x]));
    tCMemFile file;
    ASSERT_EQ(map.WriteChannel(&file, nullptr, 0, 0), 0);
    const std::vector<uint8_t> bytes = Bytes(file);
    for (size_t i = 0; i < c.encoded.size(); ++i) EXPECT_EQ(IntAt(bytes, 16 + 4 * i), c.encoded[i]);
  }
}

TEST(PaintChannelRecordsTest, WetIsWrittenAsEachFormExpects) {
  CPaintCellMap map(16, 16);
  PutCell(map, 3, 0, Cell(0xFF000000, 0, 1));
  for (const int raw : {1, 0}) {
    tCMemFile file;
    ASSERT_EQ(map.WriteChannel(&file, nullptr, 2, raw), 0);
    const std::vector<uint8_t> bytes = Bytes(file);
    // Raw: the fourth value; run-length: a literal 0 ... the value.
    const size_t at = raw ? 16 + 3 * 2 : 16 + 4 + 2 + 4;
    if (!raw) {
      EXPECT_EQ(IntAt(bytes, 16), 3u);
    }
    EXPECT_EQ(bytes[at] | bytes[at + 1] << 8, raw ? 0x0FFF : 0xFFFF);
    file.SetPosition(0);
    CPaintCellMap back(16, 16);
    ASSERT_EQ(back.ReadChannel(&file, 2, 0), 0);
    EXPECT_EQ(CellAt(back, 3, 0)->GetWet(), 1u);
  }
}

TEST(PaintChannelRecordsTest, MaskLowersAlphaOfTheSelectedRectangle) {
  CPaintCellMap map(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) PutCell(map, x, y, Cell(0xC0112233));
  CImage16 mask(30, 30);
  CImNav16 all(&mask);
  all.Fill(0xFF00);
  const tCRect selected{4, 5, 14, 15};
  {
    CImNav16 part(&mask, &selected);
    part.Fill(0x8000);
  }
  CImNav16 nav(&mask, &selected);
  tCMemFile file;
  WriteAll(map, file, &nav);
  file.SetPosition(0);
  CPaintCellMap back;
  for (int channel = 0; channel < 5; ++channel) ASSERT_EQ(back.ReadChannel(&file, channel, 1), 0);
  EXPECT_EQ(back.GetBounds(), tCRect(0, 0, 10, 10));
  // 0xC0 x (256 - 0x80) / 256.
  EXPECT_EQ(CellAt(back, 9, 9)->colour, 0x60112233u);
}

TEST(PaintChannelRecordsTest, ColourRecordOfNoAlphaCreatesNoTiles) {
  CPaintCellMap source(200, 200);
  PutCell(source, 150, 150, Cell(0x00ABCDEF));
  tCMemFile file;
  source.WriteChannel(&file, nullptr, 0, 1);
  file.SetPosition(0);
  CPaintCellMap map(200, 200);
  ASSERT_EQ(map.ReadChannel(&file, 0, 0), 0);
  EXPECT_EQ(CountTiles(map), 0);
}

// FNV-1a over the bytes: a stand-in for a file kept beside the test.
uint64_t HashOf(const std::vector<uint8_t>& bytes, uint64_t hash = 14695981039346656037u) {
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211u;
  return hash;
}

// Cells of every field at random.
void PaintNoise(CPaintCellMap& map, const tCRect& rect) {
  uint32_t seed = 99;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      seed = seed * 1664525u + 1013904223u;
      PutCell(map, x, y, Cell(seed, uint16_t(seed >> 7), int(seed >> 3) & 1, int(seed >> 11),
                              int(seed >> 19)));
    }
  }
}

// Paint in some tiles only: whole rows of tiles absent, rows that cross
// absent tiles, a tile that exists with nothing in it, transparent cells of
// several RGB next to absent ones, long repeats of paint and noise.
void PaintPartly(CPaintCellMap& map) {
  for (int y = 130; y < 250; ++y) {
    for (int x = 0; x < 300; ++x) PutCell(map, x, y, Cell(0xFF204060u, 500, 1, 40, 9));
  }
  for (int y = 140; y < 200; y += 7) {
    for (int x = 600; x < 900; x += 3) PutCell(map, x, y, Cell(uint32_t(x * 2654435761u) | 1));
  }
  for (int x = 250; x < 256; ++x) PutCell(map, x, 300, Cell(0x00ABCDEFu + uint32_t(x)));
  PutCell(map, 700, 520, Cell(0));
  PaintNoise(map, {384, 384, 512, 420});
}

// Every form of every channel of a partly painted layer, with and without a
// mask: the encoder must write what it always has, byte for byte. The hash
// was taken from the encoder that still read every cell of absent tiles.
TEST(PaintChannelRecordsTest, RecordsOfAPartlyPaintedLayerKeepTheirBytes) {
  CPaintCellMap partly(1000, 700);
  PaintPartly(partly);
  // Noise beside a column of absent cells, which raw rows hold smaller.
  CPaintCellMap noisy(130, 20);
  PaintNoise(noisy, {0, 0, 128, 20});
  CImage16 mask(1000, 700);
  CImNav16(&mask).Fill(0xFF00);
  const tCRect selected{100, 10, 800, 600};
  CImNav16(&mask, &selected).Fill(0x4000);
  CImNav16 maskNav(&mask, &selected);
  uint64_t hash = HashOf({});
  for (CPaintCellMap* map : {&partly, &noisy}) {
    for (CImNav16* walker : {static_cast<CImNav16*>(nullptr), &maskNav}) {
      tCMemFile chunks;
      ASSERT_EQ(map->WriteChannelChunks(&chunks, walker, 0x12345678, nullptr), 0);
      hash = HashOf(Bytes(chunks), hash);
      for (int channel = 0; channel < 5; ++channel) {
        int runLength = -1;
        const uint64_t size = map->MeasureChannel(walker, channel, &runLength);
        hash = HashOf({uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                       uint8_t(runLength)}, hash);
        for (const int raw : {0, 1}) {
          tCMemFile record;
          ASSERT_EQ(map->WriteChannel(&record, walker, channel, raw), 0);
          hash = HashOf(Bytes(record), hash);
        }
      }
    }
  }
  EXPECT_EQ(hash, 14974691182789751480u);
}

// A record built by hand: the header, then whatever rows follow.
tCMemFile* Record(int width, int height, int channel, int runLength,
                  std::initializer_list<uint32_t> ints) {
  auto* file = new tCMemFile;
  for (const int v : {width, height, channel, runLength}) file->WriteInt32(v);
  for (const uint32_t v : ints) AppendInt(*file, v);
  file->SetPosition(0);
  return file;
}

TEST(PaintChannelRecordsTest, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    int width, height, channel, runLength;
    std::initializer_list<uint32_t> rows;
    int resize;
    int expected;
  };
  const Case cases[] = {
      {"small sizes the writer makes", 2, 1, 0, 1, {2u, 7u}, 1, 0},
      {"empty", 0, 0, 0, 1, {}, 1, 0},
      {"side above 65535", 65536, 1, 0, 1, {}, 1, 16},
      {"negative side", -1, 1, 0, 1, {}, 1, 16},
      {"other size than the map", 3, 1, 0, 1, {3u, 7u}, 0, 16},
      {"other channel", 2, 1, 1, 1, {2u, 7u}, 1, 16},
      {"run of no cells", 2, 1, 0, 1, {0u, 7u, 2u, 7u}, 1, 16},
      {"run past the row", 2, 1, 0, 1, {3u, 7u}, 1, 16},
      {"literal past the row", 2, 1, 0, 1, {0x80000003u, 1u, 2u, 3u}, 1, 16},
      {"cut short", 2, 2, 0, 1, {2u, 7u}, 1, 16},
      {"raw cut short", 2, 2, 0, 0, {1u, 2u, 3u}, 1, 16},
  };
  for (const Case& c : cases) {
    std::unique_ptr<tCMemFile> file(Record(c.width, c.height, c.channel, c.runLength, c.rows));
    CPaintCellMap map(2, 2);
    EXPECT_EQ(map.ReadChannel(file.get(), 0, c.resize), c.expected) << c.what;
  }
}

// The job group's worker count for a test's scope: 1 reads on the calling
// thread, more in bands of tile rows.
class CWorkers {
 public:
  explicit CWorkers(int count) : m_saved(ProcessorCount) { ProcessorCount = count; }
  ~CWorkers() { ProcessorCount = m_saved; }

 private:
  int m_saved;
};

// What a read left: its result, where the stream stood, and the cells.
struct SReadBack {
  int result = -1;
  int64_t position = -1;
  CPaintCellMap map;
};

// Paints a map partly, its paint starting inside tiles, and writes its
// five records one after another, raw and run-length in turn.
void WritePartlyPainted(CPaintCellMap& map, tCMemFile& file, CPaintCellMap::SChannelSpan* spans) {
  PaintPartly(map);
  Paint(map);
  for (int channel = 0; channel < 5; ++channel) {
    spans[channel].begin = file.GetPosition();
    ASSERT_EQ(map.WriteChannel(&file, nullptr, channel, channel % 2), 0);
    spans[channel].end = file.GetPosition();
  }
}

// Records of several tile rows in memory are read in bands of tile rows:
// each way of reading, whole or damaged, leaves the result, position and
// cells of the read on one thread.
TEST(PaintChannelRecordsTest, ReadInBandsLeavesWhatTheReadOnOneThreadLeaves) {
  CPaintCellMap map(300, 700);
  tCMemFile file;
  CPaintCellMap::SChannelSpan spans[5];
  WritePartlyPainted(map, file, spans);
  // The colour record cut short inside its last tile row.
  const std::vector<uint8_t> bytes = Bytes(file);
  tCMemFile damaged;
  damaged.Write(bytes.data(), static_cast<int>(spans[0].end - 40));

  const auto readAll = [&](int workers) {
    CWorkers scope(workers);
    std::vector<std::unique_ptr<SReadBack>> reads;
    auto& inStep = *reads.emplace_back(std::make_unique<SReadBack>());
    inStep.result = inStep.map.ReadChannelRecords(&file, spans, 5);
    inStep.position = file.GetPosition();
    auto& alone = *reads.emplace_back(std::make_unique<SReadBack>());
    file.SetPosition(0);
    for (int channel = 0; channel < 5 && alone.result <= 0; ++channel)
      alone.result = alone.map.ReadChannel(&file, channel, 1);
    alone.position = file.GetPosition();
    auto& cut = *reads.emplace_back(std::make_unique<SReadBack>());
    damaged.SetPosition(0);
    cut.result = cut.map.ReadChannel(&damaged, 0, 1);
    return reads;
  };
  const auto once = readAll(1);
  const auto banded = readAll(4);
  EXPECT_EQ(once[0]->result, 0);
  EXPECT_EQ(once[0]->position, spans[4].end);
  EXPECT_EQ(once[2]->result, 16) << "the damage is told";
  EXPECT_NE(CountTiles(once[2]->map), 0) << "the rows before it are kept";
  for (size_t i = 0; i < once.size(); ++i) {
    EXPECT_EQ(banded[i]->result, once[i]->result) << i;
    EXPECT_EQ(banded[i]->position, once[i]->position) << i;
    ExpectSameCells(banded[i]->map, once[i]->map);
  }
}

// Slots of the shared arena given back with every byte set to fill, one
// slot of each block kept taken so that the block stays: the tiles made
// next take them before any fresh slot.
class CUsedSlots {
 public:
  CUsedSlots(uint8_t fill, int count) {
    CPaintCellTileArena& arena = CPaintCellTileArena::Shared();
    std::vector<CPaintCellTileArena::SSlot> taken;
    for (int i = 0; i < count; ++i) {
      taken.push_back(arena.Take());
      std::memset(taken.back().cells, fill, CPaintCellTileArena::kSlotBytes);
    }
    for (const CPaintCellTileArena::SSlot& slot : taken) {
      const bool blockKept = std::any_of(
          m_kept.begin(), m_kept.end(), [&](const auto& kept) { return kept.block == slot.block; });
      if (blockKept) {
        arena.Give(slot);
      } else {
        m_kept.push_back(slot);
      }
    }
  }
  ~CUsedSlots() {
    for (const CPaintCellTileArena::SSlot& slot : m_kept) CPaintCellTileArena::Shared().Give(slot);
  }

 private:
  std::vector<CPaintCellTileArena::SSlot> m_kept;
};

// Both maps have the same tiles, every cell of them alike, also those
// outside the map's sides.
void ExpectSameTiles(CPaintCellMap& a, CPaintCellMap& b) {
  ASSERT_EQ(a.GetTileCount(), b.GetTileCount());
  for (int index = 0; index < a.GetTileCount(); ++index) {
    CPaintCellMap::CPaintCellTile* ta = a.GetTile(index, 1);
    CPaintCellMap::CPaintCellTile* tb = b.GetTile(index, 1);
    ASSERT_EQ(ta != nullptr, tb != nullptr) << index;
    if (ta) {
      EXPECT_EQ(std::memcmp(ta->GetCells(), tb->GetCells(), CPaintCellTileArena::kSlotBytes), 0)
          << index;
    }
  }
}

// Tiles that a read of all five records fills are made without clearing
// their memory first: whatever that memory held, the read, whole or cut
// short, on one thread or in bands, leaves the cells a read into zeroed
// tiles leaves.
TEST(PaintChannelRecordsTest, ReadsIntoReusedTileMemoryLeaveWhatZeroedTilesWouldHold) {
  // Sides that end inside a tile.
  CPaintCellMap map(300, 700);
  tCMemFile file;
  CPaintCellMap::SChannelSpan spans[5];
  WritePartlyPainted(map, file, spans);
  // The last record ends inside a tile row that other records have begun.
  CPaintCellMap::SChannelSpan cut[5];
  std::copy(std::begin(spans), std::end(spans), cut);
  cut[4].end -= 300 * 130;

  const auto readInto = [&](uint8_t fill, int workers, const CPaintCellMap::SChannelSpan* with) {
    CWorkers scope(workers);
    const CUsedSlots used(fill, 2 * CPaintCellTileArena::kSlotsPerBlock);
    auto read = std::make_unique<SReadBack>();
    read->result = read->map.ReadChannelRecords(&file, with, 5);
    return read;
  };
  for (const int workers : {1, 4}) {
    for (const auto* with : {spans, cut}) {
      const auto inZeros = readInto(0x00, workers, with);
      const auto inUsed = readInto(0xA5, workers, with);
      EXPECT_EQ(inZeros->result, with == spans ? 0 : 16) << workers;
      EXPECT_EQ(inUsed->result, inZeros->result) << workers;
      EXPECT_NE(CountTiles(inUsed->map), 0) << "tiles were made before any damage";
      ExpectSameTiles(inUsed->map, inZeros->map);
    }
  }
}

}  // namespace
