// Records encoded ahead in bands against the records a map writes from its
// own walk over the cells: the same bytes for every shape of map.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/base/MemFile.h"
#include "paint/cells/ChannelRecordBatch.h"
#include "paint/cells/PaintCellMap.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// Passed to each chunk write, so the walked bytes and the encoded bytes carry the same tag and can
// be compared whole.
constexpr int kTag = 0x4C434843;

struct SMapCase {
  const char* name;
  int width;
  int height;
  std::function<void(CPaintCellMap&)> paint;
};

// Unsigned products wrap, so a cell gets the same value on every run; Noise(1, 0) is 2654435761
// and Noise(0, 0) is 0.
uint32_t Noise(int x, int y) { return (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u); }

// Writes the map's chunks to memory and copies them out, since the file ends with the call. The
// callback must report channels 0 to 4 in that order. A write also uses up records encoded ahead,
// so calling this twice compares both paths.
std::vector<uint8_t> ChunksOf(CPaintCellMap& map) {
  tCMemFile file;
  std::vector<int> written;
  EXPECT_EQ(map.WriteChannelChunks(&file, nullptr, kTag, [&](int c) { written.push_back(c); }), 0);
  EXPECT_EQ(written, (std::vector<int>{0, 1, 2, 3, 4}));
  return {file.GetData(), file.GetData() + file.GetLength()};
}

TEST(ChannelRecordBatchTest, EncodedRecordsAreTheBytesOfTheMapsOwnWalk) {
  const std::vector<SMapCase> cases = {
      {"one cell", 1, 1,
       [](CPaintCellMap& m) {
         PutCell(m, 0, 0, {0xFF123456u, 5, 1, 2});
       }},
      {"too narrow for runs", 8, 300,
       [](CPaintCellMap& m) {
         PutCell(m, 3, 200, {0x80FFFFFFu, 9, 0, 0});
       }},
      {"no tiles at all", 500, 301, [](CPaintCellMap&) {}},
      {"uniform rows", 700, 260,
       [](CPaintCellMap& m) {
         for (int y = 0; y < 260; ++y)
           for (int x = 0; x < 700; ++x) PutCell(m, x, y, {0xFF336699u, 900, 1, 7});
       }},
      {"noise in colour, runs in the rest", 300, 390,
       [](CPaintCellMap& m) {
         for (int y = 0; y < 390; ++y)
           for (int x = 0; x < 300; ++x) PutCell(m, x, y, {0xFF000000u | Noise(x, y), 0, 0, 0});
       }},
      // Run-length in total, though the noisy band alone is longer than
      // its share of the raw rows.
      {"one noisy band", 200, 640,
       [](CPaintCellMap& m) {
         for (int y = 0; y < 640; ++y)
           for (int x = 0; x < 200; ++x)
             PutCell(m, x, y,
                     {y < 128 ? Noise(x, y) | 0xFF000000u : 0xFF102030u,
                      uint16_t(y < 128 ? Noise(y, x) : 4), 0, uint8_t(y < 128 ? x : 0)});
       }},
  };
  for (const SMapCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPaintCellMap map(c.width, c.height);
    c.paint(map);
    // Done before the first write, so the walk and the encoded records start from the same set of
    // tiles.
    map.FreeEmptyTiles();
    const std::vector<uint8_t> walked = ChunksOf(map);
    for (const int workers : {1, 8}) {
      // ProcessorCount is global: it is put back after the batch's scope has closed. The checks in
      // between are EXPECTs, which do not leave the test early and skip that.
      const int kept = ProcessorCount;
      ProcessorCount = workers;
      {
        CChannelRecordBatch batch;
        batch.Add(&map);
        batch.Encode();
        EXPECT_EQ(ChunksOf(map), walked) << workers;
        // Written once: the next write walks the cells again.
        EXPECT_EQ(map.encodedRecords, nullptr);
        EXPECT_EQ(ChunksOf(map), walked) << workers;
      }
      ProcessorCount = kept;
    }
  }
}

TEST(ChannelRecordBatchTest, ABatchEndedBeforeItsMapsAreWrittenLeavesThemToTheirOwnWalk) {
  CPaintCellMap first(260, 300);
  CPaintCellMap second(130, 129);
  // The last cell of a 260 by 300 map; the other map's cell lies in its last row, 128 of 129.
  PutCell(first, 259, 299, {0xFFABCDEFu, 3, 0, 0});
  PutCell(second, 0, 128, {0x40000001u, 0, 1, 0});
  const std::vector<uint8_t> firstWalked = ChunksOf(first);
  const std::vector<uint8_t> secondWalked = ChunksOf(second);
  {
    CChannelRecordBatch batch;
    batch.Add(&first);
    batch.Add(&second);
    batch.Encode();
    // Only the map added second is written, so the first still holds its records when the batch
    // ends. The batch's end must clear that pointer, and the first map then walks its cells to the
    // same bytes as before.
    EXPECT_EQ(ChunksOf(second), secondWalked);
    EXPECT_NE(first.encodedRecords, nullptr);
  }
  EXPECT_EQ(first.encodedRecords, nullptr);
  EXPECT_EQ(ChunksOf(first), firstWalked);
}

}  // namespace
